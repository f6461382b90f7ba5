/*
 * Moves memory between program and panel in every direction the protocol offers: block and
 * variable reads, whole uploads, and writes of each form. The usual path is to fill the panel's
 * memory with a pattern, log in, send a request and rebuild the bytes from the data frames, then
 * compare them with the panel's memory. The panel sends one data frame per acknowledge, so tests
 * of long transfers turn on autoAck, while tests of the pacing itself acknowledge by hand. The
 * last test repeats an upload on a line with a real baud rate to measure its time.
 */
#include <gtest/gtest.h>

#include <map>

#include "panel_fixture.h"

using namespace panelsim;
using platform::Bytes;

using PanelTransfer = PanelFixture;

namespace {

// Rebuilds memory from the data frames received: 0x33 blocks and 0x3F
// frames in both address forms. A repeated frame just writes the same bytes.
std::map<std::uint32_t, std::uint8_t> collect(const std::vector<Bytes>& frames) {
    // Keyed by address, so its size is the number of different addresses received; comparing that
    // with the requested count shows gaps that repeated frames would hide in a plain byte total.
    std::map<std::uint32_t, std::uint8_t> bytes;
    for (const Bytes& f : frames) {
        if (f[1] == op::BlockData) {
            const std::uint32_t a = readLe16(f, 2);
            for (std::uint32_t i = 0; i < 8; ++i) bytes[a + i] = f[4 + i];
        } else if (f[1] == op::VariableData) {
            // An address field of 0xFFFF marks the extended form: the real 32-bit address follows
            // the length byte, and the length counts those 4 bytes too. A length of 176 then means
            // 172 data bytes starting at index 9, against 176 starting at index 5 in the short
            // form.
            const bool extended = readLe16(f, 2) == 0xFFFF;
            const std::uint32_t a = extended ? readLe32(f, 5) : readLe16(f, 2);
            const std::uint32_t n = extended ? f[4] - 4u : f[4];
            const std::size_t from = extended ? 9 : 5;
            // The 7 are the two leading bytes, the address field, the length byte and the two
            // trailing bytes; a length of 176 gives a frame of 183.
            EXPECT_EQ(f.size(), f[4] + 7u);
            for (std::uint32_t i = 0; i < n; ++i) bytes[a + i] = f[from + i];
        }
    }
    return bytes;
}

// Uses poke, which leaves no entry in writes(). A range that covers 526 also overwrites the
// download code, which must then be set again before a login.
void fillPattern(SimulatedPanel& panel, std::uint32_t from, std::uint32_t count) {
    Bytes pattern(count);
    // The first term repeats every 256 bytes; adding the high part of the address makes
    // neighbouring pages differ, so a block from the wrong page is noticed. Address 0x1000 gets
    // 0x10 and 0x1100 gets 0x11.
    for (std::uint32_t i = 0; i < count; ++i)
        pattern[i] = static_cast<std::uint8_t>((from + i) * 7 + ((from + i) >> 8));
    ASSERT_TRUE(panel.memory().poke(from, pattern));
}

// With variableBlocks set this panel identifies itself with the other opcode, which logIn() looks
// up in the configuration.
PanelConfig newerPanel() {
    PanelConfig config;
    config.identity.type = 7;
    config.identity.subtype = 3;
    config.protocolGeneration = 3;
    config.variableBlocks = true;
    return config;
}

}  // namespace

TEST_F(PanelTransfer, ABlockReadSendsOneBlockPerAcknowledge) {
    start();
    fillPattern(*panel, 0x300, 16);
    logIn();
    // Address 0x0300 and a count of 2, both low byte first. The count is in blocks of 8 bytes, so
    // the second one starts at 0x308.
    program->sendLong(op::BlockRead, {0x00, 0x03, 0x02, 0x00});
    const Bytes first = program->waitFor(op::BlockData);
    ASSERT_EQ(first.size(), 14u);
    Bytes expected{0x00, 0x03};
    const Bytes data = panel->memory().read(0x300, 8);
    expected.insert(expected.end(), data.begin(), data.end());
    EXPECT_EQ(payloadOf(first), expected);
    loop.runFor(500);
    EXPECT_EQ(program->frames.size(), 1u) << "the next block waits for the acknowledge";
    program->ack();
    const Bytes second = program->waitFor(op::BlockData, 5000, 1);
    EXPECT_EQ(readLe16(second, 2), 0x308u);
    program->ack();
    program->settle();
    // Once the last block is acknowledged nothing more comes: unlike a whole upload, a block read
    // has no end frame.
    EXPECT_EQ(program->frames.size(), 2u);
}

TEST_F(PanelTransfer, VariableReadsComeInFramesOfTheBlockSize) {
    start();
    fillPattern(*panel, 0x1000, 400);
    logIn();
    program->autoAck = true;
    // 0x90, 0x01 is 0x0190, or 400, and the fifth byte is the block size. 400 splits into 176 +
    // 176 + 48, so the last frame starts 352 bytes in.
    program->sendLong(op::VariableRead, {0x00, 0x10, 0x90, 0x01, 176});  // 400 bytes from 0x1000
    program->settle();
    const auto frames = program->withOpcode(op::VariableData);
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0][4], 176);
    EXPECT_EQ(frames[1][4], 176);
    EXPECT_EQ(frames[2][4], 48);
    EXPECT_EQ(readLe16(frames[2], 2), 0x1000u + 352);
    const auto bytes = collect(frames);
    ASSERT_EQ(bytes.size(), 400u);
    const Bytes memory = panel->memory().read(0x1000, 400);
    for (std::uint32_t i = 0; i < 400; ++i) ASSERT_EQ(bytes.at(0x1000 + i), memory[i]) << i;
}

TEST_F(PanelTransfer, ExtendedReadsCarryA32BitAddress) {
    start(newerPanel());
    fillPattern(*panel, 0x11F00, 200);
    logIn();
    program->autoAck = true;
    // After the 0xFFFF marker come the count of 200, the block size of 176 and the address
    // 0x00011F00, low byte first.
    program->sendLong(op::VariableRead, {0xFF, 0xFF, 200, 0x00, 176, 0x00, 0x1F, 0x01, 0x00, 0});
    program->settle();
    const auto frames = program->withOpcode(op::VariableData);
    ASSERT_EQ(frames.size(), 2u);
    // The block size includes the 4 address bytes, which leaves room for 172 data bytes; 200
    // therefore splits into 172 + 28.
    EXPECT_EQ(frames[0][4], 172 + 4);
    EXPECT_EQ(readLe32(frames[0], 5), 0x11F00u);
    EXPECT_EQ(frames[1][4], 28 + 4);
    const auto bytes = collect(frames);
    const Bytes memory = panel->memory().read(0x11F00, 200);
    ASSERT_EQ(bytes.size(), 200u);
    for (std::uint32_t i = 0; i < 200; ++i) ASSERT_EQ(bytes.at(0x11F00 + i), memory[i]) << i;
}

TEST_F(PanelTransfer, ReadsOfNothingAreRefused) {
    start();
    logIn();
    program->sendLong(op::BlockRead, {0x00, 0x03, 0x00, 0x00});          // no blocks
    program->sendLong(op::VariableRead, {0x00, 0x10, 0x00, 0x00, 176});  // no bytes
    program->sendLong(op::BlockRead, {0xFF, 0xFF, 0x01, 0x00});          // beyond the memory
    program->settle();
    ASSERT_EQ(program->frames.size(), 3u);
    // Within a session a bad read is refused with a frame, whereas without a login it is dropped
    // in silence.
    for (const Bytes& f : program->frames) EXPECT_EQ(f, buildFrame(op::Nak));
}

TEST_F(PanelTransfer, AWholeUploadStreamsTheMemoryAndEnds) {
    struct Case {
        PanelConfig config;
        Bytes request;
        std::uint32_t bytes;
    };
    PanelConfig older;
    older.uploadBytes8 = 2744;
    PanelConfig newer = newerPanel();
    newer.uploadBytesVariable = 0x12000;
    // The older panel has a request of its own for a whole upload; the newer one takes a variable
    // read with address 0 and count 0. The newer size of 0x12000 passes 0x10000, so part of that
    // stream cannot do without extended addresses.
    const std::vector<Case> cases = {
        {older, buildFrame(op::FullUpload), 2744},
        {newer, buildFrame(op::VariableRead, Bytes{0, 0, 0, 0, 176, 0, 0, 0, 0, 0}), 0x12000},
    };
    for (const Case& c : cases) {
        start(c.config);
        fillPattern(*panel, 0, c.bytes);
        panel->setDownloadCode("5555");  // the pattern covered it
        logIn();
        program->autoAck = true;
        program->send(c.request);
        program->settle();
        ASSERT_FALSE(program->frames.empty());
        EXPECT_EQ(program->frames.back(), buildFrame(op::UploadEnd));
        const auto bytes = collect(program->frames);
        ASSERT_EQ(bytes.size(), c.bytes);
        // Read back from the panel instead of computed from the pattern, because setting the code
        // changed the bytes at 526.
        const Bytes memory = panel->memory().read(0, c.bytes);
        for (std::uint32_t i = 0; i < c.bytes; ++i) ASSERT_EQ(bytes.at(i), memory[i]) << i;
        EXPECT_EQ(panel->counters().resends, 0u);
    }
}

TEST_F(PanelTransfer, CancelStopsAStream) {
    start();
    logIn();
    program->send(op::FullUpload);
    ASSERT_FALSE(program->waitFor(op::BlockData).empty());
    // Sent in place of the acknowledge the first block waits for. The panel answers with an
    // acknowledge of its own, sends no second block and leaves out the end frame.
    program->send(op::CancelUpload);
    program->settle();
    EXPECT_EQ(program->withOpcode(op::BlockData).size(), 1u);
    EXPECT_EQ(program->withOpcode(op::Ack).size(), 1u);
    EXPECT_TRUE(program->withOpcode(op::UploadEnd).empty());
}

TEST_F(PanelTransfer, WritesOfEveryFormLandInMemoryAndAreAcknowledged) {
    struct Case {
        Bytes frame;
        std::uint32_t address;
        Bytes expected;  // memory from address afterwards
    };
    const Bytes eight = {1, 2, 3, 4, 5, 6, 7, 8};
    // Builds address, data and filler to the fixed 10 bytes of a long frame; three data bytes
    // leave five bytes of 0xEE behind them.
    auto withAddress = [](std::uint32_t a, Bytes data) {
        Bytes p{static_cast<std::uint8_t>(a), static_cast<std::uint8_t>(a >> 8)};
        p.insert(p.end(), data.begin(), data.end());
        p.resize(10, 0xEE);  // filler that must not be written
        return p;
    };
    // Several expected values carry a 0 after the data to show that the byte behind the write, and
    // with it the filler, stayed untouched. In the 0xFFFF form the length 6 is 4 address bytes and
    // 2 data bytes. The masked write takes value 0x02 and mask 0x03 onto 0xF0: the upper six bits
    // stay and the lower two become 10, giving 0xF2. It must remain last, as its mask is checked
    // after the loop.
    const std::vector<Case> cases = {
        {buildFrame(op::BlockData, withAddress(0x200, eight)), 0x200, eight},
        {buildFrame(0x43, withAddress(0x210, {9, 8, 7})), 0x210, {9, 8, 7, 0}},
        {buildFrame(op::ByteWrite, withAddress(0x220, {0x5A})), 0x220, {0x5A, 0}},
        {buildFrame(op::BlockWrite, withAddress(0x228, eight)), 0x228, eight},
        {buildFrame(op::VariableWrite, Bytes{0x30, 0x02, 3, 0xA, 0xB, 0xC}), 0x230, {0xA, 0xB, 0xC, 0}},
        {buildFrame(op::ExtendedWrite, withAddress(0x240, eight)), 0x240, eight},
        {buildFrame(op::ExtendedWrite, Bytes{0xFF, 0xFF, 6, 0x00, 0x00, 0x01, 0x00, 0xAB, 0xCD}),
         0x10000,
         {0xAB, 0xCD, 0}},
        {buildFrame(op::MaskedWrite, withAddress(0x250, {0x02, 0x03})), 0x250, {0xF2}},
    };
    start(newerPanel());
    panel->memory().poke(0x250, Bytes{0xF0});
    logIn();
    for (const Case& c : cases) {
        program->frames.clear();
        program->send(c.frame);
        program->settle(100);
        ASSERT_EQ(program->frames.size(), 1u);
        EXPECT_EQ(program->frames[0], buildFrame(op::Ack));
        EXPECT_EQ(panel->memory().read(c.address, static_cast<std::uint32_t>(c.expected.size())), c.expected)
            << std::hex << c.address;
        EXPECT_EQ(panel->memory().writes().back().address, c.address);
    }
    // One entry for each frame; the poke before the login is not among them.
    EXPECT_EQ(panel->memory().writes().size(), cases.size());
    EXPECT_EQ(panel->memory().writes().back().mask, 0x03);

    // A write past the end of the memory is refused and changes nothing.
    program->frames.clear();
    // Two bytes aimed at the last address: the first would still fit and the second would not. The
    // unchanged list of writes shows that the part that fits is not written either.
    const std::uint32_t end = panel->memory().size();
    program->send(op::ExtendedWrite,
                  Bytes{0xFF, 0xFF, 6, static_cast<std::uint8_t>(end - 1), static_cast<std::uint8_t>((end - 1) >> 8),
                        static_cast<std::uint8_t>((end - 1) >> 16), 0, 1, 2});
    program->settle(100);
    ASSERT_EQ(program->frames.size(), 1u);
    EXPECT_EQ(program->frames[0], buildFrame(op::Nak));
    EXPECT_EQ(panel->memory().writes().size(), cases.size());
}

TEST_F(PanelTransfer, TheClockAndTheEventLogAreReadLikeAnyMemory) {
    PanelConfig config;
    config.clockStart = CivilTime{2025, 12, 24, 9, 15, 30};
    start(config);
    logIn();
    // 9:15:30 plus 90 seconds is 9:17:00, which the block shows as second, minute, hour, day,
    // month and year from 248 on. The time stays well below the idle limit of the session.
    loop.advance(90'000);
    program->autoAck = true;
    program->sendLong(op::BlockRead, {248, 0, 1, 0});
    Bytes block = program->waitFor(op::BlockData);
    EXPECT_EQ(Bytes(block.begin() + 4, block.begin() + 12), (Bytes{0, 17, 9, 24, 12, 25, 0x03, 0}));

    // The program sets the clock as it does: six bytes from 248 with 0x46.
    program->frames.clear();
    // Sets 14:30:00 on 3 March 2026; the event two seconds later therefore still carries minute
    // 30.
    program->sendLong(0x46, {248, 0, 0, 30, 14, 3, 3, 26});
    ASSERT_FALSE(program->waitFor(op::Ack).empty());
    loop.advance(2'000);
    ASSERT_TRUE(panel->logEvent(12, 'k'));
    program->frames.clear();
    // Two blocks cover 0x4D8 to 0x4E7: the ring position is the last byte of the first block, and
    // the record fills the second.
    program->sendLong(op::BlockRead, {0xD8, 0x04, 2, 0});  // 0x4D8: ring position and first record
    program->settle();
    const auto bytes = collect(program->frames);
    EXPECT_EQ(bytes.at(0x4DF), 1);
    EXPECT_EQ(bytes.at(0x4E0 + 1), 30);  // minute
    EXPECT_EQ(bytes.at(0x4E0 + 2), 14);  // hour
    EXPECT_EQ(bytes.at(0x4E0 + 3), 3);   // day
    EXPECT_EQ(bytes.at(0x4E0 + 6), 12);  // source
    EXPECT_EQ(bytes.at(0x4E0 + 7), 'k');
}

// On a line paced at 9600 baud and cut into small chunks the panel adds no
// time of its own: a whole upload takes what its bytes need on the wire.
TEST(PanelOnAPacedLine, AWholeUploadTakesItsWireTime) {
    // Built by hand because the fixture's pipe has neither a baud rate nor a chunk size.
    platform::VirtualLoop loop;
    platform::MemoryPipe pipe(loop, 9600, 5);
    PanelConfig config;
    config.uploadBytes8 = 2744;
    SimulatedPanel panel(loop, config);
    panel.attach(pipe.b());
    ProgramSide program(loop, pipe.a());
    program.autoAck = true;
    program.login(0x55, 0x55);
    ASSERT_FALSE(program.waitFor(op::Identification).empty());
    // Lets the acknowledge of the login cross the line before the byte count is taken, so that it
    // is not counted as part of the upload.
    loop.runFor(100);
    const std::uint64_t before = pipe.bytesCarried();
    const std::int64_t start = loop.now();
    program.send(op::FullUpload);
    // The transfer needs about 6.4 seconds, more than the default timeout of waitFor.
    ASSERT_FALSE(program.waitFor(op::UploadEnd, 60'000).empty());
    loop.runFor(20);  // the last acknowledge
    const std::int64_t elapsed_ms = loop.now() - 20 - start;
    const std::uint64_t bytes = pipe.bytesCarried() - before;
    // The request has 4 bytes; 2744 bytes make 343 blocks, each a frame of 14 answered by an
    // acknowledge of 4; the end frame and its acknowledge add 4 each. That makes 6186 bytes.
    EXPECT_EQ(bytes, 4u + 343u * (14 + 4) + 4 + 4);
    // A byte takes 10 bits on the wire with its start and stop bit, so 6186 bytes need 6443.75 ms.
    // The final acknowledge is in this sum but not in the elapsed time, which leaves about 4 ms of
    // room.
    const double wire_ms = static_cast<double>(bytes) * 10 * 1000 / 9600;
    EXPECT_LE(elapsed_ms, wire_ms);
    EXPECT_EQ(collect(program.frames).size(), 2744u);
    EXPECT_EQ(panel.counters().resends, 0u);
}
