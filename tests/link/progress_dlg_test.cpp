// The progress window's controller: steps and texts, and what its Cancel
// (and its Close at the end of every operation) does to the session.

#include <gtest/gtest.h>

#include "link/progress_dlg.h"
#include "model/tarv_app.h"
#include "model/tarv_doc.h"
#include "model/tarv_model.h"
#include "model/tarv_models.h"
#include "panel/panel.h"
#include "registry/app_context.h"
#include "site_fixture.h"

namespace {

// The percentage in the text is worked out from the position: 5 of 10 steps give 50%.
TEST(ProgressDlg, StepsPercentAndCancelState) {
    TestContext test;
    CProgressDlg& progress = test.context().progressDlg();
    progress.Create();
    progress.Start("Title", "Uploading data...", "Progress: 0%", 10);
    EXPECT_TRUE(progress.IsVisible());
    EXPECT_EQ(progress.GetAnimationFrame(), -1);
    for (int i = 0; i < 5; ++i) progress.Step(1);
    EXPECT_EQ(progress.GetStepText(), "Progress: 50%");
    // Blocks Cancel only until the next ordinary step. It still moves the animation: starting at
    // -1, the seventh step comes back to frame 0.
    progress.Step(CProgressDlg::kNotCancellable);
    EXPECT_FALSE(progress.IsCancelEnabled());
    progress.Step(1);
    EXPECT_TRUE(progress.IsCancelEnabled());
    // Six animation frames, round and round.
    EXPECT_EQ(progress.GetAnimationFrame(), 0);
    // Goes beyond the ten steps announced. The position stops at the maximum, so the text cannot
    // exceed 100%.
    for (int i = 0; i < 10; ++i) progress.Step(1);
    EXPECT_EQ(progress.GetPosition(), 10);
    EXPECT_EQ(progress.GetStepText(), "Progress: 100%");
}

// Close acts on the panel's session flags, so a site with an open panel is needed here.
TEST(ProgressDlg, CloseStopsTheTransferThatRuns) {
    SiteFixture site;
    site.WriteModel("tiny", TinyModel());
    site.Open("tiny");
    CProgressDlg& progress = site.test.context().progressDlg();
    CPanel& panel = thePanel();
    progress.Create();
    progress.Start("T", "h", "s", 4);
    // During a whole upload, Close asks both directions to stop.
    panel.SetSessionFlags(CPanel::kLoggedIn | CPanel::kWholeUpload);
    progress.Close();
    EXPECT_TRUE(panel.Transfers().IsUploadAbortRequested());
    EXPECT_TRUE(panel.Transfers().IsDownloadAbortRequested());
    EXPECT_FALSE(progress.IsVisible());
    // For a block download Close removes that flag and leaves the login in place.
    panel.SetSessionFlags(CPanel::kLoggedIn | CPanel::kBlockDownload);
    progress.Close();
    EXPECT_EQ(panel.GetSessionFlags(), CPanel::kLoggedIn);
    // Starting clears the upload's cancel.
    progress.Start("T", "h", "s", 4);
    EXPECT_FALSE(panel.Transfers().IsUploadAbortRequested());
}

// With no site open there is no transfer to stop, and Cancel does not hide the window.
TEST(ProgressDlg, WithoutASiteCancelLeavesTheWindow) {
    TestContext test;
    CProgressDlg& progress = test.context().progressDlg();
    progress.Create();
    progress.Start("T", "h", "s", 4);
    progress.OnCancel();
    EXPECT_TRUE(progress.IsVisible());
}

}  // namespace
