#include "shell/ui/options_page_views.h"

#include <QWidget>

#include "link/advance_settings.h"
#include "link/opts_comm.h"
#include "link/ui/advance_settings_view.h"
#include "link/ui/opts_comm_view.h"
#include "shell/opts_data.h"
#include "shell/opts_display.h"
#include "shell/opts_kestrel.h"
#include "shell/opts_reports.h"
#include "shell/ui/opts_data_view.h"
#include "shell/ui/opts_display_view.h"
#include "shell/ui/opts_kestrel_view.h"
#include "shell/ui/opts_reports_view.h"

namespace {

struct OptionsPageViewRow {
    const char* id;
    OptionsPageViewMaker make;
};

// The sheet gives a row only the page of its id, whose class the id names.
template <typename Page, typename View>
QWidget* MakeView(OptionsPage& page, QWidget* parent) {
    return new View(static_cast<Page&>(page), parent);
}

constexpr OptionsPageViewRow kRows[] = {
    {COptsDisplay::kPageId, &MakeView<COptsDisplay, COptsDisplayView>},
    {COptsData::kPageId, &MakeView<COptsData, COptsDataView>},
    {COptsReports::kPageId, &MakeView<COptsReports, COptsReportsView>},
    {COptsComm::kPageId, &MakeView<COptsComm, COptsCommView>},
    {CAdvanceSettings::kPageId, &MakeView<CAdvanceSettings, CAdvanceSettingsView>},
    {COptsKestrel::kPageId, &MakeView<COptsKestrel, COptsKestrelView>},
};

}  // namespace

OptionsPageViewMaker FindOptionsPageView(std::string_view id) {
    for (const OptionsPageViewRow& row : kRows)
        if (id == row.id) return row.make;
    return nullptr;
}

QWidget* MakeOptionsPageView(OptionsPage& page, QWidget* parent) {
    const OptionsPageViewMaker make = FindOptionsPageView(page.Id());
    return make ? make(page, parent) : new QWidget(parent);
}
