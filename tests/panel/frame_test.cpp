// Panel frames: the checksum, the lengths the assembler cuts, the
// acceptance check, and the transmit gate.

#include "panel/panel_lookups.h"
#include "registry/link_types.h"
#include "session_line.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The checksum is 0xFF minus the byte sum between the opening 0x0D and the checksum, with carries
// folded back in. For the long frame 0xA8 + 0x01 + 0x64 + 0x43 = 0x150, folded to 0x51, which
// gives 0xAE.
TEST(FrameChecksum, MatchesTheKnownFrames) {
    const std::vector<Bytes> frames = {
        {0x0D, 0x02, 0xFD, 0x0A},
        {0x0D, 0x0F, 0xF0, 0x0A},
        {0x0D, 0x09, 0xF6, 0x0A},
        {0x0D, 0xA8, 0x00, 0x00, 0x01, 0x64, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x43, 0xAE, 0x0A},
    };
    for (const Bytes& frame : frames) EXPECT_EQ(FrameChecksum(frame), frame[frame.size() - 2]);
    EXPECT_EQ(FrameChecksum(nullptr, 10), 0);
    // Null data, or a length too short to hold any content, answers 0.
    EXPECT_EQ(FrameChecksum(frames[0].data(), 2), 0);
    // The end-around carry: 0xFF + 0x02 folds to 0x02.
    EXPECT_EQ(FrameChecksum(Bytes{0x0D, 0xFF, 0x02, 0x00, 0x0A}), 0xFF - 0x02);
}

// For short opcodes the length decides: 0x02 is kind 0x10 at 4 bytes, 0x1000 at 5 and no kind (0)
// at 6.
TEST(FrameKinds, ByOpcodeAndLength) {
    struct Case {
        int opcode, length, kind;
    };
    for (const Case& c :
         {Case{0x02, 4, 0x10}, Case{0x02, 5, 0x1000}, Case{0x02, 6, 0}, Case{0x22, 14, 0x20}, Case{0x9F, 14, 0x20},
          Case{0xA5, 15, 0x2000}, Case{0xB0, 20, 0x4000}, Case{0x00, 4, 0}, Case{0xB1, 14, 0}})
        EXPECT_EQ(FrameKindOf(c.opcode, c.length), c.kind) << c.opcode << "/" << c.length;
}

class FrameLine : public SessionLine {};

// A positive answer is the length of a whole frame, 0 says no frame starts here, and -1 asks for
// more bytes.
TEST_F(FrameLine, FrameLengthsOfTheAssembler) {
    struct Case {
        Bytes bytes;
        int length;
    };
    // Ten payload bytes, the opcode, the opening 0x0D, the checksum and the closing 0x0A make 14.
    Bytes long_frame = BuildFrame(0x33, Bytes(10, 1));
    Bytes variable = BuildFrame(0x3F, {0, 3, 176});
    // The length byte promises 176 data bytes, put in before the checksum: 7 + 176 = 183. Zeros
    // add nothing to the sum, so the checksum still fits.
    variable.insert(variable.end() - 2, 176, 0);
    // One above the largest length, 176, so it is refused as soon as the length byte is there,
    // without waiting for data.
    Bytes too_long = {0x0D, 0x3F, 0, 0, 177};
    const std::vector<Case> cases = {
        {{0x0D, 0x02, 0xFD}, -1},
        {{0x0A, 0x02, 0xFD, 0x0A}, 0},
        {{0x0D, 0x02, 0xFD, 0x0B}, 0},
        {{0x0D, 0x02, 0xFD, 0x0A}, 4},
        {{0x0D, 0x9F, 0, 0}, 0},
        {long_frame, 14},
        {Bytes(long_frame.begin(), long_frame.end() - 1), -1},
        {{0x0D, 0x3F, 0, 0}, -1},
        {too_long, 0},
        {variable, 183},
    };
    for (const Case& c : cases) EXPECT_EQ(panel.GetFrameLength(c.bytes.data(), c.bytes.size()), c.length);
}

TEST_F(FrameLine, TheAssemblerCutsFramesAsTheyArriveAndResynchronisesByteByByte) {
    LogIn();
    // Counts received frames by their log lines; the login has logged some already, hence the
    // comparison with a starting count.
    auto received = [&] {
        int n = 0;
        for (const std::string& line : com.MessagesLog().GetLines()) n += line.find("(Panel->PC)") != std::string::npos;
        return n;
    };
    const int before = received();
    // Half a frame has to stay in the buffer until the rest arrives.
    Answer({0x0D, 0x02});
    EXPECT_EQ(received(), before);
    Answer({0xFD, 0x0A});
    EXPECT_EQ(received(), before + 1);
    // Leading noise, then a frame; a 0x3F whose length byte is too large is
    // no frame, but a frame inside it is found.
    Answer({0x55, 0x0A, 0x0D, 0x0D, 0x02, 0xFD, 0x0A});
    // The stray 0x0D in front of the real start costs one byte, not the frame behind it.
    EXPECT_EQ(received(), before + 2);
    Answer({0x0D, 0x3F, 0x00, 0x00, 0xB1, 0x0D, 0x02, 0xFD, 0x0A});
    EXPECT_EQ(received(), before + 3);
    // A bad checksum drops the frame.
    Answer({0x0D, 0x02, 0xFC, 0x0A});
    EXPECT_EQ(received(), before + 3);
}

TEST_F(FrameLine, AfterTheGatewayStartOnlyTheFiveByteAcknowledgeLogsIn) {
    panel.SetDownloadCode("1234");
    panel.SendStartFrame();
    loop.runFor(1);
    ASSERT_EQ(Sent(0xA8).size(), 1u);
    EXPECT_EQ(Sent(0xA8)[0][12], 67);  // the default frame tag
    // The four-byte acknowledge is not the one awaited; the five-byte form below starts the login.
    Answer({0x0D, 0x02, 0xFD, 0x0A});
    EXPECT_TRUE(Sent(0x24).empty());
    Answer(0x02, {0x00});
    ASSERT_EQ(Sent(0x24).size(), 1u);
    // The code's four characters travel as two hex bytes, 0x12 and 0x34.
    EXPECT_EQ(Sent(0x24)[0][4], 0x12);
    EXPECT_EQ(Sent(0x24)[0][5], 0x34);
    EXPECT_EQ(panel.GetSessionFlags(), CPanel::kLoginPending | CPanel::kWaitingReply);
}

TEST_F(FrameLine, TheGateSendsNothingWithoutASessionAndKeepsNoAcknowledge) {
    EXPECT_FALSE(panel.TransmitFrame(BuildFrame(0x41, Bytes(10, 0))));
    loop.runFor(1);
    EXPECT_TRUE(sent.empty());
    LogIn();
    ASSERT_TRUE(panel.SendMemoryMessage(0x41, 0x300, {7}));
    EXPECT_EQ(panel.GetSessionFlags(), CPanel::kLoggedIn | CPanel::kWaitingReply);
    panel.GiveUpResends();
    // Resends are given up and the wait bit cleared first, so the checks below show that
    // acknowledges change neither.
    panel.SetSessionWaitFlag(false);
    EXPECT_TRUE(panel.TransmitFrame(BuildFrame(0x02)));
    EXPECT_TRUE(panel.TransmitFrame(BuildFrame(0x04)));
    EXPECT_EQ(panel.GetSessionFlags(), CPanel::kLoggedIn);
    EXPECT_EQ(panel.GetRetryCount(), CPanel::kResendsGiveUp);
    loop.runFor(1);
    // The memory message and the two acknowledges; the frame refused before the login was not
    // queued for later.
    EXPECT_EQ(sent.size(), 3u);
}

TEST_F(FrameLine, ALoginNeedsFourCharacters) {
    panel.SetDownloadCode("12a");
    panel.Login();
    loop.runFor(1);
    EXPECT_TRUE(sent.empty());
    panel.SetDownloadCode("a1b2");
    panel.Login();
    loop.runFor(1);
    ASSERT_EQ(Sent(0x24).size(), 1u);
    EXPECT_EQ(Sent(0x24)[0][4], 0xA1);
    EXPECT_EQ(Sent(0x24)[0][5], 0xB2);
}

}  // namespace
