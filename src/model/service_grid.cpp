#include "model/service_grid.h"

#include <algorithm>
#include <cmath>

#include "model/field_kind.h"
#include "model/grid_model.h"
#include "model/service.h"
#include "model/table_def.h"

namespace {

constexpr int kZebraEntry = 0;
constexpr int kPlainEntry = 4;
constexpr int kMaxColumns = 255;
constexpr int kMinLastColumn_px = 100;

bool PaintsStateColours(int parent_table_id) {
    return parent_table_id == 47 || parent_table_id == 40 || parent_table_id == 29;
}

int Round(double value) { return static_cast<int>(std::lround(value)); }

// Column c's measured width in pixels, following the table's shape.
int MeasureColumn(const GridModel& grid, const CTableDef& table, int column, int measured_rows,
                  const GridSurface& surface) {
    const int leading = static_cast<int>(table.GetWord2());
    int width = 0;
    if (table.GetFlags() & 0x02) {
        int option_width = 0;
        if (leading == 1 && column > 0) option_width = OptionTextWidth(table, column - 1, surface);
        if (leading == 0) option_width = OptionTextWidth(table, column, surface);
        if (option_width != 0) width = option_width;
        for (int row = 0; row < measured_rows; ++row)
            width = std::max(width, surface.TextWidth(grid.TextMatrix(row, column)) + 5);
    } else if (table.GetFlags() & 0x01) {
        const int value_column = leading == 1 ? 2 : 1;
        for (int row = 0; row < measured_rows; ++row) {
            if (column == value_column) width = std::max(width, OptionTextWidth(table, row, surface));
            width = std::max(width, surface.TextWidth(grid.TextMatrix(row, column)) + 5);
        }
    }
    return width;
}

}  // namespace

int TwipsToPixels(int twips, int pixels_per_inch) {
    return Round(static_cast<double>(twips) * std::max(pixels_per_inch, 1) / kTwipsPerInch);
}

int PixelsToTwips(int pixels, int pixels_per_inch) {
    return Round(static_cast<double>(pixels) * kTwipsPerInch / std::max(pixels_per_inch, 1));
}

bool IsKeptPaletteEntry(int index) {
    return index == 1 || (index >= 8 && index <= 18) || (index >= 22 && index <= 26) || index == 28;
}

void ApplyGridBackground(GridModel& grid, bool odd) {
    const CService& service = theService();
    const COLORREF current = grid.CellBackColor();
    for (int index = 0; index < CService::kPaletteSize; ++index)
        if (IsKeptPaletteEntry(index) && service.GetPaletteColor(index) == current) return;
    grid.SetCellBackColor(service.GetPaletteColor(odd ? kZebraEntry : kPlainEntry));
}

void PaintGridCell(GridModel& grid, const CTableDef& table, int record, int field) {
    const int parent = table.GetKind();
    bool odd = false;
    bool paint = false;
    if (table.GetFlags() & 0x01) {
        grid.SetCurrentCell(field + 1, record + 1);
        odd = field % 2 != 0;
        paint = parent == 47;
    } else {
        grid.SetCurrentCell(record + 1, field);
        odd = record % 2 != 0;
        paint = PaintsStateColours(parent);
    }
    if (!paint) return;
    grid.SetCellBackColor(table.GetCellColor(record, field));
    ApplyGridBackground(grid, odd);
}

bool GridNeedsVScroll(const GridModel* grid, const GridSurface* surface) {
    if (!grid || !surface || grid->Rows() <= 0) return false;
    const int ppi = surface->PixelsPerInchY();
    // Every row below the first is taken to be as high as row 1.
    const int rows_px = TwipsToPixels(grid->RowHeight(1), ppi) * (grid->Rows() - 1) + TwipsToPixels(grid->RowHeight(0), ppi);
    return rows_px >= surface->WindowHeight();
}

bool GridNeedsHScroll(const GridModel* grid, const GridSurface* surface) {
    if (!grid || !surface) return false;
    const int ppi = surface->PixelsPerInchX();
    int total_px = 0;
    for (int col = 0; col < grid->Cols(); ++col) total_px += TwipsToPixels(grid->ColWidth(col), ppi);
    return total_px > surface->WindowWidth();
}

int OptionTextWidth(const CTableDef& table, int field, const GridSurface& surface) {
    const CTblHeading* heading = table.GetHeading(field);
    if (!heading || heading->valueType != FieldType::OptionList) return 0;
    int widest = 0;
    for (const std::string& text : heading->optionTexts) widest = std::max(widest, surface.TextWidth(text));
    return widest + 10;
}

void DrawGrid(GridModel& grid, int flags, bool all_rows, int left, int /*top*/, int right, int /*bottom*/, int mode,
              const GridSurface* surface, const CTableDef* table) {
    if (mode == kGridFitNone || !surface) return;
    const bool redraw = grid.Redraw();
    grid.SetRedraw(false);
    const int columns = std::min(grid.Cols(), kMaxColumns);
    const int measured_rows = all_rows ? grid.Rows() : std::min(grid.Rows(), 1);
    const int ppi = std::max(surface->PixelsPerInchX(), 1);
    const int target_px = right - left;
    double stretch = 1.0;
    std::vector<int> widths_px(static_cast<std::size_t>(columns), 0);

    if (!table) {
        for (int col = 0; col < columns; ++col)
            for (int row = 0; row < measured_rows; ++row)
                widths_px[static_cast<std::size_t>(col)] = std::max(
                    widths_px[static_cast<std::size_t>(col)], surface->TextWidth(grid.TextMatrix(row, col)) + 10);
    } else if (columns > 0) {
        const int measured_columns = mode == kGridFitLastFills ? columns - 1 : columns;
        int total_px = 0;
        for (int col = 0; col < measured_columns; ++col) {
            widths_px[static_cast<std::size_t>(col)] = MeasureColumn(grid, *table, col, measured_rows, *surface);
            total_px += widths_px[static_cast<std::size_t>(col)];
        }
        int& last = widths_px.back();
        if (mode == kGridFitStretch && total_px + 2 < target_px)
            stretch = static_cast<double>(target_px) / (total_px + 2);
        else if (mode == kGridFitLastTakesRest && target_px > total_px)
            last += target_px - total_px;
        else if (mode == kGridFitLastFills)
            last = std::max(kMinLastColumn_px, target_px - total_px);
    }

    for (int col = 0; col < columns; ++col) {
        int twips = Round(static_cast<double>(widths_px[static_cast<std::size_t>(col)]) * kTwipsPerInch / ppi);
        twips = Round(twips * stretch);
        twips = std::clamp(twips, 1, kMaxColumnWidth_twips);
        const bool last = col == columns - 1;
        if (last && (mode == kGridFitStretch || mode == kGridFitLastTakesRest) && GridNeedsVScroll(&grid, surface))
            twips = std::max(1, twips - PixelsToTwips(surface->VerticalScrollBarWidth(), ppi));
        grid.SetColWidth(col, twips);
    }

    if ((flags & kGridRepaintBackgrounds) && table) {
        bool odd = false;
        for (int row = 1; row < grid.Rows(); ++row) {
            for (int col = 0; col < grid.Cols(); ++col) {
                grid.SetCurrentCell(row, col);
                if (PaintsStateColours(table->GetKind())) grid.SetCellBackColor(table->GetCellColor(row - 1, col));
                ApplyGridBackground(grid, odd);
            }
            odd = !odd;
        }
    }
    // One repaint at the end; a caller that holds the redraw off keeps it off.
    grid.SetRedraw(redraw);
}

int FitListColumnWidth(const std::vector<int>& item_widths, int header_width, int& column_width) {
    const int widest = item_widths.empty() ? 0 : *std::max_element(item_widths.begin(), item_widths.end());
    const int header = header_width + 10;
    column_width = std::max(widest, header);
    return std::max(0, widest - header);
}

int StatusImageIndex(int value) { return value < 2 ? value + 1 : 3; }

std::uint8_t SetBit(std::uint8_t byte, int n) {
    return n >= 0 && n <= 7 ? static_cast<std::uint8_t>(byte | (1u << n)) : byte;
}

std::uint8_t ClearBit(std::uint8_t byte, int n) {
    return n >= 0 && n <= 7 ? static_cast<std::uint8_t>(byte & ~(1u << n)) : byte;
}

int IsBitSetInByte(std::uint8_t byte, int n) { return n >= 0 && n <= 7 ? (byte >> n) & 1 : byte; }

bool TestBit(std::span<const std::uint8_t, 32> map, int n) {
    const unsigned bit = static_cast<unsigned>(n);
    return (map[(bit / 8) % 32] >> (bit % 8)) & 1;
}
