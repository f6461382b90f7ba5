// The simulated panel's message layer on its own: tagged frames only in a
// session, the sixteen status pages, the program's tagged acknowledgements,
// the run-time commands, who takes the 0xB0 frames of our enrollment
// format, and the device marks the newer sample's memory keeps.

#include <gtest/gtest.h>

#include "enrollment_responder.h"
#include "panel_fixture.h"
#include "panelsim/command_interpreter.h"
#include "protocol/enrollment/enrollment_frame.h"

using namespace panelsim;
using platform::Bytes;

namespace {

// 0D, type, the ten data bytes, tag 67, checksum, 0A.
Bytes page(std::uint8_t type, Bytes data = {}) {
    data.resize(10, 0);
    data.push_back(67);
    return buildFrame(type, data);
}

using PanelMessageLayer = PanelFixture;

TEST_F(PanelMessageLayer, AnswersOnlyInASessionAndSendsEveryStatusPage) {
    start(*PanelConfig::preset("classic30"));
    program->send(page(0xA2));
    program->settle(100);
    EXPECT_TRUE(program->withOpcode(0xA5).empty());
    logIn();
    program->send(page(0xA2));
    program->settle(100);
    const auto pages = program->withOpcode(0xA5);
    ASSERT_EQ(pages.size(), 16u);
    for (std::size_t i = 0; i < pages.size(); ++i) {
        EXPECT_EQ(pages[i].size(), 15u);
        EXPECT_EQ(pages[i][2], 16);
        EXPECT_EQ(pages[i][3], i + 1);
        EXPECT_EQ(pages[i][12], 67);
    }
    // The program's tagged acknowledgements are frames, not garbage.
    program->send(buildFrame(0x02, Bytes{67}));
    program->settle(100);
    EXPECT_EQ(panel->counters().bytesDiscarded, 0u);
}

TEST_F(PanelMessageLayer, CommandsOpenZonesAndSendEvents) {
    start(*PanelConfig::preset("classic30"));
    logIn();
    CommandInterpreter commands(*panel);
    EXPECT_TRUE(panel->messageLayer().ready());
    EXPECT_EQ(commands.execute("zone 2 open"), "ok\n");
    EXPECT_FALSE(panel->messageLayer().ready());
    EXPECT_EQ(commands.execute("zone 31 open"), "bad arguments; try help\n");
    EXPECT_EQ(commands.execute("layer-event 77 14"), "ok\n");
    const Bytes event = program->waitFor(0xA7);
    ASSERT_EQ(event.size(), 15u);
    EXPECT_EQ(Bytes(event.begin() + 2, event.begin() + 6), (Bytes{1, 0, 77, 14}));
}

TEST_F(PanelMessageLayer, OnlyANewerPanelTakesOurEnrollmentFrames) {
    enrollment::Message stop;
    stop.kind = enrollment::MessageKind::stop;
    stop.command_id = 1;
    const Bytes frame = enrollment::encode_frame(stop);

    PanelConfig older = *PanelConfig::preset("harbour64");
    older.protocolGeneration = 2;  // type 7, generation 2: older replies only
    start(older);
    EXPECT_FALSE(panel->isNewerPanel());
    logIn();
    const auto ignored = panel->counters().framesIgnored;
    program->send(frame);
    program->settle(100);
    EXPECT_EQ(panel->counters().framesIgnored, ignored + 1);

    // The preset is a type-7 subtype-3 panel: generation 3.
    start(*PanelConfig::preset("harbour64"));
    ASSERT_TRUE(panel->isNewerPanel());
    logIn();
    program->send(frame);
    const Bytes answer = program->waitFor(0xB0);
    ASSERT_FALSE(answer.empty());
    EXPECT_EQ(answer[2], enrollment::kFormatMarker);
    EXPECT_EQ(panel->enrollment()->stops_received(), 1);
}

// The newer panel's commands carry the download code the program logs in
// with: the enrollment side takes the panel's own code (before, a fixed
// 12 34 refused every command of a program logged in with the preset's).
TEST_F(PanelMessageLayer, TheEnrollmentSideTakesThePanelsOwnDownloadCode) {
    start(*PanelConfig::preset("harbour64"));
    ASSERT_TRUE(panel->isNewerPanel());
    EXPECT_EQ(panel->enrollment()->data().code1, 0x55);
    EXPECT_EQ(panel->enrollment()->data().code2, 0x55);
    panel->setDownloadCode("1289");
    EXPECT_EQ(panel->enrollment()->data().code1, 0x12);
    EXPECT_EQ(panel->enrollment()->data().code2, 0x89);
}

// The memory behind the newer sample's Enrolled and Sub Type columns says
// what the enrollment side lists: an upload shows the same devices as the
// panel's device queries.
TEST_F(PanelMessageLayer, TheMemoryMarksTheDevicesTheEnrollmentSideLists) {
    start(*PanelConfig::preset("harbour64"));
    struct Mark {
        const char* device;
        std::uint32_t enrolledAt;
        std::uint8_t mark;
        std::uint32_t subTypeAt;
        std::uint8_t subType;
    };
    const Mark marks[] = {
        {"zone 1, contact", 0x6005, 1, 0x6004, 41},
        {"zone 2, motion", 0x600F, 1, 0x600E, 1},
        {"zone 3, none", 0x6019, 0, 0x6018, 0},
        {"zone 6, pre-enrolled smoke", 0x6037, 2, 0x6036, 21},
        {"keyfob 3", 0x6402, 1, 0x6492, 1},
        {"siren 1, indoor", 0x6500, 1, 0x6504, 2},
        {"siren 2, none", 0x6501, 0, 0x6505, 0},
        {"keypad 1, LCD", 0x6520, 1, 0x6524, 5},
    };
    for (const Mark& m : marks) {
        EXPECT_EQ(panel->memory().read(m.enrolledAt, 1)[0], m.mark) << m.device;
        EXPECT_EQ(panel->memory().read(m.subTypeAt, 1)[0], m.subType) << m.device;
    }
    // The older sample keeps no such marks.
    start(*PanelConfig::preset("classic30"));
    EXPECT_EQ(panel->memory().read(0x6500, 1)[0], 0);
}

// The newer sample keeps its frame tag in its memory, where the program's
// upload reads it and tags the keypad's frames with it (the memory held 0
// there while the panel answered only 67, so a keypad opened after an upload
// got no answer). A write of the program there moves the panel to the new
// tag.
TEST_F(PanelMessageLayer, TheNewerPanelsFrameTagIsTheOneItsMemoryHolds) {
    constexpr std::uint32_t kTagAddress = 370;
    auto status_request = [](std::uint8_t tag) {
        Bytes data(10, 0);
        data.push_back(tag);
        return buildFrame(0xA2, data);
    };
    start(*PanelConfig::preset("harbour64"));
    EXPECT_EQ(panel->memory().read(kTagAddress, 1)[0], 67);
    logIn();
    program->send(status_request(67));
    ASSERT_FALSE(program->waitFor(0xA5).empty());

    Bytes write = {kTagAddress & 0xFF, kTagAddress >> 8, 0x44};
    write.resize(10, 0);
    program->send(buildFrame(op::ByteWrite, write));
    ASSERT_EQ(program->waitFor(op::Ack), buildFrame(op::Ack));
    program->frames.clear();
    program->send(status_request(67));
    program->settle(100);
    EXPECT_TRUE(program->withOpcode(0xA5).empty());
    program->send(status_request(0x44));
    const Bytes answer = program->waitFor(0xA5);
    ASSERT_EQ(answer.size(), 15u);
    EXPECT_EQ(answer[12], 0x44);
}

}  // namespace
