#pragma once
// The text service: every visible text has an id and an English default;
// a language catalogue "UI_<language>.txt" in the home folder translates
// them. With "English" no catalogue is loaded. Widget and menu translation
// lives in model/ui (translate_qt.h).

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "model/texts.h"
#include "registry/app_context.h"

class CMultiLang : public Texts {
public:
    static constexpr std::size_t kMaxTextLength = 499;  // longer texts are cut

    CMultiLang();
    ~CMultiLang() override;

    const std::string& GetLanguage() const { return m_currentLanguage; }
    // The English name of the user's language, from the locale environment;
    // "English" when it cannot be told (then nothing is kept).
    std::string GetSystemLanguage();
    // "UI_" + language + ".txt"; an empty language means the system
    // language. The language becomes the current one.
    std::string GetLanguageDllName(std::string language);
    // Loads a catalogue by file name from the home folder. A name that is
    // not a plain file name is refused. False (and English) when nothing
    // could be loaded.
    bool LoadLanguageDll(std::string file_name);
    bool IsLanguageLoaded() const { return m_loaded; }

    // The catalogue's text of an id, cut to kMaxTextLength characters.
    bool LoadText(int text_id, std::string& text) const override;
    // The catalogue's text, else the default. Always true.
    bool GetText(int text_id, std::string& text, std::string_view fallback) const;
    std::string GetText(int text_id, std::string_view fallback) const override;

    bool IsRightToLeft() const override;
    static void SplitAtTab(std::string_view text, std::string& caption, std::string& accelerator);
    // A menu item's new text: the translation's caption, "..." kept from the
    // current caption, and the current accelerator part.
    static std::string ComposeMenuItemText(std::string_view current, std::string_view translated);
    // The legacy code page of the user's language; -1 when it cannot be told.
    int GetAnsiCodePage();
    static bool IsCjkCodePage(int code_page);

    // Where catalogues are looked for; the application's home folder.
    void SetCatalogueFolder(std::filesystem::path folder) { m_folder = std::move(folder); }

private:
    std::string m_systemLanguage;
    std::string m_currentLanguage = "English";
    std::map<int, std::string> m_texts;
    bool m_loaded = false;
    int m_loadCount = 0;
    std::filesystem::path m_folder;
};

// Start-up choice of the user-interface language: the "Settings" /
// "Language" value (default: the system language); any value but "English"
// loads its catalogue. A value that is not a plain name is ignored.
void ChooseStartupLanguage(CMultiLang& multi_lang);
