// The login-data update against a simulated older panel on virtual time:
// the codes it sends and where they land, a panel that refuses them (the
// old download code is not its own), a silent panel, a line that does not
// open, and the checks before anything is sent.

#include <gtest/gtest.h>

#include "editing/update_login_data_dlg.h"
#include "model/service.h"
#include "model/table_def.h"
#include "session_fixture.h"

namespace {

constexpr std::uint32_t kMasterCodeAddress = 524;
constexpr std::uint32_t kDownloadCodeAddress = 526;

// An older model whose table 0 holds the two codes where the model's
// locators look for them (columns 8 and 9).
std::string LoginDataModel() {
    std::string text =
        "model: name = Codes; type = 0; subtype = 22; header = 1 0; family = 0; flags = 0x1; template = Codes.tvx; "
        "version = 8\n"
        "table: id = 0; name = Account data; flags = single; kind = 0; rows = 1\n";
    for (int i = 0; i < 8; ++i) text += "column: name = Field " + std::to_string(i) + "; type = panel-value\n";
    text +=
        "column: name = Master download code; type = panel-value; kind = hex-display|hex-digits|code; address = 526; "
        "bits = 16\n"
        "column: name = Master code; type = panel-value; kind = hex-display|hex-digits|code; address = 524; bits = 16\n"
        "table: id = 2; name = User codes; flags = multi; kind = 2; rows = 4\n"
        "column: name = #; type = row-number\n"
        "column: name = Code; type = panel-value; kind = hex-display|hex-digits|code; address = 0x300; bits = 16; "
        "step = 2\n";
    return text;
}

class UpdateLoginData : public SessionFixture {
protected:
    void SetUp() override {
        site.WriteModel("codes", LoginDataModel());
        site.Open("codes");
        site.Table(0).SetValue(0, 8, "5555");
        site.Table(0).SetValue(0, 9, "1234");
        site.Table(2).SetValue(0, 1, "ab12");
        auto config = panelsim::PanelConfig::preset("classic30");
        ASSERT_TRUE(config);
        config->identity.subtype = 22;
        AttachPanel(*config);
    }
    CUpdateLoginDataDlg Make() {
        CUpdateLoginDataDlg dialog(session, com, site.test.context().service(), &site.Document(),
                                   [this](int, int) { ++beeps; });
        dialog.InitDialog();
        return dialog;
    }
    int beeps = 0;
};

TEST(UpdateLoginDataBytes, TwoDigitsAByte) {
    std::vector<std::uint8_t> bytes;
    CUpdateLoginDataDlg::AppendHexBytes(bytes, "12ab");
    CUpdateLoginDataDlg::AppendHexBytes(bytes, "3 4 5");  // blanks go, a lone last digit is a byte
    CUpdateLoginDataDlg::AppendHexBytes(bytes, "7");      // one byte only: not appended
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0x12, 0xAB, 0x34, 0x05}));
}

TEST_F(UpdateLoginData, OpensOnTheSitesCodesAndWantsFourCharacters) {
    CUpdateLoginDataDlg dialog = Make();
    EXPECT_EQ(dialog.downloadCode, "5555");
    EXPECT_EQ(dialog.installerCode, "1234");
    EXPECT_TRUE(dialog.IsUpdateEnabled());
    for (const std::string code : {"", "123", "12345"}) {
        dialog.installerCode = code;
        EXPECT_FALSE(dialog.IsUpdateEnabled()) << code;
        EXPECT_EQ(dialog.OnUpdate(), CUpdateLoginDataDlg::Outcome::StayOpen);
    }
}

TEST_F(UpdateLoginData, SendsTheNewCodesAndThePanelTakesThem) {
    CUpdateLoginDataDlg dialog = Make();
    dialog.downloadCode = "6789";
    dialog.installerCode = "4321";
    EXPECT_EQ(dialog.OnUpdate(), CUpdateLoginDataDlg::Outcome::Ok);
    EXPECT_TRUE(Shown(CUpdateLoginDataDlg::kUpdated));
    EXPECT_EQ(PanelRange(kMasterCodeAddress, 2), (std::vector<std::uint8_t>{0x43, 0x21}));
    EXPECT_EQ(PanelRange(kDownloadCodeAddress, 2), (std::vector<std::uint8_t>{0x67, 0x89}));
    EXPECT_EQ(site.Table(0).GetValue(0, 8), "6789");
    EXPECT_EQ(site.Table(0).GetValue(0, 9), "4321");
    EXPECT_TRUE(site.Document().IsModified());
    // The next login takes the new code.
    EXPECT_TRUE(LogIn("6789"));
}

TEST_F(UpdateLoginData, TheSameCodesAreSentButLeaveTheSiteUnmodified) {
    site.Document().SetModifiedFlag(false);
    CUpdateLoginDataDlg dialog = Make();
    EXPECT_EQ(dialog.OnUpdate(), CUpdateLoginDataDlg::Outcome::Ok);
    EXPECT_FALSE(site.Document().IsModified());
}

TEST_F(UpdateLoginData, ARefusalPutsTheOldCodesBack) {
    site.Table(0).SetValue(0, 8, "9999");  // not the panel's download code
    CUpdateLoginDataDlg dialog = Make();
    dialog.downloadCode = "6789";
    EXPECT_EQ(dialog.OnUpdate(), CUpdateLoginDataDlg::Outcome::Cancel);
    EXPECT_TRUE(Shown(CUpdateLoginDataDlg::kNotUpdated));
    EXPECT_EQ(site.Table(0).GetValue(0, 8), "9999");
    EXPECT_EQ(dialog.downloadCode, "9999");
    EXPECT_EQ(PanelRange(kDownloadCodeAddress, 2), (std::vector<std::uint8_t>{0x55, 0x55}));
}

TEST_F(UpdateLoginData, ASilentPanelPutsTheOldCodesBack) {
    panel->faults().goSilentAfter(0);
    CUpdateLoginDataDlg dialog = Make();
    dialog.installerCode = "4321";
    EXPECT_EQ(dialog.OnUpdate(), CUpdateLoginDataDlg::Outcome::Cancel);
    EXPECT_TRUE(Shown(CUpdateLoginDataDlg::kNotUpdated));
    EXPECT_EQ(site.Table(0).GetValue(0, 9), "1234");
    EXPECT_TRUE(dialog.ControlsEnabled());
}

TEST_F(UpdateLoginData, AnInstallerCodeLikeAUserCodeIsRefusedBeforeSending) {
    CUpdateLoginDataDlg dialog = Make();
    dialog.installerCode = "AB12";  // user 1's code in other letter case
    EXPECT_EQ(dialog.OnUpdate(), CUpdateLoginDataDlg::Outcome::StayOpen);
    EXPECT_TRUE(Shown(CUpdateLoginDataDlg::kSameCodes));
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(site.Table(0).GetValue(0, 9), "1234");
    EXPECT_EQ(panel->memory().writes().size(), 0u);
}

}  // namespace
