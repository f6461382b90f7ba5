// A newer panel through the simulated panel and the enrollment library:
// the switch to the library, the devices it reports, device configuration,
// walk test, signal strength, bypass, adding and deleting a device,
// parameters, the keypad data and the event log, with the progress window,
// a stop, and the bridge holding its frames back while the session waits
// for another answer.

#include <gtest/gtest.h>

#include <algorithm>

#include "enrollment_responder.h"
#include "link/progress_dlg.h"
#include "linked_panel.h"
#include "model/tarv_app.h"
#include "protocol/enrollment_bridge.h"

namespace {

class PaneViews : public RecordingViews {
public:
    void SetMessagePaneText(const std::string& text) override { pane = text; }
    std::string pane;
};

class NewerLayer : public ::testing::Test {
protected:
    NewerLayer() : p(true, 3) {}

    void SetUp() override {
        panelsim::EnrollmentPanelData& data = Enrollment().data();
        data.code1 = 0x55;  // the download code the program logs in with
        data.code2 = 0x55;
        App().m_loginOptions.initEnrollDevsOnLogin = true;
        ASSERT_TRUE(p.LogIn());
        // The older version query tells the program to use the library.
        ASSERT_EQ(p.session.RequestProtocolVersion(), 1);
        ASSERT_TRUE(p.loop.runUntil([this] { return App().panelProtocolVersion == 3; }, 60000));
        p.session.RequestVersionAndState();
        ASSERT_TRUE(Idle());
        Bridge().lastSubmittedType = cmd_none;
    }

    CTarvApp& App() { return p.site.test.context().app(); }
    CProgressDlg& Progress() { return p.site.test.context().progressDlg(); }
    EnrollmentBridge& Bridge() { return p.layer.Bridge(); }
    panelsim::EnrollmentResponder& Enrollment() { return *p.panel->enrollment(); }
    CDeviceData& Devices() { return p.session.GetDeviceData(); }
    // Runs until the library's command (and the stop after it) are done.
    bool Idle(int timeout_ms = 600000) {
        return p.loop.runUntil([this] { return !is_command_in_progress() && App().commandBusyMask == 0; }, timeout_ms);
    }
    std::vector<command_type_e> Started() {
        std::vector<command_type_e> types;
        for (const auto& request : Enrollment().commands_started()) types.push_back(request.type);
        return types;
    }

    LinkedPanel p;
};

TEST_F(NewerLayer, TheVersionCommandFillsTheDeviceData) {
    EXPECT_EQ(Started().front(), cmd_get_protocol_version);
    EXPECT_TRUE(Devices().IsEnrolled(3, 0));
    EXPECT_TRUE(Devices().IsEnrolled(3, 1));
    EXPECT_TRUE(Devices().IsPreEnrolled(3, 5));
    EXPECT_TRUE(Devices().IsEnrolled(5, 2));
    EXPECT_EQ(Devices().GetSubType(3, 0), 41);
    EXPECT_EQ(Devices().GetPartitions(3, 1), 0x05);
    EXPECT_EQ(p.layer.GetZoneName(0), "Bathroom");
    // The panel has zones 0, 1, 4 and 5: each name stays with its zone.
    EXPECT_FALSE(p.layer.GetLocationName(9).empty());
    EXPECT_EQ(p.layer.GetZoneName(4), p.layer.GetLocationName(9));
    EXPECT_EQ(p.layer.GetZoneName(2), "");
    EXPECT_EQ(p.layer.GetZoneType(2), 0xFF);
    EXPECT_EQ(p.Cell(49, 0, "Protocol Version"), "3");
    // The frames of the library went out as 0xB0 messages with the site's tag.
    const auto frames = p.Received(0xB0);
    ASSERT_FALSE(frames.empty());
    for (const auto& frame : frames) EXPECT_EQ(frame[frame.size() - 3], 67);
}

TEST_F(NewerLayer, DeviceConfigurationOfTheZonesOfASettingsTableShowsProgress) {
    p.Show(35);
    std::vector<int> positions;
    auto progress_changes = Progress().changed.connect([&] { positions.push_back(Progress().GetPosition()); });
    ASSERT_EQ(p.session.StartDeviceConfiguration(), 1);
    EXPECT_EQ(App().commandBusyMask, CPanel::kLibraryBusy);
    ASSERT_TRUE(Idle());
    const auto request = Enrollment().commands_started().back();
    EXPECT_EQ(request.type, cmd_start_device_config);
    EXPECT_EQ(request.devices, (std::vector<std::uint8_t>{1}));  // the contact; its settings table is shown
    EXPECT_EQ(request.code1, 0x55);
    EXPECT_EQ(p.Cell(13, 0, "Device Cfg"), "Updated");
    EXPECT_FALSE(positions.empty());
    EXPECT_FALSE(Progress().IsVisible());
    // The window's end submitted a stop, which a stop does not follow.
    EXPECT_EQ(Bridge().lastSubmittedType, cmd_none);
    p.loop.runFor(2000);
    EXPECT_EQ(p.session.Queries().ActiveQuery(), 66);
}

TEST_F(NewerLayer, AWalkTestOfTheZonesTableTakesEveryZoneAndTheTemperatureZone) {
    p.Show(13);
    ASSERT_EQ(p.session.StartWalkTest(), 1);
    ASSERT_TRUE(Idle());
    const auto request = Enrollment().commands_started().back();
    EXPECT_EQ(request.type, cmd_start_walk_test);
    EXPECT_TRUE(request.devices.empty());
    EXPECT_EQ(request.zone_numbers, (std::vector<std::uint16_t>{5}));
    EXPECT_EQ(p.Cell(13, 0, "Walk Test"), "Tested");
    EXPECT_EQ(p.Cell(13, 1, "Walk Test"), "Not Tested");
    EXPECT_EQ(p.Cell(13, 4, "Temperature W-Test"), "-10.5");
}

TEST_F(NewerLayer, SignalStrengthRunsTheDayThenTheNowCommand) {
    p.Show(13);
    ASSERT_EQ(p.session.UploadRssiNow(), 1);
    ASSERT_TRUE(p.loop.runUntil([this] { return p.session.Queries().ActiveQuery() == 66 && !is_command_in_progress(); }, 600000));
    const std::vector<command_type_e> expected = {cmd_get_rssi_24h, cmd_start_rssi_now};
    const auto started = Started();
    EXPECT_EQ(std::vector<command_type_e>(started.end() - 2, started.end()), expected);
    EXPECT_EQ(Enrollment().commands_started().back().bitmap, 8u);
    EXPECT_EQ(p.Cell(13, 0, "24H RSSI"), "Good");
    EXPECT_EQ(p.Cell(13, 1, "24H RSSI"), "Poor");
    EXPECT_EQ(p.Cell(13, 0, "Now RSSI"), "Strong");
}

TEST_F(NewerLayer, AFailedDayCommandEndsTheSignalStrengthQuery) {
    // The failure closes the progress window, whose Cancel submits a stop;
    // the stop's report must not hide the failure from the poll.
    Enrollment().faults().fail_after_steps = 1;
    p.Show(13);
    ASSERT_EQ(p.session.UploadRssiNow(), 1);
    ASSERT_TRUE(p.PollUntil([this] { return p.session.Queries().ActiveQuery() == 66; }));
    p.loop.runFor(5000);
    const auto started = Started();
    EXPECT_EQ(started.back(), cmd_get_rssi_24h);
    EXPECT_EQ(std::count(started.begin(), started.end(), cmd_start_rssi_now), 0);
    EXPECT_TRUE(is_command_failed());
}

TEST_F(NewerLayer, BypassAddAndDeleteADeviceAndAParameter) {
    p.session.SendBypassZones({0x01}, 0);  // zone 1 of the mask, bypassed
    ASSERT_TRUE(Idle());
    EXPECT_TRUE(p.layer.IsZoneBypassed(0));

    RecordingActionDialog dialog;
    p.session.SetActionDialog(&dialog);
    p.session.SendAddDeleteDevice({0x01, 0x00, 0x00, 0x11, 0x22, 0x33, 0x44, 7, 0}, 3, 0);
    EXPECT_EQ(p.session.Queries().ActiveQuery(), 37);
    ASSERT_TRUE(Idle());
    EXPECT_TRUE(Devices().IsEnrolled(3, 7));
    ASSERT_FALSE(dialog.results.empty());
    EXPECT_EQ(dialog.results.back(), std::make_pair(std::string("enrollment result 01"), 1));
    p.session.SendAddDeleteDevice({7, 0}, 3, 1);
    EXPECT_EQ(p.session.Queries().ActiveQuery(), 38);
    ASSERT_TRUE(Idle());
    EXPECT_EQ(dialog.results.back().second, 0);
    EXPECT_EQ(Enrollment().data().devices.count({panelsim::kZone, 7}), 0u);
    p.session.SetActionDialog(nullptr);

    p.session.SendEeParameter({69, 4, 1}, 0, 0x33);
    ASSERT_TRUE(Idle());
    const enrollment::Bytes key = {69, 4, 1};
    EXPECT_EQ(Enrollment().data().parameters[key], (enrollment::Bytes{0x33}));
    EXPECT_EQ(Bridge().lastCommandStatus, cmd_status_finished);  // the stop after the window keeps it
    EXPECT_FALSE(is_command_failed());
}

TEST_F(NewerLayer, AWrongCodeFailsTheCommandAndSaysSoOnTheStatusBar) {
    PaneViews views;
    views.grid = true;
    App().m_siteHooks.views = &views;
    Enrollment().data().code1 = 0x99;  // the panel's code is no longer the program's
    p.Show(13);
    ASSERT_EQ(p.session.StartWalkTest(), 1);
    ASSERT_TRUE(Idle());
    EXPECT_EQ(Bridge().lastCommandStatus, cmd_status_rejected);  // the panel would not start it
    EXPECT_TRUE(is_command_failed());
    EXPECT_EQ(views.pane, "TQX protocol ERROR <wrong code> of message <walk test>");
    App().m_siteHooks.views = &p.site.views;
}

TEST_F(NewerLayer, ACommandThePanelNeverEndsTimesOut) {
    Enrollment().faults().stall = true;
    p.Show(13);
    const auto started_ms = p.loop.now();
    ASSERT_EQ(p.session.UploadRssiNow(), 1);  // the day command allows 60 s
    ASSERT_TRUE(p.PollUntil([this] { return p.session.Queries().ActiveQuery() == 66; }));
    EXPECT_GE(p.loop.now() - started_ms, 60000);
    EXPECT_LT(p.loop.now() - started_ms, 70000);
    EXPECT_EQ(Bridge().lastCommandStatus, cmd_status_timed_out);
    EXPECT_EQ(p.session.GetSessionFlags(), CPanel::kLoggedIn);
}

TEST_F(NewerLayer, AFrameThePanelRefusesEndsItsCommandRefused) {
    Enrollment().faults().deny_frames = 1;
    p.session.SendEeParameter({69, 4, 1}, 0, 0x33);
    ASSERT_TRUE(Idle());
    EXPECT_EQ(Bridge().lastCommandStatus, cmd_status_rejected);
    EXPECT_EQ(p.session.GetSessionFlags(), CPanel::kLoggedIn);
}

TEST_F(NewerLayer, AnArmingRequestInsideTheLibrarysWaitKeepsItsOwnAnswer) {
    p.OpenKeypad();
    p.panel->messageLayer().data().zones[0].open = true;  // not ready: arming is refused
    // Answers come late, so the arming request goes out while the
    // library's frame still waits, and the library's answer comes first.
    p.panel->faults().setDelay(500);
    int armed = -1;
    bool refused = false;
    p.loop.singleShot(100, [&] {
        armed = p.layer.SendArming(CProtocol2::ArmCode(5, false, false), 0);
        refused = p.layer.LastRequestRefused();
    });
    p.session.SendEeParameter({69, 4, 1}, 0, 0x33);
    ASSERT_TRUE(p.loop.runUntil([&] { return armed != -1; }, 60000));
    EXPECT_EQ(armed, 0);
    EXPECT_TRUE(refused);
    p.panel->faults().setDelay(0);
    ASSERT_TRUE(Idle());
    EXPECT_FALSE(is_command_failed());
    EXPECT_EQ(p.session.GetSessionFlags(), CPanel::kLoggedIn);
}

TEST_F(NewerLayer, CodesInTheLibrarysRequestsAreMaskedInTheLog) {
    p.Show(13);
    ASSERT_EQ(p.session.StartWalkTest(), 1);
    ASSERT_TRUE(Idle());
    // The request's code item: type 02, length 2, the code 55 55.
    bool masked = false;
    for (const std::string& line : p.LogLines()) {
        EXPECT_EQ(line.find("02 02 55 55"), std::string::npos) << line;
        masked = masked || line.find("02 02 ** **") != std::string::npos;
    }
    EXPECT_TRUE(masked);
}

TEST_F(NewerLayer, TheKeypadDataAndTheEventLog) {
    p.OpenKeypad();
    ASSERT_EQ(p.layer.SendArming(5, 0), 1);  // the older message, with the user code
    ASSERT_EQ(p.layer.ReadPanelStatus(-3), 1);
    ASSERT_TRUE(Idle());
    EXPECT_TRUE(p.keypad.HasRow(49, 0, "Status P1", "AWAY,READY"));
    EXPECT_TRUE(p.keypad.HasRow(48, 1, "Open", "Yes"));

    p.session.RequestEventLog();
    ASSERT_TRUE(Idle());
    EXPECT_EQ(p.Cell(60, 0, "Device"), "Zone-1 ");
    EXPECT_EQ(p.Cell(60, 1, "Device"), "keyfob-3 ");
    EXPECT_EQ(p.Cell(60, 2, "Description"), "Descr 13");
}

// A keypad that notes what the layer says about readiness whenever it is
// told to enable its buttons, as the keypad window then asks.
class ReadyWatchingKeypad : public RecordingKeypad {
public:
    explicit ReadyWatchingKeypad(const CProtocol2& layer) : layer_(layer) {}
    void EnableControls(bool connected, bool flag) override {
        RecordingKeypad::EnableControls(connected, flag);
        readyWhenEnabled.push_back(layer_.IsReadyToArm());
    }
    std::vector<bool> readyWhenEnabled;

private:
    const CProtocol2& layer_;
};

TEST_F(NewerLayer, WithoutPartitionsTheReadyFlagIsTheOneTheStatusRowShows) {
    p.OpenKeypad();
    ReadyWatchingKeypad keypad(p.layer);
    p.layer.currentKeypilotInterface = &keypad;
    enrollment::PanelStatusRecord& status = Enrollment().data().panel_status;
    status[0] = 0;  // no partitions
    struct Case {
        std::uint8_t bits;  // of partition 1: bit 0 ready, bit 7 active
        bool ready;
        const char* row;
    };
    const Case cases[] = {
        {0x80, false, "DISARM,NOT READY"}, {0x81, true, "DISARM,READY"}, {0x01, false, "Partition Not Active"}};
    for (const Case& c : cases) {
        status[17] = c.bits;
        keypad.rows.clear();
        keypad.readyWhenEnabled.clear();
        ASSERT_EQ(p.layer.ReadPanelStatus(-3), 1);
        ASSERT_TRUE(Idle());
        EXPECT_TRUE(keypad.HasRow(49, 0, "Status P1", c.row)) << int(c.bits);
        EXPECT_EQ(p.layer.IsReadyToArm(), c.ready) << int(c.bits);
        ASSERT_FALSE(keypad.readyWhenEnabled.empty());
        EXPECT_EQ(keypad.readyWhenEnabled.back(), c.ready) << int(c.bits);
    }
    p.layer.currentKeypilotInterface = &p.keypad;
}

TEST_F(NewerLayer, CancelStopsTheRunningCommand) {
    Enrollment().faults().stall = true;
    p.Show(13);
    ASSERT_EQ(p.session.StartWalkTest(), 1);
    p.loop.runFor(3000);
    ASSERT_TRUE(is_command_in_progress());
    ASSERT_TRUE(Progress().IsVisible());
    Progress().OnCancel();
    ASSERT_TRUE(p.loop.runUntil([this] { return Enrollment().stops_received() > 0; }, 10000));
    p.loop.runFor(1000);
    EXPECT_EQ(Enrollment().stops_received(), 1);
    EXPECT_EQ(App().commandBusyMask, 0u);
    EXPECT_EQ(Bridge().lastSubmittedType, cmd_none);
    EXPECT_FALSE(is_command_in_progress());
    EXPECT_FALSE(Progress().IsVisible());
    EXPECT_FALSE(Enrollment().running_command());
}

TEST_F(NewerLayer, TheLibraryWaitsWhileTheSessionWaitsForAnotherAnswer) {
    Enrollment().faults().stall = true;  // the command runs on, polled every 250 ms
    p.Show(13);
    ASSERT_EQ(p.session.StartWalkTest(), 1);
    p.loop.runFor(1000);
    // Every frame either way, in time order: (from the program, type).
    std::vector<std::pair<bool, std::uint8_t>> events;
    p.panel->setTrace([&](panelsim::Direction direction, const std::vector<std::uint8_t>& frame) {
        events.emplace_back(direction == panelsim::Direction::FromPc, frame[1]);
    });
    // The read's answer takes long enough for several of the library's polls.
    p.panel->faults().setDelay(900);
    ASSERT_TRUE(p.session.ReadMemory(0x400, 32));
    EXPECT_TRUE(is_command_in_progress());
    auto index_of = [&](std::size_t from, bool to_panel, std::uint8_t type) {
        for (std::size_t i = from; i < events.size(); ++i)
            if (events[i] == std::make_pair(to_panel, type)) return i;
        return events.size();
    };
    const std::size_t request = index_of(0, true, 0x3E);
    const std::size_t data = index_of(request, false, 0x3F);
    ASSERT_LT(data, events.size());
    // From the read request to its data the program sent nothing else...
    for (std::size_t i = request + 1; i < data; ++i) EXPECT_FALSE(events[i].first) << i;
    // ...and the library's polls went out after it.
    p.panel->faults().setDelay(0);
    p.loop.runFor(2000);
    EXPECT_LT(index_of(data, true, 0xB0), events.size());
    EXPECT_TRUE(is_command_in_progress());
    EXPECT_EQ(p.session.GetSessionFlags(), CPanel::kLoggedIn);
}

}  // namespace
