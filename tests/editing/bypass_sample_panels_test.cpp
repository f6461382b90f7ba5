// The bypass dialog opened from the remote keypad over the sample models
// and their simulated panels: one box per row of the zones table, the
// zones the panel reports in use (and not fire zones) to choose, and the
// ticks where the panel holds a zone bypassed, on an older and a newer
// panel.

#include <gtest/gtest.h>

#include <memory>

#include "editing/bypass_dlg.h"
#include "editing/keypilot_dlg.h"
#include "enrollment_responder.h"
#include "model/app_services.h"
#include "model/tarv_app.h"
#include "protocol/enrollment_bridge.h"
#include "protocol/protocol2.h"
#include "session_fixture.h"

namespace {

class BypassOnSamplePanels : public SessionFixture {
protected:
    ~BypassOnSamplePanels() override { Layer().currentKeypilotInterface = nullptr; }
    CTarvApp& App() { return site.test.context().app(); }
    AppServices& Services() { return site.test.context().services(); }
    CProtocol2& Layer() { return site.test.context().protocol(); }
    panelsim::MessageLayerData& Data() { return panel->messageLayer().data(); }
    bool Idle() {
        return loop.runUntil([this] { return !is_command_in_progress() && App().commandBusyMask == 0; }, 600000);
    }
    void StartOlder() {
        StartPanel("classic30");
        App().panelProtocolVersion = 2;
        ASSERT_TRUE(LogIn());
    }
    void StartNewer() {
        StartPanel("harbour64");
        panel->enrollment()->data().code1 = 0x55;
        panel->enrollment()->data().code2 = 0x55;
        ASSERT_TRUE(LogIn());
        App().panelProtocolVersion = 3;
        session.RequestProtocolVersion();
        ASSERT_TRUE(Idle());
    }
    // The keypad's first reading, as its window does when it opens.
    void OpenKeypad() {
        keypad = std::make_unique<CKeypilotDlg>(session, Layer(), App(), loop, Services().texts, Services().messages);
        keypad->OnInitDialog();
        loop.runFor(CKeypilotDlg::kFirstReading_ms);
        ASSERT_TRUE(loop.runUntil([this] { return keypad->GetControls().ok; }, 600000));
        ASSERT_TRUE(Idle());
    }
    std::unique_ptr<CBypassDlg> OpenBypass() {
        auto dialog =
            std::make_unique<CBypassDlg>(session, Layer(), App(), loop, Services().texts, Services().messages);
        dialog->OnInitDialog();
        return dialog;
    }
    struct Seen {
        int visible = 0;
        std::vector<int> enabled;  // zone numbers
        std::vector<int> checked;
    };
    static Seen Look(const CBypassDlg& dialog) {
        Seen seen;
        for (int i = 0; i < CBypassDlg::kMaxZones; ++i) {
            const CBypassDlg::ZoneBox& box = dialog.Boxes()[static_cast<std::size_t>(i)];
            if (!box.visible) continue;
            ++seen.visible;
            if (box.enabled) seen.enabled.push_back(i + 1);
            if (box.checked) seen.checked.push_back(i + 1);
        }
        return seen;
    }
    std::unique_ptr<CKeypilotDlg> keypad;
};

// The older panel reports zones 1 to 4 in use, zone 2 a fire zone, and
// holds zone 3 bypassed: its box is ticked (it was always empty, so a
// bypassed zone looked free), and after a send the ticks follow the
// panel's new state.
TEST_F(BypassOnSamplePanels, AnOlderPanelTicksTheZonesItHoldsBypassed) {
    StartOlder();
    Data().zones[2].bypassed = true;
    OpenKeypad();
    auto dialog = OpenBypass();
    Seen seen = Look(*dialog);
    EXPECT_EQ(seen.visible, 30);
    EXPECT_EQ(seen.enabled, (std::vector<int>{1, 3, 4}));
    EXPECT_EQ(seen.checked, (std::vector<int>{3}));

    dialog->ToggleZone(3, true);   // zone 4 in
    dialog->ToggleZone(2, false);  // zone 3 out
    dialog->OnSend();
    ASSERT_TRUE(loop.runUntil([this] { return Data().zones[3].bypassed; }, 60000));
    EXPECT_FALSE(Data().zones[2].bypassed);
    seen = Look(*dialog);
    EXPECT_EQ(seen.checked, (std::vector<int>{4}));
}

// The newer panel reports zones 1, 2 and 5 in use and, here, zone 5
// bypassed; no other box is ticked (the simulated panel used to report
// zone 2 bypassed on its enrollment side while holding none).
TEST_F(BypassOnSamplePanels, ANewerPanelTicksTheZonesItHoldsBypassed) {
    StartNewer();
    panel->enrollment()->data().devices[{panelsim::kZone, 4}].status[25] = 1;
    OpenKeypad();
    auto dialog = OpenBypass();
    Seen seen = Look(*dialog);
    EXPECT_EQ(seen.visible, 64);
    EXPECT_EQ(seen.enabled, (std::vector<int>{1, 2, 5}));
    EXPECT_EQ(seen.checked, (std::vector<int>{5}));

    // Bypassed through the library, zone 1 is bypassed on both sides of the
    // panel, and the next reading ticks it too.
    dialog->ToggleZone(0, true);
    dialog->OnSend();
    ASSERT_TRUE(Idle());
    EXPECT_TRUE(Data().zones[0].bypassed);
    keypad->OnStatus();
    ASSERT_TRUE(Idle());
    EXPECT_EQ(Look(*OpenBypass()).checked, (std::vector<int>{1, 5}));
}

}  // namespace
