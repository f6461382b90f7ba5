/*
 * Lists the option pages in sheet order, each with its maker and an optional condition, and
 * gathers the services they are made with. The sheet walks the rows, asks each condition about its
 * state and calls the maker for the rows that pass.
 */
#include "shell/options_pages.h"

#include "link/advance_settings.h"
#include "link/opts_comm.h"
#include "model/service.h"
#include "model/tarv_app.h"
#include "registry/app_context.h"
#include "shell/advance_settings_sql_host.h"
#include "shell/opts_data.h"
#include "shell/opts_display.h"
#include "shell/opts_kestrel.h"
#include "shell/opts_reports.h"

namespace {

template <typename Page>
std::unique_ptr<OptionsPage> Make(const OptionsServices& services) {
    return std::make_unique<Page>(services);
}

std::unique_ptr<OptionsPage> MakeCommunications(const OptionsServices& services) {
    CComDlg& link = services.link;
    // The hardware maker is called when the page wants it, not here. It captures the link by
    // reference, so the link must outlive the page.
    return std::make_unique<COptsComm>(
        CommOptionsServices{services.app, services.fields, services.tarvApp.m_models, services.tarvApp.m_strHomeDir,
                            [&link] { return MakeCommHardware(link); }, services.tarvApp.m_nInstance});
}

std::unique_ptr<OptionsPage> MakeAdvanced(const OptionsServices& services) {
    return std::make_unique<CAdvanceSettings>(services.app, services.workingHours,
                                              MakeAdvanceSettingsHost(services.tarvApp));
}

bool LinkIsFree(const OptionsSheetState& state) { return !state.communicationsLocked; }
bool NewerModelsLoaded(const OptionsSheetState& state) { return !state.onlyOlderModels; }

// Rows without a condition are always held, so the sheet is never empty and falling back to page 0
// is valid.
constexpr OptionsPageRow kRows[] = {
    {COptsDisplay::kPageId, &Make<COptsDisplay>, nullptr},
    {COptsData::kPageId, &Make<COptsData>, nullptr},
    {COptsReports::kPageId, &Make<COptsReports>, nullptr},
    {COptsComm::kPageId, &MakeCommunications, &LinkIsFree},
    {CAdvanceSettings::kPageId, &MakeAdvanced, &NewerModelsLoaded},
    {COptsKestrel::kPageId, &Make<COptsKestrel>, nullptr},
};

}  // namespace

std::span<const OptionsPageRow> OptionsPageRows() { return kRows; }

OptionsServices OptionsServicesOf(AppContext& context) {
    CService& service = context.service();
    // The values follow the member order of OptionsServices. One CService object serves as
    // palette, field conversion and working hours.
    return OptionsServices{context.services(), service,         service,          service,
                           context.app(),      context.panel(), context.comDlg(), context.multiLang()};
}
