// The main window's Keypilot command: it opens the keypad over the panel
// session with the mode word's keypad bit set for as long as it is open,
// and the keypad's BYPASS opens the bypass dialog through the same windows.

#include <gtest/gtest.h>

#include "editing/bypass_dlg.h"
#include "editing/keypilot_dlg.h"
#include "editing/main_table.h"
#include "frame_windows_stub.h"
#include "linked_panel.h"
#include "model/tarv_app.h"
#include "shell/main_frame.h"

namespace {

class KeypadWindows : public FrameWindowsStub {
public:
    void RunKeypilot(CKeypilotDlg& keypad) override {
        busyWhileOpen = app->commandBusyMask;
        keypad.OnInitDialog();
        loop->runUntil([&] { return keypad.GetControls().status; }, 600000);
        latchkeyShown = keypad.GetControls().latchkeyShown;
        keypad.OnBypass();
        closed = keypad.OnOK();
    }
    void RunBypass(CBypassDlg& bypass) override {
        bypass.OnInitDialog();
        bypassZones = 0;
        for (const auto& box : bypass.Boxes()) bypassZones += box.visible ? 1 : 0;
    }

    CTarvApp* app = nullptr;
    platform::Loop* loop = nullptr;
    std::uint32_t busyWhileOpen = 0;
    bool latchkeyShown = false;
    bool closed = false;
    int bypassZones = -1;
};

TEST(KeypilotCommand, OpensTheKeypadWhileTheBusyBitIsSetAndTheBypassFromIt) {
    LinkedPanel p(false, 2);
    ASSERT_TRUE(p.LogIn());
    CTarvApp& app = p.site.test.context().app();
    KeypadWindows windows;
    windows.app = &app;
    windows.loop = &p.loop;
    {
        CMainFrame frame(p.loop, MainFrameServicesOf(p.site.test.context()));
        frame.SetWindows(&windows);
        frame.OnKeypilot();
        frame.SetWindows(nullptr);
    }
    app.m_siteHooks.views = &p.site.views;
    EXPECT_EQ(windows.busyWhileOpen & 0x08u, 0x08u);
    EXPECT_EQ(app.commandBusyMask & 0x08u, 0u);
    EXPECT_TRUE(windows.latchkeyShown);
    EXPECT_EQ(windows.bypassZones, 30);
    EXPECT_TRUE(windows.closed);
    // The session's own interface writes the status rows again.
    EXPECT_EQ(p.layer.currentKeypilotInterface, &p.site.test.context().sessionKeypilot());
}

}  // namespace
