// The column layout, the zebra rows and the hit test on the core grid.

#include <gtest/gtest.h>

#include "editing/grid_layout.h"
#include "model/table_def.h"
#include "support/test_context.h"

using namespace table_grid;


namespace {

// Texts measure a given number of pixels a character.
GridSurface MeasuredSurface(int pixels_a_character, int width_px = 200, int height_px = 400) {
    GridSurface surface;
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

TEST(GridLayout, ColumnsFitTheirTextsInEachMode) {
    TestContext test;
    {
        const GridSurface surface = MeasuredSurface(10);
        // Without a table: the widest text and ten pixels.
        GridModel grid = HeadedGrid({"abcd", "abcdef", "ab"});
        GridLayoutRequest request;
        request.mode = GridColumnMode::kStretch;
        DrawGrid(grid, request, surface);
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
        {GridColumnMode::kStretch, {Chars(40), Chars(48)}, {90, 106}},
        {GridColumnMode::kRestToLast, {Chars(40), Chars(40)}, {45, 155}},
        // The last column gets the rest, at least 100 pixels.
        {GridColumnMode::kLastTakesRest, {Chars(40), ""}, {45, 155}},
        {GridColumnMode::kLastTakesRest, {Chars(190), ""}, {195, 100}},
    };
    const GridSurface surface = MeasuredSurface(1);
    for (const ModeCase& c : cases) {
        GridModel grid = HeadedGrid(c.headings);
        GridLayoutRequest request;
        request.mode = c.mode;
        request.width_px = 200;
        request.table = &table;
        DrawGrid(grid, request, surface);
        EXPECT_EQ(WidthsInPixels(grid), c.widths) << c.mode;
    }
    // Rows taller than the window leave room for the scroll bar.
    GridModel tall = HeadedGrid({Chars(40), Chars(40)}, 100);
    GridLayoutRequest request;
    request.mode = GridColumnMode::kRestToLast;
    request.width_px = 200;
    request.table = &table;
    DrawGrid(tall, request, surface);
    EXPECT_TRUE(GridNeedsVScroll(tall, surface));
    EXPECT_EQ(WidthsInPixels(tall), (std::vector<int>{45, 155 - surface.scrollBar_px}));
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
    GridLayoutRequest request;
    request.zebra = true;
    request.mode = GridColumnMode::kStretch;
    request.table = &table;
    DrawGrid(grid, request, MeasuredSurface(10));
    EXPECT_EQ(grid.CellAt(1, 0).backColour, PaletteColour(GridPalette::kWhite));
    EXPECT_EQ(grid.CellAt(2, 0).backColour, PaletteColour(GridPalette::kChanged));
    EXPECT_EQ(grid.CellAt(2, 1).backColour, PaletteColour(GridPalette::kZebra));
    EXPECT_EQ(grid.CellAt(3, 1).backColour, PaletteColour(GridPalette::kWhite));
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
