#include "shell/options_pages.h"

#include "link/advance_settings.h"
#include "link/opts_comm.h"
#include "shell/advance_settings_sql_host.h"
#include "shell/opts_data.h"
#include "shell/opts_display.h"
#include "shell/opts_kestrel.h"
#include "shell/opts_reports.h"

namespace {

template <typename Page>
std::unique_ptr<OptionsPage> Make() {
    return std::make_unique<Page>();
}

std::unique_ptr<OptionsPage> MakeAdvanced() { return std::make_unique<CAdvanceSettings>(MakeAdvanceSettingsHost()); }

bool LinkIsFree(const OptionsSheetState& state) { return !state.communicationsLocked; }
bool NewerModelsLoaded(const OptionsSheetState& state) { return !state.onlyOlderModels; }

constexpr OptionsPageRow kRows[] = {
    {COptsDisplay::kPageId, &Make<COptsDisplay>, nullptr},
    {COptsData::kPageId, &Make<COptsData>, nullptr},
    {COptsReports::kPageId, &Make<COptsReports>, nullptr},
    {COptsComm::kPageId, &Make<COptsComm>, &LinkIsFree},
    {CAdvanceSettings::kPageId, &MakeAdvanced, &NewerModelsLoaded},
    {COptsKestrel::kPageId, &Make<COptsKestrel>, nullptr},
};

}  // namespace

std::span<const OptionsPageRow> OptionsPageRows() { return kRows; }
