/*
 * Exercises GridModel as a store of cells with a current cell, fixed rows and columns, sorting and
 * change signals. Cells are reached either by row and column or through the current cell, and
 * positions outside the grid are tolerated. Listeners learn of changes through the changed signal,
 * which is held back while redraw is off.
 */
#include <gtest/gtest.h>

#include <vector>

#include "model/grid_model.h"

namespace {

TEST(GridModel, GrowingAndShrinkingKeepsTheCellsThatStay) {
    GridModel grid;
    grid.SetRows(3);
    ASSERT_TRUE(grid.SetCols(3));
    grid.SetTextMatrix(1, 1, "kept");
    grid.SetTextMatrix(2, 2, "dropped");
    grid.SetRows(2);
    grid.SetCols(4);
    EXPECT_EQ(grid.TextMatrix(1, 1), "kept");
    EXPECT_EQ(grid.TextMatrix(2, 2), "");
    grid.SetRows(3);
    EXPECT_EQ(grid.TextMatrix(2, 2), "");  // a dropped cell does not come back
    EXPECT_EQ(grid.TextMatrix(9, 9), "");  // outside reads empty
    grid.SetTextMatrix(9, 9, "x");         // and writes nothing
    EXPECT_EQ(grid.Rows(), 3);

    grid.SetFixedCols(1);
    EXPECT_FALSE(grid.SetCols(0));  // not while a fixed column stands
    grid.SetFixedCols(0);
    EXPECT_TRUE(grid.SetCols(0));
}

TEST(GridModel, CellOperationsActOnTheCurrentCell) {
    GridModel grid;
    grid.SetRows(2);
    grid.SetCols(2);
    grid.SetCurrentCell(1, 0);
    grid.SetText("a");
    grid.SetCellBackColor(0x0000FF);
    grid.SetCellFontBold(true);
    EXPECT_EQ(grid.TextMatrix(1, 0), "a");
    EXPECT_EQ(grid.CellAt(1, 0).backColour, 0x0000FFu);
    EXPECT_TRUE(grid.CellAt(1, 0).bold);
    grid.SetCurrentCell(5, 5);  // outside: the current cell stays
    EXPECT_EQ(grid.Row(), 1);
    EXPECT_EQ(grid.Col(), 0);
}

TEST(GridModel, WithRedrawOffAFillIsAnnouncedOnceAsAReset) {
    GridModel grid;
    std::vector<GridModel::Change::Kind> seen;
    auto connection = grid.changed.connect([&](const GridModel::Change& change) { seen.push_back(change.kind); });
    grid.SetRedraw(false);
    grid.SetRows(10);
    grid.SetCols(10);
    // A hundred writes and two resizes stay silent until redraw comes back on, and then make one
    // reset.
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 10; ++c) grid.SetTextMatrix(r, c, "x");
    EXPECT_TRUE(seen.empty());
    grid.SetRedraw(true);
    EXPECT_EQ(seen, std::vector<GridModel::Change::Kind>{GridModel::Change::kReset});
    seen.clear();
    grid.SetTextMatrix(3, 4, "y");
    grid.SetTextMatrix(3, 4, "y");  // no change, nothing announced
    EXPECT_EQ(seen, std::vector<GridModel::Change::Kind>{GridModel::Change::kCell});
}

TEST(GridModel, SortingMovesWholeRowsBelowTheFixedOnes) {
    GridModel grid;
    grid.SetRows(4);
    grid.SetCols(2);
    grid.SetFixedRows(1);
    const char* names[] = {"Name", "b", "c", "a"};
    for (int r = 0; r < 4; ++r) {
        grid.SetTextMatrix(r, 0, names[r]);
        grid.SetTextMatrix(r, 1, std::to_string(r));
    }
    grid.SetCol(0);
    grid.Sort(GridModel::kSortAscending);
    EXPECT_EQ(grid.TextMatrix(0, 0), "Name");
    EXPECT_EQ(grid.TextMatrix(1, 0), "a");
    EXPECT_EQ(grid.TextMatrix(1, 1), "3");
    // The comparison receives row numbers and reads the grid itself. Subtracting a from b puts the
    // highest number first, so 3, 2, 1 in the second column gives a, c, b.
    grid.Sort(GridModel::kSortCustom,
              [&](int a, int b) { return std::stoi(grid.TextMatrix(b, 1)) - std::stoi(grid.TextMatrix(a, 1)); });
    EXPECT_EQ(grid.TextMatrix(1, 0), "a");
    EXPECT_EQ(grid.TextMatrix(3, 0), "b");
}

TEST(GridModel, SortingTellsWhereEachRowCameFromAndReadsNumbersAsNumbers) {
    GridModel grid;
    grid.SetRows(5);
    grid.SetCols(1);
    grid.SetFixedRows(1);
    const char* texts[] = {"#", "10", "9", "b", "100"};
    for (int r = 0; r < 5; ++r) grid.SetTextMatrix(r, 0, texts[r]);
    grid.SetCol(0);
    // Entry i tells which old row now stands at i: row 1 came from row 2, the "9". Numbers compare
    // by value and come before text, so 9, 10, 100, b. The fixed row keeps its 0.
    EXPECT_EQ(grid.Sort(GridModel::kSortAscending), (std::vector<int>{0, 2, 1, 4, 3}));
    EXPECT_EQ(grid.TextMatrix(1, 0), "9");
    EXPECT_EQ(grid.TextMatrix(4, 0), "b");
    grid.Sort(GridModel::kSortDescending);
    EXPECT_EQ(grid.TextMatrix(1, 0), "b");
    EXPECT_EQ(grid.TextMatrix(2, 0), "100");
    // With no order asked for there is no mapping, and the result is empty.
    EXPECT_TRUE(grid.Sort(GridModel::kSortNone).empty());
}

TEST(GridModel, RowsAreNeverLowerThanTheLeastHeight) {
    GridModel grid;
    grid.SetRows(3);
    grid.SetCols(2);
    grid.SetRowHeight(1, 100);
    // The minimum applies to heights set earlier as well, so row 1 reads 250 in place of its 100.
    grid.SetRowHeightMin(250);
    EXPECT_EQ(grid.RowHeight(1), 250);
    EXPECT_EQ(grid.RowHeight(9), 0);
    grid.SetColWidth(0, 700);
    // A position is the sum of the sizes before it, so column 1 starts where the 700 of column 0
    // end.
    EXPECT_EQ(grid.ColPos(1), 700);
    EXPECT_EQ(grid.RowPos(2), 550);  // 300 and the least 250
}

}  // namespace
