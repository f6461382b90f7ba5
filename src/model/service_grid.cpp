/*
 * Sizes and colours the table grids and translates between grid cells and table cells. DrawGrid
 * measures the columns on a GridSurface, fits them to the target width and repaints the
 * backgrounds when asked; PaintGridCell recolours one cell. Both end in ApplyGridBackground, which
 * leaves the kept palette colours alone and gives other cells the shade of their row. Colours go
 * to the grid's current cell, so painting moves it; DrawGrid puts it back, PaintGridCell does not.
 * Small pixel, list and bit helpers complete the set.
 */
#include "model/service_grid.h"

#include <algorithm>
#include <cmath>

#include "model/field_kind.h"
#include "model/grid_model.h"
#include "model/service.h"
#include "model/table_def.h"

namespace {

// DrawGrid sizes no more columns than this; those beyond keep their width.
constexpr int kMaxColumns = 255;
constexpr int kMinLastColumn_px = 100;
// A leading-column count beyond any grid the helpers size; a damaged table
// definition cannot push the lines out of range.
constexpr std::uint32_t kMaxLeadingColumns = kMaxColumns;

bool PaintsStateColours(int kind) {
    return kind == TableKind::Status || kind == TableKind::Devices || kind == TableKind::ZonesGroup;
}

// Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
int Round(double value) { return static_cast<int>(std::lround(value)); }

// The limit is applied while the count is still unsigned, so a huge one cannot turn negative in
// the cast.
int LeadingColumns(const CTableDef& table) { return static_cast<int>(std::min(table.GetWord2(), kMaxLeadingColumns)); }

// A line is a row in a single-record table and a column otherwise. Without a map, row 1 holds
// field 0 in the first case, and in the second the first column after the leading ones does. A
// filled map replaces this arithmetic entirely: a line outside it shows no field.
int FieldOfLine(const CTableDef& table, const GridTableLayout* layout, int line) {
    int field = -1;
    if (layout && !layout->fieldOfLine.empty()) {
        if (line >= 0 && line < static_cast<int>(layout->fieldOfLine.size()))
            field = layout->fieldOfLine[static_cast<std::size_t>(line)];
    } else {
        field = table.IsSingleRecord() ? line - 1 : line - LeadingColumns(table);
    }
    // Mapped fields are checked too, so a layout that does not match the table cannot lead past
    // its headings.
    return field >= 0 && field < table.GetHeadingCount() ? field : -1;
}

int RecordOfRow(const CTableDef& table, const GridTableLayout* layout, int row) {
    int record = -1;
    if (layout && !layout->recordOfRow.empty()) {
        if (row >= 0 && row < static_cast<int>(layout->recordOfRow.size()))
            record = layout->recordOfRow[static_cast<std::size_t>(row)];
    } else {
        // Row 0 is the heading, so it gives -1 and row 1 gives record 0.
        record = row - 1;
    }
    return record >= 0 && record < table.GetRowCount() ? record : -1;
}

int IndexIn(const std::vector<int>& lines, int value) {
    const auto found = std::find(lines.begin(), lines.end(), value);
    return found == lines.end() ? -1 : static_cast<int>(found - lines.begin());
}

// The table cell a grid cell shows; false for a heading, a number column or
// a line that shows no field.
bool TableCellOf(const CTableDef& table, const GridTableLayout* layout, int row, int col, int& record, int& field) {
    // A single-record table lies on its side: its fields run down the rows and its values stand in
    // one column. With one leading column that is column 2.
    if (table.IsSingleRecord()) {
        record = table.GetRowCount() > 0 ? 0 : -1;
        field = col == LeadingColumns(table) + 1 ? FieldOfLine(table, layout, row) : -1;
    } else {
        record = RecordOfRow(table, layout, row);
        field = FieldOfLine(table, layout, col);
    }
    return record >= 0 && field >= 0;
}

// The grid cell that shows a table cell; false when none does.
bool GridCellOf(const GridModel& grid, const CTableDef& table, const GridTableLayout* layout, int record, int field,
                int& row, int& col) {
    const bool mapped_lines = layout && !layout->fieldOfLine.empty();
    const bool mapped_rows = layout && !layout->recordOfRow.empty();
    if (field < 0 || field >= table.GetHeadingCount() || record < 0) return false;
    if (table.IsSingleRecord()) {
        row = mapped_lines ? IndexIn(layout->fieldOfLine, field) : field + 1;
        col = LeadingColumns(table) + 1 + record;
    } else {
        row = mapped_rows ? IndexIn(layout->recordOfRow, record) : record + 1;
        col = mapped_lines ? IndexIn(layout->fieldOfLine, field) : field + LeadingColumns(table);
    }
    // The -1 that IndexIn gives for a record or field without a row fails the first test, as the
    // heading rows do.
    return row >= grid.FixedRows() && grid.IsInside(row, col);
}

// A cell's text and the picture beside it.
int CellWidth(const GridModel& grid, int row, int col, const GridSurface& surface) {
    const GridModel::Cell& cell = grid.CellAt(row, col);
    return surface.TextWidth(cell.text) + (cell.picture != GridModel::kNoPicture ? surface.PictureWidth() : 0);
}

// Column c's measured width in pixels, following the table's shape.
int MeasureColumn(const GridModel& grid, const CTableDef& table, const GridTableLayout* layout, int column,
                  int measured_rows, const GridSurface& surface) {
    int width = 0;
    if (table.IsSingleRecord()) {
        // The value column shows a different field in each row, so the option width is taken row
        // by row; in the other shape a column has one field and needs it once.
        const bool value_column = column == LeadingColumns(table) + 1;
        for (int row = 0; row < measured_rows; ++row) {
            const int field = value_column ? FieldOfLine(table, layout, row) : -1;
            if (field >= 0) width = std::max(width, OptionTextWidth(table, field, surface));
            // The 5 pixels of margin go to the cell's own text; OptionTextWidth brings its own.
            width = std::max(width, CellWidth(grid, row, column, surface) + 5);
        }
    } else {
        const int field = FieldOfLine(table, layout, column);
        if (field >= 0) width = OptionTextWidth(table, field, surface);
        for (int row = 0; row < measured_rows; ++row)
            width = std::max(width, CellWidth(grid, row, column, surface) + 5);
    }
    return width;
}

// Row by row: row 1 plain, row 2 zebra and so on; the cells of the tables
// that colour by state take their table cell's colour first.
void PaintBackgrounds(GridModel& grid, const CTableDef& table, const GridTableLayout* layout) {
    // Kept for the end, because colouring has to move the current cell over the whole grid.
    const int current_row = grid.Row();
    const int current_col = grid.Col();
    const bool state_colours = PaintsStateColours(table.GetKind());
    bool odd = false;
    for (int row = 1; row < grid.Rows(); ++row) {
        for (int col = 0; col < grid.Cols(); ++col) {
            grid.SetCurrentCell(row, col);
            int record = -1;
            int field = -1;
            if (state_colours && TableCellOf(table, layout, row, col, record, field))
                grid.SetCellBackColor(table.GetCellColor(record, field));
            // Runs after the state colour is set and decides whether it stays: a colour outside
            // the kept palette entries is replaced by the row's shade. Cells of other tables that
            // already have a kept colour keep it too.
            ApplyGridBackground(grid, odd);
        }
        odd = !odd;
    }
    grid.SetCurrentCell(current_row, current_col);
}

}  // namespace

std::uint32_t PaletteColour(int role) { return theService().GetPaletteColor(role); }

int TwipsToPixels(int twips, int pixels_per_inch) {
    // The product is taken as a double, so large sizes do not overflow an int.
    return Round(static_cast<double>(twips) * std::max(pixels_per_inch, 1) / kTwipsPerInch);
}

int PixelsToTwips(int pixels, int pixels_per_inch) {
    // A resolution of 0 counts as 1, which avoids a division by zero. At 96 pixels per inch one
    // pixel is 15 twips.
    return Round(static_cast<double>(pixels) * kTwipsPerInch / std::max(pixels_per_inch, 1));
}

// The palette entries that row shading must not paint over.
bool IsKeptPaletteEntry(int index) {
    return index == 1 || (index >= 8 && index <= 18) || (index >= 22 && index <= 26) || index == 28;
}

// Compares colour values, not entries: a cell counts as kept when its colour equals that of a kept
// entry in the palette as it is now. After a palette change, cells still in the old colour are
// shaded over.
bool IsKeptColour(std::uint32_t colour) {
    const CService& service = theService();
    for (int index = 0; index < CService::kPaletteSize; ++index)
        if (IsKeptPaletteEntry(index) && service.GetPaletteColor(index) == colour) return true;
    return false;
}

void ApplyGridBackground(GridModel& grid, bool odd) {
    // Looks at the current cell, so the caller must select the cell and set its state colour
    // first.
    if (IsKeptColour(grid.CellBackColor())) return;
    grid.SetCellBackColor(PaletteColour(odd ? GridPalette::kZebra : GridPalette::kPlain));
}

void PaintGridCell(GridModel& grid, const CTableDef& table, int record, int field, const GridTableLayout* layout) {
    int row = 0;
    int col = 0;
    if (!GridCellOf(grid, table, layout, record, field, row, col)) return;
    // From here on the current cell has moved, even when the table's kind means that nothing is
    // painted.
    grid.SetCurrentCell(row, col);
    // In a single-record grid only a Status table is recoloured cell by cell.
    const bool paints =
        table.IsSingleRecord() ? table.GetKind() == TableKind::Status : PaintsStateColours(table.GetKind());
    if (!paints) return;
    grid.SetCellBackColor(table.GetCellColor(record, field));
    // The shade of the row the cell stands in, as DrawGrid paints it.
    ApplyGridBackground(grid, (row - 1) % 2 != 0);
}

bool GridNeedsVScroll(const GridModel* grid, const GridSurface* surface) {
    if (!grid || !surface || grid->Rows() <= 0) return false;
    const int ppi = surface->PixelsPerInchY();
    // Every row below the first is taken to be as high as row 1.
    const int rows_px =
        TwipsToPixels(grid->RowHeight(1), ppi) * (grid->Rows() - 1) + TwipsToPixels(grid->RowHeight(0), ppi);
    // Rows that fill the window exactly already count as needing the bar. With a heading of 25
    // pixels and ten rows of 20, that is a window of 225 pixels or less.
    return rows_px >= surface->WindowHeight();
}

bool GridNeedsHScroll(const GridModel* grid, const GridSurface* surface) {
    if (!grid || !surface) return false;
    const int ppi = surface->PixelsPerInchX();
    int total_px = 0;
    for (int col = 0; col < grid->Cols(); ++col) total_px += TwipsToPixels(grid->ColWidth(col), ppi);
    // Unlike the vertical test, columns that fit exactly need no bar.
    return total_px > surface->WindowWidth();
}

int OptionTextWidth(const CTableDef& table, int field, const GridSurface& surface) {
    const CTblHeading* heading = table.GetHeading(field);
    // A width of 0 leaves the caller's maximum as it is.
    if (!heading || heading->valueType != FieldType::OptionList) return 0;
    int widest = 0;
    // Takes the widest of the choices and not the one shown, so the column fits whichever is
    // picked.
    for (const std::string& text : heading->optionTexts) widest = std::max(widest, surface.TextWidth(text));
    return widest + 10 + surface.PictureWidth();
}

void DrawGrid(GridModel& grid, int flags, bool all_rows, int left, int /*top*/, int right, int /*bottom*/, int mode,
              const GridSurface* surface, const CTableDef* table, const GridTableLayout* layout) {
    // Leaves before the background step too, so in this mode the repaint flag has no effect.
    if (mode == kGridFitNone || !surface) return;
    const bool redraw = grid.Redraw();
    grid.SetRedraw(false);
    const int columns = std::min(grid.Cols(), kMaxColumns);
    const int below_heading = layout ? std::max(layout->measuredRowsBelowHeading, 0) : 0;
    // The heading row is measured along with the rows the layout asks for: 10 rows below in a grid
    // of 100 measure 11, and without a layout only the heading counts. The inner limit keeps the
    // added 1 from overflowing.
    const int measured_rows = all_rows ? grid.Rows() : std::min(grid.Rows(), 1 + std::min(below_heading, grid.Rows()));
    const int ppi = std::max(surface->PixelsPerInchX(), 1);
    const int target_px = right - left;
    double stretch = 1.0;
    std::vector<int> widths_px(static_cast<std::size_t>(columns), 0);

    if (!table) {
        for (int col = 0; col < columns; ++col)
            for (int row = 0; row < measured_rows; ++row)
                widths_px[static_cast<std::size_t>(col)] =
                    std::max(widths_px[static_cast<std::size_t>(col)], CellWidth(grid, row, col, *surface) + 10);
    } else if (columns > 0) {
        // In this mode the last column is not measured; it gets what the others leave.
        const int measured_columns = mode == kGridFitLastFills ? columns - 1 : columns;
        int total_px = 0;
        for (int col = 0; col < measured_columns; ++col) {
            widths_px[static_cast<std::size_t>(col)] =
                MeasureColumn(grid, *table, layout, col, measured_rows, *surface);
            total_px += widths_px[static_cast<std::size_t>(col)];
        }
        int& last = widths_px.back();
        // Stretching scales all columns: 398 measured pixels and a target of 600 give 600 / 400 =
        // 1.5. Taking the rest widens only the last: 500 of 620 adds 120. Filling gives the last
        // what remains but at least 100 pixels, so 560 of 620 still gives 100.
        if (mode == kGridFitStretch && total_px + 2 < target_px)
            stretch = static_cast<double>(target_px) / (total_px + 2);
        else if (mode == kGridFitLastTakesRest && target_px > total_px)
            last += target_px - total_px;
        else if (mode == kGridFitLastFills)
            last = std::max(kMinLastColumn_px, target_px - total_px);
    }

    for (int col = 0; col < columns; ++col) {
        int twips = PixelsToTwips(widths_px[static_cast<std::size_t>(col)], ppi);
        twips = Round(twips * stretch);
        // Applied after stretching, so a stretched column cannot pass the limit.
        twips = std::clamp(twips, 1, kMaxColumnWidth_twips);
        const bool last = col == columns - 1;
        // The vertical bar covers part of the window's width, so its share comes off the last
        // column, which keeps at least 1 twip.
        if (last && (mode == kGridFitStretch || mode == kGridFitLastTakesRest) && GridNeedsVScroll(&grid, surface))
            twips = std::max(1, twips - PixelsToTwips(surface->VerticalScrollBarWidth(), ppi));
        grid.SetColWidth(col, twips);
    }

    if ((flags & kGridRepaintBackgrounds) && table) PaintBackgrounds(grid, *table, layout);
    // One repaint at the end; a caller that holds the redraw off keeps it off.
    grid.SetRedraw(redraw);
}

// Returns how far the widest item reaches beyond the header with its 10 pixels of margin. Items of
// 40 and 90 under a header of 60 give a column of 90 and return 20; with the 40 alone the column
// is 70 and the result 0.
int FitListColumnWidth(const std::vector<int>& item_widths, int header_width, int& column_width) {
    const int widest = item_widths.empty() ? 0 : *std::max_element(item_widths.begin(), item_widths.end());
    const int header = header_width + 10;
    column_width = std::max(widest, header);
    return std::max(0, widest - header);
}

// Values 0 and 1 give images 1 and 2, -1 gives 0, and 2 or more gives 3.
int StatusImageIndex(int value) { return value < 2 ? value + 1 : 3; }

// Bit 0 is the lowest: setting bit 3 of 0x01 gives 0x09. A bit number outside 0 to 7 leaves the
// byte unchanged.
std::uint8_t SetBit(std::uint8_t byte, int n) {
    return n >= 0 && n <= 7 ? static_cast<std::uint8_t>(byte | (1u << n)) : byte;
}

std::uint8_t ClearBit(std::uint8_t byte, int n) {
    return n >= 0 && n <= 7 ? static_cast<std::uint8_t>(byte & ~(1u << n)) : byte;
}

// Gives 0 or 1 for bits 0 to 7. For another number the whole byte comes back, which is nonzero
// when it has a bit set.
int IsBitSetInByte(std::uint8_t byte, int n) { return n >= 0 && n <= 7 ? (byte >> n) & 1 : byte; }

// The map holds 256 bits, lowest bit of each byte first, so bit 10 is bit 2 of byte 1. The number
// wraps around at 256: 256 reads bit 0 and -1 reads bit 255, so the index stays inside the map.
bool TestBit(std::span<const std::uint8_t, 32> map, int n) {
    const unsigned bit = static_cast<unsigned>(n);
    return (map[(bit / 8) % 32] >> (bit % 8)) & 1;
}
