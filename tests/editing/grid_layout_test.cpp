// The table grid's column layout and zebra rows through the grid helpers,
// with the values its window reports, and the hit test on the core grid.

#include <gtest/gtest.h>

#include "editing/grid_hit_test.h"
#include "editing/table_grid_surface.h"
#include "model/field_kind.h"
#include "model/grid_model.h"
#include "model/service_grid.h"
#include "model/table_def.h"
#include "model/tdf_records.h"
#include "support/test_context.h"

namespace {

// Texts measure a given number of pixels a character.
TableGridSurface MeasuredSurface(int pixels_a_character, int width_px = 200, int height_px = 400) {
    TableGridSurface surface;
    surface.width_px = width_px;
    surface.height_px = height_px;
    surface.textWidth_px = [pixels_a_character](const std::string& text) {
        return static_cast<int>(text.size()) * pixels_a_character;
    };
    return surface;
}

std::string Chars(int n) { return std::string(static_cast<std::size_t>(n), 'x'); }

GridModel HeadedGrid(const std::vector<std::string>& headings, int rows = 2) {
    GridModel grid;
    grid.SetRows(rows);
    grid.SetCols(static_cast<int>(headings.size()));
    grid.SetFixedRows(1);
    for (std::size_t c = 0; c < headings.size(); ++c) grid.SetTextMatrix(0, static_cast<int>(c), headings[c]);
    return grid;
}

std::vector<int> WidthsInPixels(const GridModel& grid) {
    std::vector<int> widths;
    for (int c = 0; c < grid.Cols(); ++c) widths.push_back(TwipsToPixels(grid.ColWidth(c), 96));
    return widths;
}

void Lay(GridModel& grid, int flags, int mode, const TableGridSurface& surface, const CTableDef* table,
         const GridTableLayout* map = nullptr) {
    DrawGrid(grid, flags, false, 0, 0, surface.width_px, 0, mode, &surface, table, map);
}

TEST(GridLayout, ColumnsFitTheirTextsInEachMode) {
    TestContext test;
    {
        const TableGridSurface surface = MeasuredSurface(10);
        // Without a table: the widest text and ten pixels.
        GridModel grid = HeadedGrid({"abcd", "abcdef", "ab"});
        Lay(grid, 0, kGridFitStretch, surface, nullptr);
        EXPECT_EQ(WidthsInPixels(grid), (std::vector<int>{50, 70, 30}));
    }
    CTableDef table;
    table.SetFlags(0x02);
    struct ModeCase {
        int mode;
        std::vector<std::string> headings;
        std::vector<int> widths;
    };
    const ModeCase cases[] = {
        // 98 pixels of text in 200 stretch by 200 / 100.
        {kGridFitStretch, {Chars(40), Chars(48)}, {90, 106}},
        {kGridFitLastTakesRest, {Chars(40), Chars(40)}, {45, 155}},
        // The last column gets the rest, at least 100 pixels.
        {kGridFitLastFills, {Chars(40), ""}, {45, 155}},
        {kGridFitLastFills, {Chars(190), ""}, {195, 100}},
    };
    const TableGridSurface surface = MeasuredSurface(1);
    for (const ModeCase& c : cases) {
        GridModel grid = HeadedGrid(c.headings);
        Lay(grid, 0, c.mode, surface, &table);
        EXPECT_EQ(WidthsInPixels(grid), c.widths) << c.mode;
    }
    // Rows taller than the window leave room for the scroll bar.
    GridModel tall = HeadedGrid({Chars(40), Chars(40)}, 100);
    Lay(tall, 0, kGridFitLastTakesRest, surface, &table);
    EXPECT_TRUE(GridNeedsVScroll(&tall, &surface));
    EXPECT_EQ(WidthsInPixels(tall), (std::vector<int>{45, 155 - surface.scrollBar_px}));
}

TEST(GridLayout, CellPicturesAndListMarkersTakeTheirRoom) {
    TestContext test;
    TableGridSurface surface = MeasuredSurface(1);
    surface.pictureWidth_px = 12;
    CTableDef table;
    table.SetFlags(0x02);
    TdfColumnRecord plain;
    plain.valueType = FieldType::PanelValue;
    TdfColumnRecord list;
    list.valueType = FieldType::OptionList;
    table.AddHeading(plain);
    table.AddHeading(list);
    table.GetHeading(1)->optionTexts = {Chars(30), Chars(50)};
    GridModel grid = HeadedGrid({Chars(20), Chars(20)});
    grid.SetCurrentCell(0, 0);
    grid.SetCellPicture(7);  // a sort marker beside the heading
    surface.width_px = 0;
    Lay(grid, 0, kGridFitLastTakesRest, surface, &table);
    // 20 + 12 + 5; the widest option + 10 + the list marker's 12.
    EXPECT_EQ(WidthsInPixels(grid), (std::vector<int>{37, 72}));
}

TEST(GridLayout, ZebraRowsKeepTheStateColours) {
    TestContext test;
    CTableDef table;
    table.SetFlags(0x0A);
    GridModel grid = HeadedGrid({"a", "b"}, 4);
    grid.SetCurrentCell(2, 0);
    grid.SetCellBackColor(PaletteColour(GridPalette::kChanged));
    grid.SetCurrentCell(2, 1);
    grid.SetCellBackColor(PaletteColour(GridPalette::kEditorBack));
    Lay(grid, kGridRepaintBackgrounds, kGridFitStretch, MeasuredSurface(10), &table);
    EXPECT_EQ(grid.CellAt(1, 0).backColour, PaletteColour(GridPalette::kPlain));
    EXPECT_EQ(grid.CellAt(2, 0).backColour, PaletteColour(GridPalette::kChanged));
    EXPECT_EQ(grid.CellAt(2, 1).backColour, PaletteColour(GridPalette::kZebra));
    EXPECT_EQ(grid.CellAt(3, 1).backColour, PaletteColour(GridPalette::kPlain));
    // The painting leaves the current cell where it was.
    EXPECT_EQ(grid.Row(), 2);
    EXPECT_EQ(grid.Col(), 1);
}

// A device table shown with a number column, its hidden field left out, a
// trailing empty column, and its rows sorted: every state colour lands on
// the cell that shows its record and field, and the option texts widen the
// column that shows their field.
TEST(GridLayout, AMapPlacesSortedRecordsAndShownFields) {
    TestContext test;
    TdfTableRecord record;
    record.flags = 0x0A;
    record.kind = 40;
    record.word2 = 1;
    CTableDef table;
    table.InitFromRecord(record);
    for (int type : {FieldType::PanelValue, FieldType::Hidden, FieldType::OptionList}) {
        TdfColumnRecord column;
        column.valueType = type;
        table.AddHeading(column);
    }
    table.GetHeading(2)->optionTexts = {Chars(60)};
    for (int r = 0; r < 3; ++r) table.AddRow(3);
    table.SetCellColor(0, 2, PaletteColour(GridPalette::kDone));
    table.SetCellColor(2, 0, PaletteColour(GridPalette::kInProgress));

    // Grid: "#", field 0, field 2, the empty column; records 2, 0, 1.
    GridModel grid = HeadedGrid({"#", "a", "b", ""}, 4);
    GridTableLayout map;
    map.fieldOfLine = {-1, 0, 2, -1};
    map.recordOfRow = {-1, 2, 0, 1};
    TableGridSurface surface = MeasuredSurface(1, 400);
    surface.pictureWidth_px = 0;
    Lay(grid, kGridRepaintBackgrounds, kGridFitLastFills, surface, &table, &map);
    EXPECT_EQ(TwipsToPixels(grid.ColWidth(2), 96), 70);
    EXPECT_EQ(grid.CellAt(1, 1).backColour, PaletteColour(GridPalette::kInProgress));
    EXPECT_EQ(grid.CellAt(2, 2).backColour, PaletteColour(GridPalette::kDone));
    EXPECT_EQ(grid.CellAt(2, 1).backColour, PaletteColour(GridPalette::kZebra));
    EXPECT_EQ(grid.CellAt(1, 2).backColour, PaletteColour(GridPalette::kPlain));
    EXPECT_EQ(grid.CellAt(3, 3).backColour, PaletteColour(GridPalette::kPlain));

    // One cell again, after its colour changed: found through the map, and
    // painted in the shade of the row it stands in.
    table.SetCellColor(2, 0, PaletteColour(GridPalette::kEditorBack));
    PaintGridCell(grid, table, 2, 0, &map);
    EXPECT_EQ(grid.Row(), 1);
    EXPECT_EQ(grid.Col(), 1);
    EXPECT_EQ(grid.CellBackColor(), PaletteColour(GridPalette::kPlain));
    // The hidden field has no cell in the grid: nothing moves.
    PaintGridCell(grid, table, 0, 1, &map);
    EXPECT_EQ(grid.Row(), 1);
    EXPECT_EQ(grid.Col(), 1);
}

TEST(GridLayout, AHitTestFindsTheCellUnderAPoint) {
    GridModel grid = HeadedGrid({"a", "b", "c"}, 4);
    for (int r = 0; r < 4; ++r) grid.SetRowHeight(r, 300);
    for (int c = 0; c < 3; ++c) grid.SetColWidth(c, 1000);
    grid.SetTopRow(1);
    grid.SetCurrentCell(2, 2);
    EXPECT_FALSE(GridHitTestCell(grid, 500, 100));  // the heading row
    EXPECT_EQ(grid.Row(), 2);
    EXPECT_EQ(grid.Col(), 2);
    EXPECT_TRUE(GridHitTestCell(grid, 1500, 600));  // the border of rows 1 and 2
    EXPECT_EQ(grid.Row(), 1);
    EXPECT_EQ(grid.Col(), 1);
    EXPECT_FALSE(GridHitTestCell(grid, 5000, 700));
    EXPECT_EQ(grid.Row(), 1);
}

}  // namespace
