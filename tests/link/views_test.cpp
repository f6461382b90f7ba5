// The windows of the link's controllers, offscreen: they show what the
// controller keeps and hand the operator's actions to it.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QListView>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>

#include "link/com_dlg.h"
#include "link/progress_dlg.h"
#include "link/ui/com_dlg_view.h"
#include "link/ui/messages_log_model.h"
#include "link/ui/progress_dlg_view.h"
#include "model/multi_lang.h"
#include "platform/files.h"
#include "site_fixture.h"
#include "support/qt_application.h"
#include "support/test_context.h"

namespace {

// A missing name is recorded as a failure and comes back as null. The fatal ASSERT_ macros cannot
// be used in a function that returns a value.
template <typename Widget>
Widget* Find(QWidget& window, const char* name) {
    auto* widget = window.findChild<Widget*>(name);
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

TEST(ProgressDlgView, FollowsTheControllerAndCancelHidesIt) {
    // Qt needs its application object before the first widget is constructed, so this call comes
    // ahead of the view.
    testApplication();
    SiteFixture site;
    site.WriteModel("tiny", TinyModel());
    site.Open("tiny");
    CProgressDlg& progress = site.test.context().progressDlg();
    progress.Create();
    CProgressDlgView view(progress, theMultiLang());
    EXPECT_FALSE(view.isVisible());

    progress.Start("Upload", "Uploading data...", "Progress: 0%", 4);
    EXPECT_TRUE(view.isVisible());
    EXPECT_EQ(view.windowTitle(), "Upload");
    EXPECT_EQ(Find<QLabel>(view, "headText")->text(), "Uploading data...");
    progress.Step(1);
    // Both calls move the bar by one, so 2 of 4 steps reads as 50%. The argument decides about the
    // cancel button: after kNotCancellable it is disabled.
    progress.Step(CProgressDlg::kNotCancellable);
    EXPECT_EQ(Find<QProgressBar>(view, "progressBar")->value(), 2);
    EXPECT_EQ(Find<QProgressBar>(view, "progressBar")->maximum(), 4);
    EXPECT_EQ(Find<QLabel>(view, "stepText")->text(), "Progress: 50%");
    EXPECT_FALSE(Find<QPushButton>(view, "cancelButton")->isEnabled());
    EXPECT_FALSE(Find<QLabel>(view, "animation")->pixmap().isNull());

    // A plain step makes the operation cancellable again. Without it the click below would do
    // nothing, as Qt ignores click() on a disabled button.
    progress.Step(1);
    view.accept();  // Enter never ends anything
    EXPECT_TRUE(view.isVisible());
    Find<QPushButton>(view, "cancelButton")->click();
    EXPECT_FALSE(progress.IsVisible());
    EXPECT_FALSE(view.isVisible());
}

TEST(ProgressDlgView, AClosedViewIsNoLongerCalledBack) {
    testApplication();
    TestContext test;
    CProgressDlg& progress = test.context().progressDlg();
    { CProgressDlgView view(progress, theMultiLang()); }
    progress.Start("Upload", "h", "s", 2);  // would touch a dead view if it were still subscribed
    // The count is the real proof: a call into a destroyed view might pass unnoticed, while a
    // leftover subscription shows up as 1.
    EXPECT_EQ(progress.changed.subscriberCount(), 0u);
}

TEST(ComDlgView, ListsTheLogNewestFirstAndForwardsTheButtons) {
    testApplication();
    TestContext test;
    CComDlg& com = test.context().comDlg();
    com.Create();
    CComDlgView view(com, theMultiLang());
    view.show();
    EXPECT_TRUE(com.IsVisible());
    EXPECT_EQ(view.windowTitle(), "Messages window");

    com.AddLogLine("first");
    // Logged after "first" but expected in row 0, because new lines go on top.
    com.LogFrame({0x0D, 0x24, 0x01}, 2);
    auto* list = Find<QListView>(view, "messages");
    ASSERT_EQ(list->model()->rowCount(), 2);
    EXPECT_TRUE(list->model()->index(0, 0).data().toString().contains("<-"));
    EXPECT_TRUE(list->model()->index(1, 0).data().toString().endsWith("first"));

    Find<QCheckBox>(view, "saveToLog")->setChecked(true);
    EXPECT_TRUE(com.MessagesLog().IsSavingToLog());
    // Added between ticking and clearing the box, so it falls in the time when saving is on.
    com.AddLogLine("saved");
    Find<QCheckBox>(view, "saveToLog")->setChecked(false);
    const auto file = platform::readFile(com.LogFilePath());
    // Fatal, because the optional is dereferenced on the next line.
    ASSERT_TRUE(file);
    EXPECT_NE(file->find("saved"), std::string::npos);

    Find<QPushButton>(view, "clearButton")->click();
    EXPECT_EQ(list->model()->rowCount(), 0);
    // Closing must reach the controller too: its own visible state drops, and the check on
    // unlisted frames below depends on that.
    Find<QPushButton>(view, "closeButton")->click();
    EXPECT_FALSE(view.isVisible());
    EXPECT_FALSE(com.IsVisible());
    com.LogFrame({0x0D, 0x24}, 2);  // hidden: frames are not listed
    EXPECT_EQ(list->model()->rowCount(), 0);

    com.SetVisible(true);  // shown by others (the main window's command)
    EXPECT_TRUE(view.isVisible());
    com.Destroy();
}

TEST(ComDlgView, AnOlderLongLineCanStillBeScrolledTo) {
    testApplication();
    TestContext test;
    CComDlg& com = test.context().comDlg();
    com.Create();
    CComDlgView view(com, theMultiLang());
    view.resize(300, 200);
    view.show();
    auto* list = Find<QListView>(view, "messages");
    com.AddLogLine("first");
    // Lays the list out while it holds just the short line, so the long one has to widen a list
    // that already settled on a narrow width.
    list->doItemsLayout();
    com.AddLogLine(std::string(200, 'W'));
    // This pushes the long line down to row 1. The scroll range must still come from it and not
    // from the short row on top.
    com.AddLogLine("short");  // the newest line, on top
    list->doItemsLayout();
    EXPECT_GT(list->horizontalScrollBar()->maximum(), 0);
    // Clearing keeps the width, as a list box keeps its extent.
    const int widest_px = view.LogModel().WidestLine_px();
    com.OnClear();
    // One letter is far narrower than 200 W's, so an unchanged width can only stem from the lines
    // before the clear.
    com.AddLogLine("x");
    EXPECT_EQ(view.LogModel().WidestLine_px(), widest_px);
    com.Destroy();
}

}  // namespace
