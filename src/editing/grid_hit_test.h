#pragma once
// Which cell of a grid lies under a point, for the windows that take clicks
// on a grid (the table grid, the memory map).

class GridModel;

// Makes the cell under a point (twips from the grid's top left corner) the
// current cell. Rows are walked from the top row in view, columns from the
// first scrolling one; a point on the border of two belongs to the first.
bool GridHitTestRow(GridModel& grid, int y_twips);
bool GridHitTestCol(GridModel& grid, int x_twips);
bool GridHitTestCell(GridModel& grid, int x_twips, int y_twips);
