// The factory parameter pages against a simulated panel: the page table,
// the value forms, refused input that keeps a page from being sent, the
// messages of a page download, page uploads, and the debug log decoding.

#include <fstream>

#include "editing/factory_parameters.h"
#include "editing/hex_file_writer.h"
#include "factory_tools_fixture.h"

namespace {

// The tests move parameter values between three places: the texts on a page, the session's memory
// image and the simulated panel's memory. Storing edits parses the texts into the image, a
// download carries the values on to the panel, and an upload brings the panel's bytes back to the
// page. A page has to be selected before its rows are read or edited. The debug log is decoded
// from the same image, and a derived fixture works on single lines of a listed HEX file.
class FactoryParametersTest : public FactoryToolsFixture {
protected:
    // The pages share the fixture's session, so a test can write the image directly and see the
    // result on a page. The debug log file is written to the folder.
    CFactoryParameters pages{session, site.test.context().service(), site.test.presenter, tools, folder.path()};
};

TEST(FactoryParameterPages, HoldTheirRows) {
    // Row counts for pages 0 to 9. Page 9 has no rows, and a number past the table, such as 10,
    // gives an empty page too.
    const int counts[] = {14, 24, 24, 24, 24, 9, 24, 16, 2, 0};
    for (int page = 0; page < 10; ++page) EXPECT_EQ(GetParameterPage(page).rows.size(), counts[page]) << page;
    EXPECT_TRUE(GetParameterPage(10).rows.empty());
    EXPECT_EQ(GetParameterPage(3).rows[18].address, 0x00B6u);
    // A row can have size 0 or be hidden, so code that walks a page must not expect bytes or a
    // visible line for each row.
    EXPECT_EQ(GetParameterPage(7).rows[15].size, 0);
    EXPECT_FALSE(GetParameterPage(8).rows[0].shown);
}

TEST_F(FactoryParametersTest, ValuesShowDecimalOrHexByPage) {
    // Values lie low byte first: 0x2C, 0x01 is 0x012C, or 300, and 0x2B, 0x1A, 0x00 is 0x1A2B, or
    // 6699. Page 3 shows decimal first and hex second, page 5 the other way round.
    session.Image().Write(0x0094, {0x2C, 0x01});
    session.Image().Write(0x0B61, {0x2B, 0x1A, 0x00});
    pages.SelectPage(3);
    EXPECT_EQ(pages.ValueText(0), "300");
    EXPECT_EQ(pages.SecondText(0), "0x12C");
    pages.SelectPage(5);
    EXPECT_EQ(pages.ValueText(0), "0x1A2B");
    EXPECT_EQ(pages.SecondText(0), "6699");
}

TEST_F(FactoryParametersTest, StoresTypedValuesLittleEndian) {
    pages.SelectPage(5);
    pages.SetValueText(0, "0x1a2B");
    EXPECT_TRUE(pages.StorePageEdits());
    EXPECT_EQ(ImageRange(0x0B61, 3), (std::vector<std::uint8_t>{0x2B, 0x1A, 0x00}));
    pages.SelectPage(3);
    pages.SetValueText(0, "300");
    // 70000 is 0x11170, so 0x70 is what remains.
    pages.SetValueText(15, "70000");  // a 1-byte row keeps the low byte
    EXPECT_TRUE(pages.StorePageEdits());
    EXPECT_EQ(ImageRange(0x0094, 2), (std::vector<std::uint8_t>{0x2C, 0x01}));
    EXPECT_EQ(ImageRange(0x00B2, 1)[0], 0x70);
}

// Input the page refuses sends nothing, neither the row nor the page.
TEST_F(FactoryParametersTest, RefusedInputIsNotDownloaded) {
    StartNewerPanel();
    // Three ways to miss the hex form: no prefix, a digit that is not hex, and a prefix with
    // nothing behind it.
    for (const char* text : {"1A2B", "0x12G4", "0x"}) {
        SCOPED_TRACE(text);
        pages.SelectPage(5);
        // The bad text is in row 1, yet the download of row 0 is refused as well: one bad text
        // holds back the whole page.
        pages.SetValueText(1, text);
        panel->memory().clearWrites();
        site.test.presenter.shown.clear();
        EXPECT_FALSE(pages.DownloadPage());
        EXPECT_FALSE(pages.DownloadRow(0));
        EXPECT_TRUE(panel->memory().writes().empty());
        EXPECT_TRUE(ShownText("Must be Hex format '0x' "));
    }
}

TEST_F(FactoryParametersTest, TheDialerPageGoesOutInEightByteAndByteMessages) {
    StartNewerPanel();
    pages.SelectPage(3);
    // 4660 is 0x1234, which must reach the panel as 0x34, 0x12.
    pages.SetValueText(0, "4660");
    panel->memory().clearWrites();
    EXPECT_TRUE(pages.DownloadPage());
    const auto& writes = panel->memory().writes();
    // Four 8-byte messages cover 0x94 to 0xB3, one goes to 0xB4 and six go to 0xB6 through 0xBB,
    // in that order.
    ASSERT_EQ(writes.size(), 4u + 1u + 6u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(writes[i].opcode, 0x58);
        EXPECT_EQ(writes[i].address, 0x94u + 8u * i);
    }
    EXPECT_EQ(writes[4].opcode, 0x51);
    EXPECT_EQ(writes[4].address, 0xB4u);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(writes[5 + i].address, 0xB6u + i);
    EXPECT_EQ(PanelRange(0x94, 2), (std::vector<std::uint8_t>{0x34, 0x12}));
}

TEST_F(FactoryParametersTest, ARowDownloadSendsItsBytes) {
    StartNewerPanel();
    pages.SelectPage(0);
    // 513 is 0x0201, so 0x01 goes to 0x0D and 0x02 to 0x0E, in two writes.
    pages.SetValueText(0, "513");
    panel->memory().clearWrites();
    EXPECT_TRUE(pages.DownloadRow(0));
    EXPECT_EQ(panel->memory().writes().size(), 2u);
    EXPECT_EQ(PanelRange(0x0D, 2), (std::vector<std::uint8_t>{0x01, 0x02}));
}

// A panel whose memory ends early refuses the page; a dead line answers
// nothing. Either way the download ends and says it failed.
TEST_F(FactoryParametersTest, ARefusedPageDownloadFails) {
    StartNewerPanel(0xD000);
    pages.SelectPage(8);  // clears the log at 0xE200: beyond the small panel's memory
    EXPECT_FALSE(pages.DownloadPage());
    // The failure must also end the wait for a reply, or the session would look as if a command
    // were still under way.
    EXPECT_FALSE(session.GetSessionFlags() & CPanel::kWaitingReply);
}

TEST_F(FactoryParametersTest, APageDownloadThatTimesOutFails) {
    StartNewerPanel();
    panel->faults().goSilentAfter(0);
    pages.SelectPage(3);
    EXPECT_FALSE(pages.DownloadPage());
    EXPECT_FALSE(session.GetSessionFlags() & CPanel::kWaitingReply);
}

TEST_F(FactoryParametersTest, AnUploadedPageShowsThePanelsValues) {
    StartNewerPanel();
    // 0x10, 0x27 is 0x2710, or 10000. The bytes are put into the panel alone, so the page can get
    // them only through the upload.
    panel->memory().poke(0x0D, std::vector<std::uint8_t>{0x10, 0x27});
    pages.SelectPage(0);
    EXPECT_TRUE(pages.UploadPage());
    EXPECT_EQ(pages.ValueText(0), "10000");
    panel->faults().goSilentAfter(0);
    EXPECT_FALSE(pages.UploadPage());
}

TEST_F(FactoryParametersTest, TheDebugLogIsDecoded) {
    // Writes a 6-byte record: a 16-bit word and a 32-bit time, both low byte first. Record 38 lies
    // at 0xE20C + 228 = 0xE2F0. The word's low byte is the event and its high byte the data, so
    // 0x0102 is event 2 with data 1.
    auto record = [this](int index, std::uint16_t word, std::uint32_t time) {
        const std::uint32_t at = 0xE20C + 6u * static_cast<std::uint32_t>(index);
        session.Image().Write(at, {static_cast<std::uint8_t>(word), static_cast<std::uint8_t>(word >> 8),
                                   static_cast<std::uint8_t>(time), static_cast<std::uint8_t>(time >> 8),
                                   static_cast<std::uint8_t>(time >> 16), static_cast<std::uint8_t>(time >> 24)});
    };
    // The 0x01 in the header's second byte marks the log as empty; the last byte is the item size.
    session.Image().Write(0xE200, {0xFF, 0x01, 0, 0, 40, 6});
    pages.SelectPage(8);
    ASSERT_EQ(pages.DebugLogLines().size(), 1u);
    EXPECT_EQ(pages.DebugLogLines()[0], "Debug log is empty");

    session.Image().Write(0xE200, {0xFF, 0x00, 5, 38, 40, 7});
    // Selecting the page decodes the image, so the page is selected again after each change to the
    // header or records.
    pages.SelectPage(8);
    EXPECT_EQ(pages.DebugLogLines()[0], "item size=7 is wrong should be =6 ");

    session.Image().Write(0xE200, {0xFF, 0x00, 5, 38, 40, 6});
    // Record i is stamped i + 1 days after the start of 1970, so a date tells which record a line
    // came from: record 0 gives 02/01/1970.
    for (int i = 0; i < 40; ++i) record(i, 2, 86400u * static_cast<std::uint32_t>(i + 1));
    record(38, 0x0102, 0);
    pages.SelectPage(8);
    const auto& lines = pages.DebugLogLines();
    ASSERT_EQ(lines.size(), 7u);  // record 38, then 0 to 5
    EXPECT_EQ(lines[0], "01/01/1970 - 00:00:00     event = 0x2  data = 0x1 ");
    EXPECT_EQ(lines[1], "02/01/1970 - 00:00:00     event = 0x2  data = 0x0   GSM_NET_FAIL");
    std::ifstream file(folder / "dbgLog.txt", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // rfind() limited to position 0 matches only at the very start, so the file must begin with
    // the first listed line and its exact line ending.
    EXPECT_EQ(text.rfind(lines[0] + "\n\r", 0), 0u);
}

// The Hex File page's line popup: a listed line written to the panel at
// its address (five hex digits past 0xFFFF), or read back from the panel.
class HexLinePopup : public FactoryParametersTest {
protected:
    void List(std::uint32_t address, const std::vector<std::uint8_t>& bytes) {
        const std::string file = (folder.path() / "lines.hex").string();
        HexFileWriter writer(file);
        ASSERT_TRUE(writer.Open());
        ASSERT_TRUE(writer.WriteData(bytes, address));
        ASSERT_TRUE(writer.Close());
        ASSERT_TRUE(pages.ShowHexFile(file));
        ASSERT_EQ(pages.HexLines().size(), 1u);
    }
    static std::vector<std::uint8_t> Counting(std::uint8_t first) {
        std::vector<std::uint8_t> bytes(16);
        for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(first + i);
        return bytes;
    }
    using Command = CFactoryParameters::HexLineCommand;
};

TEST_F(HexLinePopup, DownloadLineWritesTheLinesBytesAtItsAddress) {
    StartNewerPanel();
    List(0x1FFE0, Counting(0x40));
    EXPECT_TRUE(pages.HexLines()[0].starts_with(":10 1FFE0 00 4041"));
    EXPECT_TRUE(pages.OnHexLineCommand(0, Command::DownloadLine));
    EXPECT_EQ(PanelRange(0x1FFE0, 16), Counting(0x40));
    panel->faults().goSilentAfter(0);
    EXPECT_FALSE(pages.OnHexLineCommand(0, Command::DownloadLine));
    EXPECT_TRUE(ShownText("faled to send message"));
}

TEST_F(HexLinePopup, UploadLineShowsThePanelsBytes) {
    StartNewerPanel();
    List(0x200, Counting(0x10));
    // The panel gets other bytes than the file, so a match below proves that the line and the
    // image were filled from the panel.
    panel->memory().poke(0x200, Counting(0xA0));
    EXPECT_TRUE(pages.OnHexLineCommand(0, Command::UploadLine));
    EXPECT_EQ(pages.HexLines()[0], FactoryMemoryTools::HexLine(Counting(0xA0), 0x200));
    EXPECT_EQ(ImageRange(0x200, 16), Counting(0xA0));
    panel->faults().goSilentAfter(0);
    EXPECT_FALSE(pages.OnHexLineCommand(0, Command::UploadLine));
    EXPECT_TRUE(ShownText("Fail to upload the line"));
    EXPECT_FALSE(pages.OnHexLineCommand(5, Command::UploadLine));  // no such line
}

}  // namespace
