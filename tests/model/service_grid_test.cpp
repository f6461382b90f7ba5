// The grid helpers over the core grid, measured through a fake surface with
// fixed text widths, so the arithmetic is checked to the twip.

#include <gtest/gtest.h>

#include <array>
#include <map>

#include "model/field_kind.h"
#include "model/grid_model.h"
#include "model/service.h"
#include "model/service_grid.h"
#include "model/table_def.h"
#include "model/tdf_records.h"
#include "support/test_context.h"

namespace {

// Stands in for the drawing surface that grid code measures against. Text widths come from a map
// and the window size from plain fields, so a test can change either between two calls.
class FakeSurface : public GridSurface {
public:
    int TextWidth(const std::string& text) const override {
        auto found = widths.find(text);
        // A text that was never registered measures 0 rather than failing, so a misspelt key shows
        // up only as a wrong column width.
        return found != widths.end() ? found->second : 0;
    }
    int PixelsPerInchX() const override { return 96; }
    int PixelsPerInchY() const override { return 96; }
    int WindowWidth() const override { return windowWidth; }
    int WindowHeight() const override { return windowHeight; }
    int VerticalScrollBarWidth() const override { return 16; }

    std::map<std::string, int> widths;
    int windowWidth = 400;
    int windowHeight = 400;
};

// An inch has 1440 twips, and 1440 / 96 = 15. The factor holds only while FakeSurface reports 96
// pixels per inch; 50 px gives 750 twips.
constexpr int Twips(int pixels) { return pixels * 15; }  // at 96 pixels per inch

// A heading row of texts measuring the given widths ("c<i>" in column i).
GridModel HeadingGrid(const std::vector<int>& widths, FakeSurface& surface, int rows = 2) {
    GridModel grid;
    grid.SetRows(rows);
    grid.SetCols(static_cast<int>(widths.size()));
    // Row 0 is the one fixed row, so table row r stands in grid row r + 1, and rows counts the
    // heading too: 4 grid rows hold 3 table rows.
    grid.SetFixedRows(1);
    for (std::size_t col = 0; col < widths.size(); ++col) {
        const std::string text = "c" + std::to_string(col);
        grid.SetTextMatrix(0, static_cast<int>(col), text);
        surface.widths[text] = widths[col];
    }
    return grid;
}

CTableDef MultiRecordTable(int columns, int rows, std::uint32_t parent = 0, std::uint32_t leading_columns = 0) {
    TdfTableRecord record;
    record.name = "T";
    // 0x02 gives the table one grid row per record; the tests below build the transposed
    // single-record shape with 0x01.
    record.flags = 0x02;
    record.kind = parent;
    // Number of grid columns that stand before the table's first field. With 1, field 0 is drawn
    // in grid column 1.
    record.word2 = leading_columns;
    CTableDef table;
    table.InitFromRecord(record);
    for (int c = 0; c < columns; ++c) {
        TdfColumnRecord column;
        column.name = "F" + std::to_string(c);
        column.valueType = FieldType::PanelValue;
        table.AddHeading(column);
    }
    for (int r = 0; r < rows; ++r) table.AddRow(columns);
    return table;
}

std::vector<int> Widths(const GridModel& grid) {
    std::vector<int> widths;
    for (int col = 0; col < grid.Cols(); ++col) widths.push_back(grid.ColWidth(col));
    return widths;
}

}  // namespace

// Without a table a column gets its text plus 10 px; with one it gets the text plus 5, and the
// mode then deals with what is left of the target.
TEST(ServiceGrid, ColumnWidthsByMode) {
    TestContext test;
    struct Case {
        const char* what;
        std::vector<int> textWidths;
        int mode;
        // Width to fill, in pixels. Two columns of 44 + 5 = 49 take 98 of 200; each is expected at
        // 98, twice its size, so the total of 196 may fall short of the target.
        int target;
        bool withTable;
        // Counts the heading. At 20 px a row, 100 rows need 2000 px against a window of 400, so
        // the last column gives up 16 px for the scroll bar: 159 instead of 175.
        int rows;
        // In pixels. Where the last column takes the rest, 20 + 5 = 25 leaves 200 - 25 = 175.
        // Where it fills, 945 + 5 = 950 leaves 50, which is raised to 100.
        std::vector<int> expected_px;
    } cases[] = {
        {"no table: text + 10, applied as they are", {40, 60, 20}, kGridFitStretch, 1000, false, 2, {50, 70, 30}},
        {"stretch 98 px into 200", {44, 44}, kGridFitStretch, 200, true, 2, {98, 98}},
        {"no stretch when it fills", {100, 100}, kGridFitStretch, 200, true, 2, {105, 105}},
        {"last takes the rest", {20, 30}, kGridFitLastTakesRest, 200, true, 2, {25, 175}},
        {"last fills, at least 100 px", {945, 0}, kGridFitLastFills, 1000, true, 2, {950, 100}},
        {"last fills the rest", {295, 0}, kGridFitLastFills, 1000, true, 2, {300, 700}},
        {"mode 2 with rows below the window: room for the scroll bar",
         {20, 30},
         kGridFitLastTakesRest,
         200,
         true,
         100,
         {25, 175 - 16}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeSurface surface;
        GridModel grid = HeadingGrid(c.textWidths, surface, c.rows);
        const CTableDef table = MultiRecordTable(static_cast<int>(c.textWidths.size()), 1);
        DrawGrid(grid, 0, false, 0, 0, c.target, 0, c.mode, &surface, c.withTable ? &table : nullptr);
        std::vector<int> expected;
        for (int px : c.expected_px) expected.push_back(Twips(px));
        EXPECT_EQ(Widths(grid), expected);
        EXPECT_TRUE(grid.Redraw());
    }
}

TEST(ServiceGrid, NothingWithoutASurfaceOrAMode) {
    TestContext test;
    FakeSurface surface;
    GridModel grid = HeadingGrid({40}, surface);
    // Taken from the grid rather than written as a number, so the test holds whatever the default
    // column width is.
    const int before = grid.ColWidth(0);
    DrawGrid(grid, 0, false, 0, 0, 100, 0, kGridFitStretch, nullptr, nullptr);
    DrawGrid(grid, 0, false, 0, 0, 100, 0, kGridFitNone, &surface, nullptr);
    EXPECT_EQ(grid.ColWidth(0), before);
    EXPECT_FALSE(GridNeedsVScroll(nullptr, &surface));
    EXPECT_FALSE(GridNeedsHScroll(&grid, nullptr));
}

TEST(ServiceGrid, OptionTextsWidenTheirColumn) {
    TestContext test;
    FakeSurface surface;
    GridModel grid = HeadingGrid({20, 20}, surface);
    CTableDef table = MultiRecordTable(2, 1);
    table.GetHeading(1)->valueType = FieldType::OptionList;
    table.GetHeading(1)->optionTexts = {"short", "a long option"};
    surface.widths["short"] = 30;
    surface.widths["a long option"] = 90;
    // The widest option decides: 90 + 10 = 100. A column that is not an option list, and a column
    // number past the end, both give 0.
    EXPECT_EQ(OptionTextWidth(table, 1, surface), 100);
    EXPECT_EQ(OptionTextWidth(table, 0, surface), 0);
    EXPECT_EQ(OptionTextWidth(table, 5, surface), 0);
    // 25 + 100 already exceeds the target of 50, so nothing is stretched. Column 1 takes its
    // option width, as its heading needs only 20 + 5.
    DrawGrid(grid, 0, false, 0, 0, 50, 0, kGridFitStretch, &surface, &table);
    EXPECT_EQ(Widths(grid), (std::vector<int>{Twips(25), Twips(100)}));
}

TEST(ServiceGrid, ZebraPaintingKeepsStateColours) {
    TestContext test;
    CService& service = theService();
    FakeSurface surface;
    GridModel grid = HeadingGrid({10, 10}, surface, 4);
    CTableDef table = MultiRecordTable(2, 3, 47);
    table.SetCellColor(0, 0, service.GetPaletteColor(9));  // a state colour: kept
    table.SetCellColor(1, 0, service.GetPaletteColor(3));  // not a state colour
    // The flag asks for backgrounds as well as widths. Table row 1 lands in grid row 2, where
    // colour 3 gives way to the zebra colour.
    DrawGrid(grid, kGridRepaintBackgrounds, false, 0, 0, 100, 0, kGridFitStretch, &surface, &table);
    EXPECT_EQ(grid.CellAt(1, 0).backColour, service.GetPaletteColor(9));
    EXPECT_EQ(grid.CellAt(1, 1).backColour, service.GetPaletteColor(4));  // row 1 plain
    EXPECT_EQ(grid.CellAt(2, 0).backColour, service.GetPaletteColor(0));  // row 2 zebra
    EXPECT_EQ(grid.CellAt(3, 1).backColour, service.GetPaletteColor(4));

    // One cell at a time: a single-record table is transposed.
    TdfTableRecord record;
    record.flags = 0x01;
    record.kind = 47;
    CTableDef single;
    single.InitFromRecord(record);
    for (int c = 0; c < 3; ++c) single.AddHeading(TdfColumnRecord{});
    single.AddRow(3);
    single.SetCellColor(0, 2, service.GetPaletteColor(12));
    // Field 2 of the single record sits in grid row 3, column 1. PaintGridCell leaves the grid's
    // current cell there, which is how CellBackColor can read the colour back.
    PaintGridCell(grid, single, 0, 2);
    EXPECT_EQ(grid.Row(), 3);
    EXPECT_EQ(grid.Col(), 1);
    EXPECT_EQ(grid.CellBackColor(), service.GetPaletteColor(12));
    PaintGridCell(grid, single, 0, 1);  // colour 6 (default) is no state colour: zebra for an odd field
    EXPECT_EQ(grid.CellBackColor(), service.GetPaletteColor(0));
}

// Where the grid stands a table cell when the table leads with a number
// column, or is shown transposed: the colours follow the fields, not the
// grid's column numbers.
TEST(ServiceGrid, StateColoursFollowTheFieldsPastLeadingColumnsAndTransposedTables) {
    TestContext test;
    CService& service = theService();
    FakeSurface surface;
    GridModel grid = HeadingGrid({10, 10, 10}, surface, 3);
    CTableDef numbered = MultiRecordTable(2, 2, 47, 1);
    numbered.SetCellColor(0, 0, service.GetPaletteColor(9));
    numbered.SetCellColor(1, 1, service.GetPaletteColor(12));
    // One leading column shifts the fields to the right: cell (0, 0) is drawn at grid (1, 1) and
    // cell (1, 1) at grid (2, 2).
    DrawGrid(grid, kGridRepaintBackgrounds, false, 0, 0, 100, 0, kGridFitStretch, &surface, &numbered);
    EXPECT_EQ(grid.CellAt(1, 0).backColour, service.GetPaletteColor(4));  // the number column
    EXPECT_EQ(grid.CellAt(1, 1).backColour, service.GetPaletteColor(9));
    EXPECT_EQ(grid.CellAt(1, 2).backColour, service.GetPaletteColor(4));
    EXPECT_EQ(grid.CellAt(2, 2).backColour, service.GetPaletteColor(12));
    PaintGridCell(grid, numbered, 1, 0);
    EXPECT_EQ(grid.Row(), 2);
    EXPECT_EQ(grid.Col(), 1);

    // One record, two fields: grid row f + 1 shows field f, its value in column 1.
    TdfTableRecord single_shape;
    single_shape.flags = 0x01;
    single_shape.kind = 47;
    CTableDef single;
    single.InitFromRecord(single_shape);
    for (int c = 0; c < 2; ++c) single.AddHeading(TdfColumnRecord{});
    single.AddRow(2);
    single.SetCellColor(0, 1, service.GetPaletteColor(10));
    GridModel transposed = HeadingGrid({10, 10}, surface, 3);
    // The third argument is true for the transposed table. Field 1 lies in grid row 2, so its
    // value shows colour 10 while column 0 beside it keeps the zebra colour.
    DrawGrid(transposed, kGridRepaintBackgrounds, true, 0, 0, 100, 0, kGridFitStretch, &surface, &single);
    EXPECT_EQ(transposed.CellAt(2, 1).backColour, service.GetPaletteColor(10));
    EXPECT_EQ(transposed.CellAt(2, 0).backColour, service.GetPaletteColor(0));
    EXPECT_EQ(transposed.CellAt(1, 1).backColour, service.GetPaletteColor(4));
}

TEST(ServiceGrid, ATableOfNoKnownShapeIsMeasuredByItsTexts) {
    TestContext test;
    FakeSurface surface;
    GridModel grid = HeadingGrid({40, 60}, surface);
    CTableDef shapeless = MultiRecordTable(2, 1);
    // With no shape flag the columns still get the text plus 5, but the last one is not fitted to
    // the target of 0: 60 + 5 = 65 stays.
    shapeless.SetFlags(0);
    DrawGrid(grid, 0, false, 0, 0, 0, 0, kGridFitLastTakesRest, &surface, &shapeless);
    EXPECT_EQ(Widths(grid), (std::vector<int>{Twips(45), Twips(65)}));
}

TEST(ServiceGrid, ScrollBarTests) {
    TestContext test;
    FakeSurface surface;
    GridModel grid = HeadingGrid({10, 10}, surface, 10);  // 10 rows of 300 twips = 20 px
    // Rows that exactly fill the height, 10 * 20 = 200, already count as needing a bar.
    surface.windowHeight = 200;
    EXPECT_TRUE(GridNeedsVScroll(&grid, &surface));
    surface.windowHeight = 201;
    EXPECT_FALSE(GridNeedsVScroll(&grid, &surface));
    grid.SetColWidth(0, Twips(100));
    grid.SetColWidth(1, Twips(100));
    // Across, an exact fit needs no bar: 200 px of columns go into 200, and 199 calls for one.
    surface.windowWidth = 200;
    EXPECT_FALSE(GridNeedsHScroll(&grid, &surface));
    surface.windowWidth = 199;
    EXPECT_TRUE(GridNeedsHScroll(&grid, &surface));
}

TEST(ServiceGrid, BitsIndexesAndListColumns) {
    for (auto [value, index] : {std::pair{-1, 0}, {0, 1}, {1, 2}, {2, 3}, {7, 3}})
        EXPECT_EQ(StatusImageIndex(value), index);
    EXPECT_EQ(SetBit(0x00, 3), 0x08);
    EXPECT_EQ(ClearBit(0xFF, 7), 0x7F);
    // Outside bits 0 to 7 each helper hands the byte back as it came, so IsBitSetInByte then
    // answers 0x12 and not 0 or 1.
    for (int n : {8, -1, 100}) {
        EXPECT_EQ(SetBit(0x12, n), 0x12);
        EXPECT_EQ(ClearBit(0x12, n), 0x12);
        EXPECT_EQ(IsBitSetInByte(0x12, n), 0x12);
    }
    EXPECT_EQ(IsBitSetInByte(0x12, 4), 1);
    EXPECT_EQ(IsBitSetInByte(0x12, 0), 0);
    // 32 bytes hold 256 bits, lowest bit first: 0x80 in byte 31 is bit 31 * 8 + 7 = 255.
    std::array<std::uint8_t, 32> map{};
    map[0] = 0x01;
    map[31] = 0x80;
    EXPECT_TRUE(TestBit(map, 0));
    EXPECT_TRUE(TestBit(map, 256));  // wraps to bit 0
    EXPECT_TRUE(TestBit(map, 255));
    EXPECT_FALSE(TestBit(map, 1));

    // Receives the wider of the header plus 10 and the widest text. The return value is how far
    // the texts go past the header's share: 95 - (50 + 10) = 35, or 0 when they fit.
    int width = 0;
    EXPECT_EQ(FitListColumnWidth({20, 30}, 50, width), 0);  // header wider: header + 10
    EXPECT_EQ(width, 60);
    EXPECT_EQ(FitListColumnWidth({20, 95}, 50, width), 35);
    EXPECT_EQ(width, 95);
    EXPECT_EQ(FitListColumnWidth({}, 0, width), 0);
    EXPECT_EQ(width, 10);
}
