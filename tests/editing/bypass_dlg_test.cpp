// The bypass dialog's controller against the simulated panel on virtual
// time: older panels (the 0xAA message, its two halves and its banks of 32
// zones, then a status request) and newer ones (the library's bypass and
// unbypass commands), with refusals, time-outs and the session watch.

#include <gtest/gtest.h>

#include <algorithm>

#include "editing/bypass_dlg.h"
#include "enrollment_responder.h"
#include "linked_panel.h"
#include "model/app_services.h"
#include "model/tarv_app.h"
#include "platform/text.h"
#include "protocol/enrollment_bridge.h"
#include "support/shown_messages.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The payload of an 0xAA frame as the panel cut it: type to last data byte.
Bytes Payload(const Bytes& frame) { return Bytes(frame.begin() + 1, frame.begin() + 12); }

class BypassFixture {
protected:
    BypassFixture(bool newer, int generation) : p(newer, generation) {}
    CBypassDlg MakeDialog() {
        AppServices& services = p.site.test.context().services();
        return CBypassDlg(p.session, p.layer, App(), p.loop, services.texts, services.messages);
    }
    CTarvApp& App() { return p.site.test.context().app(); }
    panelsim::MessageLayerData& Data() { return p.panel->messageLayer().data(); }
    int Shown(int text_id) { return CountShown(p.site.test.presenter, text_id); }
    LinkedPanel p;
};

class OlderBypass : public BypassFixture, public ::testing::Test {
protected:
    OlderBypass() : BypassFixture(false, 2) {}
    void SetUp() override {
        ASSERT_TRUE(p.LogIn());
        p.OpenKeypad();
        ASSERT_EQ(p.layer.ReadPanelStatus(-3), 1);
        p.toPanel.clear();
    }
};

TEST_F(OlderBypass, TheBoxesFollowTheZonesInUseTheirTypesAndTheSitesZoneCount) {
    CBypassDlg dialog = MakeDialog();
    dialog.OnInitDialog();
    const auto& boxes = dialog.Boxes();
    // The site has 30 zones: boxes 31 to 64 are hidden.
    EXPECT_TRUE(boxes[29].visible);
    EXPECT_FALSE(boxes[30].visible);
    EXPECT_FALSE(boxes[63].visible);
    EXPECT_EQ(boxes[0].label, "01: Front door");
    EXPECT_TRUE(boxes[0].enabled);
    // Zone 2 is a fire zone (type 4 on older panels), zone 5 is not in use.
    EXPECT_EQ(boxes[1].label, "02: Kitchen(Fire)");
    EXPECT_FALSE(boxes[1].enabled);
    EXPECT_FALSE(boxes[4].enabled);
    EXPECT_TRUE(boxes[4].visible);
    EXPECT_FALSE(dialog.IsSendEnabled());
    EXPECT_TRUE(dialog.IsExitEnabled());
}

TEST_F(OlderBypass, CheckedAndUncheckedZonesTravelInTheirHalvesAndTheStatusIsAskedAfter) {
    Data().zones[0].bypassed = true;
    CBypassDlg dialog = MakeDialog();
    dialog.OnInitDialog();
    dialog.ToggleZone(2, true);   // zone 3 in
    dialog.ToggleZone(3, true);   // zone 4 in ...
    dialog.ToggleZone(3, false);  // ... and out again: the last click wins
    dialog.ToggleZone(0, false);  // zone 1 out
    EXPECT_TRUE(dialog.IsSendEnabled());
    dialog.OnSend();
    const auto sent = p.Received(0xAA);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(Payload(sent[0]), (Bytes{0xAA, 0, 0, 0x04, 0, 0, 0, 0x09, 0, 0, 0}));
    EXPECT_EQ(p.Received(0xA2).size(), 1u);
    EXPECT_FALSE(Data().zones[0].bypassed);
    EXPECT_TRUE(Data().zones[2].bypassed);
    EXPECT_FALSE(Data().zones[3].bypassed);
    // Sent: nothing pending, the boxes usable again.
    EXPECT_EQ(dialog.ChangeBuffer(), (std::array<std::uint8_t, 16>{}));
    EXPECT_FALSE(dialog.IsSendEnabled());
    EXPECT_TRUE(dialog.Boxes()[0].enabled);
    EXPECT_TRUE(dialog.IsExitEnabled());
}

TEST_F(OlderBypass, AZoneAbove32IsBypassedInItsOwnBankAndTakesNoZoneBelow33Back) {
    // Before, zone 33's bypass bit fell where the message keeps the
    // unbypass of zone 1, so bypassing zone 33 took zone 1 out of bypass.
    Data().zones[0].bypassed = true;
    CBypassDlg dialog = MakeDialog();
    dialog.ToggleZone(32, true);   // zone 33
    dialog.ToggleZone(63, false);  // zone 64 out
    dialog.OnSend();
    const auto sent = p.Received(0xAA);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(Payload(sent[0]), (Bytes{0xAA, 1, 0, 0x01, 0, 0, 0, 0, 0, 0, 0x80}));
    EXPECT_TRUE(Data().zones[0].bypassed);

    // Changes in both banks: one message each, zones 1 to 32 first.
    p.toPanel.clear();
    dialog.ToggleZone(2, true);
    dialog.ToggleZone(40, true);
    dialog.OnSend();
    const auto both = p.Received(0xAA);
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(Payload(both[0]), (Bytes{0xAA, 0, 0, 0x04, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Payload(both[1]), (Bytes{0xAA, 1, 0, 0, 0x01, 0, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(Data().zones[0].bypassed);
    EXPECT_TRUE(Data().zones[2].bypassed);
}

TEST_F(OlderBypass, ARefusedSendLeavesOnlyExit) {
    ASSERT_EQ(p.layer.SendArming(5, 0), 1);  // armed: the panel refuses bypasses
    CBypassDlg dialog = MakeDialog();
    dialog.OnInitDialog();
    dialog.ToggleZone(2, true);
    const std::int64_t start_ms = p.loop.now();
    dialog.OnSend();
    EXPECT_LT(p.loop.now() - start_ms, 1000);
    EXPECT_TRUE(p.layer.LastRequestRefused());
    EXPECT_FALSE(Data().zones[2].bypassed);
    EXPECT_TRUE(p.Received(0xA2).empty());
    EXPECT_FALSE(dialog.Boxes()[0].enabled);
    EXPECT_FALSE(dialog.IsSendEnabled());
    EXPECT_TRUE(dialog.IsExitEnabled());
    EXPECT_EQ(dialog.ChangeBuffer(), (std::array<std::uint8_t, 16>{}));
}

TEST_F(OlderBypass, ASilentPanelEndsTheSendAndTheSessionWatchLeavesOnlyExit) {
    CBypassDlg dialog = MakeDialog();
    dialog.OnInitDialog();
    dialog.ToggleZone(2, true);
    p.panel->faults().goSilentAfter(0);
    dialog.OnSend();
    EXPECT_FALSE(dialog.IsSendEnabled());
    EXPECT_TRUE(dialog.IsExitEnabled());
    // Once the session is over the watch disables everything but Exit.
    ASSERT_TRUE(p.loop.runUntil([this] { return p.session.GetSessionFlags() == 0; }, 600000));
    p.loop.runFor(CBypassDlg::kSessionWatch_ms + 100);
    for (const auto& box : dialog.Boxes()) EXPECT_FALSE(box.enabled);
    EXPECT_TRUE(dialog.IsExitEnabled());
    EXPECT_TRUE(dialog.OnCancel());
}

TEST_F(OlderBypass, ExitWhileAReplyIsAwaitedIsRefusedWithANote) {
    CBypassDlg dialog = MakeDialog();
    dialog.OnInitDialog();
    dialog.ToggleZone(2, true);
    p.panel->faults().setDelay(500);
    bool closed = true;
    p.loop.singleShot(100, [&] { closed = dialog.OnCancel(); });
    dialog.OnSend();
    EXPECT_FALSE(closed);
    EXPECT_EQ(Shown(CBypassDlg::kWaitText), 1);
    EXPECT_TRUE(dialog.OnCancel());
}

class NewerBypass : public BypassFixture, public ::testing::Test {
protected:
    NewerBypass() : BypassFixture(true, 3) {}
    void SetUp() override {
        panelsim::EnrollmentPanelData& data = Enrollment().data();
        data.code1 = 0x55;
        data.code2 = 0x55;
        App().m_loginOptions.initEnrollDevsOnLogin = true;
        ASSERT_TRUE(p.LogIn());
        ASSERT_EQ(p.session.RequestProtocolVersion(), 1);
        ASSERT_TRUE(p.loop.runUntil([this] { return App().panelProtocolVersion == 3; }, 60000));
        p.session.RequestVersionAndState();
        ASSERT_TRUE(Idle());
        CBypassDlg probe = MakeDialog();
        probe.OnInitDialog();
        for (int i = 0; i < CBypassDlg::kMaxZones; ++i)
            if (probe.Boxes()[static_cast<std::size_t>(i)].enabled) usable.push_back(i);
        ASSERT_GE(usable.size(), 2u);
    }
    panelsim::EnrollmentResponder& Enrollment() { return *p.panel->enrollment(); }
    bool Idle() {
        return p.loop.runUntil([this] { return !is_command_in_progress() && App().commandBusyMask == 0; }, 600000);
    }
    std::vector<enrollment::CommandRequest> BypassCommands() {
        std::vector<enrollment::CommandRequest> found;
        for (const auto& request : Enrollment().commands_started())
            if (request.type == cmd_set_unset_bypass_zones) found.push_back(request);
        return found;
    }
    // Bypasses a zone through the dialog and waits for the panel's report.
    void BypassFirst(int zone) {
        CBypassDlg dialog = MakeDialog();
        dialog.OnInitDialog();
        dialog.ToggleZone(zone, true);
        dialog.OnSend();
        ASSERT_TRUE(Idle());
        ASSERT_TRUE(p.layer.IsZoneBypassed(zone));
    }
    std::vector<int> usable;
};

TEST_F(NewerBypass, TheBypassAndTheUnbypassGoAsTwoCommandsAndTheBoxesFollowThePanel) {
    const int a = usable[0], b = usable[1];
    BypassFirst(b);
    CBypassDlg dialog = MakeDialog();
    dialog.OnInitDialog();
    EXPECT_TRUE(dialog.Boxes()[static_cast<std::size_t>(b)].checked);
    EXPECT_NE(dialog.Boxes()[static_cast<std::size_t>(a)].label.find("("), std::string::npos);
    dialog.ToggleZone(a, true);
    dialog.ToggleZone(b, false);
    dialog.OnSend();
    ASSERT_TRUE(Idle());
    const auto commands = BypassCommands();
    ASSERT_EQ(commands.size(), 3u);
    Bytes mask_a(8, 0), mask_b(8, 0);
    mask_a[static_cast<std::size_t>(a / 8)] = static_cast<std::uint8_t>(1u << (a % 8));
    mask_b[static_cast<std::size_t>(b / 8)] = static_cast<std::uint8_t>(1u << (b % 8));
    EXPECT_EQ(commands[1].operation, 0);
    EXPECT_EQ(commands[1].items, mask_a);
    EXPECT_EQ(commands[2].operation, 1);
    EXPECT_EQ(commands[2].items, mask_b);
    EXPECT_TRUE(p.layer.IsZoneBypassed(a));
    // The panel's report of the unbypass takes the zone out of the list.
    EXPECT_FALSE(p.layer.IsZoneBypassed(b));
    EXPECT_EQ(Shown(CBypassDlg::kUnbypassDroppedText), 0);
}

TEST_F(NewerBypass, AnUnbypassThatCannotBeSentIsReportedAndTheBoxesShowThePanel) {
    const int a = usable[0], b = usable[1];
    BypassFirst(b);
    // The panel never ends the bypass command: the session still waits
    // when the unbypass is due.
    Enrollment().faults().stall = true;
    CBypassDlg dialog = MakeDialog();
    dialog.OnInitDialog();
    dialog.ToggleZone(a, true);
    dialog.ToggleZone(b, false);
    dialog.OnSend();
    EXPECT_EQ(Shown(CBypassDlg::kUnbypassDroppedText), 1);
    EXPECT_EQ(BypassCommands().size(), 2u);  // the first bypass and this one
    // Zone b is still bypassed in the panel, and its box says so.
    EXPECT_TRUE(dialog.Boxes()[static_cast<std::size_t>(b)].checked);
    EXPECT_FALSE(dialog.Boxes()[static_cast<std::size_t>(a)].checked);
    EXPECT_TRUE(dialog.IsExitEnabled());
    EXPECT_FALSE(dialog.IsSendEnabled());
}

TEST_F(NewerBypass, ARefusedBypassChangesNothingAndLeavesTheDialogUsable) {
    const int a = usable[0];
    Enrollment().faults().deny_frames = 1;
    CBypassDlg dialog = MakeDialog();
    dialog.OnInitDialog();
    dialog.ToggleZone(a, true);
    dialog.OnSend();
    ASSERT_TRUE(Idle());
    EXPECT_FALSE(p.layer.IsZoneBypassed(a));
    EXPECT_TRUE(dialog.Boxes()[static_cast<std::size_t>(a)].enabled);
    EXPECT_TRUE(dialog.IsExitEnabled());
}

}  // namespace
