// Device queries of a newer panel model that speaks the older 0xB0
// replies (protocol generation 2), through the simulated panel: the
// protocol version, signal strength, device configuration, walk test and
// the trouble-and-status run with its channel and mode queries; and the
// poll's own rules.

#include <gtest/gtest.h>

#include <algorithm>

#include "link/progress_dlg.h"
#include "linked_panel.h"
#include "model/tarv_app.h"
#include "panel/session_keypilot.h"

namespace {

using QueryKind = ::DeviceQueries::QueryKind;

// Each test starts from a logged-in session with a newer model of generation 2, whose version
// query has already run to its end. That leaves the poll idle, so a query started by a test does
// not mix with the one from set-up.
class DeviceQueries : public ::testing::Test {
protected:
    DeviceQueries() : p(true, 2) {}
    void SetUp() override {
        ASSERT_TRUE(p.LogIn());
        ASSERT_EQ(p.session.RequestProtocolVersion(), 1);
        ASSERT_TRUE(p.PollUntil([this] { return p.session.Queries().IsPollIdle(); }, 60000));
        ASSERT_EQ(App().panelProtocolVersion, 2);
    }
    CTarvApp& App() { return p.site.test.context().app(); }
    CProgressDlg& Progress() { return p.site.test.context().progressDlg(); }
    bool Ended() { return p.session.Queries().IsPollIdle(); }
    // The 0xB0 requests of a data code, as (sub-type, data code) pairs.
    std::vector<std::pair<int, int>> Requests() const {
        std::vector<std::pair<int, int>> requests;
        // Byte 1 of a frame is its type, already matched by Received; bytes 2 and 3 hold the
        // sub-type and the data code.
        for (const auto& frame : p.Received(0xB0)) requests.emplace_back(frame[2], frame[3]);
        return requests;
    }
    LinkedPanel p;
};

TEST_F(DeviceQueries, TheVersionReplyEndsItsQuery) {
    // Step 6 is the state in which a finished query rests; the signal-strength and walk tests
    // check for the same value.
    EXPECT_EQ(p.session.Queries().Step(QueryKind::Version), 6);
    EXPECT_EQ(App().commandBusyMask, 0u);
    EXPECT_EQ(p.Cell(49, 0, "Protocol Version"), "2");
}

TEST_F(DeviceQueries, ARefusedRequestIsReportedAsRefused) {
    // The 24-hour signal-strength request, as the poll sends it.
    const std::uint8_t ask[] = {0x00, 0x01, 0x03};
    std::vector<std::uint8_t> payload;
    CProtocol2::BuildMessageWithPayload(CProtocol2::kExtended, 1, ask, std::size(ask), &payload);
    // The count covers one request: the first SendFrame below is refused and the same payload is
    // answered the second time.
    p.panel->messageLayer().data().refuseDeviceQueries = 1;
    EXPECT_EQ(p.layer.SendFrame(payload), CProtocol2::kSendFailed);
    EXPECT_TRUE(p.layer.LastRequestRefused());
    // A refusal must not cost the session: the flags still equal kLoggedIn, with no other bit set.
    EXPECT_EQ(p.session.GetSessionFlags(), CPanel::kLoggedIn);
    // The next one is answered.
    EXPECT_EQ(p.layer.SendFrame(payload), CProtocol2::kSendAnswered);
    EXPECT_FALSE(p.layer.LastRequestRefused());
}

TEST_F(DeviceQueries, SignalStrengthRunsTheDayQueryThenRoundsOfNowAndStops) {
    p.Show(13);
    // The busy bit is set by hand here, so that its absence after the run shows that the query's
    // end cleared it.
    App().commandBusyMask = CPanel::kRssiBusy;
    ASSERT_EQ(p.session.UploadRssiNow(), 1);
    EXPECT_TRUE(Progress().IsVisible());
    ASSERT_TRUE(p.PollUntil([this] { return Ended(); }));
    EXPECT_EQ(p.session.Queries().ActiveQuery(), 66);
    EXPECT_EQ(p.session.Queries().Step(QueryKind::Rssi), 6);
    EXPECT_EQ(App().commandBusyMask & CPanel::kRssiBusy, 0u);
    EXPECT_FALSE(Progress().IsVisible());
    // The day query (1, 0) comes first; data code 1 then goes out with sub-type 0, twice with 1,
    // and last with 4, the stop request.
    const std::vector<std::pair<int, int>> expected = {{1, 0}, {0, 1}, {1, 1}, {1, 1}, {4, 1}};
    const auto requests = Requests();
    ASSERT_GE(requests.size(), expected.size());
    // The record of frames is never cleared, so requests from set-up may come before these; only
    // the last five are compared. The size check above keeps end() - 5 inside the vector.
    const std::vector<std::pair<int, int>> last(requests.end() - 5, requests.end());
    EXPECT_EQ(last, expected);
    // LinkedPanel enrolls rows 0 to 3 of table 13, so these four get results and row 4 serves as
    // the counter-example.
    for (int row = 0; row < 4; ++row) {
        const char* day[] = {"Poor", "Good", "Strong", "Poor"};
        EXPECT_EQ(p.Cell(13, row, "24H RSSI"), day[row]) << row;
        EXPECT_EQ(p.Cell(13, row, "Now RSSI"), "Strong") << row;
    }
    EXPECT_NE(p.Cell(13, 4, "Now RSSI"), "Strong");  // not enrolled
}

TEST_F(DeviceQueries, DeviceConfigurationReportsEachZone) {
    p.Show(13);
    ASSERT_EQ(p.session.StartDeviceConfiguration(), 1);
    EXPECT_EQ(p.session.Queries().DeviceClassMask(), 8);
    ASSERT_TRUE(p.PollUntil([this] { return Ended(); }));
    EXPECT_EQ(p.session.Queries().ActiveQuery(), 66);
    EXPECT_EQ(p.Cell(13, 0, "Device Cfg"), "Updated");
    EXPECT_EQ(p.Cell(13, 2, "Device Cfg"), "Not Updated");
    EXPECT_EQ(Requests().back(), std::make_pair(1, 2));
}

TEST_F(DeviceQueries, AWalkTestMarksTheZonesSeenAndCarriesTheUserCode) {
    p.Show(13);
    ASSERT_EQ(p.session.StartWalkTest(), 1);
    ASSERT_TRUE(p.PollUntil([this] { return Ended(); }));
    EXPECT_EQ(p.session.Queries().Step(QueryKind::WalkTest), 6);
    EXPECT_EQ(p.Cell(13, 0, "Walk Test"), "Tested");
    EXPECT_EQ(p.Cell(13, 3, "Walk Test"), "Not Tested");
    EXPECT_EQ(p.layer.GetWalkTestCount(13), 3);
    const auto start = p.Received(0xB0);
    // Sub-type 0 with data code 5 is the request that starts the walk test and carries the code.
    // The user code "1234" from row 0 of table 2 travels as two bytes, one digit in each half:
    // 0x12, 0x34.
    const auto first = std::find_if(start.begin(), start.end(), [](const auto& f) { return f[2] == 0 && f[3] == 5; });
    ASSERT_NE(first, start.end());
    EXPECT_EQ(std::vector<std::uint8_t>(first->begin() + 5, first->begin() + 7),
              (std::vector<std::uint8_t>{0x12, 0x34}));
    // The user code never reaches the messages log.
    for (const std::string& line : p.LogLines()) {
        // In the log the four header bytes are followed by 07 and then by the two code bytes,
        // which must be printed as ** instead of 12 34.
        if (line.find("0D B0 00 05 ") != std::string::npos) {
            EXPECT_NE(line.find("0D B0 00 05 07 ** ** "), std::string::npos) << line;
        }
    }

    // A code the panel does not know: it says so, and the operator is told.
    p.SetCell(2, 0, "Code", "4321");
    // The start still returns 1 with a wrong code, because the refusal comes from the panel. The
    // message is there only after the loop has carried the request and its answer.
    ASSERT_EQ(p.session.StartWalkTest(), 1);
    p.loop.runFor(1000);
    EXPECT_TRUE(p.Shown("Please insert user code #1 in User-Code table!"));
}

TEST_F(DeviceQueries, TroubleAndStatusAsksEveryCodeThenTheChannelsAndModes) {
    p.OpenKeypad();
    p.Show(48);
    ASSERT_EQ(p.session.UploadTroubleAndStatus(), 1);
    // An idle poll alone would not tell how far the run got; query 7 is the last one expected
    // below.
    ASSERT_TRUE(p.PollUntil([this] { return Ended() && p.session.Queries().ActiveQuery() == 7; }));
    std::vector<int> codes;
    for (const auto& [sub_type, code] : Requests())
        if (sub_type == 1 && code != 3) codes.push_back(code);
    // The order is part of the check and is not numeric. The status codes run from 25 to 36, each
    // chosen from the one before, and the channel and mode queries, 4 and 7, follow.
    const std::vector<int> expected = {25, 16, 17, 18, 19, 20, 21, 22, 24, 10, 11, 13, 12, 14, 9, 8, 30, 44, 36, 4, 7};
    EXPECT_EQ(codes, expected);
    EXPECT_TRUE(p.keypad.HasRow(48, 1, "Low Batt.", "Yes"));
    EXPECT_TRUE(p.keypad.HasRow(48, 0, "Low Batt.", "No"));
    EXPECT_TRUE(p.keypad.HasRow(49, 1, "Partition", "Disable"));
    EXPECT_TRUE(p.keypad.HasRow(49, 5, "Status P1", "DISARM, READY, PARTITION ACTIVE"));
    EXPECT_TRUE(p.keypad.HasRow(49, 6, "Status P2", "----"));
    EXPECT_EQ(p.Cell(48, 0, "Channel.Lst.Msg"), "10");
    EXPECT_EQ(p.Cell(48, 3, "Channel.Lst.Msg"), "13");
    EXPECT_EQ(p.Cell(48, 0, "Mode"), "Set");
    EXPECT_EQ(App().commandBusyMask & (CPanel::kChannelBusy | CPanel::kModeBusy | CPanel::kStatusBusy), 0u);
}

TEST_F(DeviceQueries, AStopEndsACollectingQueryWithOneStopRequest) {
    p.Show(13);
    // So many rounds keep the query collecting, so that the stop below meets it while it still
    // runs.
    p.panel->messageLayer().data().rssiNowRounds = 1000;
    ASSERT_EQ(p.session.UploadRssiNow(), 1);
    ASSERT_TRUE(p.PollUntil([this] { return p.session.Queries().ActiveQuery() == 1 && p.session.Queries().Step(QueryKind::Rssi) >= 3; }));
    p.session.StopDeviceCommand(3);
    // The limit of 2000 ms, against the default of 600000, demands that the stop take effect soon
    // and not after all the rounds.
    ASSERT_TRUE(p.PollUntil([this] { return Ended(); }, 2000));
    EXPECT_EQ(p.session.Queries().ActiveQuery(), 66);
    const auto requests = Requests();
    // Exactly one: neither the stop command nor the query's own end may send a second stop
    // request.
    EXPECT_EQ(std::count(requests.begin(), requests.end(), std::make_pair(4, 1)), 1);
}

// ---------------------------------------------------------------- the poll's rules

class PollRules : public ::testing::Test {
protected:
    // These tests use no simulated panel. They set the query and its step directly and call
    // PollTick by hand, so every tick is counted and nothing answers.
    PollRules() : site(2) {}
    ProtocolSite site;
};

TEST_F(PollRules, NothingMovesWhileThePollIsIdle) {
    site.panel.Queries().SetPollIdle(true);
    site.panel.Queries().SetActiveQuery(25);
    site.panel.Queries().SetStep(QueryKind::Status, 0);
    // Twenty ticks are more than the eleven that move an unanswered query on, so an unchanged step
    // shows that the idle flag holds it.
    for (int i = 0; i < 20; ++i) site.panel.PollTick();
    EXPECT_EQ(site.panel.Queries().Step(QueryKind::Status), 0);
    EXPECT_EQ(site.panel.Queries().QueryTicks(), 0);
}

// Ten ticks leave code 25 at step 0, the eleventh takes it to step 2, and the twelfth makes 16 the
// active query.
TEST_F(PollRules, AnUnacknowledgedStatusCodeMovesOnAfterTheEleventhTick) {
    site.panel.Queries().SetActiveQuery(25);
    site.panel.Queries().SetStep(QueryKind::Status, 0);
    for (int i = 0; i < 10; ++i) site.panel.PollTick();
    EXPECT_EQ(site.panel.Queries().Step(QueryKind::Status), 0);
    site.panel.PollTick();
    EXPECT_EQ(site.panel.Queries().Step(QueryKind::Status), 2);
    site.panel.PollTick();
    EXPECT_EQ(site.panel.Queries().ActiveQuery(), 16);
    EXPECT_EQ(site.panel.Queries().LastStatusCode(), 16);

    // 36 is the last status code: its successor is 66, the value ActiveQuery holds after a
    // finished run. Code 7 has no successor, so the call returns false and next still reads 66.
    int next = 0;
    EXPECT_TRUE(GetNextStatusDataCode(36, next));
    EXPECT_EQ(next, 66);
    EXPECT_FALSE(GetNextStatusDataCode(7, next));
    EXPECT_EQ(next, 66);
}

TEST_F(PollRules, OnANewerProtocolTheRssiNowQueryEndsOnceTheLibraryIsDone) {
    // Version 3 replaces the value before the first tick; with no library command running, that
    // single tick is enough to end query 1.
    site.test.context().app().panelProtocolVersion = 3;
    site.panel.Queries().SetActiveQuery(1);
    site.panel.PollTick();
    EXPECT_EQ(site.panel.Queries().ActiveQuery(), 66);
}

}  // namespace
