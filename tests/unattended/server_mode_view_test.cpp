// The server mode's window offscreen: the program's composition without a
// database (EXIT still ends the mode and clears its marks), and a window
// over a controller driven through a fake modem line with calls in its
// list. Screenshots with TARV_SCREENSHOT_DIR.

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include "model/tarv_app.h"
#include "model/ui/qt_text.h"
#include "panel/panel.h"
#include "server_mode_fakes.h"
#include "site_fixture.h"
#include "sites/sql_connection.h"
#include "support/qt_application.h"
#include "support/screenshot.h"
#include "test_database.h"
#include "unattended/adm_host_over_service.h"
#include "unattended/ui/server_mode_view.h"

namespace {

// Searches the window's descendants by widget type and Qt object name, so the tests depend on the
// names the window gives its widgets and not on their layout. A miss is reported with the name
// asked for.
template <typename T>
T* Find(QWidget& window, const char* name) {
    T* widget = window.findChild<T*>(name);
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

class ServerModeWindowTest : public ::testing::Test {
protected:
    ServerModeWindowTest() {
        // Qt needs its application object before the first widget is built, and the tests build
        // theirs after this constructor.
        testApplication();
        site.BuildSample("classic30");
        site.Open("classic30");
    }
    CTarvApp& app() { return site.test.context().app(); }

    SiteFixture site;
};

TEST_F(ServerModeWindowTest, WithoutADatabaseExitClosesAndClearsTheMarks) {
    ASSERT_EQ(app().m_pSQLConnection, nullptr);
    int closed = 0;
    // The callback holds a reference to the counter, so the counter is declared first and outlives
    // the window.
    std::unique_ptr<ServerModeWindow> window = OpenServerMode(nullptr, site.test.context(), [&] { ++closed; });
    // Opening leaves two marks in the app, the mode bit and the pointer to the controller; both
    // must be gone after EXIT.
    EXPECT_NE(app().commandBusyMask & CPanel::kServerMode, 0u);
    EXPECT_EQ(app().m_pServerMode, &window->Controller());
    CServerModeView& view = window->View();
    EXPECT_EQ(ToStdString(view.windowTitle()), "Server Mode");
    EXPECT_EQ(ToStdString(Find<QLabel>(view, "statusText")->text()), "NO DATABASE WAS CHOSEN");
    EXPECT_FALSE(Find<QPushButton>(view, "restartButton")->isEnabled());
    EXPECT_FALSE(Find<QPushButton>(view, "cleanButton")->isEnabled());
    auto* exit = Find<QPushButton>(view, "exitButton");
    ASSERT_TRUE(exit->isEnabled());
    // Six columns while CallerID is not set; the next test sets it and gets a seventh.
    EXPECT_EQ(Find<QTreeWidget>(view, "callList")->columnCount(), 6);
    SaveScreenshot(view, "server_mode_no_database");
    exit->click();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(app().commandBusyMask & CPanel::kServerMode, 0u);
    EXPECT_EQ(app().m_pServerMode, nullptr);
    // EXIT does not destroy the window, which the test still owns, so its label can be read here.
    EXPECT_EQ(ToStdString(Find<QLabel>(view, "statusText")->text()), "E X I T");
}

// Calls over a fake modem line: no panel answers the login (there is no
// line behind the modem), so each call hangs until its limit ends it.
TEST_F(ServerModeWindowTest, ShowsTheCallsInTheList) {
    TestDatabase db(TestServer::SQLite);
    ASSERT_TRUE(db.ready()) << db.error();
    // The connection below is built without arguments and takes the string stored here, so this
    // has to come first.
    ASSERT_TRUE(CSQLConnection::StoreConnectionString(db.connectionString()));
    CSQLConnection connection;
    ASSERT_EQ(connection.IsConnected(), 1);
    ProfileSettings& settings = site.test.context().services().settings;
    // Both settings are written before the controller and the view exist: the first adds the
    // "Caller ID" column, the second is appended to the arming command, giving "S0=2#CID=1".
    settings.WriteSetting("Advance\\Server", "CallerID", "1");
    settings.WriteSetting("Advance\\Server", "CallerIDModemString", "#CID=1");
    AppContext& context = site.test.context();
    AdmHostOverService host(context.service(), context.service(), context.app());
    FakeServerLink link;
    ServerModeParts parts{context.services(),
                          site.test.loop,
                          link,
                          context.panel(),
                          context.protocol(),
                          host,
                          nullptr,
                          &connection,
                          {},
                          [&context] { return context.service().Now(); },
                          "/nonexistent",
                          2};
    // The controller works on the link, host and connection declared above, and the view on the
    // controller; this order of declaration destroys each user before what it uses.
    CServerMode controller(std::move(parts));
    CServerModeView view(controller, context.services().texts);
    // The 2 is the last of the parts given to the controller.
    EXPECT_EQ(ToStdString(view.windowTitle()), "Server Mode (2)");
    auto* list = Find<QTreeWidget>(view, "callList");
    EXPECT_EQ(list->columnCount(), 7);
    EXPECT_EQ(ToStdString(list->headerItem()->text(2)), "Caller ID");
    site.test.loop.runFor(1500);
    ASSERT_EQ(link.armed.size(), 1u);
    EXPECT_EQ(link.armed[0], "S0=2#CID=1");
    // The fake's Arm() empties the answer, so "OK" counts only when it is set after the arming.
    link.answer = "OK";
    site.test.loop.runFor(1000);
    EXPECT_EQ(ToStdString(Find<QLabel>(view, "statusText")->text()), "W A I T I N G");
    for (int call = 0; call < 3; ++call) {
        // The ring needs a timer tick of its own before "CONNECT 9600" replaces it, hence the run
        // of the loop in between. The caller is set on each pass because ClearAnswers() empties
        // it.
        link.answer = "RING";
        link.caller = "5550100";
        site.test.loop.runFor(1000);
        link.answer = "CONNECT 9600";
        // The ring has already moved the controller on from waiting, so this state is reached only
        // once the call has ended and the modem is armed again.
        ASSERT_TRUE(
            site.test.loop.runUntil([&] { return controller.GetState() == CServerMode::kWaitModem; }, 1'000'000))
            << controller.GetState() << " " << controller.StatusText();
        // Brings the controller back to waiting for a ring, the state in which each pass starts.
        link.answer = "OK";
        ASSERT_TRUE(site.test.loop.runUntil([&] { return controller.GetState() == CServerMode::kWaitRing; }, 60'000));
    }
    ASSERT_EQ(list->topLevelItemCount(), 3);
    // The newest call is on top, so the third one is item 0, its number padded to three digits.
    EXPECT_EQ(ToStdString(list->topLevelItem(0)->text(0)), "003");
    EXPECT_EQ(ToStdString(list->topLevelItem(0)->text(1)), "N/A");
    EXPECT_EQ(ToStdString(list->topLevelItem(0)->text(2)), "5550100");
    // The flags of the ended call as text: "ACTIVE " would stand before the letter if the 128 flag
    // were still set.
    EXPECT_EQ(ToStdString(list->topLevelItem(0)->text(6)), "C");
    EXPECT_TRUE(Find<QPushButton>(view, "exitButton")->isEnabled());
    view.show();
    SaveScreenshot(view, "server_mode_calls");
    Find<QPushButton>(view, "cleanButton")->click();
    // The list follows the controller within the click; the loop does not run in between.
    EXPECT_EQ(list->topLevelItemCount(), 0);
}

}  // namespace
