// The catalog and serial numbers read from a simulated older and newer
// panel on virtual time; a panel that refuses or does not answer is said to
// have given nothing, rather than the image's old bytes being shown.

#include <gtest/gtest.h>

#include "editing/catalog_dlg.h"
#include "model/tarv_doc.h"
#include "platform/codepage.h"
#include "session_fixture.h"

namespace {

constexpr int kCodePage = 1252;

std::vector<std::uint8_t> Block(const std::string& eprom, const std::string& software, const std::string& isd,
                                std::vector<std::uint8_t> product) {
    std::vector<std::uint8_t> block(CCatalogDlg::kLength, 0);
    std::copy(eprom.begin(), eprom.end(), block.begin());
    std::copy(software.begin(), software.end(), block.begin() + 16);
    std::copy(isd.begin(), isd.end(), block.begin() + 32);
    std::copy(product.begin(), product.end(), block.begin() + 48);
    return block;
}

TEST(CatalogTexts, FromTheBlock) {
    const CatalogTexts texts =
        CCatalogDlg::TextsFromBlock(Block("ab12", "sw-3.01", "isd7", {0x12, 0x03, 0x45, 0x67, 0x89}), kCodePage);
    EXPECT_EQ(texts.eprom, "AB12");
    EXPECT_EQ(texts.software, "SW-3.01");
    EXPECT_EQ(texts.isd, "ISD7");
    EXPECT_EQ(texts.product, "12345.6789");
    EXPECT_EQ(CCatalogDlg::TextsFromBlock(Block("", "", "", {0x0A, 0x0B, 0x0C, 0x0D, 0x0E}), kCodePage).product,
              "0AB0C.0D0E");
    EXPECT_EQ(CCatalogDlg::TextsFromBlock(Block("0123456789abcdefXYZ", "", "", {}), kCodePage).eprom,
              "0123456789ABCDEF");
    EXPECT_EQ(CCatalogDlg::ModelText(nullptr), "");
}

class CatalogFromPanel : public SessionFixture, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override { StartPanel(GetParam()); }
};

TEST_P(CatalogFromPanel, ShowsWhatThePanelHolds) {
    panel->memory().poke(CCatalogDlg::kAddress, Block("ep-77", "soft", "isd", {0x12, 0x03, 0x45, 0x67, 0x89}));
    ASSERT_TRUE(LogIn());
    CCatalogDlg catalog(session, kCodePage);
    ASSERT_TRUE(catalog.ReadFromPanel(site.Document().GetModel()));
    EXPECT_EQ(catalog.Texts().eprom, "EP-77");
    EXPECT_EQ(catalog.Texts().software, "SOFT");
    EXPECT_EQ(catalog.Texts().product, "12345.6789");
    const CTarvModel* model = site.Document().GetModel();
    EXPECT_EQ(catalog.Texts().model, CCatalogDlg::ModelText(model));
    EXPECT_FALSE(catalog.Texts().model.empty());
    EXPECT_EQ(session.GetSessionFlags(), CPanel::kLoggedIn);
}

// The image held the site's bytes; a silent panel must not pass them off
// as its answer.
TEST_P(CatalogFromPanel, ASilentPanelGivesNothing) {
    ASSERT_TRUE(LogIn());
    session.Image().Write(CCatalogDlg::kAddress, Block("stale", "stale", "stale", {1, 2, 3, 4, 5}));
    panel->faults().goSilentAfter(0);
    CCatalogDlg catalog(session, kCodePage);
    EXPECT_FALSE(catalog.ReadFromPanel(site.Document().GetModel()));
    EXPECT_FALSE(catalog.PanelAnswered());
    EXPECT_EQ(catalog.Texts().eprom, "");
    EXPECT_EQ(catalog.Texts().product, "");
    EXPECT_FALSE(catalog.Texts().model.empty());
}

INSTANTIATE_TEST_SUITE_P(OlderAndNewer, CatalogFromPanel, ::testing::Values("classic30", "harbour64"));

TEST_F(SessionFixture, ARefusedCatalogReadGivesNothing) {
    auto config = panelsim::PanelConfig::preset("classic30");
    ASSERT_TRUE(config);
    config->memorySize = 1000;  // the catalog block lies beyond: the read is refused
    StartPanel(*config);
    ASSERT_TRUE(LogIn());
    CCatalogDlg catalog(session, kCodePage);
    EXPECT_FALSE(catalog.ReadFromPanel(site.Document().GetModel()));
    EXPECT_EQ(catalog.Texts().eprom, "");
}

}  // namespace
