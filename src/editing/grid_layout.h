#pragma once
// How the cells of a grid are sized and coloured for the window that shows
// them: column widths from the texts they hold (fitted to a width in one of
// three ways), the zebra rows and the kept state colours, and whether the
// grid needs scroll bars. The window says how large it is, its resolution
// and how wide a text is in its font; without a measure a text counts an
// average character width per character.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "model/grid_model.h"

class CTableDef;

// The table grid's own layout; the utility object's grid helpers
// (model/service_grid.h) are the general ones.
namespace table_grid {

struct GridSurface {
    int width_px = 800;
    int height_px = 600;
    int dpi_x = 96;
    int dpi_y = 96;
    int scrollBar_px = 17;
    // The in-cell list's height: the grid's least row height.
    int listHeight_px = 22;
    // The room a cell picture takes beside the text.
    int pictureWidth_px = 16;
    std::function<int(const std::string& text)> textWidth_px;
};

// Roles of the grid palette of the utility object (CService::GetPaletteColor).
namespace GridPalette {
constexpr int kZebra = 0;
constexpr int kDisabled = 1;
constexpr int kNormalText = 2;
constexpr int kEditorBack = 3;
constexpr int kWhite = 4;
constexpr int kListBack = 5;
constexpr int kEditorText = 6;
constexpr int kEditedCell = 7;
constexpr int kDone = 8;
constexpr int kChanged = 9;
constexpr int kYellow = 10;
constexpr int kInProgress = 11;
}  // namespace GridPalette

std::uint32_t PaletteColour(int role);

int MeasureText(const GridSurface& surface, const std::string& text);
int PixelsToTwips(int pixels, int dpi);
int TwipsToPixels(int twips, int dpi);

// Column modes of the layout: stretch all in proportion, give the rest to
// the last column, or fit all but the last and give it the rest.
namespace GridColumnMode {
constexpr int kNone = 0;
constexpr int kStretch = 1;
constexpr int kRestToLast = 2;
constexpr int kLastTakesRest = 3;
}  // namespace GridColumnMode

// Rows a layout measures besides the heading row, unless it measures all.
constexpr int kMeasuredRows = 64;

struct GridLayoutRequest {
    bool zebra = false;  // the table's flag 0x08
    // The table's flag 0x04; else the heading row and the first rows below
    // it (one-record tables are measured whole: a row per column).
    bool measureAllRows = false;
    int width_px = 0;
    int mode = GridColumnMode::kNone;
    // The table shown, and the table column each grid row (one-record
    // tables) or grid column (several records) shows, -1 for none.
    const CTableDef* table = nullptr;
    std::vector<int> fieldOfLine;
    // The record each grid row shows (several records), -1 for none.
    std::vector<int> recordOfRow;
};

// Sets every column width of the grid; with zebra also paints the row
// backgrounds, keeping the state colours of the device and status tables.
void DrawGrid(GridModel& grid, const GridLayoutRequest& request, const GridSurface& surface);

bool GridNeedsVScroll(const GridModel& grid, const GridSurface& surface);
bool GridNeedsHScroll(const GridModel& grid, const GridSurface& surface);

// A state colour that the background painting leaves on a cell.
bool IsKeptColour(std::uint32_t colour);
// The current cell's background: zebra on odd rows, white on the others,
// unless it holds a state colour.
void ApplyGridBackground(GridModel& grid, bool odd);

// Makes the cell under a point (twips from the grid's top left corner) the
// current cell. Rows are walked from the top row in view, columns from the
// first scrolling one; a point on the border of two belongs to the first.
bool GridHitTestRow(GridModel& grid, int y_twips);
bool GridHitTestCol(GridModel& grid, int x_twips);
bool GridHitTestCell(GridModel& grid, int x_twips, int y_twips);

}  // namespace table_grid
