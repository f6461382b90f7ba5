#pragma once
// The pages of the options sheet, one row each in sheet order: the page's
// id, how it is made, and when the sheet holds it. A new page is its page
// class (with its kPageId), its window, one row here and one in
// shell/ui/options_page_views.cpp.

#include <memory>
#include <span>

#include "model/app_services.h"

class AppContext;
class CComDlg;
class CMultiLang;
class CPanel;
class FieldConversion;
class CTarvApp;
class OptionsPage;
class PaletteSettings;
class WorkingHoursSettings;

// What the sheet and its pages are made with.
struct OptionsServices {
    AppServices app;
    // The display page's colours.
    PaletteSettings& palette;
    // Checks the download code and the call-back number by their field kinds.
    const FieldConversion& fields;
    // The unattended modes' working hours (the Advanced page).
    WorkingHoursSettings& workingHours;
    CTarvApp& tarvApp;
    // The session and the link, whose state locks the Communications page.
    CPanel& panel;
    CComDlg& link;
    // The system's language (the Display page's default).
    CMultiLang& language;
};
OptionsServices OptionsServicesOf(AppContext& context);

// What decides which pages a sheet holds, read as the sheet opens.
struct OptionsSheetState {
    // A session or a mode that owns the link runs: its settings may not change.
    bool communicationsLocked = false;
    // Only older panels' models are loaded: they have no Advanced settings.
    bool onlyOlderModels = false;
};

struct OptionsPageRow {
    const char* id;
    std::unique_ptr<OptionsPage> (*make)(const OptionsServices& services);
    // Null: the sheet always holds the page.
    bool (*shown)(const OptionsSheetState& state);
};

std::span<const OptionsPageRow> OptionsPageRows();
