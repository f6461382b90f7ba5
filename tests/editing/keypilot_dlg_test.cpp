// The remote keypad's controller against the simulated panel on virtual
// time: the first status reading, arming and disarming with their codes,
// refusals and time-outs, the session watch, closing, the interface
// without a window, and a newer panel's user code and partitions.

#include <gtest/gtest.h>

#include "editing/keypilot_dlg.h"
#include "enrollment_responder.h"
#include "linked_panel.h"
#include "model/app_services.h"
#include "model/tarv_app.h"
#include "platform/text.h"
#include "protocol/enrollment_bridge.h"
#include "support/shown_messages.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Holds what the older and newer panel tests share. It does not derive from the test class itself;
// each concrete fixture adds that and decides whether to log in, which some of the newer panel's
// tests do without.
class KeypadFixture {
protected:
    KeypadFixture(bool newer, int generation) : p(newer, generation) {}
    // Builds the controller without opening it: OnInitDialog does that, and a few tests need the
    // state before it. The pointer lets a test destroy the keypad while the panel and its loop go
    // on.
    std::unique_ptr<CKeypilotDlg> MakeKeypad() {
        AppServices& services = p.site.test.context().services();
        return std::make_unique<CKeypilotDlg>(p.session, p.layer, App(), p.loop, services.texts, services.messages);
    }
    CTarvApp& App() { return p.site.test.context().app(); }
    // Changes made through this reach the simulated panel directly. The keypad learns of them with
    // its next request.
    panelsim::MessageLayerData& Data() { return p.panel->messageLayer().data(); }
    int Shown(int text_id) { return CountShown(p.site.test.presenter, text_id); }
    // Opens the keypad and waits for its first reading.
    bool Open(CKeypilotDlg& keypad) {
        keypad.OnInitDialog();
        p.loop.runFor(CKeypilotDlg::kFirstReading_ms);  // the reading runs inside the timer's tick
        // OK is enabled when the first reading has ended, whether or not it succeeded, so a true
        // result here does not mean that the panel answered.
        return p.loop.runUntil([&] { return keypad.GetControls().ok; }, 600000);
    }
    LinkedPanel p;
};

class OlderKeypad : public KeypadFixture, public ::testing::Test {
protected:
    OlderKeypad() : KeypadFixture(false, 2) {}
    void SetUp() override { ASSERT_TRUE(p.LogIn()); }
};

TEST_F(OlderKeypad, OpeningShowsInitializationThenReadsTheStatusAndTheClock) {
    auto keypad = MakeKeypad();
    keypad->SetClockFormats(true, true);
    keypad->OnInitDialog();
    EXPECT_EQ(p.layer.currentKeypilotInterface, keypad.get());
    EXPECT_EQ(keypad->LcdText(), "Initialization...");
    EXPECT_FALSE(keypad->GetControls().disarm);
    EXPECT_FALSE(keypad->GetControls().away);
    ASSERT_TRUE(p.loop.runUntil([&] { return keypad->GetControls().status; }, 600000));
    // Opening asks the panel for the status and for the clock once each. A second reading started
    // by mistake would show in these counts.
    EXPECT_EQ(p.Received(0xA3).size(), 1u);
    EXPECT_EQ(p.Received(0xA2).size(), 1u);
    EXPECT_TRUE(p.layer.GetStatusReadComplete());
    // Line 3 holds the panel's date and time, day first and 24 hours.
    const auto& lines = keypad->DisplayLines();
    // The expected time is taken from the simulated panel's clock, not from the computer's, which
    // has no part in virtual time.
    const panelsim::CivilTime now = p.panel->memory().clock().now();
    EXPECT_NE(lines[2].find(platform::format("%02d:%02d", now.hour, now.minute)), std::string::npos) << lines[2];
    EXPECT_TRUE(lines[1].empty());
    // Ready and disarmed: everything may be used.
    const auto& c = keypad->GetControls();
    EXPECT_TRUE(c.away && c.home && c.disarm && c.bypass && c.instant && c.latchkey && c.ok);
    EXPECT_FALSE(keypad->EventLines().empty());
}

// The mode byte is 0x05 for away and 0x04 for home; instant adds 0x10 and latchkey 0x20. Away with
// both gives 0x05 + 0x10 + 0x20 = 0x35. Home ignores latchkey, so home with both boxes set gives
// 0x14, and disarm sends 0x00 whatever the boxes say.
TEST_F(OlderKeypad, AwayWithInstantAndLatchkeyAndHomeWithLatchkeySendTheirModes) {
    struct Case {
        const char* name;
        CKeypilotDlg::Button button;
        bool instant;
        bool latchkey;
        std::uint8_t mode;
    } cases[] = {
        {"away", CKeypilotDlg::Button::Away, false, false, 0x05},
        {"away instant latchkey", CKeypilotDlg::Button::Away, true, true, 0x35},
        {"home latchkey", CKeypilotDlg::Button::Home, false, true, 0x04},
        {"home instant", CKeypilotDlg::Button::Home, true, true, 0x14},
        {"disarm", CKeypilotDlg::Button::Disarm, true, true, 0x00},
    };
    auto keypad = MakeKeypad();
    ASSERT_TRUE(Open(*keypad));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Forgets the messages of the case before, so that the count of one below belongs to this
        // button alone.
        p.toPanel.clear();
        keypad->SetInstant(c.instant);
        keypad->SetLatchkey(c.latchkey);
        if (c.button == CKeypilotDlg::Button::Away) keypad->OnAway();
        if (c.button == CKeypilotDlg::Button::Home) keypad->OnHome();
        if (c.button == CKeypilotDlg::Button::Disarm) keypad->OnDisarm();
        // The button's method returns when the exchange with the panel is over, so its message can
        // be looked up without running the loop.
        const auto sent = p.Received(0xA1);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0][4], c.mode);
        // Older panels carry no user code.
        EXPECT_EQ(sent[0][5], 0);
        EXPECT_EQ(sent[0][6], 0);
        EXPECT_EQ(keypad->DisplayLines()[1], "Panel state will change after logout");
        EXPECT_TRUE(keypad->GetControls().disarm);
        ASSERT_EQ(p.layer.RequestStatus(), 1);  // the buttons follow the panel's state
    }
    // The cases end with disarm, so the order of the table matters for this check.
    EXPECT_EQ(p.panel->state(), panelsim::PanelState::Disarm);
}

TEST_F(OlderKeypad, ARefusedArmingClearsTheStatusLineAndKeepsTheButtons) {
    auto keypad = MakeKeypad();
    ASSERT_TRUE(Open(*keypad));
    // The zone is opened after the first reading, so the keypad still takes the panel for ready
    // and sends the request. The refusal then comes from the panel and not from a disabled button.
    Data().zones[0].open = true;  // not ready: the panel refuses
    keypad->OnAway();
    EXPECT_TRUE(p.layer.LastRequestRefused());
    EXPECT_EQ(keypad->DisplayLines()[1], "");
    // A refusal ends the command but not the session, so the buttons stay usable.
    EXPECT_TRUE(keypad->GetControls().disarm);
    EXPECT_EQ(p.panel->state(), panelsim::PanelState::Disarm);
}

TEST_F(OlderKeypad, ASilentPanelEndsTheCommandAndTheWatchDisablesTheButtons) {
    auto keypad = MakeKeypad();
    ASSERT_TRUE(Open(*keypad));
    // The panel falls silent only now, after the login and the first reading have succeeded.
    p.panel->faults().goSilentAfter(0);
    // Returns although no reply comes: the request gives up after its time-out and the status line
    // is cleared.
    keypad->OnStatus();
    EXPECT_EQ(keypad->DisplayLines()[1], "");
    ASSERT_TRUE(p.loop.runUntil([this] { return p.session.GetSessionFlags() == 0; }, 600000));
    // The watch looks at the session flags on a timer. Running one full period and a little more
    // makes sure that it has looked at least once since the flags became 0.
    p.loop.runFor(CKeypilotDlg::kSessionWatch_ms + 100);
    const auto& c = keypad->GetControls();
    EXPECT_FALSE(c.away || c.home || c.disarm || c.status || c.bypass);
    // The session is over: the keypad may close.
    EXPECT_TRUE(keypad->OnOK());
    EXPECT_EQ(p.layer.messageLayerListening, 0);
}

TEST_F(OlderKeypad, AFailedFirstReadingSaysSoAndLeavesTheButtonsOff) {
    // The login in SetUp is already done, so the first reading is what meets the silence.
    p.panel->faults().goSilentAfter(0);
    auto keypad = MakeKeypad();
    ASSERT_TRUE(Open(*keypad));
    EXPECT_EQ(keypad->DisplayLines()[0], "Initialization...Failed");
    EXPECT_FALSE(keypad->GetControls().disarm);
    EXPECT_TRUE(keypad->GetControls().ok);
}

TEST_F(OlderKeypad, ClosingIsRefusedOnceWhileAReplyIsAwaited) {
    auto keypad = MakeKeypad();
    ASSERT_TRUE(Open(*keypad));
    p.panel->faults().setDelay(500);
    std::vector<bool> closes;
    // Has to be scheduled before OnStatus, which runs the loop itself while it waits. At 100 the
    // reply, delayed by 500, is still outstanding, so both calls to OnOK arrive in the middle of a
    // request.
    p.loop.singleShot(100, [&] {
        closes.push_back(keypad->OnOK());
        closes.push_back(keypad->OnOK());
    });
    keypad->OnStatus();
    EXPECT_EQ(closes, (std::vector<bool>{false, false}));
    EXPECT_EQ(Shown(CKeypilotDlg::kWaitText), 2);  // the recording presenter closes each note at once
    // Once OnStatus has returned no reply is awaited, and the same call succeeds.
    EXPECT_TRUE(keypad->OnOK());
}

TEST_F(OlderKeypad, TheBypassButtonShowsTheNoteAndRunsTheBypassDialog) {
    auto keypad = MakeKeypad();
    ASSERT_TRUE(Open(*keypad));
    int runs = 0;
    // Stands in for the bypass dialog and counts how often it is run. OnBypass returns after the
    // runner, with the buttons enabled again.
    keypad->SetBypassRunner([&] { ++runs; });
    keypad->OnBypass();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(Shown(CKeypilotDlg::kBypassNoteText), 1);
    EXPECT_TRUE(keypad->GetControls().disarm);
}

TEST_F(OlderKeypad, WithoutAWindowTheInterfaceOnlyQueuesLines) {
    auto keypad = MakeKeypad();
    // Before OnInitDialog there is no list to write to: the call returns false and the line is
    // appended to the queue. The queue is in order of arrival, while the open keypad shows the
    // newest line first.
    EXPECT_FALSE(keypad->InsertLine(0, "first"));
    EXPECT_FALSE(keypad->InsertLine(0, "second"));
    EXPECT_EQ(keypad->lineQueue, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(keypad->GetLineCount(), 2);
    keypad->SetDisplayText(1, "dropped");
    EXPECT_TRUE(keypad->LcdText().empty());
    EXPECT_FALSE(keypad->ClearLines());
    EXPECT_TRUE(keypad->lineQueue.empty());
    // With a window the newest line goes on top; line 7 only redraws.
    keypad->OnInitDialog();
    keypad->InsertLine(0, "old");
    keypad->InsertLine(0, "new");
    EXPECT_EQ(keypad->EventLines().front(), "new");
    keypad->SetDisplayText(7, "ignored");
    EXPECT_EQ(keypad->LcdText(), "\n\n\n\n\n");
}

TEST_F(OlderKeypad, TheInterfaceBeforeTheKeypadTakesOverWhenItIsDestroyed) {
    // Taken before OnInitDialog, which puts the keypad in this place. The destructor has to put
    // the old pointer back, or the layer would keep one to a destroyed object.
    CKeypilotInterface* before = p.layer.currentKeypilotInterface;
    auto keypad = MakeKeypad();
    keypad->OnInitDialog();
    keypad.reset();
    EXPECT_EQ(p.layer.currentKeypilotInterface, before);
    // A timer left behind would fire in this span and call into the destroyed keypad.
    p.loop.runFor(3000);  // its timers are gone with it
}

class NewerKeypad : public KeypadFixture, public ::testing::Test {
protected:
    NewerKeypad() : KeypadFixture(true, 3) {}
};

TEST_F(NewerKeypad, ACodeOfZerosGivesTheNoteAndNothingIsSent) {
    // These tests do not log in, so the version that a panel would report is set by hand.
    App().panelProtocolVersion = 3;
    p.SetCell(2, 0, "Code", "0000");
    auto keypad = MakeKeypad();
    keypad->OnInitDialog();
    keypad->OnHome();
    ASSERT_FALSE(p.site.test.presenter.shown.empty());
    EXPECT_EQ(p.site.test.presenter.shown.back().text, "Please first upload user-code table then Home");
    // The code is checked before anything is sent, so the note takes the place of the request.
    EXPECT_TRUE(p.Received(0xA1).empty());
}

TEST_F(NewerKeypad, OnlyPresentAndCheckedPartitionsAreSelected) {
    App().panelProtocolVersion = 3;
    App().partitionsInUse = 1;
    auto keypad = MakeKeypad();
    keypad->OnInitDialog();  // clears the partitions until the panel reports them
    App().partitionActive = {1, 1, 0};
    keypad->EnableControls(true, true);
    const auto& c = keypad->GetControls();
    EXPECT_TRUE(c.partitionsShown);
    EXPECT_TRUE(c.partitionEnabled[0] && c.partitionEnabled[1]);
    EXPECT_FALSE(c.partitionEnabled[2]);
    keypad->SetPartitionChecked(0, false);
    keypad->SetPartitionChecked(2, true);  // not present: never selected
    // Bit 0 stands for the first partition. The first is unchecked and the third is checked but
    // not present, which leaves the second: 1 << 1 = 0x02.
    EXPECT_EQ(keypad->GetSelectedPartitions(), 0x02);
    // With partitions not in use the selection is 0, whatever is present or checked.
    App().partitionsInUse = 0;
    EXPECT_EQ(keypad->GetSelectedPartitions(), 0);
}

class NewerKeypadOnline : public KeypadFixture, public ::testing::Test {
protected:
    NewerKeypadOnline() : KeypadFixture(true, 3) {}
    void SetUp() override {
        panelsim::EnrollmentPanelData& data = p.panel->enrollment()->data();
        data.code1 = 0x55;
        data.code2 = 0x55;
        ASSERT_TRUE(p.LogIn());
        ASSERT_EQ(p.session.RequestProtocolVersion(), 1);
        // The request returns before the version is known; the answer arrives while the loop runs.
        // The keypad is created after that because its behaviour depends on the version.
        ASSERT_TRUE(p.loop.runUntil([this] { return App().panelProtocolVersion == 3; }, 60000));
        ASSERT_TRUE(Idle());
    }
    // Waits until no library command is running and no busy bit is set. SetUp ends with this, so
    // that the last command found in a test is the one the keypad started.
    bool Idle() {
        return p.loop.runUntil([this] { return !is_command_in_progress() && App().commandBusyMask == 0; }, 600000);
    }
};

TEST_F(NewerKeypadOnline, TheFirstReadingAsksTheLibraryAndItsAnswerEnablesTheButtons) {
    auto keypad = MakeKeypad();
    ASSERT_TRUE(Open(*keypad));
    // On a newer panel the buttons follow the library's answer, which may come after OK was
    // enabled, so Open alone is not enough to wait for.
    ASSERT_TRUE(Idle());
    const auto& started = p.panel->enrollment()->commands_started();
    ASSERT_FALSE(started.empty());
    EXPECT_EQ(started.back().type, cmd_get_keypilot);
    EXPECT_TRUE(keypad->GetControls().disarm);
    EXPECT_TRUE(keypad->GetControls().status);
    // Status asks again: the list is emptied and filled by the answer.
    keypad->OnStatus();
    ASSERT_TRUE(Idle());
    EXPECT_EQ(p.panel->enrollment()->commands_started().back().type, cmd_get_keypilot);
    EXPECT_TRUE(keypad->OnOK());
}

TEST_F(NewerKeypadOnline, ArmingCarriesTheUserCodeAndAWrongOneIsRefused) {
    auto keypad = MakeKeypad();
    ASSERT_TRUE(Open(*keypad));
    ASSERT_TRUE(Idle());
    keypad->OnAway();
    auto sent = p.Received(0xA1);
    ASSERT_EQ(sent.size(), 1u);
    // Two digits go into each byte, so "1234" is sent as 0x12 and 0x34.
    EXPECT_EQ(sent[0][5], 0x12);  // the site's first user code, 1234
    EXPECT_EQ(sent[0][6], 0x34);
    EXPECT_EQ(p.panel->state(), panelsim::PanelState::Away);
    // Changes the code in the site's table and not in the panel, so the next request carries 0x43
    // and 0x21 while the panel still expects 1234. The panel refuses it and stays armed.
    p.SetCell(2, 0, "Code", "4321");  // not the panel's code
    keypad->OnDisarm();
    EXPECT_TRUE(p.layer.LastRequestRefused());
    EXPECT_EQ(keypad->DisplayLines()[1], "");
    EXPECT_EQ(p.panel->state(), panelsim::PanelState::Away);
}

}  // namespace
