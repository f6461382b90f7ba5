#pragma once
// The "Catalog and Serial numbers" dialog: the catalog and serial numbers
// kept in the connected panel's memory and the key of the site's model.
// The controller reads the block from the panel and builds the texts; when
// the panel did not answer it says so instead of showing what the image
// happened to hold. editing/ui/catalog_dlg_view.h shows it.

#include <cstdint>
#include <span>
#include <string>

class CPanel;
class CTarvModel;

struct CatalogTexts {
    std::string eprom;
    std::string software;
    std::string isd;
    std::string product;
    std::string model;
};

class CCatalogDlg {
public:
    static constexpr std::uint32_t kAddress = 1024;
    static constexpr std::uint32_t kLength = 54;
    static constexpr int kCaptionText = 43527;
    static constexpr int kNoAnswerText = 47631;

    // code_page: the panel's texts are single bytes in the run's legacy page.
    CCatalogDlg(CPanel& panel, int code_page);

    // Reads the block from the panel (with the progress window) and builds
    // the texts; false when the panel did not answer (the panel's fields
    // then stay empty).
    bool ReadFromPanel(const CTarvModel* site_model);
    bool PanelAnswered() const { return m_answered; }
    const CatalogTexts& Texts() const { return m_texts; }

    // The texts of a 54-byte block: three 16-character texts up to their
    // first zero byte and the product number, all upper case.
    static CatalogTexts TextsFromBlock(std::span<const std::uint8_t> block, int code_page);
    // "%d.%d.%d" of the model's type, subtype and family; empty without one.
    static std::string ModelText(const CTarvModel* model);

private:
    CPanel& m_panel;
    int m_codePage;
    CatalogTexts m_texts;
    bool m_answered = false;
};
