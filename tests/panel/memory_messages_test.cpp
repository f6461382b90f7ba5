// Memory messages: the frames they become, the message buffer, and what the
// session does with the memory data the panel sends back.

#include "model/tarv_app.h"
#include "panel/tarv_msg.h"
#include "registry/link_types.h"
#include "session_line.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

class MemoryMessages : public SessionLine {
protected:
    void SetUp() override { LogIn(); }
    void Generation(int generation) { site.test.context().app().panelProtocolVersion = generation; }
};

TEST_F(MemoryMessages, FrameLayouts) {
    for (std::uint32_t i = 0; i < 16; ++i) panel.Image().Write(0x300 + i, {static_cast<std::uint8_t>(0x80 + i)});
    struct Case {
        int generation;
        std::uint8_t opcode;
        std::uint32_t address;
        Bytes data;
        Bytes expected_without_seal;  // opcode to last payload byte
    };
    const std::vector<Case> cases = {
        // One byte, the rest of the 8 from the image.
        {2, 0x41, 0x300, {7}, {0x41, 0x00, 0x03, 7, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87}},
        {2, 0x3D, 0x300, {1, 2, 3}, {0x3D, 0x00, 0x03, 3, 1, 2, 3}},
        {3, 0x3B, 0x12345, {9, 8}, {0x3B, 0xFF, 0xFF, 6, 0x45, 0x23, 0x01, 0x00, 9, 8}},
        {3,
         0x3E,
         0x12345,
         {1, 0, 176, 0x45, 0x23, 0x01, 0x00, 0},
         {0x3E, 0xFF, 0xFF, 1, 0, 176, 0x45, 0x23, 0x01, 0x00, 0}},
        {2, 0x0F, 0x300, {1}, {0x0F}},
    };
    for (const Case& c : cases) {
        Generation(c.generation);
        sent.clear();
        panel.SetSessionWaitFlag(false);
        ASSERT_TRUE(panel.SendMemoryMessage(c.opcode, c.address, c.data));
        loop.runFor(1);
        ASSERT_EQ(sent.size(), 1u) << int(c.opcode);
        const Bytes& frame = sent[0];
        EXPECT_EQ(Bytes(frame.begin() + 1, frame.end() - 2), c.expected_without_seal) << int(c.opcode);
        EXPECT_EQ(frame.back(), 0x0A);
    }
}

TEST_F(MemoryMessages, TheMessageBuffer) {
    {
        CTarvMsg message;
        message.SetCommand(0x33);
        EXPECT_EQ(message.AddByte(0, 5, false), 1);
        EXPECT_TRUE(message.Send());  // address 0 is never written
        loop.runFor(1);
        EXPECT_TRUE(sent.empty());
    }
    Generation(3);
    CTarvMsg message;
    message.SetMaxLength(8);
    EXPECT_EQ(message.AddByte(0xFFFF, 1, true), 1);
    EXPECT_EQ(message.GetData().size(), 5u);  // the address follows the byte
    EXPECT_EQ(message.AddCountAndAddress(0x300, 2), 1);
    EXPECT_EQ(message.AddByte(0x300, 1, false), 1);
    EXPECT_EQ(message.AddByte(0x301, 1, false), 0);  // full
    CTarvMsg beyond;
    EXPECT_EQ(beyond.AddCountAndAddress(0x20000, 2), 3);
    EXPECT_EQ(beyond.GetAddress(), 0u);
    // Auto-send when full; a pending rest goes when the buffer goes.
    Generation(2);
    {
        CTarvMsg writes;
        writes.SetCommand(0x33);
        writes.SetMaxLength(2);
        writes.SetAutoSend(true);
        EXPECT_EQ(writes.AddByte(0x300, 1, false), 1);
        loop.post([this] { Answer(0x02); });
        EXPECT_EQ(writes.AddByte(0x301, 2, false), 2);
        EXPECT_EQ(writes.AddByte(0x302, 3, false), 1);
        loop.post([this] { Answer(0x02); });
    }
    ASSERT_EQ(Sent(0x42).size(), 1u);
    ASSERT_EQ(Sent(0x41).size(), 1u);
    EXPECT_EQ(Sent(0x41)[0][2], 0x02);
}

TEST_F(MemoryMessages, RepliesAreStoredOnceAndAcknowledged) {
    Bytes block = {0x00, 0x03, 1, 2, 3, 4, 5, 6, 7, 8};
    Answer(0x33, block);
    EXPECT_EQ(panel.Image().Byte(0x300), 1);
    EXPECT_EQ(Sent(0x02).size(), 1u);
    // A repeat (the panel missed the acknowledge) is answered, not stored.
    block[2] = 99;
    Answer(0x33, block);
    EXPECT_EQ(panel.Image().Byte(0x300), 1);
    EXPECT_EQ(Sent(0x02).size(), 2u);
    // An extended reply of 3 data bytes on a newer protocol.
    Generation(3);
    Answer(0x3F, {0xFF, 0xFF, 7, 0x00, 0x10, 0x01, 0x00, 0xA, 0xB, 0xC});
    EXPECT_EQ(panel.Image().Byte(0x11000), 0xA);
    EXPECT_EQ(panel.Image().Byte(0x11002), 0xC);
    EXPECT_EQ(panel.Image().Byte(0x11003), 0);
    // An extended reply whose length does not cover its address is dropped.
    Answer(0x3F, {0xFF, 0xFF, 2, 0x00, 0x20});
    EXPECT_EQ(Sent(0x02).size(), 3u);
}

TEST_F(MemoryMessages, ACancelledUploadAnswersTheNextBlockWithTheCancel) {
    panel.SetSessionFlags(CPanel::kLoggedIn | CPanel::kWholeUpload | CPanel::kWaitingReply);
    panel.Transfers().RequestAbortUpload();
    Answer(0x33, {0x00, 0x03, 1, 2, 3, 4, 5, 6, 7, 8});
    EXPECT_EQ(Sent(0x0C).size(), 1u);
    EXPECT_TRUE(Sent(0x02).empty());
    EXPECT_EQ(panel.GetSessionFlags(), CPanel::kLoggedIn);
    EXPECT_EQ(panel.Image().Byte(0x300), 0);
}

TEST_F(MemoryMessages, DuringADownloadOnAModemDataLineRepliesGetNoAnswer) {
    com.connectionState = kModemDataLine;
    panel.SetSessionFlags(CPanel::kLoggedIn | CPanel::kListDownload);
    Answer(0x33, {0x00, 0x03, 1, 2, 3, 4, 5, 6, 7, 8});
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(panel.Image().Byte(0x300), 0);
    com.connectionState = kSerialOpen;
}

TEST_F(MemoryMessages, AReadWaitsForEveryBlockAndTheLastOneEndsTheWait) {
    for (std::uint32_t i = 0; i < 16; ++i) panel.Image().Write(0x400 + i, {0xEE});
    loop.post([this] {
        Answer(0x33, {0x00, 0x04, 1, 1, 1, 1, 1, 1, 1, 1});
        EXPECT_TRUE(panel.GetSessionFlags() & CPanel::kWaitingReply);
        Answer(0x33, {0x08, 0x04, 2, 2, 2, 2, 2, 2, 2, 2});
    });
    EXPECT_TRUE(panel.ReadMemory(0x5A, 0x400, 2));
    const Bytes request = Sent(0x5A).at(0);
    EXPECT_EQ(request[4], 2);  // blocks
    EXPECT_EQ(panel.Image().Byte(0x40F), 2);
}

TEST_F(MemoryMessages, WhatCannotGoOutFailsAtOnceAndNothingRunsWithoutASession) {
    loop.runFor(1);
    sent.clear();
    // A write the frame builder refuses is no success.
    CTarvMsg big;
    big.SetCommand(0x3D);
    big.SetMaxLength(200);
    for (std::uint32_t i = 0; i < 177; ++i) big.AddByte(0x300 + i, 1, false);
    EXPECT_FALSE(big.Send());
    // Reads whose address the request cannot carry: the 8-byte request has
    // 16 bits of it, and nothing lies beyond the protocol's limit.
    Generation(3);
    EXPECT_FALSE(panel.ReadMemory(0xFFF8, 16));
    panel.SetBlockSize(176);
    EXPECT_FALSE(panel.ReadMemory(0x20000, 16));
    panel.SetBlockSize(8);
    Generation(2);
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(panel.GetSessionFlags(), CPanel::kLoggedIn);
    const std::int64_t before = loop.now();
    EXPECT_EQ(panel.PumpMessagesFor(0), 0);
    EXPECT_EQ(loop.now(), before);

    // Without the logged-in bit no transfer starts.
    panel.SetSessionFlags(0);
    panel.SetUploaded(true);
    EXPECT_FALSE(panel.DownloadAddressLists({0x300}, {}, {}, "x"));
    EXPECT_FALSE(panel.UploadDiagnosticTables({0x300}, "x"));
    panel.FullDownload();
    loop.runFor(1);
    EXPECT_EQ(panel.GetSessionFlags(), 0u);
    EXPECT_TRUE(sent.empty());
}

}  // namespace
