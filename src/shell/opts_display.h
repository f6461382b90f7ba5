#pragma once
// The Display page of the options sheet: the four grid and tree colours,
// the grid's column alignment, the user-interface language and whether a
// site's file name must hold its account number.

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "model/options_page.h"
#include "model/opts_profile_value.h"
#include "model/service.h"
#include "shell/options_pages.h"

class COptsDisplay : public OptionsPage {
public:
    static constexpr const char* kPageId = "Display";
    enum ColourSlot { kZebra, kDisabled, kBackground, kNormalText, kColourCount };
    static constexpr int kAlignmentCount = 4;

    explicit COptsDisplay(const OptionsServices& services);
    std::string Title() const override;

    COLORREF GetColour(ColourSlot slot) const { return m_colours[slot]; }
    void SetColour(ColourSlot slot, COLORREF colour);
    // The palette entry a colour slot stands for.
    static int PaletteIndex(ColourSlot slot);

    // The selected alignment, -1 when the stored one is not offered.
    int GetAlignment() const { return m_alignment; }
    void SetAlignment(int index);
    std::vector<std::string> AlignmentTexts() const;

    const std::vector<std::string>& GetLanguages() const { return m_languages; }
    int GetLanguageIndex() const { return m_languageIndex; }
    bool IsLanguageListEnabled() const { return m_languageListEnabled; }
    void SetLanguageIndex(int index);

    bool GetFileNameIncludesAccount() const { return m_fileNameIncludesAccount; }
    void SetFileNameIncludesAccount(bool on);

    // The languages of the catalogues "UI_<language>.txt" in a folder (any
    // letter case), by file name.
    static std::vector<std::string> ListCatalogueLanguages(const std::filesystem::path& folder);

    // The colours changed: the windows repaint.
    platform::Signal<> appearanceChanged;

protected:
    void OnFirstShow() override;
    void OnApply() override;

private:
    OptionsServices m_services;
    void FillLanguages(const std::string& current);

    std::array<OptsProfileValue, kColourCount> m_colourValues;
    std::array<COLORREF, kColourCount> m_colours{};
    OptsProfileValue m_alignmentValue{"Settings", "ColAlign"};
    int m_alignment = -1;
    OptsProfileValue m_languageValue{"Settings", "Language"};
    std::vector<std::string> m_languages;
    int m_languageIndex = -1;
    bool m_languageListEnabled = true;
    OptsProfileValue m_fileNameValue{"Settings", "FileNameIncludeAccountNumber"};
    bool m_fileNameIncludesAccount = false;
};
