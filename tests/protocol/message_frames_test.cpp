// The message layer's frames and received messages on their own: the
// request payloads, cutting frames from received bytes, the dispatcher's
// reply matching, zone and date pages, the status line texts, the older
// 0xB0 parsers' bounds, and which links feed the layer.

#include <gtest/gtest.h>

#include <algorithm>

#include "link/com_dlg.h"
#include "model/tarv_app.h"
#include "panel/panel.h"
#include "panel/panel_frame.h"
#include "platform/text.h"
#include "protocol/enrollment/command_request.h"
#include "protocol/enrollment/enrollment_frame.h"
#include "protocol/protocol2.h"
#include "protocol_fixture.h"
#include "support/mutation_fuzz.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A whole tagged frame: 0D, type, data, tag, checksum, 0A.
Bytes Tagged(std::uint8_t type, Bytes data, std::uint8_t tag = 67) {
    Bytes frame = {0x0D, type};
    frame.insert(frame.end(), data.begin(), data.end());
    frame.push_back(tag);
    frame.push_back(0);
    frame.push_back(0x0A);
    SealFrame(frame);
    return frame;
}

// A page of type 0xA0 to 0xAF: bytes 2 and 3, then eight data bytes.
Bytes Page(std::uint8_t type, std::uint8_t byte2, std::uint8_t byte3, Bytes rest = {}) {
    rest.resize(8, 0);
    Bytes data = {byte2, byte3};
    data.insert(data.end(), rest.begin(), rest.end());
    return Tagged(type, data);
}

Bytes Extended(std::uint8_t sub_type, std::uint8_t code, const Bytes& data) {
    Bytes body = {sub_type, code, static_cast<std::uint8_t>(data.size())};
    body.insert(body.end(), data.begin(), data.end());
    return Tagged(0xB0, body);
}

TEST(MessageBuilders, PayloadsByType) {
    struct Case {
        int type;
        int argument;
        Bytes bytes;
        Bytes payload;
    };
    const std::vector<Case> cases = {
        {0x02, 0, {}, {0x02}},
        {0x08, 0, {}, {0x08}},
        {0xA0, 0, {1, 2, 3}, {0xA0, 0, 0, 0, 1, 2, 0, 0, 0, 0, 0}},
        {0xA1, 21, {0x12, 0x34}, {0xA1, 0, 0, 21, 0x12, 0x34, 0, 0, 0, 0, 0}},
        {0xA2, 9, {}, {0xA2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {0xA4, 0x83, {}, {0xA4, 0, 0, 0, 0, 0, 1, 4, 0, 0, 0}},
        {0xA4, 10, {}, {0xA4, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0}},
        {0xAB, 1, {}, {0xAB, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {0xB0, 1, {3, 0, 9, 9}, {0xB0, 1, 3, 0, 9}},
        {0x30, 1, {1}, {0x30}},
    };
    for (const Case& c : cases) {
        Bytes out = {0xEE};
        CProtocol2::BuildMessage(c.type, c.argument, c.bytes.empty() ? nullptr : c.bytes.data(), &out);
        EXPECT_EQ(out, c.payload) << c.type;
    }
    const Bytes query = {1, 5, 2, 8, 0, 0, 0};
    Bytes out;
    CProtocol2::BuildMessageWithPayload(0xB0, 0, query.data(), query.size(), &out);
    EXPECT_EQ(out, (Bytes{0xB0, 0, 1, 5, 2, 8, 0, 0, 0}));
    CProtocol2::BuildStartMessage({1, 0, 200}, &out);
    EXPECT_EQ(out, (Bytes{0xA8, 0, 0, 1, 200, 0, 0, 0, 0, 0, 0}));
    CProtocol2::BuildStartMessage({2, 0, 200}, &out);
    EXPECT_EQ(out, (Bytes{0xA8}));
    CProtocol2::BuildMessage(0xA2, 0, nullptr, nullptr);  // nothing to fill: nothing happens
}

class LayerOnItsOwn : public ::testing::Test {
protected:
    LayerOnItsOwn() : site(2), layer(theProtocol()), com(site.test.context().comDlg()) {
        com.SetVisible(true);
        layer.currentKeypilotInterface = &keypad;
    }
    ~LayerOnItsOwn() override { layer.currentKeypilotInterface = nullptr; }

    void Feed(const Bytes& bytes) { layer.OnBytesReceived(bytes); }
    // Received frames the log shows, as their first bytes.
    int Logged(const std::string& start) const {
        const auto& lines = com.MessagesLog().GetLines();
        return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find("->" + start) != std::string::npos;
        }));
    }
    bool LoggedLine(const std::string& text) const {
        const auto& lines = com.MessagesLog().GetLines();
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& l) { return l.find(text) != std::string::npos; });
    }
    // The request the next replies answer (the session is not open, so it
    // is not sent, but it is the last command).
    void Requested(std::uint8_t type) {
        Bytes payload;
        CProtocol2::BuildMessage(type, type == 0xAB ? 1 : 0, nullptr, &payload);
        layer.SendFrame(payload);
        site.panel.SetSessionFlags(CPanel::kLoggedIn | CPanel::kWaitingReply);
    }
    bool Waiting() const { return (site.panel.GetSessionFlags() & CPanel::kWaitingReply) != 0; }

    ProtocolSite site;
    CProtocol2& layer;
    CComDlg& com;
    RecordingKeypad keypad;
};

TEST_F(LayerOnItsOwn, FrameLengthFollowsTheTypeTheEndAndTheTag) {
    const Bytes ack = Tagged(0x02, {});
    EXPECT_EQ(layer.GetFrameLength(ack.data(), 4), -1);
    EXPECT_EQ(layer.GetFrameLength(ack.data(), ack.size()), 5);
    Bytes extended = Extended(3, 5, Bytes(20, 1));
    ASSERT_EQ(extended.size(), 28u);
    EXPECT_EQ(layer.GetFrameLength(extended.data(), 27), -1);
    EXPECT_EQ(layer.GetFrameLength(extended.data(), 28), 28);
    const Bytes other = Tagged(0x30, Bytes(9, 0));
    EXPECT_EQ(layer.GetFrameLength(other.data(), other.size()), 0);
    Bytes no_end = ack;
    no_end[4] = 0x0B;
    EXPECT_EQ(layer.GetFrameLength(no_end.data(), no_end.size()), 0);
    layer.SetFrameTag(16);
    EXPECT_EQ(layer.GetFrameLength(ack.data(), ack.size()), 0);
    layer.SetFrameTag(67);

    // An 0xB0 count holds at most 176 data bytes; a header with more is
    // no frame, and the search goes on at once instead of waiting.
    const struct {
        std::uint8_t count;
        int length;
    } counts[] = {{168, -1}, {176, -1}, {177, 0}, {0xFF, 0}};
    for (const auto& c : counts) {
        const Bytes header = {0x0D, 0xB0, 0x03, 0x00, c.count};
        EXPECT_EQ(layer.GetFrameLength(header.data(), header.size()), c.length) << int(c.count);
    }
    const Bytes longest = Extended(3, 5, Bytes(176, 1));
    EXPECT_EQ(layer.GetFrameLength(longest.data(), longest.size()), 184);
}

TEST_F(LayerOnItsOwn, TheAssemblerResynchronisesAndChecksTheSum) {
    Bytes stream = {0x55};
    const Bytes ack = Tagged(0x02, {});
    stream.insert(stream.end(), ack.begin(), ack.end());
    Feed(stream);
    EXPECT_EQ(Logged("0D 02 43 "), 1);

    // An 0xB0 frame is taken when its last byte is in.
    const Bytes extended = Extended(3, 9, Bytes(20, 1));
    Feed(Bytes(extended.begin(), extended.end() - 1));
    EXPECT_EQ(Logged("0D B0 03 09 "), 0);
    Feed(Bytes{extended.back()});
    EXPECT_EQ(Logged("0D B0 03 09 "), 1);

    // The sum plus one counts as right; two off is logged with both values.
    Bytes plus_one = Tagged(0xA0, Bytes(10, 0));
    plus_one[plus_one.size() - 2] = static_cast<std::uint8_t>(plus_one[plus_one.size() - 2] + 1);
    Feed(plus_one);
    EXPECT_FALSE(LoggedLine("(P2)Check sum"));
    Bytes wrong = Tagged(0xA0, Bytes(10, 0));
    const int expect = wrong[wrong.size() - 2];
    wrong[wrong.size() - 2] = static_cast<std::uint8_t>(expect + 2);
    Feed(wrong);
    EXPECT_TRUE(LoggedLine(platform::format("(P2)Check sum Receive:%02X Expect:%02X", expect + 2, expect)));

    // A type without a length is never a frame; the next good one is found.
    Bytes joined = Tagged(0x30, Bytes(10, 0));
    joined.insert(joined.end(), ack.begin(), ack.end());
    Feed(joined);
    EXPECT_EQ(Logged("0D 30 "), 0);
    EXPECT_EQ(Logged("0D 02 43 "), 2);
}

TEST_F(LayerOnItsOwn, ZonePagesEndTheWaitOnlyWhenPageFourComesLast) {
    // The site names three locations: Porch, Cellar, Loft.
    ASSERT_EQ(layer.GetLocationNameCount(), 3);
    Requested(0xA3);
    for (std::uint8_t page : {4, 1, 2, 3}) Feed(Page(0xA3, 0, page, {1, 1, 1, 1, 1, 1, 1, 1}));
    EXPECT_TRUE(Waiting());
    Feed(Page(0xA3, 0, 4, {2, 0, 0, 0, 0, 1, 2, 2}));
    EXPECT_FALSE(Waiting());
    // Page 4 holds zones 25 to 30 only.
    EXPECT_EQ(layer.GetZoneName(24), "Loft");
    EXPECT_EQ(layer.GetZoneName(29), "Cellar");
    EXPECT_EQ(layer.GetZoneName(0), "Cellar");

    // A value beyond the names is stored as 0.
    Requested(0xA3);
    Feed(Page(0xA3, 0, 1, {200}));
    EXPECT_EQ(layer.GetZoneName(0), "Porch");
}

TEST_F(LayerOnItsOwn, RepliesMustMatchTheRequestUntilTheStatusWasRead) {
    Requested(0xA2);
    Feed(Page(0xA2, 1, 1, {1}));  // a status request is answered with 0xA5 pages
    EXPECT_FALSE(layer.IsPageReceived(1));
    Feed(Page(0xA5, 1, 1, {1}));
    EXPECT_TRUE(layer.IsPageReceived(1));
    EXPECT_FALSE(Waiting());

    // The date and time: replaced only by a reply of the right form, but
    // every reply ends the wait.
    Requested(0xAB);
    Feed(Page(0xAB, 1, 0, {5, 30, 14, 24, 12, 25}));
    Bytes date, time;
    ASSERT_EQ(layer.GetPanelDateTime(date, time), 1);
    EXPECT_EQ(date, (Bytes{24, 12, 25}));
    EXPECT_EQ(time, (Bytes{5, 30, 14}));
    Requested(0xAB);
    Feed(Page(0xAB, 0, 0, {9, 9, 9, 9, 9, 9}));
    EXPECT_FALSE(Waiting());
    ASSERT_EQ(layer.GetPanelDateTime(date, time), 1);
    EXPECT_EQ(date, (Bytes{24, 12, 25}));
}

TEST_F(LayerOnItsOwn, AStatusReportNeedsEveryPage) {
    Requested(0xA2);
    for (std::uint8_t page = 1; page <= 9; ++page)
        if (page != 7) Feed(Page(0xA5, 9, page, {0xFF, 0xFF}));
    EXPECT_TRUE(Waiting());
    EXPECT_TRUE(keypad.lines.empty());
    Feed(Page(0xA5, 9, 7));
    Feed(Page(0xA5, 9, 9, {0x01}));
    EXPECT_FALSE(Waiting());
    EXPECT_FALSE(keypad.lines.empty());
}

TEST_F(LayerOnItsOwn, TheStatusLineSpeaksTheArmState) {
    struct Case {
        std::uint8_t arm_state;
        std::uint8_t system_status;
        std::string text;
    };
    const std::vector<Case> cases = {
        {0x00, 0x01, "READY"},
        {0x17, 0x0F, "READY MEMORY TROUBLE BYPASS"},
        {0x00, 0x00, "NOT READY"},
        {0x11, 0x08, "ARMING HOME INSTANT BYPASS"},
        {0x22, 0x08, "ARMING AWAY LATCHKEY Active  BYPASS"},
        {0x12, 0x08, "ARMING AWAY INSTANT  BYPASS"},
        {0x03, 0x00, "PLEASE DISARM"},
        {0x04, 0x00, "ARM HOME "},
        {0x15, 0x06, "AWAY MEMORY TROUBLE INSTANT"},
        {0x08, 0x00, "PROGRAMMING"},
        {0x09, 0x01, ""},
    };
    for (const Case& c : cases) {
        Requested(0xA2);
        Feed(Page(0xA5, 0, 4, {c.arm_state, c.system_status}));
        ASSERT_FALSE(keypad.displays.empty());
        EXPECT_EQ(keypad.displays.back(), std::make_pair(1, c.text)) << int(c.arm_state);
    }
    EXPECT_EQ(layer.SetBypassByArmState(0x17), 7);
    EXPECT_TRUE(layer.CanBypass());
}

TEST_F(LayerOnItsOwn, ARefusalEndsTheWaitAndIsShown) {
    Requested(0xA1);
    Feed(Tagged(0x08, {}));
    EXPECT_FALSE(Waiting());
    EXPECT_EQ(keypad.displays.back(), std::make_pair(2, std::string("The command was not performed")));
}

TEST_F(LayerOnItsOwn, OlderDeviceRepliesStayInsideTheirData) {
    site.Show(13);
    site.SetCell(13, 0, "Enrolled", "Enrolled");
    site.SetCell(13, 1, "Enrolled", "Enrolled");
    CPanel& panel = site.panel;
    // A 24-hour answer for the zones needs one value per zone of the class.
    panel.Queries().SetActiveQuery(0);
    panel.Queries().SetStep(DeviceQueries::QueryKind::Rssi, 1);
    Requested(0xB0);
    Bytes short_one = {8, 0, 0, 0};
    short_one.resize(33, 2);
    Feed(Extended(3, 0, short_one));
    EXPECT_EQ(panel.Queries().Step(DeviceQueries::QueryKind::Rssi), 2);  // the step moves, the data are dropped
    EXPECT_NE(site.Cell(13, 0, "24H RSSI"), "Strong");
    EXPECT_FALSE(Waiting());
    Bytes whole = {8, 0, 0, 0};
    whole.resize(34, 2);
    whole[5] = 11;  // beyond the texts: the list ends before the second zone
    Feed(Extended(3, 0, whole));
    EXPECT_EQ(site.Cell(13, 0, "24H RSSI"), "Strong");
    EXPECT_NE(site.Cell(13, 1, "24H RSSI"), "Strong");

    // Replies too short for what a parser reads change nothing and end the wait.
    panel.Queries().SetLastStatusCode(36);
    for (std::uint8_t code : {1, 2, 3, 4, 5, 7, 36}) {
        Requested(0xB0);
        Feed(Extended(3, code, {}));
        Feed(Extended(3, code, {2}));
        EXPECT_FALSE(Waiting()) << int(code);
    }

    // A version reply before its acknowledgement is ignored, but ends the wait.
    panel.Queries().SetStep(DeviceQueries::QueryKind::Version, 0);
    Requested(0xB0);
    Feed(Extended(3, 3, {7, 0}));
    EXPECT_FALSE(Waiting());
    EXPECT_EQ(site.test.context().app().panelProtocolVersion, 2);
}

TEST_F(LayerOnItsOwn, NoParserReadsPastAFrameShorterThanItsCount) {
    site.Show(13);
    site.SetCell(13, 0, "Enrolled", "Enrolled");
    site.panel.Queries().SetLastStatusCode(36);
    // Byte 4 claims 200 data bytes; the memory behind the frame holds what
    // a read past its end would take for data and a tag.
    Bytes frame(300, 67);
    const Bytes head = {0x0D, 0xB0, 3, 0, 200, 8, 0, 0, 0, 2, 2, 67, 0, 0x0A};
    std::copy(head.begin(), head.end(), frame.begin());
    frame.resize(head.size());
    CProtocol2& l = layer;
    const bool taken[] = {l.Parse24HRssi(frame),         l.ParseNowRssi(frame),       l.ParseDeviceConfig(frame),
                          l.ParseWalkTest(frame),        l.ParseChannelList(frame),   l.ParseDeviceMode(frame),
                          l.ParseProtocolVersion(frame), l.ParseDataCodeReply(frame), l.ParseCpStatus(frame)};
    for (std::size_t i = 0; i < std::size(taken); ++i) EXPECT_FALSE(taken[i]) << i;
    layer.inMsgProc(frame);
    EXPECT_EQ(site.test.context().app().panelProtocolVersion, 2);
    EXPECT_NE(site.Cell(13, 0, "24H RSSI"), "Strong");
}

TEST_F(LayerOnItsOwn, FromProtocolThreeAReplyNeedNotHoldAWholeClass) {
    // The library did not take the frame; a newer panel sends the devices it
    // has, not one value per device of the class.
    site.test.context().app().panelProtocolVersion = 3;
    site.Show(13);
    site.panel.GetDeviceData().AddEnrolled(3, 0);
    site.panel.GetDeviceData().AddEnrolled(3, 1);
    site.panel.Queries().SetActiveQuery(0);
    site.panel.Queries().SetStep(DeviceQueries::QueryKind::Rssi, 1);
    Requested(0xB0);
    Feed(Extended(3, 0, {8, 0, 0, 0, 2, 1}));
    EXPECT_EQ(site.Cell(13, 0, "24H RSSI"), "Strong");
    EXPECT_EQ(site.Cell(13, 1, "24H RSSI"), "Good");
}

TEST_F(LayerOnItsOwn, AnExtendedFrameTooLongForTheLibraryIsDropped) {
    // 263 bytes: more than the library's one-byte length can carry. It is
    // no frame at all: neither cut short for the library nor taken for an
    // older reply.
    site.test.context().app().panelProtocolVersion = 3;
    site.panel.Queries().SetActiveQuery(0);
    site.panel.Queries().SetStep(DeviceQueries::QueryKind::Rssi, 1);
    Requested(0xB0);
    Bytes data(255, 1);
    data[0] = 8;
    const Bytes frame = Extended(3, 0, data);
    ASSERT_EQ(frame.size(), 263u);
    Feed(frame);
    EXPECT_EQ(site.panel.Queries().Step(DeviceQueries::QueryKind::Rssi), 1);
    EXPECT_TRUE(Waiting());
}

TEST_F(LayerOnItsOwn, AStatusReplyShorterThanTheLastShowsNoBitsOfIt) {
    site.panel.Queries().SetLastStatusCode(25);
    const std::string field = CProtocol2::GetStatusFieldName(25);
    Requested(0xB0);
    Feed(Extended(3, 25, {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}));
    EXPECT_TRUE(keypad.HasRow(48, 9, field, "Yes"));
    keypad.rows.clear();
    Requested(0xB0);
    Feed(Extended(3, 25, {0x01, 0, 0, 0, 0}));  // one bitmap byte: zones 1 to 8
    EXPECT_TRUE(keypad.HasRow(48, 0, field, "Yes"));
    EXPECT_TRUE(keypad.HasRow(48, 9, field, "No"));
}

TEST_F(LayerOnItsOwn, ThePanelStatusReplyNamesEachPartition) {
    layer.currentKeypilotInterface = &keypad;
    site.panel.Queries().SetLastStatusCode(36);
    Requested(0xB0);
    Bytes data(18, 0);
    data[0] = 0x05;  // partitions and quick arm
    data[8] = 0;
    data[9] = 0x83;
    data[12] = 20;  // no such arm state
    data[13] = 0x81;
    Feed(Extended(3, 36, data));
    auto has = [&](int row, const std::string& field, const std::string& value) {
        return keypad.HasRow(49, row, field, value);
    };
    EXPECT_TRUE(has(1, "Partition", "Enable"));
    EXPECT_TRUE(has(2, "Latchkey", "Disable"));
    EXPECT_TRUE(has(3, "Quick arm", "Enable"));
    EXPECT_TRUE(has(5, "Status P1", "DISARM, READY, MEMORY, PARTITION ACTIVE"));
    EXPECT_TRUE(has(6, "Status P2", ", READY, PARTITION ACTIVE"));
    EXPECT_TRUE(has(7, "Status P3", "----"));
}

TEST_F(LayerOnItsOwn, SerialAndGatewayChunksReachTheLayerWhileItListens) {
    Bytes wrong = Tagged(0xA0, Bytes(10, 0));
    wrong[wrong.size() - 2] ^= 0x40;
    site.test.context().comDlg().OnDataReceivedGateway(wrong);
    EXPECT_FALSE(LoggedLine("(P2)Check sum"));  // not listening, and no 0xB0 reply awaited
    layer.messageLayerListening = 1;
    site.test.context().comDlg().OnDataReceivedGateway(wrong);
    EXPECT_TRUE(LoggedLine("(P2)Check sum"));
    layer.messageLayerListening = 0;
}

TEST_F(LayerOnItsOwn, GarbageFromThePanelNeverCrashesTheLayer) {
    site.Show(13);
    site.panel.Queries().SetLastStatusCode(36);
    Requested(0xB0);
    std::vector<std::string> samples;
    for (const Bytes& frame :
         {Page(0xA5, 9, 4, {0x22, 0x0F}), Page(0xA3, 0, 4, {1, 2}), Page(0xA7, 4, 0, {1, 3, 77, 14, 31, 4, 60, 5}),
          Page(0xAB, 1, 0, {1, 2, 3, 4, 5, 6}), Extended(3, 36, Bytes(18, 0x83)), Extended(3, 2, Bytes(36, 0x0F)),
          Extended(3, 5, Bytes(36, 0xF0)), Extended(3, 0, Bytes(34, 1)), Extended(3, 1, Bytes(35, 1)),
          Extended(3, 25, Bytes(8, 0x55)), Tagged(0x08, {})})
        samples.emplace_back(frame.begin(), frame.end());
    // An enrollment frame too, for the library's side of the layer.
    enrollment::Message poll;
    poll.items.push_back({enrollment::tlv::progress, {40}});
    const Bytes ours = enrollment::encode_frame(poll);
    samples.emplace_back(ours.begin(), ours.end());
    // Below protocol 3 the layer decodes every 0xB0 frame; from 3 on the
    // library sees them first.
    for (int protocol : {2, 3}) {
        site.test.context().app().panelProtocolVersion = protocol;
        const int inputs = RunMutationFuzz(
            samples, [&](const std::string& input) { layer.OnBytesReceived(Bytes(input.begin(), input.end())); });
        EXPECT_GT(inputs, 0) << protocol;
    }
}

TEST_F(LayerOnItsOwn, CodesInRequestsAreMarkedForTheLog) {
    // An enrollment request carries the download code in its code item.
    enrollment::CommandRequest bypass;
    bypass.type = cmd_set_unset_bypass_zones;
    bypass.code1 = 0x55;
    bypass.code2 = 0x66;
    bypass.selector = 3;
    bypass.items = {1, 2};
    const auto parts = enrollment::split_request(1, enrollment::request_items(bypass));
    ASSERT_TRUE(parts);
    const Bytes frame = enrollment::encode_frame(parts->front());
    const std::vector<bool> hidden = site.panel.SecretBytesOf(frame);
    std::vector<std::size_t> marked;
    for (std::size_t i = 0; i < hidden.size(); ++i)
        if (hidden[i]) marked.push_back(i);
    // The code bytes, and the checksum that would give away their sum.
    ASSERT_EQ(marked.size(), 3u);
    EXPECT_EQ(frame[marked[0]], 0x55);
    EXPECT_EQ(frame[marked[1]], 0x66);
    EXPECT_EQ(marked[2], frame.size() - 2);

    // Nothing of an answer, nor of an older panel's reply, is hidden.
    const Bytes reply = Extended(3, 5, {0x55, 0x66, 0, 0});
    for (bool h : site.panel.SecretBytesOf(reply)) EXPECT_FALSE(h);
    const Bytes request = Extended(1, 5, {0x55, 0x66});
    EXPECT_TRUE(site.panel.SecretBytesOf(request)[5]);
    EXPECT_TRUE(site.panel.SecretBytesOf(request)[6]);
    // A truncated frame marks nothing beyond itself.
    EXPECT_EQ(site.panel.SecretBytesOf(Bytes(frame.begin(), frame.begin() + 12)).size(), 12u);
}

}  // namespace
