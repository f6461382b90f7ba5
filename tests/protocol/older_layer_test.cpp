// An older panel's message layer through the simulated panel: the status
// read (zone names and types, date and time, status pages and their texts
// and cells), arming with and without partitions, bypass, events, and what
// a refusal and a code look like to the program.

#include <gtest/gtest.h>

#include <algorithm>

#include "linked_panel.h"
#include "model/tarv_app.h"
#include "panel/session_keypilot.h"
#include "support/shown_messages.h"

namespace {

bool Contains(const std::vector<std::string>& lines, const std::string& text) {
    return std::find(lines.begin(), lines.end(), text) != lines.end();
}

class OlderLayer : public ::testing::Test {
protected:
    OlderLayer() : p(false, 2) {}
    void SetUp() override {
        ASSERT_TRUE(p.LogIn());
        p.OpenKeypad();
    }
    panelsim::MessageLayerData& Data() { return p.panel->messageLayer().data(); }
    LinkedPanel p;
};

TEST_F(OlderLayer, AFullStatusReadFillsTheZonesTheClockTheLinesAndTheCells) {
    Data().zones[0].open = true;
    ASSERT_EQ(p.layer.ReadPanelStatus(-3), 1);
    EXPECT_TRUE(p.layer.GetStatusReadComplete());
    EXPECT_EQ(p.session.GetSessionFlags(), CPanel::kLoggedIn);
    // One request each, in the order of the sequence.
    EXPECT_EQ(p.Received(0xA3).size(), 1u);
    EXPECT_EQ(p.Received(0xA6).size(), 1u);
    EXPECT_EQ(p.Received(0xAB).size(), 1u);
    EXPECT_EQ(p.Received(0xA2).size(), 1u);

    EXPECT_EQ(p.layer.GetZoneName(0), "Front door");
    EXPECT_EQ(p.layer.GetZoneName(1), "Kitchen");
    EXPECT_EQ(p.layer.GetZoneType(1), 4);
    EXPECT_EQ(p.layer.GetZoneTypeName(p.layer.GetZoneType(0)), "Perimeter");
    EXPECT_TRUE(p.layer.IsZoneEnrolled(3));
    EXPECT_FALSE(p.layer.IsZoneEnrolled(4));
    EXPECT_FALSE(p.layer.IsReadyToArm());

    std::vector<std::uint8_t> date, time;
    ASSERT_EQ(p.layer.GetPanelDateTime(date, time), 1);
    const panelsim::CivilTime now = p.panel->memory().clock().now();
    EXPECT_EQ(date, (std::vector<std::uint8_t>{static_cast<std::uint8_t>(now.day), static_cast<std::uint8_t>(now.month),
                                               static_cast<std::uint8_t>(now.year - 2000)}));
    EXPECT_EQ(time[2], now.hour);

    // The display shows each step, then the panel's own status line.
    ASSERT_FALSE(p.keypad.displays.empty());
    EXPECT_EQ(p.keypad.displays.front(), std::make_pair(1, std::string("Receiving (Zone Name).Please wait...")));
    EXPECT_EQ(p.keypad.displays.back(), std::make_pair(1, std::string("NOT READY TROUBLE")));

    const std::vector<std::string> lines = p.keypad.LineTexts();
    EXPECT_TRUE(Contains(lines, "Zone(01) Front door: Open")) << testing::PrintToString(lines);
    EXPECT_TRUE(Contains(lines, "Zone(02) Kitchen,Smoke: Low Battery"));
    EXPECT_TRUE(Contains(lines, "Keyfob(3) : Low Battery"));
    EXPECT_TRUE(Contains(lines, "CPU: AC Failure"));
    EXPECT_FALSE(Contains(lines, "Control Panel OK"));

    EXPECT_TRUE(p.keypad.HasRow(48, 0, "Open", "Yes"));
    EXPECT_TRUE(p.keypad.HasRow(48, 1, "Open", "No"));
    EXPECT_TRUE(p.keypad.HasRow(48, 1, "Low Batt.", "Yes"));
    EXPECT_TRUE(p.keypad.HasRow(49, 0, "AC Failure", "Yes"));
    EXPECT_TRUE(p.keypad.HasRow(49, 0, "Low Battery", "No"));
}

TEST_F(OlderLayer, WithoutTheKeypadTheSessionsInterfaceWritesTheStatusTables) {
    p.layer.currentKeypilotInterface = &GetSessionKeypilotInterface();
    Data().zones[2].open = true;
    p.Show(13);
    ASSERT_EQ(p.layer.ReadPanelStatus(-3), 1);
    EXPECT_EQ(p.Cell(48, 2, "Open"), "Yes");
    EXPECT_EQ(p.Cell(48, 0, "Open"), "No");
    EXPECT_EQ(p.Cell(48, 1, "Low Batt."), "Yes");
    EXPECT_EQ(p.Cell(49, 0, "AC Failure"), "Yes");
}

TEST_F(OlderLayer, AStatusReadStopsWhenTheKeypadCloses) {
    // The keypad is closed while the zone names are awaited: the request in
    // flight still gets its answer, and the session goes on.
    p.panel->faults().setDelay(500);
    p.loop.singleShot(100, [this] { p.layer.messageLayerListening = 0; });
    const auto started_ms = p.loop.now();
    EXPECT_EQ(p.layer.ReadPanelStatus(-3), 0);
    EXPECT_LT(p.loop.now() - started_ms, 1200);
    EXPECT_FALSE(p.layer.GetStatusReadComplete());
    EXPECT_TRUE(p.Received(0xA6).empty());
    EXPECT_EQ(p.session.GetSessionFlags(), CPanel::kLoggedIn);
    p.loop.runFor(60000);
    EXPECT_EQ(p.session.GetSessionFlags(), CPanel::kLoggedIn);
}

TEST_F(OlderLayer, ArmsAndDisarmsAndARefusalIsReportedAsRefused) {
    struct Case {
        int arm_code;
        panelsim::PanelState state;
    };
    const Case cases[] = {{CProtocol2::ArmCode(5, false, false), panelsim::PanelState::Away},
                          {CProtocol2::ArmCode(0, false, false), panelsim::PanelState::Disarm},
                          {CProtocol2::ArmCode(4, true, false), panelsim::PanelState::Home},
                          {0, panelsim::PanelState::Disarm}};
    for (const Case& c : cases) {
        EXPECT_EQ(p.layer.SendArming(c.arm_code, 0), 1) << c.arm_code;
        EXPECT_FALSE(p.layer.LastRequestRefused());
        EXPECT_EQ(p.panel->state(), c.state);
    }
    EXPECT_EQ(CProtocol2::ArmCode(5, true, true), 53);
    EXPECT_EQ(CProtocol2::ArmCode(4, false, true), 4);
    // Older panels carry no user code and no partitions.
    const auto away = p.Received(0xA1).front();
    EXPECT_EQ(std::vector<std::uint8_t>(away.begin() + 4, away.begin() + 8), (std::vector<std::uint8_t>{5, 0, 0, 0}));

    // Not ready: the panel refuses, the keypad says so, and the sender knows.
    Data().zones[0].open = true;
    p.keypad.displays.clear();
    EXPECT_EQ(p.layer.SendArming(5, 0), 0);
    EXPECT_TRUE(p.layer.LastRequestRefused());
    EXPECT_EQ(p.panel->state(), panelsim::PanelState::Disarm);
    EXPECT_EQ(p.session.GetSessionFlags(), CPanel::kLoggedIn);
    ASSERT_FALSE(p.keypad.displays.empty());
    EXPECT_EQ(p.keypad.displays.back(), std::make_pair(2, std::string("The command was not performed")));
}

TEST_F(OlderLayer, AStrayExtendedHeaderHoldsBackNoLaterAnswer) {
    // A damaged 0xB0 header whose count byte is 0xFF comes down the line
    // just before the panel's answer to an arming.
    const std::vector<std::uint8_t> stray = {0x0D, 0xB0, 0x03, 0x00, 0xFF};
    ASSERT_TRUE(p.pipe.b().write(stray));
    const std::int64_t start_ms = p.loop.now();
    EXPECT_EQ(p.layer.SendArming(CProtocol2::ArmCode(5, false, false), 0), 1);
    EXPECT_LT(p.loop.now() - start_ms, 1000);
    EXPECT_FALSE(p.layer.LastRequestRefused());
    EXPECT_EQ(p.panel->state(), panelsim::PanelState::Away);
    EXPECT_EQ(p.session.GetSessionFlags(), CPanel::kLoggedIn);
}

TEST_F(OlderLayer, BypassWhileDisarmedAndARefusedBypassIsQuiet) {
    std::array<std::uint8_t, 8> mask{};
    mask[0] = 0x05;  // zones 1 and 3
    EXPECT_EQ(p.layer.SendBypass(mask), 1);
    EXPECT_TRUE(Data().zones[0].bypassed);
    EXPECT_FALSE(Data().zones[1].bypassed);
    EXPECT_TRUE(Data().zones[2].bypassed);
    ASSERT_EQ(p.layer.RequestStatus(), 1);
    EXPECT_TRUE(p.keypad.HasRow(48, 2, "Bypass", "Yes"));
    // No zone names were read: every zone has the first location name.
    EXPECT_TRUE(Contains(p.keypad.LineTexts(), "Zone(03) Attic: Bypassed"));

    // Armed: the bypass is refused without a word on the keypad, and the
    // wait ends instead of running into the session's resends.
    ASSERT_EQ(p.layer.SendArming(5, 0), 1);
    p.keypad.displays.clear();
    const std::int64_t start = p.loop.now();
    EXPECT_EQ(p.layer.SendBypass(mask), 0);
    EXPECT_TRUE(p.layer.LastRequestRefused());
    EXPECT_LT(p.loop.now() - start, 1000);
    EXPECT_TRUE(p.keypad.displays.empty());
    EXPECT_EQ(p.Received(0xAA).size(), 2u);
}

TEST_F(OlderLayer, EventsAreTakenOnceTheStatusHasBeenRead) {
    p.panel->messageLayer().sendEvents({{1, 3}});
    p.loop.runFor(100);
    EXPECT_TRUE(p.keypad.lines.empty());  // not before the status sequence
    ASSERT_EQ(p.layer.ReadPanelStatus(-3), 1);
    p.keypad.lines.clear();
    p.panel->messageLayer().sendEvents({{1, 3}, {77, 14}});
    p.loop.runFor(100);
    ASSERT_EQ(p.keypad.lines.size(), 2u);
    EXPECT_EQ(p.keypad.lines[0].first, 0);
    EXPECT_NE(p.keypad.lines[0].second.find("Zone 01 [Front door]  Open"), std::string::npos);
    EXPECT_NE(p.keypad.lines[1].second.find("GSM AC Failure"), std::string::npos);
    EXPECT_EQ(p.keypad.lines[0].second.substr(0, 22), p.keypad.lines[1].second.substr(0, 22));
    // Every frame of the panel but an acknowledgement is acknowledged.
    EXPECT_GE(p.Received(0x02).size(), 2u);
}

TEST_F(OlderLayer, AnAlarmPageNamesTheZoneOnTheDisplay) {
    ASSERT_EQ(p.layer.ReadPanelStatus(-3), 1);
    p.panel->messageLayer().sendZoneAlarm(3, 2);
    p.loop.runFor(100);
    ASSERT_FALSE(p.keypad.displays.empty());
    EXPECT_EQ(p.keypad.displays[p.keypad.displays.size() - 2].second, "Living room (3): Tamper Restore");
}

TEST(OlderLayerCodes, TheUserCodeOfAnArmingNeverReachesTheLog) {
    LinkedPanel p(true, 3);
    ASSERT_TRUE(p.LogIn());
    p.OpenKeypad();
    p.site.test.context().app().panelProtocolVersion = 3;
    ASSERT_EQ(p.layer.SendArming(5, 0), 1);
    const auto sent = p.Received(0xA1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0][5], 0x12);
    EXPECT_EQ(sent[0][6], 0x34);
    bool logged = false;
    for (const std::string& line : p.LogLines()) {
        if (line.find("0D A1 ") == std::string::npos) continue;
        logged = true;
        EXPECT_EQ(line.find("12 34"), std::string::npos) << line;
        EXPECT_NE(line.find("** **"), std::string::npos) << line;
    }
    EXPECT_TRUE(logged);
}

TEST(OlderLayerPartitions, ANewerPanelArmsTheTickedPartitionsWithTheUserCode) {
    LinkedPanel p(true, 3);
    ASSERT_TRUE(p.LogIn());
    p.OpenKeypad();
    CTarvApp& app = p.site.test.context().app();
    app.panelProtocolVersion = 3;
    app.partitionsInUse = 1;
    p.panel->messageLayer().data().partitionOptions = 0x01;
    EXPECT_EQ(p.layer.SendArming(5, 0x05), 1);
    const auto& armed = p.panel->messageLayer().data().partitionArmStates;
    EXPECT_EQ(armed[0], 5);
    EXPECT_EQ(armed[1], 0);
    EXPECT_EQ(armed[2], 5);
    EXPECT_EQ(p.Received(0xA1).back()[7], 0x05);
    // Home for the second partition, then the first disarmed alone.
    EXPECT_EQ(p.layer.SendArming(CProtocol2::ArmCode(4, false, false), 0x02), 1);
    EXPECT_EQ(armed[1], 4);
    EXPECT_EQ(p.layer.SendArming(0, 0x01), 1);
    EXPECT_FALSE(p.layer.LastRequestRefused());
    EXPECT_EQ(armed, (std::array<std::uint8_t, 3>{0, 4, 5}));
    EXPECT_EQ(p.Received(0xA1).back()[7], 0x01);

    // A wrong user code is refused; a missing one is not sent at all.
    p.SetCell(2, 0, "Code", "9999");
    EXPECT_EQ(p.layer.SendArming(0, 0x01), 0);
    EXPECT_TRUE(p.layer.LastRequestRefused());
    p.SetCell(2, 0, "Code", "");
    const std::size_t before = p.Received(0xA1).size();
    EXPECT_EQ(p.layer.SendArming(0, 0x01), 0);
    EXPECT_EQ(p.Received(0xA1).size(), before);
}

TEST(OlderLayerCodes, AUserCodeThatIsNotFourDigitsIsRefusedBeforeAnythingIsSent) {
    LinkedPanel p(true, 3);
    ASSERT_TRUE(p.LogIn());
    p.OpenKeypad();
    p.site.test.context().app().panelProtocolVersion = 3;
    const platform::RecordingPresenter& presenter = p.site.test.presenter;
    // Each would have gone out as bytes the panel reads as another code.
    for (const char* code : {"12A4", "123", "12345", "12 4", "+123", "1234\xC2\xB2"}) {
        p.SetCell(2, 0, "Code", code);
        const std::size_t sent = p.Received(0xA1).size();
        const int shown = CountShown(presenter, 46900);
        EXPECT_EQ(p.layer.SendArming(5, 0), 0) << code;
        EXPECT_EQ(p.Received(0xA1).size(), sent) << code;
        EXPECT_EQ(CountShown(presenter, 46900), shown + 1) << code;
        EXPECT_EQ(p.panel->state(), panelsim::PanelState::Disarm);
    }
    // A code not yet uploaded is left to the keypad's own note.
    p.SetCell(2, 0, "Code", "");
    EXPECT_EQ(p.layer.SendArming(5, 0), 0);
    EXPECT_EQ(CountShown(presenter, 46900), 6);
    // Blanks around the digits are no part of the code.
    p.SetCell(2, 0, "Code", " 1234 ");
    ASSERT_EQ(p.layer.SendArming(5, 0), 1);
    EXPECT_EQ(p.panel->state(), panelsim::PanelState::Away);
    const auto armed = p.Received(0xA1).back();
    EXPECT_EQ(std::vector<std::uint8_t>(armed.begin() + 5, armed.begin() + 7), (std::vector<std::uint8_t>{0x12, 0x34}));
    EXPECT_EQ(p.Received(0xA1).size(), 1u);
}

}  // namespace
