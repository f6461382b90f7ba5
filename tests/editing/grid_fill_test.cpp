// The grid fill on the core grid, without a window: each table shape of the
// sample models, the event log, the column modes, the links and option
// lists taken from other tables, and the '+', '*' and '#' forms.

#include <gtest/gtest.h>

#include <numeric>

#include "grid_fixture.h"
#include "model/field_kind.h"
#include "model/table_def.h"
#include "model/tarv_app.h"
#include "model/tarv_doc.h"
#include "panel/panel.h"

namespace {

// Row and column count from 0 in the grid, so row 0 is the heading row and record 0 of a table
// with several records stands in row 1.
struct ShownCell {
    int row;
    int col;
    std::string text;
};

// The row count includes the heading row: eight user codes make 9 rows and a thousand events make
// 1001. The columns are those of the grid, which can be fewer or more than the table's.
struct ShapeCase {
    const char* model;
    int tableId;
    int rows;
    int cols;
    std::vector<ShownCell> cells;
};

TEST(GridFill, EachTableShapeOfTheSampleModels) {
    // Cell texts are compared whole, so the 19 blanks that pad this heading to 24 characters
    // count.
    const std::string value_heading = "Value" + std::string(19, ' ');
    const std::vector<ShapeCase> cases = {
        // One record, shown transposed: a row per column, labels and values.
        {"classic30",
         4,
         24,
         3,
         {{0, 0, "Description  "},
          {0, 1, value_heading},
          {5, 0, "Dial attempts"},
          {5, 1, "4"},
          {6, 1, "Contact ID"},
          {4, 1, "1234"}}},
        {"harbour64", 1, 11, 3, {{1, 0, "Entry delay 1"}, {1, 1, "030"}, {9, 1, "24 hour"}, {10, 1, "DD/MM/YYYY"}}},
        // Several records: a row per record, the mode-3 column at the end.
        {"classic30", 2, 9, 5, {{0, 0, "#"}, {0, 1, "Code"}, {0, 2, "Partition"}, {8, 0, "8"}, {1, 2, "Partition 1"}}},
        {"harbour64", 60, 1001, 6, {{0, 1, "Date"}, {1000, 0, "1000"}, {1, 3, "Alarm"}, {1, 4, "None"}}},
        // A column kept in the image only is not shown, wherever it stands;
        // zone names do not cover the zones' first setting.
        {"harbour64", 13, 65, 10, {{0, 7, "Supervised"}, {0, 8, "Trouble"}, {1, 1, ""}}},
        {"harbour64", 2, 33, 5, {{32, 0, "32"}, {1, 1, "FFFF"}, {1, 2, "P1"}}},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " table " + std::to_string(c.tableId));
        // Each case opens its model in a new fixture, so no case sees the cells or widths of the
        // one before.
        GridFixture f;
        f.OpenSample(c.model);
        f.Show(c.tableId);
        EXPECT_TRUE(f.main->IsGridVisible());
        EXPECT_EQ(f.grid().Rows(), c.rows);
        EXPECT_EQ(f.grid().Cols(), c.cols);
        EXPECT_EQ(f.grid().FixedRows(), 1);
        EXPECT_EQ(f.grid().FixedCols(), 0);
        for (const ShownCell& cell : c.cells)
            EXPECT_EQ(f.Cell(cell.row, cell.col), cell.text) << cell.row << "," << cell.col;
        for (int col = 0; col < f.grid().Cols(); ++col) EXPECT_TRUE(f.grid().CellAt(0, col).bold);
    }
}

TEST(GridFill, PicturesMarkListsDialogsAndSortableHeadings) {
    GridFixture f;
    f.OpenSample("harbour64");
    f.Show(4);
    // A cell with an option list carries the list marker at its right edge, while a typed field
    // such as Phone has no picture and a column with a dialog has a marker of its own.
    const GridModel::Cell& list = f.grid().CellAt(f.GridRow(4, "Report mode"), 1);
    EXPECT_EQ(list.picture, CMainTable::kListMarker);
    EXPECT_EQ(list.pictureAlignment, GridModel::kRightCentre);
    EXPECT_EQ(f.grid().CellAt(f.GridRow(4, "Phone"), 1).picture, GridModel::kNoPicture);
    f.Show(9);
    EXPECT_EQ(f.grid().CellAt(1, f.GridCol(9, "Zone")).picture, CMainTable::kDialogMarker);
    f.Show(2);
    EXPECT_EQ(f.grid().CellAt(0, 0).picture, CMainTable::kSortMarker);
    EXPECT_EQ(f.grid().CellAt(0, 1).picture, GridModel::kNoPicture);

    // Rows of a fifth of an inch and more take the large forms.
    struct FormCase {
        int listHeight_px;
        int picture;
    };
    // At 120 dots per inch a fifth of an inch is 24 pixels, so 23 is the last height with the
    // small marker and 24 the first with the large one.
    for (const FormCase& c : {FormCase{23, CMainTable::kListMarker}, FormCase{24, CMainTable::kListMarkerLarge}}) {
        TableGridSurface surface;
        surface.dpi_y = 120;
        surface.listHeight_px = c.listHeight_px;
        // The surface is set before the table is shown, because the fill chooses the picture from
        // it.
        f.main->SetSurface(surface);
        f.Show(4);
        EXPECT_EQ(f.grid().CellAt(f.GridRow(4, "Report mode"), 1).picture, c.picture) << c.listHeight_px;
    }
}

// Older panels keep a ring of 8-byte records: qualifier, minute, hour, day,
// month, year - 2000, source, event code; the byte before counts them.
void PutEventRecord(CPanel& panel, int slot, int minute, int hour, int source, int code) {
    // Slot 0 starts at 0x4E0 and slot 2 at 0x4F0. The fixed day 3, month 4 and year 24 are what
    // the grid shows as 04-03-2024.
    const std::uint32_t at = 0x4E0 + 8 * static_cast<std::uint32_t>(slot);
    const std::uint8_t bytes[8] = {0,  static_cast<std::uint8_t>(minute), static_cast<std::uint8_t>(hour), 3, 4,
                                   24, static_cast<std::uint8_t>(source), static_cast<std::uint8_t>(code)};
    panel.Image().Write(at, bytes);
}

TEST(GridFill, AnEventLogShowsItsRecordsDecodedTheLatestFirst) {
    GridFixture f;
    f.OpenSample("classic30");
    CPanel& panel = f.site.test.context().panel();
    PutEventRecord(panel, 0, 5, 10, 7, 65);
    PutEventRecord(panel, 1, 6, 11, 2, 66);
    PutEventRecord(panel, 2, 7, 12, 3, 67);
    // The counter stands right before the ring. At 3, slots 0 to 2 are in use and slot 2 is the
    // latest.
    panel.Image().Write(0x4DF, {3});
    panel.LoadTablesFromImage();
    // Zone 7 is row 6, as rows count from 0. The name is set after the load, which fills the
    // tables from the image.
    f.Table(5).SetValue(6, 2, "Kitchen");
    f.Show(7);
    ASSERT_EQ(f.grid().Rows(), 4);
    // Grid row 1 is slot 2 with code 67, row 2 is slot 1 with code 66, and row 3 is slot 0 with
    // code 65, whose source 7 shows as 007 beside the name of that zone.
    EXPECT_EQ(f.Cell(1, 0), "1");
    EXPECT_EQ(f.Cell(1, 3), "Disarm");
    EXPECT_EQ(f.Cell(2, 3), "Arm");
    EXPECT_EQ(f.Cell(3, 3), "Alarm");
    EXPECT_EQ(f.Cell(3, 1), "007");
    EXPECT_EQ(f.Cell(3, 2), "Kitchen");
    EXPECT_EQ(f.Cell(3, 5), "10:05 AM");
    EXPECT_EQ(f.Cell(1, 4), "04-03-2024");

    // A full ring shows its hundred records; no usable time column shows nothing.
    panel.Image().Write(0x4DF, {150});
    // The counter now says 150, more than the ring holds, so the fill has to stop at 100 records:
    // 101 rows with the heading.
    f.main->OnUpdate(1);
    EXPECT_EQ(f.grid().Rows(), 101);
}

TEST(GridFill, AnEventLogWithoutATimeColumnStaysHidden) {
    GridFixture f;
    // The column is called Time but is a plain panel value, and the name does not make it a time
    // column. The grid then stays hidden instead of showing undecoded records.
    f.OpenInline(TinyModel(0, 21,
                           "table: id = 7; name = Log; flags = multi; kind = 27; rows = 4\n"
                           "column: name = #; type = row-number\n"
                           "column: name = Time; type = panel-value; address = 0x4E1; bits = 16; step = 8\n"));
    f.Show(7);
    EXPECT_FALSE(f.main->IsGridVisible());
}

TEST(GridFill, TheColumnModeSizesTheColumnsToTheWindow) {
    struct ModeCase {
        const char* setting;
        int extraColumns;
    };
    for (const ModeCase& c : {ModeCase{"1", 0}, ModeCase{"2", 0}, ModeCase{"3", 1}}) {
        SCOPED_TRACE(c.setting);
        GridFixture f;
        // The setting is written before the grid is made anew and the model opened, so that the
        // new grid works with this mode.
        f.site.test.context().service().WriteSetting("Settings", "ColAlign", c.setting);
        f.RecreateGrid();
        f.OpenSample("classic30");
        TableGridSurface surface;
        surface.width_px = 900;
        surface.height_px = 2000;
        f.main->SetSurface(surface);
        f.Show(2);
        // Modes 1 and 2 show the table's four columns. Mode 3 adds a fifth at the end, index 4,
        // which is checked for its least width below.
        EXPECT_EQ(f.grid().Cols(), 4 + c.extraColumns);
        int total_px = 0;
        // Column widths are kept in twips, 1440 to the inch, so at 96 dots per inch 15 twips make
        // a pixel. Each width is rounded on its own, and the tolerance of 10 pixels on the sum
        // leaves room for that.
        for (int col = 0; col < f.grid().Cols(); ++col)
            total_px += TwipsToPixels(f.grid().ColWidth(col), surface.dpi_x);
        if (std::string(c.setting) == "3") {
            EXPECT_GE(TwipsToPixels(f.grid().ColWidth(4), surface.dpi_x), 100);
        }
        // Every mode fills the window's width.
        EXPECT_NEAR(total_px, 900, 10);
    }
}

TEST(GridFill, LinksShowZoneNamesAndReferences) {
    GridFixture f;
    f.OpenSample("harbour64");
    CTableDef& schedule = f.Table(9);
    const int zone = f.Column(9, "Zone");
    // Row 6 is zone 7, the one that the reference Z07 names. The other two references, zone zero
    // and an empty text, both stand for no zone.
    f.Table(5).SetValue(6, 2, "Kitchen");
    schedule.SetValue(0, zone, "Z07");
    schedule.SetValue(1, zone, "Z00");
    schedule.SetValue(2, zone, "");
    f.Show(9);
    // The fill puts the zone's name into the table's own value and not just into the grid cell.
    EXPECT_EQ(schedule.GetValue(0, zone), "Z07: Kitchen");
    EXPECT_EQ(f.Cell(1, f.GridCol(9, "Zone")), "Z07: Kitchen");
    EXPECT_EQ(f.Cell(2, f.GridCol(9, "Zone")), "None");
    EXPECT_EQ(f.Cell(3, f.GridCol(9, "Zone")), "None");
}

TEST(GridFill, AnOptionListCanComeFromTheRowsOfAnotherTable) {
    GridFixture f;
    // The sub-kind names the table whose rows give the options, here 20. In "Out |1|" the number
    // between the bars is a column of that table, so its second row gives "Out " and "Lamp".
    f.OpenInline(TinyModel(0, 21,
                           "table: id = 20; name = Outputs; flags = multi; kind = 20; rows = 3\n"
                           "column: name = #; type = row-number\n"
                           "column: name = Label; type = panel-value\n"
                           "table: id = 21; name = Rules; flags = single; kind = 21; rows = 1\n"
                           "column: name = Drive; type = option-list; kind = list-default; sub-kind = 20; "
                           "address = 0x300; bits = 8; options = Out |1|\n"
                           "column: name = Mode; type = option-list; kind = list-default; address = 0x301; bits = 8; "
                           "options = Fast@1|Slow@2\n"));
    CTableDef& outputs = f.Table(20);
    outputs.SetValue(0, 1, "Siren");
    outputs.SetValue(1, 1, "Lamp");
    outputs.SetValue(2, 1, "Gate");
    CTableDef& rules = f.Show(21);
    // Showing the table is what builds the list: the single pattern has become three options, one
    // for each row of Outputs.
    ASSERT_EQ(rules.GetOptionCount(0), 3);
    EXPECT_EQ(rules.GetOptionText(0, 1), "Out Lamp");
    // A list of the column's own is not a pattern and stays.
    ASSERT_EQ(rules.GetOptionCount(1), 2);
    EXPECT_EQ(rules.GetOptionText(1, 1), "Slow");
}

TEST(GridFill, PanelFormsShowAsTheOperatorTypesThem) {
    struct FormCase {
        const char* column;
        const char* stored;
        const char* shown;
    };
    // The panel keeps B for a leading '+', B and C for '*' and '#'.
    const FormCase cases[] = {
        {"Phone", "B972123", "+972123"},
        {"Phone", "12B3", "12B3"},
        {"SMS number", "1B4C", "1*4#"},
        {"Account prefix", "B0AB", "B0AB"},
    };
    for (const FormCase& c : cases) {
        SCOPED_TRACE(c.column);
        GridFixture f;
        f.OpenSample("harbour64");
        CTableDef& comm = f.Table(4);
        const int column = f.Column(4, c.column);
        // The fill refreshes the cells from the image first.
        comm.SetValue(0, column, c.stored);
        // Carries the table's text into the image, so that the refresh reads the same text back
        // instead of what the sample model left there.
        f.site.test.context().panel().SetCellValue(&comm, 0, column, false);
        f.Show(4);
        EXPECT_EQ(comm.GetValue(0, column), c.shown);
        EXPECT_EQ(f.Cell(f.GridRow(4, c.column), 1), c.shown);
    }
}

TEST(GridFill, TheLastColumnOfTheCommunicationTableKeepsItsPanelForm) {
    GridFixture f;
    f.OpenInline(
        "model: name = Tiny; type = 0; subtype = 21; template = Tiny.tvx; version = 8\n"
        "table: id = 4; name = Communication; flags = single; kind = 4; rows = 1\n"
        "column: name = Phone; type = panel-value; kind = hex-display|variable-length; address = 0x200; bits = 64\n"
        "column: name = Pager; type = panel-value; kind = hex-display|dial-digits|dial-symbols|variable-length; "
        "address = 0x220; bits = 64\n");
    // With two columns in the table, Pager is the last one. Its kind has the dial symbols, yet
    // 1B2C is expected unchanged and not as 1*2#, while Phone before it still gets its plus.
    CTableDef& comm = f.Table(4);
    comm.SetValue(0, 0, "B1");
    comm.SetValue(0, 1, "1B2C");
    CPanel& panel = f.site.test.context().panel();
    panel.SetCellValue(&comm, 0, 0, false);
    panel.SetCellValue(&comm, 0, 1, false);
    f.Show(4);
    EXPECT_EQ(comm.GetValue(0, 0), "+1");
    EXPECT_EQ(comm.GetValue(0, 1), "1B2C");
}

TEST(GridFill, RowLabelsFollowTheMenuNumbers) {
    struct LabelCase {
        // The whole part is the menu and the fraction the entry in it: 2.5 gives 2-5, while 2.25
        // and 2.05 give their thousandths, 250 and 50. Zero and negative numbers mean no number,
        // and the name is left as it is.
        double item;
        const char* name;
        const char* label;
    };
    const LabelCase cases[] = {
        {12, "Entry delay", "12.  Entry delay"},
        {2.5, "Bell", "2-5.  Bell"},
        {2.25, "Bell", "2-250.  Bell"},
        {2.05, "Bell", "2-50.  Bell"},
        {7, "07. Chime", "7.  Chime"},
        {0, "07. Chime", "07. Chime"},
        {-1, "Plain", "Plain"},
    };
    for (const LabelCase& c : cases) {
        CTblHeading heading;
        // A name that already begins with a number loses it when the item has one, so "07. Chime"
        // with item 7 becomes "7.  Chime" and does not carry two.
        heading.name = c.name;
        heading.itemNumber = c.item;
        EXPECT_EQ(CMainTable::FormatHeadingLabel(heading), c.label) << c.item;
    }
}

TEST(GridFill, CellsBeyondTheImageLimitAreKeptOutOfTransfers) {
    GridFixture f;
    f.OpenInline(TinyModel(7, 3,
                           "table: id = 30; name = Status; flags = multi; kind = 47; rows = 2\n"
                           "column: name = #; type = row-number\n"
                           "column: name = Far; type = panel-value; kind = hex-display|byte-value; address = 0x10010; "
                           "bits = 8; step = 1\n"
                           "column: name = Near; type = panel-value; kind = hex-display|byte-value; address = 0x100; "
                           "bits = 8; step = 1\n"));
    CTarvApp& app = f.site.test.context().app();
    // A leftover entry from before: it has to be gone after the fill, which shows that the list is
    // rebuilt and not added to.
    app.m_unusedRowCells[0x42] = 1;  // a fill starts afresh
    f.Show(30);
    // The entries are keyed by image address. Two rows with a step of 1 put Far at 0x10010 and
    // 0x10011, past 0xFFFF and so listed, while Near at 0x100 is within the limit.
    EXPECT_EQ(app.m_unusedRowCells.count(0x42), 0u);
    EXPECT_EQ(app.m_unusedRowCells.count(0x10010), 1u);
    EXPECT_EQ(app.m_unusedRowCells.count(0x10011), 1u);
    EXPECT_EQ(app.m_unusedRowCells.count(0x100), 0u);
    // With protocol version 3 the same two addresses are within the limit, so the next fill leaves
    // the list empty.
    app.panelProtocolVersion = 3;
    f.main->OnUpdate(1);
    EXPECT_TRUE(app.m_unusedRowCells.empty());
}

TEST(GridFill, TabsOfferTheVisibleTablesAndTheLaterOfTwoIds) {
    GridFixture f;
    f.OpenInline(TinyModel(0, 21,
                           "table: id = 29; name = Group; flags = none; kind = 29; rows = 0\n"
                           "table: id = 31; name = Secret; flags = multi|hidden; kind = 2; rows = 1\n"
                           "column: name = A; type = panel-value\n"
                           "table: id = 2; name = Users again; flags = multi; kind = 2; rows = 2\n"
                           "column: name = B; type = panel-value\n"));
    std::vector<std::string> names;
    for (const CMainTable::Tab& tab : f.main->Tabs()) names.push_back(tab.text);
    // Group, which has no flags, and the hidden table get no tab. The two tables with id 2 both
    // keep theirs.
    EXPECT_EQ(names, (std::vector<std::string>{"Account data", "User codes", "Communication", "Users again"}));
    // Tab 1 is User codes, whose id 2 is used again by the last table. Choosing it leads to that
    // later table, as its name and its heading B show.
    f.main->OnTabChanged(1);
    CTarvDoc& document = f.site.Document();
    EXPECT_EQ(document.GetTable(document.GetCurrentTableIndex())->GetName(), "Users again");
    EXPECT_EQ(f.Cell(0, 0), "B");
}

}  // namespace
