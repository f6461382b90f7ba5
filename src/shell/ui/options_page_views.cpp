/*
 * Finds the window for an options page by looking up the page's id in kRows and calling the maker
 * stored there. Most makers come from the MakeView template, while the Advanced page has its own
 * because it also needs the database chooser. ApplicationDatabaseChooser builds that chooser as a
 * callable which opens a fresh prompt each time it runs.
 */
#include "shell/ui/options_page_views.h"

#include <QWidget>

#include <type_traits>

#include "link/advance_settings.h"
#include "link/opts_comm.h"
#include "link/ui/opts_comm_view.h"
#include "model/texts.h"
#include "shell/opts_data.h"
#include "shell/opts_display.h"
#include "shell/opts_kestrel.h"
#include "shell/opts_reports.h"
#include "shell/ui/opts_data_view.h"
#include "shell/ui/opts_display_view.h"
#include "shell/ui/opts_kestrel_view.h"
#include "shell/ui/opts_reports_view.h"
#include "sites/app_database.h"
#include "sites/sql_connection.h"
#include "sites/ui/data_link_prompt.h"

namespace {

struct OptionsPageViewRow {
    const char* id;
    OptionsPageViewMaker make;
};

// The sheet gives a row only the page of its id, whose class the id names.
// A window takes the texts, unless it translates nothing.
template <typename Page, typename View>
QWidget* MakeView(OptionsPage& page, const OptionsPageViewServices& services, QWidget* parent) {
    // The choice is made at compile time from the view's constructor: COptsDisplayView accepts
    // texts and takes the first branch, COptsKestrelView does not and takes the second. The casts
    // are unchecked, so a row must pair an id with its own page class.
    if constexpr (std::is_constructible_v<View, Page&, const Texts&, QWidget*>)
        return new View(static_cast<Page&>(page), services.texts, parent);
    else
        return new View(static_cast<Page&>(page), parent);
}

QWidget* MakeAdvancedView(OptionsPage& page, const OptionsPageViewServices& services, QWidget* parent) {
    return new CAdvanceSettingsView(static_cast<CAdvanceSettings&>(page), services.texts, services.chooseDatabase,
                                    parent);
}

constexpr OptionsPageViewRow kRows[] = {
    {COptsDisplay::kPageId, &MakeView<COptsDisplay, COptsDisplayView>},
    {COptsData::kPageId, &MakeView<COptsData, COptsDataView>},
    {COptsReports::kPageId, &MakeView<COptsReports, COptsReportsView>},
    {COptsComm::kPageId, &MakeView<COptsComm, COptsCommView>},
    {CAdvanceSettings::kPageId, &MakeAdvancedView},
    {COptsKestrel::kPageId, &MakeView<COptsKestrel, COptsKestrelView>},
};

}  // namespace

OptionsPageViewMaker FindOptionsPageView(std::string_view id) {
    // The id is compared by content, not by pointer, and the first matching row wins.
    for (const OptionsPageViewRow& row : kRows)
        if (id == row.id) return row.make;
    return nullptr;
}

QWidget* MakeOptionsPageView(OptionsPage& page, const OptionsPageViewServices& services, QWidget* parent) {
    const OptionsPageViewMaker make = FindOptionsPageView(page.Id());
    return make ? make(page, services, parent) : new QWidget(parent);
}

DatabaseChooser ApplicationDatabaseChooser(std::filesystem::path table_definitions) {
    // The folder is captured by value, so the chooser can outlive this call. An empty optional
    // tells the caller that no database was selected.
    return [table_definitions = std::move(table_definitions)](QWidget* owner) -> std::optional<std::string> {
        CDataLinkPrompt prompt(owner, {table_definitions, DefaultSitesDatabaseFile()});
        std::string chosen;
        if (!CSQLConnection::SelectNewDatabase(prompt, &chosen, false)) return std::nullopt;
        return chosen;
    };
}
