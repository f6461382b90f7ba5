// The memory map's controller over the image and a simulated panel: the
// grid's shape in both views, byte edits with and without Auto Send, the
// changed-byte marks, single bytes sent and read, and the full reads with
// their refusal and time-out.

#include "editing/mem_map.h"
#include "factory_tools_fixture.h"
#include "model/app_services.h"

namespace {

// Drives the memory map's controller without a window and checks it from both ends: the cell texts
// and change marks it offers, and the bytes in the session's image or the simulated panel's
// memory. Tests of the grid alone write the image directly, while those that send or read bytes
// call StartNewerPanel first. Grid row 0 and column 0 hold headings, so the cell of an address is
// its row and column offset plus one.
class MemMapTest : public FactoryToolsFixture {
protected:
    // The lambdas read the members at each call, so a test can change factoryTools after the map
    // is built.
    MemMapTest()
        : map(session, site.test.context().services(), tools,
              MemMapEnvironment{[this] { return mapSize; }, [this] { return factoryTools; },
                                [] { return std::uint32_t{2}; }}) {}

    std::uint32_t mapSize = 0xFFFF;
    bool factoryTools = true;
    // Declared after the values its lambdas read, so it is built after them and destroyed before
    // them.
    CMemMap map;
};

TEST_F(MemMapTest, TheGridShowsWholeRowsInEitherView) {
    session.Image().Write(0x12, {0xAB});
    map.SetVisible(true);
    // 0xFFFF / 16 gives 4095 whole rows; the 15 bytes left over from 0xFFF0 on get no row, so
    // CellOf finds none.
    EXPECT_EQ(map.DataRows(), 4095);
    EXPECT_EQ(map.DataColumns(), 16);
    EXPECT_EQ(map.ColumnHeading(0), "Addr.");
    EXPECT_EQ(map.ColumnHeading(16), "0F");
    EXPECT_EQ(map.RowHeading(2), "00010");
    EXPECT_EQ(map.CellText(2, 3), "AB");
    int row = 0, column = 0;
    EXPECT_FALSE(map.CellOf(0xFFF0, row, column));

    // Ten bytes a row now, with decimal row headings: 0x12 is 18, which moves from column 3 to row
    // 2, column 9.
    map.ToggleViewMode();
    EXPECT_EQ(map.DataRows(), 6553);
    EXPECT_EQ(map.ColumnHeading(10), "09");
    EXPECT_EQ(map.RowHeading(2), "00010");
    EXPECT_EQ(map.RowHeading(11), "00100");
    EXPECT_EQ(map.CellText(2, 9), "AB");
}

TEST_F(MemMapTest, AnEditStoresTheByteAndSendsItOnlyWithAutoSend) {
    StartNewerPanel();
    map.SetVisible(true);
    panel->memory().clearWrites();
    map.CommitEdit(0x120, "7");
    EXPECT_EQ(session.Image().Byte(0x120), 0x07);
    EXPECT_TRUE(map.IsCellChanged(0x12 + 1, 1));
    EXPECT_TRUE(panel->memory().writes().empty());

    site.test.context().services().settings.WriteSetting("Settings", "Auto Send", "1");
    map.CommitEdit(0x121, "1C5");  // the low byte counts
    map.CommitEdit(0x122, "zz");   // not hexadecimal: 0
    // The panel's memory holds both bytes only once the queued writes are answered.
    WaitWhileFlags(CPanel::kWaitingReply, 10000);
    EXPECT_EQ(PanelRange(0x121, 2), (std::vector<std::uint8_t>{0xC5, 0x00}));
    EXPECT_EQ(panel->memory().writes().front().opcode, 0x51);
    // Address 0 never goes out.
    panel->memory().clearWrites();
    EXPECT_FALSE(map.DownloadByte(0));
    EXPECT_TRUE(panel->memory().writes().empty());
}

TEST_F(MemMapTest, AnUnchangedByteKeepsTheNormalColour) {
    session.Image().Write(0x40, {0x11});
    map.SetVisible(true);
    map.UpdateBytes(0x40, 1);
    EXPECT_FALSE(map.IsCellChanged(5, 1));
    // The mark compares with the byte at the previous update, so repeating the update without a
    // new write clears it.
    session.Image().Write(0x40, {0x12});
    map.UpdateBytes(0x40, 1);
    EXPECT_TRUE(map.IsCellChanged(5, 1));
    map.UpdateBytes(0x40, 1);
    EXPECT_FALSE(map.IsCellChanged(5, 1));
}

TEST_F(MemMapTest, UploadByteReadsEightBytesIntoTheGrid) {
    StartNewerPanel();
    map.SetVisible(true);
    panel->memory().poke(0x300, std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6, 7, 8});
    EXPECT_TRUE(map.UploadByte(0x300));
    // 0x300 / 16 is 0x30, plus one for the heading row.
    EXPECT_EQ(map.CellText(0x31, 1), "01");
    EXPECT_EQ(map.CellText(0x31, 8), "08");
    factoryTools = false;
    EXPECT_FALSE(map.UploadByte(0x300));
}

TEST_F(MemMapTest, AFullUploadTellsWhetherItFinished) {
    StartNewerPanel();
    map.SetVisible(true);
    panel->memory().poke(0x1234, std::vector<std::uint8_t>{0x42});
    EXPECT_TRUE(map.FullUpload(false));
    EXPECT_TRUE(ShownText("Upload finished"));
    EXPECT_EQ(map.CellText(0x124, 5), "42");

    // The panel stops answering during the read, which must end with a failure and a message.
    panel->faults().goSilentAfter(3);
    EXPECT_FALSE(map.FullUpload(true));
    EXPECT_TRUE(ShownText("Upload not finished"));
}

TEST_F(MemMapTest, SaveAsWritesTheImage) {
    session.Image().Write(0x10, {0x5A});
    const std::string file = (folder / "map.hex").string();
    EXPECT_TRUE(map.SaveImageAs(file));
    EXPECT_TRUE(std::filesystem::exists(file));
    // The folder does not exist, so the file cannot be created.
    EXPECT_FALSE(map.SaveImageAs((folder / "missing" / "map.hex").string()));
    EXPECT_TRUE(ShownText("Could not save file"));
}

}  // namespace
