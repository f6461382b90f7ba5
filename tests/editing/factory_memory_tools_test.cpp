// The whole-memory commands of the factory tools against a simulated panel:
// block writes, HEX downloads (a faulty file writes nothing), the memory
// reset's blocks, Cancel, refusals and time-outs, and the whole-memory
// upload that saves only what was read.

#include <fstream>
#include <sstream>

#include "editing/hex_file_reader.h"
#include "editing/hex_file_writer.h"
#include "factory_tools_fixture.h"

namespace {

std::vector<std::uint8_t> Pattern(std::size_t count, std::uint8_t seed) {
    std::vector<std::uint8_t> bytes(count);
    for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<std::uint8_t>(seed + i * 7);
    return bytes;
}

class FactoryMemoryToolsTest : public FactoryToolsFixture {
protected:
    std::string WriteHex(const std::string& name, const std::string& text) { return folder.write(name, text).string(); }
    // A file of two runs of records, one below and one above 0x10000.
    std::string GoodFile() {
        HexFileWriter writer((folder / "good.hex").string());
        EXPECT_TRUE(writer.Open());
        EXPECT_TRUE(writer.WriteData(Pattern(40, 1), 0x0200));
        EXPECT_TRUE(writer.WriteData(Pattern(36, 9), 0x10400));
        EXPECT_TRUE(writer.Close());
        return writer.FileName();
    }
    // Requests Cancel (as the progress window's button does) once the panel
    // has taken that many writes.
    void CancelAfterWrites(std::size_t writes) {
        panel->setTrace([this, writes](panelsim::Direction, const panelsim::Bytes&) {
            if (panel->memory().writes().size() >= writes) session.Transfers().RequestAbortDownload();
        });
    }
    void ExpectToolsStopAtTheSessionsEnd(const char* preset, int generation, std::uint32_t limit);
};

TEST_F(FactoryMemoryToolsTest, SendBlockCutsIntoMessagesOf172Bytes) {
    StartNewerPanel();
    panel->memory().clearWrites();
    const std::vector<std::uint8_t> bytes = Pattern(200, 3);
    EXPECT_TRUE(tools.SendBlock(bytes, 0x10100));
    const auto& writes = panel->memory().writes();
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[0].address, 0x10100u);
    EXPECT_EQ(writes[0].bytes.size(), 172u);
    EXPECT_EQ(writes[1].address, 0x10100u + 172);
    EXPECT_EQ(writes[1].bytes.size(), 28u);
    EXPECT_EQ(PanelRange(0x10100, 200), bytes);
}

TEST_F(FactoryMemoryToolsTest, AHexFileIsDownloadedRecordByRecord) {
    StartNewerPanel();
    const std::string file = GoodFile();
    const auto result = tools.DownloadHexFile(file);
    EXPECT_TRUE(result.read.ok());
    EXPECT_EQ(result.failures, 0);
    EXPECT_EQ(result.sent, 6);
    EXPECT_EQ(PanelRange(0x0200, 40), Pattern(40, 1));
    EXPECT_EQ(PanelRange(0x10400, 36), Pattern(36, 9));
    EXPECT_TRUE(ShownText("End Download Hex File"));
    EXPECT_EQ(session.GetSessionFlags(), CPanel::kLoggedIn);
}

// A faulty file is refused with its line before anything reaches the panel.
TEST_F(FactoryMemoryToolsTest, AFaultyHexFileWritesNothing) {
    struct Case {
        const char* what;
        const char* text;
        int line;
    };
    const Case cases[] = {
        {"checksum", ":0400000001020304F2\n:0400100001020304F0\n:00000001FF", 2},
        {"record type", ":0400000001020304F2\n:0400100701020304E9\n:00000001FF", 2},
        {"length", ":0400000001020304F2\n:0500100001020304EF\n:00000001FF", 2},
        {"outside memory", ":0400000001020304F2\n:020000040003F7\n:0400000001020304F2\n:00000001FF", 3},
    };
    StartNewerPanel();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        panel->memory().clearWrites();
        site.test.presenter.shown.clear();
        const auto result = tools.DownloadHexFile(WriteHex(std::string(c.what) + ".hex", c.text));
        EXPECT_FALSE(result.read.ok());
        EXPECT_EQ(result.read.line, c.line);
        EXPECT_EQ(result.sent, 0);
        EXPECT_TRUE(panel->memory().writes().empty());
        EXPECT_TRUE(ShownText("line " + std::to_string(c.line)));
    }
}

TEST_F(FactoryMemoryToolsTest, AHexDownloadThatTimesOutIsReported) {
    StartNewerPanel();
    const std::string file = GoodFile();
    panel->faults().goSilentAfter(0);
    const auto result = tools.DownloadHexFile(file);
    EXPECT_GE(result.failures, 1);
    EXPECT_EQ(result.sent, 0);
    EXPECT_TRUE(ShownText("faled to send"));
    EXPECT_FALSE(ShownText("End Download Hex File\n") && result.failures == 0);
}

TEST_F(FactoryMemoryToolsTest, AHexDownloadStopsOnCancel) {
    StartNewerPanel();
    HexFileWriter writer((folder / "long.hex").string());
    ASSERT_TRUE(writer.Open());
    ASSERT_TRUE(writer.WriteData(Pattern(1600, 5), 0x1000));
    ASSERT_TRUE(writer.Close());
    panel->memory().clearWrites();
    CancelAfterWrites(3);
    const auto result = tools.DownloadHexFile(writer.FileName());
    EXPECT_TRUE(result.cancelled);
    EXPECT_LT(result.sent, 100);
    EXPECT_FALSE(ShownText("End Download Hex File"));
}

// The reset fills the memory above 0x10000 once and stops where the
// session's memory ends (below the protocol's address limit): on a panel
// whose memory ends there too, no block runs past it and none fails.
TEST_F(FactoryMemoryToolsTest, TheResetWritesEachAddressOnceAndNeverPastTheEnd) {
    StartNewerPanel(0x1FFFF);
    panel->memory().clearWrites();
    const auto result = tools.ResetMemory(0x5A);
    EXPECT_EQ(result.failures, 0);
    EXPECT_FALSE(result.cancelled);
    EXPECT_EQ(result.first, 0x10001u);
    EXPECT_EQ(result.end, 0x1FFFFu);
    const std::vector<int> counts = WriteCounts(0x10001, 0x1FFFF);
    EXPECT_EQ(std::count(counts.begin(), counts.end(), 1), static_cast<long>(counts.size()));
    for (const auto& write : panel->memory().writes()) EXPECT_LE(write.address + write.bytes.size(), 0x1FFFFu);
    EXPECT_EQ(PanelRange(0x1FFFE, 1)[0], 0x5A);
    EXPECT_EQ(PanelRange(0x10001, 1)[0], 0x5A);
    EXPECT_FALSE(ShownText("faled to send"));
}

// The tools and the session agree on where the memory ends. A HEX record
// that runs up to the protocol's limit (a file of the whole memory as
// earlier versions saved it) is written up to the end, without the byte at
// the limit: an older panel took the first 15 bytes of it, then failed;
// a newer one was written past the end. The image saved as HEX holds no
// byte there.
void FactoryMemoryToolsTest::ExpectToolsStopAtTheSessionsEnd(const char* preset, int generation, std::uint32_t limit) {
    StartPanel(preset);
    site.test.context().app().panelProtocolVersion = generation;
    ASSERT_TRUE(LogIn());
    EXPECT_EQ(tools.MemoryEnd(), limit);
    panel->memory().clearWrites();
    HexFileWriter writer((folder / "edge.hex").string());
    ASSERT_TRUE(writer.Open());
    ASSERT_TRUE(writer.WriteData(Pattern(16, 4), limit - 15));
    ASSERT_TRUE(writer.Close());
    const auto result = tools.DownloadHexFile(writer.FileName());
    EXPECT_TRUE(result.read.ok());
    EXPECT_EQ(result.sent, 1);
    EXPECT_EQ(result.failures, 0);
    for (const auto& write : panel->memory().writes()) EXPECT_LE(write.address + write.bytes.size(), limit);
    const std::vector<std::uint8_t> inside = Pattern(15, 4);
    EXPECT_EQ(PanelRange(limit - 15, 15), inside);

    const std::string saved = (folder / "image.hex").string();
    ASSERT_TRUE(tools.SaveImageAsHex(saved));
    HexFileReader reader(saved, site.test.presenter);
    ASSERT_TRUE(reader.Open().ok());
    std::uint32_t end = 0;
    for (const HexRecord& record : reader.Records())
        end = std::max(end, record.address + static_cast<std::uint32_t>(record.bytes.size()));
    EXPECT_EQ(end, limit);
}

TEST_F(FactoryMemoryToolsTest, TheToolsStopWhereTheSessionsMemoryEndsOnAnOlderPanel) {
    ExpectToolsStopAtTheSessionsEnd("classic30", 2, 0xFFFF);
}

TEST_F(FactoryMemoryToolsTest, TheToolsStopWhereTheSessionsMemoryEndsOnANewerPanel) {
    ExpectToolsStopAtTheSessionsEnd("harbour64", 3, 0x1FFFF);
}

TEST_F(FactoryMemoryToolsTest, TheResetStopsOnCancel) {
    StartNewerPanel();
    panel->memory().clearWrites();
    CancelAfterWrites(2);
    const auto result = tools.ResetMemory(0xFF);
    EXPECT_TRUE(result.cancelled);
    EXPECT_LE(result.blocks, 1);
    EXPECT_LT(panel->memory().writes().size(), 100u);
}

// A panel whose memory ends early refuses the writes beyond it; a dead
// line answers nothing. Either way the reset ends and says so.
TEST_F(FactoryMemoryToolsTest, TheResetReportsRefusals) {
    StartNewerPanel(0x10800);
    const auto result = tools.ResetMemory(0xFF);
    EXPECT_GE(result.failures, 1);
    EXPECT_TRUE(ShownText("faled to send"));
    EXPECT_FALSE(session.GetSessionFlags() & CPanel::kWaitingReply);
}

TEST_F(FactoryMemoryToolsTest, TheResetReportsTimeOuts) {
    StartNewerPanel();
    panel->faults().goSilentAfter(0);
    const auto result = tools.ResetMemory(0xFF);
    EXPECT_GE(result.failures, 1);
    EXPECT_TRUE(ShownText("faled to send"));
    EXPECT_FALSE(session.GetSessionFlags() & CPanel::kWaitingReply);
}

// The file of the whole memory holds what the panel gave, and nothing
// when the read broke off.
TEST_F(FactoryMemoryToolsTest, TheWholeMemoryFileHoldsOnlyBytesThatWereRead) {
    StartNewerPanel();
    const std::vector<std::uint8_t> memory = Pattern(0x20000, 11);
    panel->memory().poke(1, std::span(memory).subspan(1));
    session.Image().Fill(0, 0x20000, 0xEE);
    const std::string file = (folder / "whole.hex").string();
    ASSERT_TRUE(tools.UploadWholeMemory(file));
    HexFileReader reader(file, site.test.presenter);
    ASSERT_TRUE(reader.Open().ok());
    std::vector<int> seen(0x20000, 0);
    for (const HexRecord& record : reader.Records())
        for (std::size_t i = 0; i < record.bytes.size(); ++i) {
            const std::uint32_t address = record.address + static_cast<std::uint32_t>(i);
            ASSERT_LT(address, 0x20000u);
            ++seen[address];
            ASSERT_EQ(record.bytes[i], memory[address]) << address;
        }
    EXPECT_EQ(seen[0], 0);
    EXPECT_EQ(std::count(seen.begin() + 1, seen.end(), 1), 0x1FFFE);

    const std::string broken = (folder / "broken.hex").string();
    panel->faults().goSilentAfter(20);
    EXPECT_FALSE(tools.UploadWholeMemory(broken));
    EXPECT_FALSE(std::filesystem::exists(broken));
}

TEST_F(FactoryMemoryToolsTest, NothingIsSentWithoutASession) {
    StartPanel("harbour64");
    EXPECT_FALSE(tools.DownloadHexFile(GoodFile()).connected);
    EXPECT_FALSE(tools.ResetMemory(0xFF).connected);
    EXPECT_FALSE(tools.UploadWholeMemory((folder / "x.hex").string()));
    EXPECT_TRUE(ShownText("Sorry but Panel is not connected"));
    EXPECT_TRUE(panel->memory().writes().empty());
}

TEST(FactoryHexLine, ShowsCountAddressBytesAndChecksum) {
    const std::vector<std::uint8_t> bytes{0x01, 0x02, 0x03, 0x04};
    EXPECT_EQ(FactoryMemoryTools::HexLine(bytes, 0x0010), ":04 0010 00 01020304 E2");
    EXPECT_EQ(FactoryMemoryTools::HexLine(bytes, 0x1FFE0), ":04 1FFE0 00 01020304 13");
}

}  // namespace
