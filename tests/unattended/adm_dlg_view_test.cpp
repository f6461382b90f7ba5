// The automatic download window offscreen over its controller, an engine
// on a fake task source and link, on virtual time.

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "adm_fakes.h"
#include "model/ui/qt_text.h"
#include "site_fixture.h"
#include "support/qt_application.h"
#include "support/screenshot.h"
#include "unattended/adm_dlg.h"
#include "unattended/adm_host_over_service.h"
#include "unattended/ui/adm_dlg_view.h"

namespace {

// Looks a child widget up by its object name. A missing one fails the test with that name, and the
// null pointer is still returned.
template <typename T>
T* Find(QWidget& window, const char* name) {
    T* widget = window.findChild<T*>(name);
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

// Sets up a dialog controller on the sample site with a fake source and session. Both fakes are
// members, so a test can prepare them before the run and read them after it. The host is built
// from the site's context and therefore has to be declared after the site.
class AdmWindow : public ::testing::Test {
protected:
    AdmWindow() : host(site.test.context().service(), site.test.context().service(), site.test.context().app()) {
        // Qt needs its application object before the first widget is created.
        testApplication();
        site.BuildSample("classic30");
        site.Open("classic30");
        Settings().WriteSetting("Advance", "WaitBetween2Jobs", "1");
        // The retries edit starts from this value; ALetterInTheRetriesEditRestoresTheDigit counts
        // on the 2.
        Settings().WriteSetting("Advance", "RetriesForTask", "2");
    }
    ProfileSettings& Settings() { return site.test.context().services().settings; }

    // The factory gives the engine a new ForwardingSource on each call, built on the fixture's
    // source, so what the engine owns is separate from the object the test inspects.
    std::unique_ptr<CADMDlg> Make(bool command_line) {
        auto dlg = std::make_unique<CADMDlg>(
            site.test.context().services(), site.test.loop, host, session,
            [this](int) { return std::make_unique<ForwardingSource>(source); }, command_line, 2);
        dlg->SetDBType(command_line ? CADM::TaskFile : CADM::SqlServer);
        // The dialog receives the engine's report lines itself. The raw pointer stays good after
        // the return, because moving the unique_ptr does not move the dialog.
        dlg->Engine().SetReportSink(dlg.get());
        return dlg;
    }

    SiteFixture site;
    AdmHostOverService host;
    FakeTaskSource source;
    FakeSession session;
};

TEST_F(AdmWindow, ShowsTheFiguresAndKeepsAHundredLines) {
    auto dlg = Make(false);
    CADMDlgView view(*dlg);
    EXPECT_EQ(ToStdString(view.windowTitle()), "Automatic Download Mode (2)");
    EXPECT_EQ(Settings().GetSetting("Advance", "ADM Active", ""), "1");
    for (int i = 1; i <= 101; ++i) dlg->AddReportLine("line " + std::to_string(i));
    auto* list = Find<QListWidget>(view, "reportList");
    ASSERT_EQ(list->count(), 100);
    EXPECT_EQ(ToStdString(list->item(0)->text()), "line 101");
    EXPECT_EQ(ToStdString(list->item(99)->text()), "line 2");

    TaskProgress figures;
    figures.task = 12;
    figures.accounts = 3;
    figures.accessed = 1;
    figures.succeeded = 1;
    dlg->StartProgress(figures, "Change the phone", "SHOP");
    // One of three accounts is shown as a whole percentage, 33.
    EXPECT_EQ(ToStdString(Find<QLabel>(view, "accessedText")->text()), "Accessed : 1  From 3  Accounts ,  ( 33% )");
    EXPECT_EQ(ToStdString(Find<QLabel>(view, "taskText")->text()), "12 :   Change the phone");
    EXPECT_EQ(ToStdString(Find<QLabel>(view, "accountText")->text()), "SHOP");
    // A step of 0 is a failed account and brings the fails label to 1; a step of 1 is a success.
    EXPECT_EQ(dlg->StepProgress(0), 0);
    EXPECT_EQ(ToStdString(Find<QLabel>(view, "failsText")->text()), "1");
    EXPECT_EQ(dlg->StepProgress(1), 1);
    view.resize(520, 460);
    view.show();
    SaveScreenshot(view, "adm_dlg_sql");
}

TEST_F(AdmWindow, ALetterInTheRetriesEditRestoresTheDigit) {
    auto dlg = Make(false);
    CADMDlgView view(*dlg);
    auto* edit = Find<QLineEdit>(view, "retriesEdit");
    EXPECT_EQ(ToStdString(edit->text()), "2");
    edit->setText("x");
    // setText does not emit textEdited, which Qt keeps for input by the user, so the test emits it
    // to stand for typing.
    emit edit->textEdited("x");
    EXPECT_EQ(ToStdString(edit->text()), "2");
    // Refused input must not reach the setting, while the 5 below is stored as soon as it is
    // typed.
    EXPECT_EQ(Settings().GetSetting("Advance", "RetriesForTask", ""), "2");
    edit->setText("5");
    emit edit->textEdited("5");
    EXPECT_EQ(Settings().GetSetting("Advance", "RetriesForTask", ""), "5");
}

// The same button starts and stops the run. The click returns with it disabled, and the run
// proceeds while the loop below is driven; by the first tick the button is enabled again as
// "Stop".
TEST_F(AdmWindow, RunThenStopReportsTheStop) {
    auto dlg = Make(false);
    CADMDlgView view(*dlg);
    auto* run = Find<QPushButton>(view, "runButton");
    run->click();
    EXPECT_FALSE(run->isEnabled());
    bool stop_seen = false;
    const auto timer = site.test.loop.startTimer(4000, [&] {
        // The timer can fire again before it is killed; a second click would act on a button whose
        // meaning may have changed.
        if (stop_seen) return;
        stop_seen = true;
        EXPECT_TRUE(dlg->IsRunning());
        EXPECT_EQ(ToStdString(run->text()), "Stop");
        run->click();
    });
    // The limit of virtual time turns a run that ignores the stop into failed checks below instead
    // of an endless wait.
    site.test.loop.runUntil([&] { return stop_seen && !dlg->IsRunning(); }, 20'000);
    site.test.loop.killTimer(timer);
    EXPECT_FALSE(dlg->IsRunning());
    EXPECT_EQ(ToStdString(run->text()), "Run");
    EXPECT_TRUE(run->isEnabled());
    auto* list = Find<QListWidget>(view, "reportList");
    EXPECT_EQ(ToStdString(list->item(0)->text()), "Automated Download Mode Stopped");
}

// Escape during a run stops the loop; the window closes only when the loop
// has returned.
TEST_F(AdmWindow, EscapeDuringARunStopsItBeforeClosing) {
    auto dlg = Make(false);
    CADMDlgView view(*dlg);
    bool closed_while_running = false;
    bool closed = false;
    auto watch = dlg->closeRequested.connect([&](bool) {
        closed = true;
        // Taken at the moment of the request: after the wait the run is over in any case, and a
        // later look would prove nothing.
        closed_while_running = dlg->IsRunning();
    });
    Find<QPushButton>(view, "runButton")->click();
    bool escaped = false;
    const auto timer = site.test.loop.startTimer(4000, [&] {
        // Waits for a tick at which the run is really going, since the test is about closing in
        // the middle of one.
        if (escaped || !dlg->IsRunning()) return;
        escaped = true;
        view.reject();  // what Escape does
        // At this point reject may only have asked for the stop; the close request has to come
        // later, from the loop.
        EXPECT_FALSE(closed);
    });
    site.test.loop.runUntil([&] { return closed; }, 20'000);
    site.test.loop.killTimer(timer);
    EXPECT_TRUE(escaped);
    EXPECT_TRUE(closed);
    EXPECT_FALSE(closed_while_running);
    // Shows that the run ended through the stop and not by running out of work.
    EXPECT_TRUE(dlg->Engine().IsStopRequested());
}

TEST_F(AdmWindow, CommandLineLayoutRunsAtOnceAndCloses) {
    // The work is laid out before the window exists, because this layout starts its run without a
    // click.
    source.codes = {-1};
    source.details = {"1", "1234", "5550100", "result.txt"};
    source.changes = {{"Communication", "Telephone 1", "0", "5551"}};
    auto dlg = Make(true);
    CADMDlgView view(*dlg);
    view.resize(520, 460);
    // isVisible() is false for every child of a window that is not shown, so the two checks below
    // mean something only after show().
    view.show();
    EXPECT_FALSE(Find<QPushButton>(view, "runButton")->isVisible());
    EXPECT_FALSE(Find<QWidget>(view, "taskStatus")->isVisible());
    bool closed = false;
    auto watch = dlg->closeRequested.connect([&](bool ok) {
        // Takes over the signal's argument, so a close that reports false leaves the wait to run
        // into its limit and fails the test.
        closed = ok;
        SaveScreenshot(view, "adm_dlg_command_line");
    });
    site.test.loop.runUntil([&] { return closed; }, 10'000);
    EXPECT_TRUE(closed);
    EXPECT_EQ(dlg->LastAccountStatus(), 1);
    EXPECT_EQ(session.writes.size(), 1u);
}

TEST_F(AdmWindow, ClosingRestoresTheSettingAndTheMessageBoxes) {
    UserMessages& messages = site.test.context().services().messages;
    const bool before = messages.AreMessageBoxesEnabled();
    {
        // No view is made here, so it is the controller alone that turns the boxes off, and its
        // destruction at the end of the block that restores them.
        auto dlg = Make(false);
        EXPECT_FALSE(messages.AreMessageBoxesEnabled());
    }
    EXPECT_EQ(messages.AreMessageBoxesEnabled(), before);
    // The entry is "1" while a dialog exists, as ShowsTheFiguresAndKeepsAHundredLines checks.
    EXPECT_EQ(Settings().GetSetting("Advance", "ADM Active", ""), "0");
}

}  // namespace
