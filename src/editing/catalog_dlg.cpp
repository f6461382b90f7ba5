/*
 * Uploads a small range of panel memory and turns it into display texts, adding the key of the
 * site's model. ReadFromPanel fetches the range first, then copies it byte by byte out of the
 * panel's image for TextsFromBlock, which itself needs no panel.
 */
#include "editing/catalog_dlg.h"

#include <cctype>
#include <vector>

#include "model/tarv_model.h"
#include "panel/panel.h"
#include "platform/codepage.h"
#include "platform/text.h"

namespace {

constexpr std::size_t kTextWidth = 16;
constexpr std::size_t kProductAt = 48;

std::string Upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string PanelText(std::span<const std::uint8_t> bytes, int code_page) {
    // A field filled to its last byte holds no zero, so the field's length ends the scan too.
    std::size_t length = 0;
    while (length < bytes.size() && bytes[length] != 0) ++length;
    return platform::decodeCodePage(std::string_view(reinterpret_cast<const char*>(bytes.data()), length), code_page);
}

}  // namespace

CCatalogDlg::CCatalogDlg(CPanel& panel, int code_page) : m_panel(panel), m_codePage(code_page) {}

CatalogTexts CCatalogDlg::TextsFromBlock(std::span<const std::uint8_t> block, int code_page) {
    CatalogTexts texts;
    // The product number takes bytes 48 to 52, so 53 bytes are enough; a shorter block gives empty
    // texts.
    if (block.size() < kProductAt + 5) return texts;
    texts.eprom = Upper(PanelText(block.subspan(0, kTextWidth), code_page));
    texts.software = Upper(PanelText(block.subspan(kTextWidth, kTextWidth), code_page));
    texts.isd = Upper(PanelText(block.subspan(2 * kTextWidth, kTextWidth), code_page));
    const std::uint8_t* p = block.data() + kProductAt;
    // The second byte is not padded: 01 0A 02 03 04 gives 01A02.0304.
    texts.product = Upper(platform::format("%02x%x%02x.%02x%02x", p[0], p[1], p[2], p[3], p[4]));
    return texts;
}

std::string CCatalogDlg::ModelText(const CTarvModel* model) {
    if (!model) return {};
    return platform::format("%d.%d.%u", model->type, model->subtype, static_cast<unsigned>(model->family));
}

bool CCatalogDlg::ReadFromPanel(const CTarvModel* site_model) {
    m_answered = m_panel.UploadRange(kAddress, kLength, "Catalog and Serial numbers");
    m_panel.CloseProgress();
    // Cleared on failure too, so an earlier read's texts cannot stay beside the new model key.
    m_texts = CatalogTexts{};
    if (m_answered) {
        std::vector<std::uint8_t> block(kLength);
        for (std::uint32_t i = 0; i < kLength; ++i) block[i] = m_panel.ImageByte(kAddress + i);
        m_texts = TextsFromBlock(block, m_codePage);
    }
    m_texts.model = ModelText(site_model);
    return m_answered;
}
