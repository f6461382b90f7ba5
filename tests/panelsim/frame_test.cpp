/*
 * Pins down the wire format in three layers: building and checking one frame, cutting frames out
 * of a byte stream, and decoding a frame into a request. A frame is 0D, opcode, payload, checksum,
 * 0A. The assembler finds where a frame ends and drops those with a bad checksum; decodeRequest
 * then gives the fields their meaning. Extended addressing changes how the same bytes are read, so
 * frameLength and decodeRequest are both told whether it is on.
 */
#include <gtest/gtest.h>

#include "panelsim/frame.h"
#include "panelsim/frame_assembler.h"
#include "panelsim/pc_request.h"

using namespace panelsim;
using platform::Bytes;

// The sum starts at the opcode, a carry out of the byte is added back in, and the result is
// inverted. For the A8 frame: A8 + 01 + 64 = 10D, folded to 0E; + 43 = 51; inverted AE. Adding FF
// folds back to the same value, so the FF and the zero payload of opcode 24 share the checksum DB.
TEST(PanelFrame, ChecksumIsTheComplementedSumWithEndAroundCarry) {
    const std::vector<Bytes> good = {
        {0x0D, 0x02, 0xFD, 0x0A},
        {0x0D, 0x0F, 0xF0, 0x0A},
        {0x0D, 0x09, 0xF6, 0x0A},
        {0x0D, 0xA8, 0x00, 0x00, 0x01, 0x64, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x43, 0xAE, 0x0A},
        // all-0xFF payload: every addition carries around
        {0x0D, 0x24, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xDB, 0x0A},
        {0x0D, 0x24, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xDB, 0x0A},
    };
    for (const Bytes& frame : good) {
        EXPECT_TRUE(hasValidChecksum(frame)) << int(frame[1]);
        EXPECT_EQ(buildFrame(frame[1], Bytes(frame.begin() + 2, frame.end() - 2)), frame);
    }
    // Too short to hold an opcode and a checksum: the result is 0, not FF, the inverse of an empty
    // sum.
    EXPECT_EQ(frameChecksum(Bytes{0x0D, 0x0A}), 0);
    EXPECT_FALSE(hasValidChecksum(Bytes{0x0D, 0x02, 0xFC, 0x0A}));
}

TEST(PanelFrameAssembler, CutsFramesAcrossChunksAndResynchronisesByteByByte) {
    FrameAssembler assembler;
    const Bytes ack = buildFrame(op::Ack);
    EXPECT_TRUE(assembler.push(Bytes{0x0D, 0x02}).empty());
    auto frames = assembler.push(Bytes{0xFD, 0x0A});
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0], ack);

    // Leading noise, a frame with a bad checksum, then two good frames in one chunk.
    Bytes stream = {0x55, 0x0A, 0x0D, 0x02, 0xFC, 0x0A};
    const Bytes read = buildFrame(op::BlockRead, Bytes{0x00, 0x03, 0x02, 0x00, 0, 0, 0, 0, 0, 0});
    stream.insert(stream.end(), read.begin(), read.end());
    stream.insert(stream.end(), ack.begin(), ack.end());
    // The bad frame is dropped one byte at a time, not as a block of four, so a frame starting
    // inside it would still be found. Two noise bytes and these four make the 6 discarded.
    frames = assembler.push(stream);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0], read);
    EXPECT_EQ(frames[1], ack);
    EXPECT_EQ(assembler.discardedBytes(), 6u);
    EXPECT_EQ(assembler.pendingBytes(), 0u);
}

// frameLength gives -1 when more bytes are needed, 0 when no frame can start here, otherwise the
// full length. A counted frame is its count plus 7: start, opcode, two address bytes, count,
// checksum and 0A, so a count of 3 gives 10. A count of 177 is refused. The checksum is not looked
// at: some accepted rows carry a wrong 0 there.
TEST(PanelFrameAssembler, LengthFollowsTheOpcodeAndTheCountByte) {
    struct Case {
        Bytes bytes;
        bool extended;
        int length;
    };
    const std::vector<Case> cases = {
        {{0x0D}, false, -1},
        {{0x0C, 0x02, 0xFD, 0x0A}, false, 0},
        {{0x0D, 0x02, 0xFD, 0x0A}, false, 4},
        // the message layer's short frames carry a tag before the checksum
        {{0x0D, 0x02, 0xFD, 0x0B}, false, -1},
        {{0x0D, 0x02, 0xFD, 0x0B, 0x00}, false, 0},
        {{0x0D, 0x02, 0x43, 0xBA, 0x0A}, false, 5},
        {{0x0D, 0x12, 0xFD, 0x0B}, false, 0},
        {{0x0D, 0x24, 0, 0}, false, -1},
        {{0x0D, 0x3D, 0, 1}, false, -1},
        {{0x0D, 0x3D, 0, 1, 3, 1, 2, 3, 0, 0x0A}, false, 10},
        {{0x0D, 0x3D, 0, 1, 177}, false, 0},
        // an extended write is counted only with extended addressing
        {{0x0D, 0x3B, 0xFF, 0xFF, 5, 0, 0, 1, 0, 9, 0, 0x0A}, true, 12},
        {{0x0D, 0x3B, 0xFF, 0xFF, 5, 0, 0, 1, 0, 9, 0, 0x0A}, false, -1},
        {{0x0D, 0xA8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x0A}, false, 15},
        {{0x0D, 0xB1, 0, 0x0A}, false, 0},
        {{0x0D, 0x00, 0xFF, 0x0A}, false, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FrameAssembler::frameLength(c.bytes, c.extended), c.length) << testing::PrintToString(c.bytes);
}

TEST(PcRequest, DecodesEveryRequestWithoutReadingPastTheFrame) {
    auto frame = [](std::uint8_t opcode, Bytes payload) { return buildFrame(opcode, payload); };
    auto ten = [](Bytes b) {
        b.resize(10, 0xEE);  // filler the panel must ignore
        return b;
    };
    PcRequest r = decodeRequest(frame(op::Login, ten({0, 0, 0x55, 0x55})), false);
    EXPECT_EQ(r.kind, RequestKind::Login);
    EXPECT_EQ(r.data, (Bytes{0x55, 0x55}));

    r = decodeRequest(frame(op::BlockRead, ten({0x00, 0x03, 0x02, 0x00})), false);
    EXPECT_EQ(r.kind, RequestKind::BlockRead);
    EXPECT_EQ(r.address, 0x300u);
    EXPECT_EQ(r.count, 2u);

    // Address 0 with count 0 asks for the whole memory, not for nothing.
    r = decodeRequest(frame(op::VariableRead, ten({0, 0, 0, 0, 176})), false);
    EXPECT_EQ(r.kind, RequestKind::WholeUpload);
    EXPECT_EQ(r.blockSize, 176);

    // FF FF marks the extended form. The count keeps its place, and the real address follows the
    // block size, low byte first: 00 1F 01 00 is 11F00.
    r = decodeRequest(frame(op::VariableRead, ten({0xFF, 0xFF, 0x10, 0x00, 176, 0x00, 0x1F, 0x01, 0x00, 0})), true);
    EXPECT_EQ(r.kind, RequestKind::VariableRead);
    EXPECT_TRUE(r.extended);
    EXPECT_EQ(r.address, 0x11F00u);
    EXPECT_EQ(r.count, 16u);
    // Without extended addressing FF FF is an ordinary address.
    r = decodeRequest(frame(op::VariableRead, ten({0xFF, 0xFF, 0x10, 0x00, 176})), false);
    EXPECT_FALSE(r.extended);
    EXPECT_EQ(r.address, 0xFFFFu);

    // The payload holds no count, so the number of data bytes, three, has to come from the opcode.
    // The filler behind them stays out.
    r = decodeRequest(frame(0x43, ten({0x10, 0x02, 1, 2, 3})), false);
    EXPECT_EQ(r.kind, RequestKind::Write);
    EXPECT_EQ(r.address, 0x210u);
    EXPECT_EQ(r.data, (Bytes{1, 2, 3}));

    r = decodeRequest(frame(op::MaskedWrite, ten({0x40, 0x06, 0x02, 0x03})), false);
    EXPECT_EQ(r.kind, RequestKind::MaskedWrite);
    EXPECT_EQ(r.data, Bytes{0x02});
    EXPECT_EQ(r.mask, 0x03);

    r = decodeRequest(frame(op::VariableWrite, {0x00, 0x10, 3, 7, 8, 9}), false);
    EXPECT_EQ(r.kind, RequestKind::Write);
    EXPECT_EQ(r.address, 0x1000u);
    EXPECT_EQ(r.data, (Bytes{7, 8, 9}));

    // The count of 6 includes the four address bytes, which leaves two bytes of data.
    r = decodeRequest(frame(op::ExtendedWrite, {0xFF, 0xFF, 6, 0x00, 0x00, 0x01, 0x00, 0xAB, 0xCD}), true);
    EXPECT_EQ(r.kind, RequestKind::Write);
    EXPECT_EQ(r.address, 0x10000u);
    EXPECT_EQ(r.data, (Bytes{0xAB, 0xCD}));

    // A counted write whose count byte disagrees with its length is nothing.
    r = decodeRequest(frame(op::VariableWrite, {0x00, 0x10, 9, 7, 8, 9}), false);
    EXPECT_EQ(r.kind, RequestKind::Unknown);
    // A long request too short to carry its fields is nothing.
    r = decodeRequest(frame(op::BlockRead, {0x00, 0x03}), false);
    EXPECT_EQ(r.kind, RequestKind::Unknown);
    EXPECT_EQ(decodeRequest(Bytes{0x0D, 0x0A}, false).kind, RequestKind::Unknown);
    EXPECT_EQ(decodeRequest(frame(op::ExitProgramming, {}), false).kind, RequestKind::ExitProgramming);
    EXPECT_EQ(decodeRequest(frame(0xA5, ten({})), false).kind, RequestKind::MessageLayer);
}
