/*
 * Finds the row and column under a point by adding up row heights and comparing column positions,
 * and makes them current.
 */
#include "editing/grid_hit_test.h"

#include <algorithm>

#include "model/grid_model.h"

bool GridHitTestRow(GridModel& grid, int y_twips) {
    int top = 0;
    for (int r = 0; r < grid.FixedRows(); ++r) top += grid.RowHeight(r);
    // Scrolled-off rows are skipped, as the top row in view lies directly below the fixed ones.
    for (int r = std::max(grid.TopRow(), grid.FixedRows()); r < grid.Rows(); ++r) {
        const int bottom = top + grid.RowHeight(r);
        if (y_twips >= top && y_twips <= bottom) {
            grid.SetRow(r);
            return true;
        }
        top = bottom;
    }
    return false;
}

bool GridHitTestCol(GridModel& grid, int x_twips) {
    for (int c = grid.FixedCols(); c < grid.Cols(); ++c) {
        const int left = grid.ColPos(c);
        if (x_twips >= left && x_twips <= left + grid.ColWidth(c)) {
            grid.SetCol(c);
            return true;
        }
    }
    return false;
}

bool GridHitTestCell(GridModel& grid, int x_twips, int y_twips) {
    const int row = grid.Row();
    if (!GridHitTestRow(grid, y_twips)) return false;
    if (GridHitTestCol(grid, x_twips)) return true;
    // The row search has already moved the current row, so a miss on the columns puts it back.
    grid.SetRow(row);
    return false;
}
