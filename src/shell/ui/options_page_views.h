#pragma once
// The windows of the options sheet's pages: one row per page, naming the
// page's id and making its window. A new page has its row here and one in
// shell/options_pages.cpp.

#include <filesystem>
#include <string_view>

#include "link/ui/advance_settings_view.h"

class OptionsPage;
class QWidget;
class Texts;

// What the pages' windows are handed: the texts, and the database prompt
// the Advanced page's "Select New DB" runs.
struct OptionsPageViewServices {
    const Texts& texts;
    DatabaseChooser chooseDatabase;
};

using OptionsPageViewMaker = QWidget* (*)(OptionsPage& page, const OptionsPageViewServices& services, QWidget* parent);

// How the window of a page id is made; null when no row has the id.
OptionsPageViewMaker FindOptionsPageView(std::string_view id);

// The window of a page (a blank one for a page without a row).
QWidget* MakeOptionsPageView(OptionsPage& page, const OptionsPageViewServices& services, QWidget* parent);

// The application's database prompt: our connection dialog, starting with
// the table definitions of the folder given and the default embedded
// database; the choice is not stored (the page stores it on Apply).
DatabaseChooser ApplicationDatabaseChooser(std::filesystem::path table_definitions);
