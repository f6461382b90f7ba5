/*
 * Sets a grid's column widths and row backgrounds, and finds the cell under a point. DrawGrid
 * measures texts in pixels, shares out the spare room by the request's mode, converts to twips and
 * then colours the rows. The vertical scroll bar is judged from row heights alone, so it can be
 * allowed for before the widths are set. Colouring works on the grid's current cell, which is
 * therefore saved and put back.
 */
#include "editing/grid_layout.h"

#include <algorithm>
#include <cmath>

#include "model/field_kind.h"
#include "model/service.h"
#include "model/table_def.h"
#include "panel/panel.h"
#include "platform/text.h"

using namespace table_grid;

namespace table_grid {


namespace {

constexpr int kTwipsPerInch = 1440;
constexpr int kMaxColumnWidth_twips = 29000;
constexpr int kLastColumnLeast_px = 100;
// An average character of the grid's font when the window gave no measure.
constexpr int kEstimatedCharWidth_px = 7;

// Palette entries that mark a state and stay on a cell.
constexpr int kKeptEntries[] = {1, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 22, 23, 24, 25, 26, 28};

// The widest option of a list column, with the room of the list's mark.
int OptionTextWidth(const CTableDef* table, int field, const GridSurface& surface) {
    // A line without a field arrives as -1 and adds no width.
    if (!table || field < 0 || field >= table->GetHeadingCount()) return 0;
    if (table->GetHeading(field)->valueType != FieldType::OptionList) return 0;
    int widest = 0;
    for (int i = 0; i < table->GetOptionCount(field); ++i)
        widest = std::max(widest, MeasureText(surface, table->GetOptionText(field, i)));
    return widest + 10 + surface.pictureWidth_px;
}

int CellWidth(const GridModel& grid, int row, int col, const GridSurface& surface) {
    const GridModel::Cell& cell = grid.CellAt(row, col);
    return MeasureText(surface, cell.text) + (cell.picture != GridModel::kNoPicture ? surface.pictureWidth_px : 0);
}

// Gives -1 for a line the request does not map, which callers take as no field.
int FieldOf(const GridLayoutRequest& request, int line) {
    return line >= 0 && line < static_cast<int>(request.fieldOfLine.size())
               ? request.fieldOfLine[static_cast<std::size_t>(line)]
               : -1;
}

bool KeepsStateColours(const CTableDef& table) {
    const int kind = table.GetKind();
    return kind == 29 || kind == 40 || kind == CPanel::kStatusTableKind;
}

}  // namespace

std::uint32_t PaletteColour(int role) { return theService().GetPaletteColor(role); }

int MeasureText(const GridSurface& surface, const std::string& text) {
    if (surface.textWidth_px) return surface.textWidth_px(text);
    // Counts characters, not bytes, so "Größe" is 5 characters and 35 pixels wide.
    return static_cast<int>(platform::utf8Length(text)) * kEstimatedCharWidth_px;
}

int PixelsToTwips(int pixels, int dpi) {
    dpi = std::max(dpi, 1);
    // At 96 dpi, 100 pixels are 1500 twips, and TwipsToPixels turns them back into 100.
    return static_cast<int>(std::lround(static_cast<double>(pixels) * kTwipsPerInch / dpi));
}

int TwipsToPixels(int twips, int dpi) {
    return static_cast<int>(std::lround(static_cast<double>(twips) * std::max(dpi, 1) / kTwipsPerInch));
}

void DrawGrid(GridModel& grid, const GridLayoutRequest& request, const GridSurface& surface) {
    // Leaves before redraw is switched off, so nothing has to be restored.
    if (request.mode == GridColumnMode::kNone || grid.Cols() == 0) return;
    const bool redraw = grid.Redraw();
    grid.SetRedraw(false);
    const int cols = grid.Cols();
    const bool whole = request.measureAllRows || (request.table && request.table->IsSingleRecord());
    // Only the heading row and the first kMeasuredRows rows are measured unless the whole grid is
    // asked for; a longer text further down does not widen its column.
    const int measured_rows = whole ? grid.Rows() : std::min(grid.Rows(), 1 + kMeasuredRows);
    const int ppi = std::max(surface.dpi_x, 1);
    const CTableDef* table = request.table;
    std::vector<int> widths(static_cast<std::size_t>(cols), 0);
    double stretch = 1.0;

    if (!table) {
        for (int c = 0; c < cols; ++c)
            for (int r = 0; r < measured_rows; ++r)
                widths[c] = std::max(widths[c], CellWidth(grid, r, c, surface) + 10);
    } else {
        const bool single = table->IsSingleRecord();
        // A single-record table lists its fields downwards, so the option texts count towards this
        // one column and the field is looked up by row.
        const int value_column = table->GetWord2() == 1 ? 2 : 1;
        // In this mode the last column is not measured, because it gets whatever the others leave.
        const int fitted = request.mode == GridColumnMode::kLastTakesRest ? cols - 1 : cols;
        int total = 0;
        for (int c = 0; c < fitted; ++c) {
            int width = 0;
            if (!single) width = OptionTextWidth(table, FieldOf(request, c), surface);
            for (int r = 0; r < measured_rows; ++r) {
                if (single && c == value_column) width = std::max(width, OptionTextWidth(table, FieldOf(request, r), surface));
                width = std::max(width, CellWidth(grid, r, c, surface) + 5);
            }
            widths[c] = width;
            total += width;
        }
        const int room = request.width_px;
        switch (request.mode) {
        case GridColumnMode::kStretch:
            // With 500 pixels of room and a total of 398 the factor is 500 / 400 = 1.25. Columns
            // that already fill the room are not shrunk.
            if (total + 2 < room) stretch = static_cast<double>(room) / (total + 2);
            break;
        case GridColumnMode::kRestToLast:
            if (room > total) widths.back() += room - total;
            break;
        // With 300 pixels of room and 250 taken, the last column gets 100 and not 50, so the grid
        // becomes wider than its window.
        case GridColumnMode::kLastTakesRest: widths.back() = std::max(kLastColumnLeast_px, room - total); break;
        default: break;
        }
    }

    for (int c = 0; c < cols; ++c) {
        int twips = PixelsToTwips(widths[c], ppi);
        twips = static_cast<int>(std::lround(twips * stretch));
        // Applied after stretching, so the limits hold for the final width, except for the scroll
        // bar's share taken off below.
        twips = std::clamp(twips, 1, kMaxColumnWidth_twips);
        // These two modes fill the window's whole width, so the bar would cover the end of the
        // last column.
        const bool narrows = request.mode == GridColumnMode::kStretch || request.mode == GridColumnMode::kRestToLast;
        if (c == cols - 1 && narrows && GridNeedsVScroll(grid, surface))
            twips = std::max(twips - PixelsToTwips(surface.scrollBar_px, ppi), 1);
        grid.SetColWidth(c, twips);
    }

    if (request.zebra && table) {
        // The colours are set through the current cell, so the loops below move it away from the
        // operator's place.
        const int row_col = grid.Row();
        const int col_col = grid.Col();
        bool odd = false;
        for (int r = 1; r < grid.Rows(); ++r) {
            // Without a mapping, row r shows record r - 1, since row 0 is the heading.
            const int record = r < static_cast<int>(request.recordOfRow.size())
                                   ? request.recordOfRow[static_cast<std::size_t>(r)]
                                   : r - 1;
            for (int c = 0; c < cols; ++c) {
                grid.SetCurrentCell(r, c);
                // The state colour must come first: ApplyGridBackground then keeps it if it is a
                // kept palette colour and otherwise paints the stripe over it.
                if (KeepsStateColours(*table) && FieldOf(request, c) >= 0)
                    grid.SetCellBackColor(table->GetCellColor(record, FieldOf(request, c)));
                ApplyGridBackground(grid, odd);
            }
            odd = !odd;
        }
        grid.SetCurrentCell(row_col, col_col);
    }
    // Goes back to the caller's setting, which may have been off already.
    grid.SetRedraw(redraw);
}

bool GridNeedsVScroll(const GridModel& grid, const GridSurface& surface) {
    if (grid.Rows() == 0) return false;
    const int first = TwipsToPixels(grid.RowHeight(0), surface.dpi_y);
    // The rows after the first are all taken to be as high as row 1, which saves walking a long
    // table.
    const int others = grid.Rows() > 1 ? TwipsToPixels(grid.RowHeight(1), surface.dpi_y) * (grid.Rows() - 1) : 0;
    // Rows that fill the height exactly already count as needing the bar, while columns that fill
    // the width exactly do not.
    return first + others >= surface.height_px;
}

bool GridNeedsHScroll(const GridModel& grid, const GridSurface& surface) {
    int total = 0;
    for (int c = 0; c < grid.Cols(); ++c) total += TwipsToPixels(grid.ColWidth(c), surface.dpi_x);
    return total > surface.width_px;
}

bool IsKeptColour(std::uint32_t colour) {
    const CService& service = theService();
    // Colours are compared by value, so one that merely equals a kept entry's is kept as well.
    for (int entry : kKeptEntries)
        if (service.GetPaletteColor(entry) == colour) return true;
    return false;
}

void ApplyGridBackground(GridModel& grid, bool odd) {
    if (IsKeptColour(grid.CellBackColor())) return;
    grid.SetCellBackColor(PaletteColour(odd ? GridPalette::kZebra : GridPalette::kWhite));
}

bool GridHitTestRow(GridModel& grid, int y_twips) {
    int top = 0;
    for (int r = 0; r < grid.FixedRows(); ++r) top += grid.RowHeight(r);
    // Starts at the top row in view, but never inside the fixed rows, whose heights are already in
    // top.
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
        // Both borders count as inside, so a point on a shared border goes to the column met
        // first.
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
    // Restores the row, so a miss changes neither row nor column.
    grid.SetRow(row);
    return false;
}

}  // namespace table_grid
