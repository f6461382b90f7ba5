// The gateway windows offscreen: the connection status window follows its
// controller and is cancellable at every moment; the login control's two
// forms feed their controllers. Set TARV_SCREENSHOT_DIR to keep PNGs.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <cstdlib>

#include "components/login_control/frm_gateway_list.h"
#include "components/login_control/frm_security.h"
#include "components/login_control/gateway_list_file.h"
#include "components/login_control/ui/frm_gateway_list_view.h"
#include "components/login_control/ui/frm_security_view.h"
#include "link/com_dlg.h"
#include "link/gateway_connection_status.h"
#include "link/ui/gateway_connection_status_view.h"
#include "model/multi_lang.h"
#include "support/qt_application.h"
#include "support/screenshot.h"
#include "support/test_context.h"
#include "turnpike_fixture.h"

namespace {

// Looks a child up by its Qt object name, so renaming a widget in a view breaks these tests.
// EXPECT is used because ASSERT cannot return from a function with a result; callers dereference
// the pointer at once and rely on the name being right.
template <typename Widget>
Widget* Find(QWidget& window, const char* name) {
    auto* widget = window.findChild<Widget*>(name);
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

// Every step is scheduled before DoModal, which runs the loop until the window ends. The steps
// fall on half seconds, between the one-second updates, so a status set in one step is on screen
// by the next.
TEST(GatewayConnectionStatusView, ShowsTheStatusAndCountdownAndCancelsAfterAFailure) {
    testApplication();
    TestContext test;
    CComDlg& com = test.context().comDlg();
    CGatewayConnectionStatus status(test.loop, com, test.context().services(), test.context().panel());
    CGatewayConnectionStatusView view(status, theMultiLang());
    EXPECT_FALSE(view.isVisible());
    // With a timeout of 10, one update has passed by the first check at 1.5 seconds: the countdown
    // reads 10 - 1 = 9 and the progress bar stands at 1 of 10.
    status.SetTimeout(10);
    com.gatewayStatusText = "Gateway:Waiting for connection...";
    com.gatewayStatusCode = 0;
    auto& progress = *Find<QProgressBar>(view, "progressBar");
    auto& line = *Find<QLabel>(view, "statusLine");
    auto& countdown = *Find<QLabel>(view, "countdownLine");
    auto& cancel = *Find<QPushButton>(view, "cancelButton");
    // The hidden window loads no picture; the shown one shows the state's.
    auto& icon = *Find<QLabel>(view, "statusIcon");
    EXPECT_TRUE(icon.pixmap().isNull());
    qint64 connecting_icon = 0;
    test.loop.singleShot(1500, [&] {
        EXPECT_TRUE(view.isVisible());
        EXPECT_FALSE(icon.pixmap().isNull());
        // The cache key identifies the pixmap's content, so comparing it later tells whether the
        // icon was exchanged.
        connecting_icon = icon.pixmap().cacheKey();
        EXPECT_EQ(line.text(), "(0) Gateway:Waiting for connection...");
        EXPECT_EQ(countdown.text(), "Timeout: 9");
        EXPECT_EQ(progress.value(), 1);
        EXPECT_EQ(progress.maximum(), 10);
        // Cancel works while connecting too.
        EXPECT_TRUE(cancel.isEnabled());
        com.gatewayStatusCode = 36;
        com.gatewayStatusText = "Dialing Gateway";
    });
    test.loop.singleShot(2500, [&] {
        EXPECT_EQ(line.text(), "(36) Dialing Gateway");
        view.adjustSize();
        SaveScreenshot(view, "gateway_status_connecting");
        // A negative code means failure, whereas 36 above left the window connecting. The next
        // update marks the controller failed, clears the countdown and changes the icon.
        com.gatewayStatusCode = -42;
        com.gatewayStatusText = "Gateway Line Is Busy";
    });
    test.loop.singleShot(3500, [&] {
        EXPECT_EQ(line.text(), "(-42) Gateway Line Is Busy");
        EXPECT_EQ(countdown.text(), "");
        EXPECT_TRUE(status.IsFailed());
        EXPECT_NE(icon.pixmap().cacheKey(), connecting_icon);
        SaveScreenshot(view, "gateway_status_failed");
    });
    // The failure look stays until Cancel.
    test.loop.singleShot(20'000, [&] {
        // Twenty seconds is well past the 10-second timeout, so a failed window is not closed by
        // the timeout either.
        EXPECT_TRUE(view.isVisible());
        view.accept();  // Enter ends nothing
        EXPECT_TRUE(view.isVisible());
        cancel.click();
    });
    EXPECT_EQ(status.DoModal(), CGatewayConnectionStatus::kCancel);
    EXPECT_FALSE(view.isVisible());

    // Connected: the window ends by itself with OK.
    com.gatewayStatusCode = 0;
    // The same controller and view are run a second time. The code was put back to 0 first,
    // because the -42 of the first run would otherwise still be there at the start; 83 then ends
    // the window without a click.
    test.loop.singleShot(1500, [&] { com.gatewayStatusCode = 83; });
    EXPECT_EQ(status.DoModal(), CGatewayConnectionStatus::kOk);
    EXPECT_FALSE(view.isVisible());
}

TEST(TurnpikeForms, TheLoginFormTakesBothTextsOrSaysWhatIsMissing) {
    testApplication();
    ScriptedHost host;
    QorvTurnpike::frmSecurity form(host);
    QorvTurnpike::frmSecurityView view(form);
    view.show();
    auto& user = *Find<QLineEdit>(view, "txtUsername");
    auto& password = *Find<QLineEdit>(view, "txtPassword");
    EXPECT_EQ(password.echoMode(), QLineEdit::Password);
    EXPECT_TRUE(user.text().isEmpty());
    EXPECT_FALSE(Find<QCheckBox>(view, "chkGatewayList")->isChecked());
    QTest::keyClicks(&user, "alice");
    // Only the user name is filled in, so Connect must report the missing text through the host
    // and leave the form open for another try.
    Find<QPushButton>(view, "btnConnect")->click();
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "Please enter a valid username or password");
    EXPECT_TRUE(view.isVisible());
    // Clicking the widget, not setting the field, checks that the view passes the change on to its
    // controller.
    Find<QCheckBox>(view, "chkGatewayList")->click();
    EXPECT_TRUE(form.chkGatewayList);
    QTest::keyClicks(&password, "wonder");
    SaveScreenshot(view, "turnpike_login");
    // Enter in a box submits.
    QTest::keyClick(&password, Qt::Key_Return);
    EXPECT_TRUE(form.Submitted());
    EXPECT_EQ(form.txtUsername, "alice");
    EXPECT_EQ(form.txtPassword, "wonder");
    EXPECT_FALSE(view.isVisible());

    // A fresh form is needed because the first one has already been submitted. Closed but not
    // submitted is how a caller recognises that the user backed out.
    QorvTurnpike::frmSecurity left(host);
    QorvTurnpike::frmSecurityView other(left);
    other.show();
    QTest::keyClick(&other, Qt::Key_Escape);
    EXPECT_TRUE(left.IsClosed());
    EXPECT_FALSE(left.Submitted());
}

TEST(TurnpikeForms, TheGatewayListShowsTheFileAndTakesTheChoice) {
    testApplication();
    GatewayListFolder runtime;
    // The last name contains a comma on purpose: it has to come back from the file whole, as the
    // check of row 2 below confirms.
    ASSERT_TRUE(
        QorvTurnpike::SaveGatewayList({{"17", "North office"}, {"23", "Depot"}, {"5", "Harbour gate, east"}}, 1252));
    ScriptedHost host;
    QorvTurnpike::frmGatewayList form(host, 1252);
    // The rows are loaded into the controller before the view is built on it, and the view then
    // shows all three.
    form.LoadGatewayList();
    QorvTurnpike::frmGatewayListView view(form);
    view.show();
    EXPECT_EQ(view.windowTitle(), "Gateway list");
    auto& list = *Find<QTreeWidget>(view, "lvwGateways");
    ASSERT_EQ(list.topLevelItemCount(), 3);
    EXPECT_TRUE(list.isColumnHidden(0));
    EXPECT_EQ(list.headerItem()->text(1), "Gateway ID");
    EXPECT_EQ(list.topLevelItem(2)->text(2), "Harbour gate, east");
    // After loading, the last row is the current one: index 2 of three rows.
    EXPECT_EQ(list.currentItem(), list.topLevelItem(2));
    SaveScreenshot(view, "turnpike_gateway_list");
    // Moving to row 0 makes the choice differ from the initial row 2, so the ChosenRow check
    // proves that the selection itself was taken over.
    list.setCurrentItem(list.topLevelItem(0));
    Find<QPushButton>(view, "btnSelect")->click();
    EXPECT_TRUE(form.IsClosed());
    EXPECT_EQ(form.ChosenRow(), 0);
    EXPECT_FALSE(view.isVisible());
}

}  // namespace
