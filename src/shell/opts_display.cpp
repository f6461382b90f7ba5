/*
 * Keeps the Display page's colours, alignment, language and file name option between the profile
 * and the view. OnFirstShow reads each value with a default and derives the typed copy that the
 * getters return; the setters update both forms together. OnApply writes the values, updates the
 * live palette for changed colours and signals the windows once at the end. The language choices
 * come from the catalogue files in the home folder.
 */
#include "shell/opts_display.h"

#include <algorithm>
#include <system_error>

#include "model/multi_lang.h"
#include "model/tarv_app.h"
#include "platform/text.h"

namespace {

constexpr int kRerunNoteText = 32822;

}  // namespace

COptsDisplay::COptsDisplay(const OptionsServices& services)
    : OptionsPage(kPageId),
      m_services(services),
      m_colourValues{OptsProfileValue("Settings", "ColorZebra"), OptsProfileValue("Settings", "ColorDisabled"),
                     OptsProfileValue("Settings", "ColorTreeBk"), OptsProfileValue("Settings", "ClrGridNormalText")} {}

std::string COptsDisplay::Title() const { return m_services.app.texts.GetText(32947, "Display"); }

// Slots are numbered 0 to 3 but their palette entries are not consecutive: kBackground is slot 2
// and palette entry 5. Index colour arrays by slot and the palette by this result.
int COptsDisplay::PaletteIndex(ColourSlot slot) {
    switch (slot) {
    case kZebra: return 0;
    case kDisabled: return 1;
    case kBackground: return 5;
    case kNormalText: return 6;
    default: return 0;
    }
}

std::vector<std::string> COptsDisplay::AlignmentTexts() const {
    const Texts& texts = m_services.app.texts;
    return {texts.GetText(32973, "No auto alignment"), texts.GetText(32974, "Right justified"),
            texts.GetText(32975, "Last column stretched"), texts.GetText(32976, "Additional column")};
}

std::vector<std::string> COptsDisplay::ListCatalogueLanguages(const std::filesystem::path& folder) {
    std::vector<std::string> files;
    std::error_code error;
    // A folder that cannot be opened sets error and ends the loop at once, giving an empty list.
    // An error while advancing keeps the names found so far.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code type_error;
        if (!it->is_regular_file(type_error)) continue;
        const std::string name = it->path().filename().string();
        // "ui_" and ".txt" take 7 characters, so a longer name has at least one character between
        // them.
        if (name.size() > 7 && platform::startsWithIgnoringCase(name, "ui_") &&
            platform::equalsIgnoringCase(std::string_view(name).substr(name.size() - 4), ".txt"))
            files.push_back(name);
    }
    std::sort(files.begin(), files.end());
    std::vector<std::string> languages;
    for (const std::string& name : files) {
        std::string language = name.substr(name.find('_') + 1);
        const std::size_t underscore = language.find('_');
        // The language ends at the next underscore, or else at the first dot: "UI_German.txt" and
        // "UI_German_2.txt" both give "German". An empty result, as from "ui__x.txt", is dropped.
        language = language.substr(0, underscore != std::string::npos ? underscore : language.find('.'));
        if (!language.empty()) languages.push_back(language);
    }
    return languages;
}

void COptsDisplay::FillLanguages(const std::string& current) {
    m_languages = ListCatalogueLanguages(m_services.tarvApp.m_strHomeDir);
    // Decided before English is added below, so a folder without catalogues shows English alone in
    // a disabled list.
    m_languageListEnabled = !m_languages.empty();
    auto find = [this](std::string_view name) {
        for (std::size_t i = 0; i < m_languages.size(); ++i)
            if (platform::equalsIgnoringCase(m_languages[i], name)) return static_cast<int>(i);
        return -1;
    };
    if (find("English") < 0) m_languages.push_back("English");
    const int current_index = find(current);
    // A current language without a catalogue selects English, which is certain to be in the list
    // by now. The stored value stays untouched until the user picks another.
    m_languageIndex = current_index >= 0 ? current_index : find("English");
}

void COptsDisplay::OnFirstShow() {
    const PaletteSettings& palette = m_services.palette;
    for (int slot = 0; slot < kColourCount; ++slot) {
        const auto s = static_cast<ColourSlot>(slot);
        // The default is the live palette colour as decimal text, the form in which SetColour also
        // stores colours.
        m_colourValues[slot].Read(m_services.app.settings, std::to_string(palette.GetPaletteColor(PaletteIndex(s))));
        m_colours[slot] = static_cast<COLORREF>(platform::parseLeadingInt(m_colourValues[slot].Text()));
    }
    m_alignmentValue.Read(m_services.app.settings, "3");
    const long alignment = platform::parseLeadingInt(m_alignmentValue.Text());
    // A stored "2" selects index 2, while "7" gives -1, no selection. The stored text itself is
    // not corrected here.
    m_alignment = alignment >= 0 && alignment < kAlignmentCount ? static_cast<int>(alignment) : -1;
    m_languageValue.Read(m_services.app.settings, m_services.language.GetSystemLanguage());
    FillLanguages(m_languageValue.Text());
    m_fileNameValue.Read(m_services.app.settings, "0");
    m_fileNameIncludesAccount = m_fileNameValue.Text() == "1";
}

void COptsDisplay::SetColour(ColourSlot slot, COLORREF colour) {
    if (slot < 0 || slot >= kColourCount) return;
    m_colours[slot] = colour;
    // The profile holds the number in decimal: 0x00FF00 is stored as "65280".
    m_colourValues[slot].Set(std::to_string(static_cast<long>(colour)));
    SetModified();
}

void COptsDisplay::SetAlignment(int index) {
    if (index < 0 || index >= kAlignmentCount) return;
    m_alignment = index;
    m_alignmentValue.Set(std::to_string(index));
    SetModified();
}

void COptsDisplay::SetLanguageIndex(int index) {
    if (index < 0 || index >= static_cast<int>(m_languages.size())) return;
    m_languageIndex = index;
    // Stores the language's name, not its index, because the list depends on the files present.
    m_languageValue.Set(m_languages[static_cast<std::size_t>(index)]);
    SetModified();
}

void COptsDisplay::SetFileNameIncludesAccount(bool on) {
    m_fileNameIncludesAccount = on;
    m_fileNameValue.Set(on ? "1" : "0");
    SetModified();
}

void COptsDisplay::OnApply() {
    PaletteSettings& palette = m_services.palette;
    bool colours_changed = false;
    // Written in the order the readers have always seen them change.
    for (ColourSlot slot : {kDisabled, kZebra, kBackground, kNormalText}) {
        if (!m_colourValues[slot].NeedsWriting()) continue;
        // Only colours that need writing reach the palette, so the other entries keep their
        // current values.
        palette.SetPaletteColor(PaletteIndex(slot), m_colours[slot]);
        m_colourValues[slot].Write(m_services.app.settings);
        colours_changed = true;
    }
    m_alignmentValue.Write(m_services.app.settings);
    if (m_languageValue.NeedsWriting()) {
        // Taken before Write, so the comparison below uses the earlier language. With nothing
        // stored, the system language was in effect.
        const std::string old_language =
            m_languageValue.Stored() ? *m_languageValue.Stored() : m_services.language.GetSystemLanguage();
        m_languageValue.Write(m_services.app.settings);
        // The catalogue in use stays until the next start; the legacy code
        // page follows the stored language by itself.
        if (!platform::equalsIgnoringCase(old_language, m_languageValue.Text()))
            m_services.app.messages.ShowMessageById(kRerunNoteText);
    }
    m_fileNameValue.Write(m_services.app.settings);
    // One signal covers all the colours and comes after the palette and profile are updated, so
    // listeners repaint once with the full new set.
    if (colours_changed) appearanceChanged.notify();
}
