// The windows of the link's settings, offscreen: the Communications and
// Advanced pages in the options sheet, the modem settings dialog with its
// recommended list, and the traffic monitor. They show what their
// controllers hold and hand the operator's actions to them.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimeEdit>
#include <QTreeWidget>

#include <cstdlib>

#include "fake_comm_hardware.h"
#include "link/advance_settings.h"
#include "link/dbg_comm_monitor.h"
#include "link/modem_settings.h"
#include "link/opts_comm.h"
#include "link/ui/advance_settings_view.h"
#include "link/ui/dbg_comm_monitor_view.h"
#include "link/ui/modem_settings_view.h"
#include "link/ui/opts_comm_view.h"
#include "model/communication_settings.h"
#include "model/multi_lang.h"
#include "model/service.h"
#include "registry/app_context.h"
#include "registry/link_types.h"
#include "shell/options_dlg.h"
#include "shell/ui/options_dlg_view.h"
#include "site_fixture.h"
#include "support/dialog_driver.h"
#include "support/qt_application.h"
#include "support/screenshot.h"

namespace {

using comm_settings::ModeSection;

// Looks a widget up by object name and type. A failed search is reported but still returns null,
// so the names here must match those set in the views.
template <typename Widget>
Widget* Find(QWidget& window, const char* name) {
    auto* widget = window.findChild<Widget*>(name);
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

// The operator picks an entry of a list.
void Pick(QComboBox* box, int index) {
    // Qt sends activated only for a choice made by the user, not for setCurrentIndex, so the
    // signal is sent by hand.
    box->setCurrentIndex(index);
    emit box->activated(index);
}

std::string Get(const std::string& section, const char* entry) {
    return theService().GetSetting(section, entry, "<none>");
}

// Gives each test a site with one newer model, so the Communications page lists nine modes.
class SettingsViews : public ::testing::Test {
protected:
    void SetUp() override {
        // Qt needs its application object before the first widget is created, so this comes first.
        testApplication();
        site.WriteModel("newer", TinyModel(7, 1));
        site.LoadCatalogue();
    }
    SiteFixture site;
};

}  // namespace

// Walks through the page as an operator would: shown values, a change of mode, the modem settings
// dialog, then Apply. It checks that the view is refreshed from its controller after every action.
TEST_F(SettingsViews, TheCommunicationsPageFollowsTheModeAndRunsTheModemSettings) {
    ASSERT_TRUE(theService().WriteSetting(ModeSection(Serial, 0), "CommPort", "COM 2"));
    // The view works on this controller by reference, so the page is declared first and outlives
    // it.
    COptsComm page(FakeCommOptions(site.test.context()));
    page.Show();
    COptsCommView view(page, theMultiLang());
    view.resize(view.sizeHint());
    view.show();
    auto* mode = Find<QComboBox>(view, "mode");
    ASSERT_EQ(mode->count(), 9);
    EXPECT_EQ(mode->currentText(), "Serial Port");
    EXPECT_EQ(Find<QGroupBox>(view, "serialGroup")->title(), "Serial Port");
    EXPECT_EQ(Find<QComboBox>(view, "comPort")->currentText(), "COM 2");
    EXPECT_TRUE(Find<QComboBox>(view, "comPort")->isEnabled());
    EXPECT_FALSE(Find<QComboBox>(view, "baudRate")->isEnabled());
    EXPECT_FALSE(Find<QComboBox>(view, "modem")->isEnabled());
    EXPECT_FALSE(Find<QGroupBox>(view, "gatewayGroup")->isVisible());  // never offered
    EXPECT_EQ(Find<QLineEdit>(view, "gwPassword")->echoMode(), QLineEdit::Password);
    SaveScreenshot(view, "options-communications");

    // The mode's number also serves as the list index here, since the list starts with modes 0 to
    // 8 in order.
    Pick(mode, PSTN_Callback);
    EXPECT_EQ(Find<QComboBox>(view, "baudRate")->currentText(), "300");
    // The ports of the serial mode are gone, and the modem picked below brings its own, COM 3.
    EXPECT_EQ(Find<QComboBox>(view, "comPort")->count(), 0);
    EXPECT_TRUE(Find<QLineEdit>(view, "callbackPhone")->isEnabled());
    EXPECT_EQ(Find<QLineEdit>(view, "waitForCall")->text(), "45");
    EXPECT_EQ(Find<QLineEdit>(view, "callbackPhone")->maxLength(), 16);
    Pick(Find<QComboBox>(view, "modem"), 0);
    EXPECT_EQ(Find<QComboBox>(view, "comPort")->currentText(), "COM 3");
    Find<QLineEdit>(view, "callbackPhone")->setText("12ab");
    // setText does not send textEdited, the signal Qt keeps for typing. Without this line the
    // controller would not hear of the number.
    emit Find<QLineEdit>(view, "callbackPhone")->textEdited("12ab");
    SaveScreenshot(view, "options-communications-callback");

    // The modem settings of the chosen mode.
    DialogDriver driver({[](QDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle(), "Modem Settings");
        auto* attempts = Edit(dialog, "dialAttempts");
        attempts->setText("7");
        emit attempts->textEdited("7");
        SaveScreenshot(*dialog, "modem-settings");
        dialog->findChild<QPushButton*>("okButton")->click();
    }});
    // The dialog is handled while this click is still running, so the driver with its steps has to
    // be set up beforehand.
    Find<QPushButton>(view, "modemSettings")->click();
    EXPECT_EQ(driver.DialogsSeen(), 1);
    // The dialog stores its values at its own OK, before the page is applied. The dial attempts go
    // to a section shared by the modes, the rings time to the section of the mode chosen on the
    // page.
    EXPECT_EQ(Get(comm_settings::ModemCommonSection(0), "Dial Attempts Max"), "7");
    EXPECT_EQ(Get(ModeSection(PSTN_Callback, 0), "Three Rings Time"), "15");

    ASSERT_TRUE(page.Validate());
    page.Apply();
    EXPECT_EQ(Get(ModeSection(PSTN_Callback, 0), "CallbackPhone"), "12AB");
    // The edit must show the converted number after Apply, not the text as typed.
    EXPECT_EQ(Find<QLineEdit>(view, "callbackPhone")->text(), "12AB");
}

// One refused value on one page holds back the whole sheet. After it is corrected, OK writes the
// Advanced page and leaves the unlisted mode on the Communications page alone.
TEST_F(SettingsViews, TheSheetHoldsBothLinkPages) {
    // With this entry set to 1 the database and ADM groups are visible. The next test leaves it
    // out and expects the database group hidden.
    ASSERT_TRUE(theService().WriteSetting("Advance", "0000101000", "1"));
    ASSERT_TRUE(theService().WriteSetting("Communications\\0\\WorkingMode", "Mode", "10"));
    // The page id makes the sheet open on the Advanced page, so its groups can be checked without
    // changing tabs.
    COptionsDlg sheet(OptionsServicesOf(AppContext::current()), "Options", CAdvanceSettings::kPageId);
    COptionsDlgView view(sheet, {theMultiLang(), {}});
    view.resize(560, 560);
    view.show();
    auto* tabs = Find<QTabWidget>(view, "pages");
    ASSERT_EQ(tabs->count(), 6);
    EXPECT_EQ(tabs->tabText(4), "Advanced");
    EXPECT_TRUE(Find<QGroupBox>(view, "databaseGroup")->isVisible());
    EXPECT_TRUE(Find<QGroupBox>(view, "admGroup")->isVisible());
    EXPECT_FALSE(Find<QGroupBox>(view, "programmerGroup")->isVisible());
    EXPECT_EQ(Find<QLineEdit>(view, "waitBetweenJobs")->text(), "15");
    SaveScreenshot(view, "options-advanced");

    auto* wait = Find<QLineEdit>(view, "waitBetweenJobs");
    wait->setText("70");
    emit wait->textEdited("70");
    // No signal is sent by hand here, because QTimeEdit reports a changed time for setTime as
    // well. 7:45 is stored as minutes since midnight: 7 * 60 + 45 = 465.
    Find<QTimeEdit>(view, "startTime")->setTime(QTime(7, 45));
    EXPECT_TRUE(Find<QPushButton>(view, "applyButton")->isEnabled());
    Find<QPushButton>(view, "okButton")->click();
    EXPECT_TRUE(view.isVisible());  // the pause is refused: nothing written
    // The start time was valid, but it is held back together with the refused pause of 70.
    EXPECT_EQ(Get("Advance", "StartOfWorkingTime"), "<none>");
    wait->setText("20");
    emit wait->textEdited("20");

    tabs->setCurrentIndex(3);
    auto* mode = Find<QComboBox>(view, "mode");
    EXPECT_EQ(mode->currentIndex(), -1);  // TCP/IP is not on the list
    SaveScreenshot(view, "options-communications-tcpip");
    Find<QPushButton>(view, "okButton")->click();
    EXPECT_FALSE(view.isVisible());
    EXPECT_EQ(Get("Advance", "WaitBetween2Jobs"), "20");
    EXPECT_EQ(Get("Advance", "StartOfWorkingTime"), "465");
    // Mode 10 has no entry in the list, and the empty selection must not be written over it.
    EXPECT_EQ(Get("Communications\\0\\WorkingMode", "Mode"), "10");
}

// Without the switch entry most of the Advanced page is hidden. The check box for the defaults
// differs from the other controls in that it is stored at the click, not at OK.
TEST_F(SettingsViews, TheAdvancedPageShowsOnlyTheKeypadGroupWithoutTheSwitch) {
    ASSERT_TRUE(theService().WriteSetting("Create Default", "DefaultFlag", "1"));
    COptionsDlg sheet(OptionsServicesOf(AppContext::current()), "Options", CAdvanceSettings::kPageId);
    COptionsDlgView view(sheet, {theMultiLang(), {}});
    view.show();
    EXPECT_TRUE(Find<QGroupBox>(view, "keypilotGroup")->isVisible());
    EXPECT_FALSE(Find<QGroupBox>(view, "databaseGroup")->isVisible());
    EXPECT_FALSE(Find<QGroupBox>(view, "serverGroup")->isVisible());
    ASSERT_TRUE(Find<QGroupBox>(view, "programmerGroup")->isVisible());
    SaveScreenshot(view, "options-advanced-keypad");
    Find<QCheckBox>(view, "createDefault")->click();
    EXPECT_EQ(Get("Create Default", "DefaultFlag"), "1");
    Find<QCheckBox>(view, "createDefault")->click();
    EXPECT_EQ(Get("Create Default", "DefaultFlag"), "0");
    view.reject();
    EXPECT_EQ(Get("Create Default", "DefaultFlag"), "0");  // written at the click, not undone
}

// In this GSM mode the rings row is used for the connection time, and an initialization string can
// be taken from a list read from a file in the home folder.
TEST_F(SettingsViews, TheGsmModemSettingsWaitInTheRingsRowAndPickFromTheList) {
    // The file holds pairs of lines, a name and its string. The first pair is the heading, so
    // three pairs give two modems to choose from.
    site.test.folder.write("home/Modems.txt",
                           "Modem Name\r\nInitialization String\r\nGeneric\r\nAT&F\r\nFast\r\nAT&FE0V1\r\n");
    CMdmSetDlg settings(site.test.context().services(), std::make_unique<FakeCommHardware>(),
                        site.test.context().app().m_strHomeDir, 0);
    // Set before the view is built, because the labels and visible rows depend on the mode.
    settings.m_nMode = GSM_DigitalDirect;
    CMdmSetDlgView view(settings, theMultiLang());
    view.show();
    EXPECT_EQ(Find<QLabel>(view, "ringsLabel")->text(), "Dialing for Connection");
    EXPECT_FALSE(Find<QLineEdit>(view, "waitForConnection")->isVisible());
    EXPECT_EQ(Find<QLineEdit>(view, "threeRingsTime")->text(), "45");
    EXPECT_FALSE(Find<QLineEdit>(view, "idleTime")->isEnabled());
    EXPECT_FALSE(Find<QCheckBox>(view, "ignoreCD")->isEnabled());
    // OK stays disabled until something has been changed.
    EXPECT_FALSE(Find<QPushButton>(view, "okButton")->isEnabled());
    SaveScreenshot(view, "modem-settings-gsm");

    // Runs inside the click on the recommended button. The heading is an ordinary row of the tree,
    // so the dialog itself must refuse it as a choice.
    DialogDriver driver({[](QDialog* dialog) {
        auto* list = dialog->findChild<QTreeWidget*>("strings");
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->topLevelItemCount(), 3);
        EXPECT_EQ(list->headerItem()->text(0), "Modem Name");
        auto* ok = dialog->findChild<QPushButton*>("okButton");
        EXPECT_FALSE(ok->isEnabled());                     // nothing on entry
        emit list->itemClicked(list->topLevelItem(0), 0);  // the heading
        EXPECT_FALSE(ok->isEnabled());
        emit list->itemClicked(list->topLevelItem(2), 0);
        EXPECT_TRUE(ok->isEnabled());
        SaveScreenshot(*dialog, "modem-recommended-list");
        ok->click();
    }});
    Find<QPushButton>(view, "recommendedButton")->click();
    EXPECT_EQ(driver.DialogsSeen(), 1);
    // Row 2 is "Fast", and its string has replaced the text of the edit.
    EXPECT_EQ(Find<QLineEdit>(view, "initCommands")->text(), "AT&FE0V1");
    Find<QCheckBox>(view, "useOnlyAddInit")->click();
    // This box was disabled when the dialog opened and becomes available through the option just
    // clicked.
    EXPECT_TRUE(Find<QCheckBox>(view, "ignoreCD")->isEnabled());
    auto* idle = Find<QLineEdit>(view, "idleTime");
    // One above the accepted maximum: 61 is refused, 60 passes below.
    idle->setText("61");
    emit idle->textEdited("61");
    Find<QPushButton>(view, "okButton")->click();
    EXPECT_TRUE(view.isVisible());  // refused
    // The refusal holds back everything, also the valid string taken from the list.
    EXPECT_EQ(Get(ModeSection(GSM_DigitalDirect, 0), "ModemInitCommands"), "<none>");
    idle->setText("60");
    emit idle->textEdited("60");
    Find<QPushButton>(view, "okButton")->click();
    EXPECT_EQ(view.result(), QDialog::Accepted);
    EXPECT_EQ(Get(ModeSection(GSM_DigitalDirect, 0), "ModemInitCommands"), "AT&FE0V1");
    // The value shown in the rings row is stored under the connection time entry, since that is
    // what the row means in this mode.
    EXPECT_EQ(Get(ModeSection(GSM_DigitalDirect, 0), "Wait for Connection Time"), "45");
}

// Checks the layout of the two dumps, the masking of hidden bytes and that closing the window
// clears them.
TEST_F(SettingsViews, TheTrafficMonitorShowsBothDumps) {
    CDbgCommMonitor& monitor = *theApp().theCommMonitor;
    monitor.Create();
    CDbgCommMonitorView view(monitor, theMultiLang());
    EXPECT_FALSE(view.isVisible());
    // Creating the monitor does not show its window, and the view follows the controller's state.
    monitor.ToggleVisible();
    EXPECT_TRUE(view.isVisible());
    std::vector<std::uint8_t> bytes(40);
    // Counts up from A0, so the value of a cell tells which byte it is.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(0xA0 + i);
    monitor.AddReceivedBytes(bytes.data(), 40);
    // One flag for each byte sent. The second and third are shown as "**" instead of their value.
    const std::vector<bool> hidden = {false, true, true};
    monitor.AddSentBytes(bytes.data(), 3, &hidden);
    auto* received = Find<QTableView>(view, "received");
    auto* sent = Find<QTableView>(view, "sent");
    ASSERT_EQ(received->model()->rowCount(), 3);
    EXPECT_EQ(received->model()->columnCount(), 16);
    // The newest row is on top. 40 bytes make rows of 16, 16 and 8, so row 0 holds bytes 32 to 39,
    // and the last one is A0 + 27 hex = C7. Column 8 is therefore empty.
    EXPECT_EQ(received->model()->index(0, 7).data().toString(), "C7 ");
    EXPECT_EQ(received->model()->index(0, 8).data().toString(), "");
    EXPECT_EQ(sent->model()->index(0, 1).data().toString(), "** ");
    EXPECT_NEAR(received->height(), sent->height(), 1);
    SaveScreenshot(view, "traffic-monitor");

    view.close();  // the close box hides it, and the dumps start again
    EXPECT_FALSE(monitor.IsVisible());
    // An empty dump still has one row, so 1 and not 0 is expected after the restart.
    EXPECT_EQ(received->model()->rowCount(), 1);
}
