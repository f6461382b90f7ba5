// The New Site dialog's controller: the offline model list, the online
// page's controls by communication mode, and a new site made online through
// the panel simulator and offline from a model.

#include <gtest/gtest.h>

#include <set>

#include "link/com_dlg.h"
#include "model/communication_settings.h"
#include "model/current_operator.h"
#include "model/download_code.h"
#include "model/service.h"
#include "model/table_def.h"
#include "model/tarv_model.h"
#include "model/tarv_models.h"
#include "panel/panel.h"
#include "registry/link_types.h"
#include "session_fixture.h"
#include "sites/new_site_dlg.h"
#include "sites/sites_services.h"
#include "support/temp_folder.h"

namespace {

std::vector<std::string> Names(const CWorkOfflineTab& page) {
    std::vector<std::string> names;
    for (const auto& row : page.Rows()) names.push_back(row.name);
    return names;
}

// Puts a site made from a template behind the dialog and records in closed each code the dialog
// closes with. The tests drive the dialog's two pages directly and then look at the session, the
// document and the settings.
class NewSite : public SessionFixture {
protected:
    NewSite() {
        // A third model with classic30's definition number: only the first is listed.
        std::string tiny = TinyModel(1, 5);
        // The 11 characters of "version = 8" make room for a definition number. The text has to be
        // in TinyModel's output, or replace throws. The catalogue is loaded after the file is
        // written, so that it holds this model too.
        tiny.replace(tiny.find("version = 8"), 11, "version = 8; definition = 1");
        site.WriteModel("zz_tiny", tiny);
        site.LoadCatalogue();
        site.Document().SetModel(site.test.context().app().m_models.FindModel(0x15));
        site.Document().NewFromTemplate();
        closes = dialog.closeRequested.connect([this](int code) { closed.push_back(code); });
    }
    CTableDef& Account() { return site.Table(0); }
    std::string AccountValue(const std::string& title) { return Account().GetValue(0, Column(0, title)); }

    // The operator's rights: every one but those denied.
    std::set<int> denied;
    NewSiteServices Services() {
        NewSiteServices services = NewSiteServicesOf(site.test.context());
        // The set is read at each call, so a test can change denied while the dialog is alive. It
        // is declared before dialog because dialog's initializer calls Services().
        services.hasRight = [this](int right) { return denied.count(right) == 0; };
        return services;
    }
    CNewSiteDlg dialog{Services()};
    platform::Connection closes;
    std::vector<int> closed;
};

TEST_F(NewSite, TheOfflineListHidesRemovedModelsUntilLoad) {
    // "7,3" leads to row 1, the Harbour model, being selected when the dialog opens.
    theService().WriteSetting("Settings", "LastWorkingModel", "7,3");
    dialog.OnInitDialog();
    CWorkOfflineTab& offline = dialog.Offline();
    EXPECT_EQ(Names(offline), (std::vector<std::string>{"Tarvos Classic 30", "Tarvos Harbour PS64"}));
    EXPECT_EQ(offline.GetSelectedRow(), 1);
    EXPECT_TRUE(offline.IsRemoveEnabled());

    // Removing row 1 moves the selection to row 0. With one model left Remove is disabled, and
    // calling the handler anyway changes nothing.
    offline.OnRemove();
    EXPECT_EQ(Names(offline), std::vector<std::string>{"Tarvos Classic 30"});
    EXPECT_EQ(offline.GetSelectedRow(), 0);
    EXPECT_FALSE(offline.IsRemoveEnabled());
    offline.OnRemove();  // the last model stays
    EXPECT_EQ(offline.Rows().size(), 1u);
    EXPECT_EQ(theService().GetSetting("Settings", "ModelHide", ""), "|2|");

    // A second dialog shows that the removal lives in the settings and not in the first dialog.
    // Load empties that setting and brings both models back.
    CNewSiteDlg later(Services());
    later.OnInitDialog();
    EXPECT_EQ(Names(later.Offline()), std::vector<std::string>{"Tarvos Classic 30"});
    later.Offline().OnLoad();
    EXPECT_EQ(later.Offline().Rows().size(), 2u);
    EXPECT_EQ(later.Offline().GetSelectedRow(), 0);  // no preselection after Load
    // The default "x" would come back if the entry were missing, so this shows an entry that is
    // there and empty.
    EXPECT_EQ(theService().GetSetting("Settings", "ModelHide", "x"), "");

    // Without the comma the setting leads to no model, and the selection falls back to the first
    // row.
    theService().WriteSetting("Settings", "LastWorkingModel", "73");
    CNewSiteDlg third(Services());
    third.OnInitDialog();
    EXPECT_EQ(third.Offline().GetSelectedRow(), 0);
}

TEST_F(NewSite, TabsAndTheSelectedModel) {
    // There are two pages, 0 and 1, so a request for tab 2 leaves the active tab alone, just as
    // GetPage(2) gives null below.
    dialog.SetActiveTab(2);
    EXPECT_EQ(dialog.GetActiveTab(), 0);
    dialog.OnInitDialog();
    dialog.Offline().SelectRow(1);
    EXPECT_EQ(dialog.GetSelectedModel(), nullptr);  // the online tab is in front
    // While switching is off, a tab change from the window is ignored. The row selected on the
    // offline page survives this, and its model is given once that page is in front.
    dialog.EnableTabSwitch(false);
    dialog.OnTabChanged(1);
    EXPECT_EQ(dialog.GetActiveTab(), 0);
    dialog.EnableTabSwitch(true);
    dialog.OnTabChanged(1);
    EXPECT_EQ(dialog.GetSelectedModel()->name, "Tarvos Harbour PS64");
    EXPECT_EQ(dialog.GetPage(2), nullptr);

    // OnInitDialog remembers the session's binding and OnCancel puts it back: 2 is remembered, 7
    // is set in between, and 2 is there again after the cancel.
    session.SetSiteBinding(2);
    dialog.OnInitDialog();
    session.SetSiteBinding(7);
    dialog.OnCancel();
    EXPECT_EQ(session.SiteBinding(), 2);
    EXPECT_EQ(closed, std::vector<int>{CNewSiteDlg::kCloseCancel});
}

TEST_F(NewSite, TheOnlineControlsFollowTheCommunicationMode) {
    CComDlg& link = site.test.context().comDlg();
    CWorkOnlineTab& online = dialog.Online();
    struct Case {
        int mode;
        const char* phone;
        const char* code;
        bool phone_enabled, detect_enabled, login_enabled;
    };
    // A code of two characters does not allow a login, one of four does. PSTN_Direct also wants a
    // phone number, so an empty one blocks the login there, while Serial and Gateway have the
    // phone field disabled and do without it. Auto-detection is offered on Serial alone.
    for (const Case& c : {Case{Serial, "", "12", false, true, false}, Case{Serial, "", "1234", false, true, true},
                          Case{PSTN_Direct, "", "1234", true, false, false},
                          Case{GSM_DigitalCallback, "0501234", "1234", true, false, true},
                          Case{Gateway, "", "1234", false, false, true}}) {
        link.SetWorkingMode(c.mode);
        online.SetPhone(c.phone);
        online.SetCode(c.code);
        EXPECT_EQ(online.IsPhoneEnabled(), c.phone_enabled) << c.mode;
        EXPECT_EQ(online.IsAutoDetectEnabled(), c.detect_enabled) << c.mode;
        EXPECT_EQ(online.IsLoginEnabled(), c.login_enabled) << c.mode << " " << c.code;
    }
    // A longer code is cut to its first four characters.
    online.SetCode("123456");
    EXPECT_EQ(online.GetCode(), "1234");
}

// Options opens the communication settings: only for an operator with the
// right the main window's communication settings need.
TEST_F(NewSite, OptionsNeedTheRightOfTheCommunicationSettings) {
    int runs = 0;
    dialog.Online().SetOptionsRunner([&] { ++runs; });
    // The right is taken away before OnInitDialog, which sets the button's state. OnOptions is
    // then called although the button is disabled, to show that the handler refuses by itself.
    denied = {kRightOptions};
    dialog.OnInitDialog();
    EXPECT_FALSE(dialog.Online().IsOptionsEnabled());
    dialog.Online().OnOptions();
    EXPECT_EQ(runs, 0);

    denied.clear();
    // Giving the right back does not touch the button until the controls are updated.
    dialog.Online().UpdateControls();
    EXPECT_TRUE(dialog.Online().IsOptionsEnabled());
    dialog.Online().OnOptions();
    EXPECT_EQ(runs, 1);
}

TEST_F(NewSite, TheDownloadCodeComesFromTheSettingElseTheOpenSite) {
    // A model whose account table holds the master download code.
    site.WriteModel("zz_coded",
                    "model: name = Coded; type = 1; subtype = 6; template = Coded.tvx; version = 8; "
                    "definition = 9\n"
                    "table: id = 0; name = Account data; flags = single; kind = 0; rows = 1\n"
                    "column: name = Account number; type = panel-value\n"
                    "column: name = Download code; type = panel-value; kind = hex-display|hex-digits|code; "
                    "address = 526; bits = 16\n");
    site.LoadCatalogue();
    // 0x106 matches the type 1 and subtype 6 of the model just written. The template must be
    // applied after SetModel, so that the account table has this model's columns.
    site.Document().SetModel(site.test.context().app().m_models.FindModel(0x106));
    site.Document().NewFromTemplate();
    const int column = site.Document().GetModel()->GetMasterDownloadCodeField(&Account());
    // The column index is used for a write below, so the test stops here if the model has no such
    // field.
    ASSERT_GE(column, 0);
    ASSERT_LT(column, Account().GetHeadingCount());
    Account().SetValue(0, column, "4321");
    // The one reader every caller shares: without a site and a stored code
    // there is none.
    EXPECT_EQ(StoredOrSiteDownloadCode(theService(), &site.Document()), "4321");
    EXPECT_EQ(StoredOrSiteDownloadCode(theService(), nullptr), std::nullopt);
    dialog.OnInitDialog();
    EXPECT_EQ(dialog.Online().GetCode(), "4321");
    // A stored code wins over the site's: the open site still holds 4321, yet 9876 is given. A new
    // dialog is needed to see it, as the page takes its code in OnInitDialog.
    theService().WriteProtectedSetting(kDownloadCodeSection, kDownloadCodeEntry, "9876");
    EXPECT_EQ(StoredOrSiteDownloadCode(theService(), nullptr), "9876");
    CNewSiteDlg other(Services());
    other.OnInitDialog();
    EXPECT_EQ(other.Online().GetCode(), "9876");
}

TEST_F(NewSite, OfflineOkAppliesTheCodeAndClosesWithTheModel) {
    site.test.context().comDlg().SetWorkingMode(PSTN_Direct);
    dialog.OnInitDialog();
    dialog.Online().SetPhone("035551234");
    dialog.Online().SetCode("2468");
    // The offline page has to be in front before the double click, because GetSelectedModel gives
    // null while the online page is.
    dialog.OnTabChanged(1);
    // A double click selects row 1 and confirms in one step. What was typed on the online page is
    // still used: the phone number goes to the account table and the code to the session. The
    // binding becomes 1 here and 0 after an online login.
    dialog.Offline().OnDoubleClick(1);
    EXPECT_EQ(closed, std::vector<int>{CNewSiteDlg::kCloseOk});
    EXPECT_EQ(session.SiteBinding(), 1);
    EXPECT_EQ(session.DownloadCode(), "2468");
    EXPECT_EQ(AccountValue("Primary Phone No."), "035551234");
    EXPECT_EQ(dialog.GetSelectedModel()->name, "Tarvos Harbour PS64");
}

// Online: the panel itself gives the new site its model.
TEST_F(NewSite, OnlineTheLoggedInPanelGivesTheModel) {
    AttachPanel(*panelsim::PanelConfig::preset("harbour64"));
    // The document starts with another model than the attached panel, so the name checked at the
    // end can only have come from the login.
    ASSERT_EQ(site.Document().GetModel()->name, "Tarvos Classic 30");
    dialog.OnInitDialog();
    dialog.Online().SetCode("5555");
    ASSERT_TRUE(dialog.Online().IsLoginEnabled());
    site.test.context().app().m_loginOptions.quickLogin = true;
    dialog.Online().OnLogin();
    EXPECT_EQ(closed, std::vector<int>{CNewSiteDlg::kCloseOk});
    EXPECT_EQ(session.GetSessionFlags(), CPanel::kLoggedIn);
    EXPECT_EQ(session.SiteBinding(), 0);
    EXPECT_EQ(site.Document().GetModel()->name, "Tarvos Harbour PS64");
    EXPECT_EQ(site.test.context().app().panelProtocolVersion, 3);
}

// With "auto-detect" checked on the serial link, the port is searched for
// first; the login goes on over the port found.
TEST_F(NewSite, OnlineAutoDetectionFindsThePortBeforeTheLogin) {
    AttachPanel(*panelsim::PanelConfig::preset("classic30"));
    TempFolder devices;
    // The device tree holds one port, ttyS0, which counts as COM 1. The stored COM 7 has no device
    // in it, so the login can succeed only if the search replaces the setting first.
    devices.write("dev/ttyS0", "");
    devices.write("sys/class/tty/ttyS0/type", "4\n");
    com.SetDeviceRoot(devices.path());
    const std::string serial = comm_settings::ModeSection(Serial, 0);
    theService().WriteSetting(serial, "CommPort", "COM 7");
    dialog.OnInitDialog();
    ASSERT_TRUE(dialog.Online().IsAutoDetectEnabled());
    dialog.Online().SetAutoDetect(true);
    dialog.Online().SetCode("5555");
    site.test.context().app().m_loginOptions.quickLogin = true;
    dialog.Online().OnLogin();
    EXPECT_EQ(theService().GetSetting(serial, "CommPort", ""), "COM 1");
    EXPECT_EQ(closed, std::vector<int>{CNewSiteDlg::kCloseOk});
    EXPECT_EQ(session.GetSessionFlags(), CPanel::kLoggedIn);
}

// A code the conversion refuses ends the login before anything is opened.
TEST_F(NewSite, AnInvalidCodeEndsTheLoginSilently) {
    AttachPanel(*panelsim::PanelConfig::preset("classic30"));
    dialog.OnInitDialog();
    // ZZZZ has the four characters a login asks for, so its length is not what stops it. The
    // dialog stays open, the session gets no flags and no message is shown.
    dialog.Online().SetCode("ZZZZ");
    dialog.Online().OnLogin();
    EXPECT_TRUE(closed.empty());
    EXPECT_EQ(session.GetSessionFlags(), 0u);
    EXPECT_TRUE(site.test.presenter.shown.empty());
}

}  // namespace
