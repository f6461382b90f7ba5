#pragma once
// The utility object's grid, list and bit helpers: sizing a grid's columns
// to its texts, painting cell backgrounds in the zebra pattern while cells
// with a state colour keep it, telling whether a grid needs scroll bars,
// fitting list columns, and a few bit and index helpers. Every grid of the
// program (the table grid, the memory map, the zone record window, the
// lists) uses these.
//
// Measuring text needs the window's font, so the helpers measure through a
// GridSurface: the Qt views give their own (model/ui/qt_grid_surface.h),
// the table grid's controller keeps the values its window reports, tests
// give fixed widths. Widths on a GridModel are in twips (1440 per inch);
// pixels come from the surface's pixels per inch.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

class CTableDef;
class GridModel;

// What the helpers need of a grid's window: its size and text widths in its
// font (where the original asked a device context).
class GridSurface {
public:
    virtual ~GridSurface() = default;
    virtual int TextWidth(const std::string& text) const = 0;  // pixels
    virtual int PixelsPerInchX() const = 0;
    virtual int PixelsPerInchY() const = 0;
    virtual int WindowWidth() const = 0;  // pixels
    virtual int WindowHeight() const = 0;
    virtual int VerticalScrollBarWidth() const = 0;
    // The room a cell picture (a list or dialog marker) takes beside the
    // text; a window that draws pictures over the text needs none.
    virtual int PictureWidth() const { return 0; }
};

// Roles of the grid palette (CService::GetPaletteColor).
namespace GridPalette {
constexpr int kZebra = 0;  // background of the even grid rows
constexpr int kDisabled = 1;
constexpr int kNormalText = 2;
constexpr int kEditorBack = 3;
constexpr int kPlain = 4;  // background of the odd grid rows
constexpr int kListBack = 5;
constexpr int kEditorText = 6;
constexpr int kEditedCell = 7;
constexpr int kDone = 8;
constexpr int kChanged = 9;
constexpr int kYellow = 10;
constexpr int kInProgress = 11;
}  // namespace GridPalette

// The colour of a palette role.
std::uint32_t PaletteColour(int role);

// How DrawGrid shares the target width among the columns.
enum GridFitMode {
    kGridFitNone = 0,
    kGridFitStretch = 1,        // fit to the texts, stretch all when narrower
    kGridFitLastTakesRest = 2,  // fit to the texts, the last column takes what is left
    kGridFitLastFills = 3,      // fit all but the last, the last fills (at least 100 px)
};
inline constexpr int kGridRepaintBackgrounds = 0x08;  // DrawGrid flag
inline constexpr int kTwipsPerInch = 1440;
inline constexpr int kMaxColumnWidth_twips = 29000;

// How a grid lays out the table it shows, for the grids that do not show a
// table in its own order. Left empty, the table's order: grid column L + f
// shows field f of a several-record table and grid row r record r - 1; a
// one-record table is transposed, grid row f + 1 showing field f with its
// value in column L + 1 (L: the table's leading-column count). A grid that
// leaves fields out or sorts its rows names the field of each line and the
// record of each row instead; -1 marks a line that shows none (the number
// column, a trailing empty column).
struct GridTableLayout {
    // Per grid column of a several-record table, per grid row of a one-record table.
    std::vector<int> fieldOfLine;
    // Per grid row of a several-record table.
    std::vector<int> recordOfRow;
    // Rows below the heading row that size the columns when not all rows
    // do; a look at the first rows of a long table costs little.
    int measuredRowsBelowHeading = 0;
};

// Sets every column width from the texts the grid holds and the target
// width right - left (top and bottom are not used): all rows measured, or
// the heading row (and the layout's first rows below it); with the repaint
// flag and a table it then paints the backgrounds row by row. Nothing
// without a surface or with mode 0.
void DrawGrid(GridModel& grid, int flags, bool all_rows, int left, int top, int right, int bottom, int mode,
              const GridSurface* surface, const CTableDef* table, const GridTableLayout* layout = nullptr);
// Makes the cell of (record, field) current and, for the tables that colour
// their cells by state, paints its background. The cell stays current.
// Nothing when the cell is not in the grid.
void PaintGridCell(GridModel& grid, const CTableDef& table, int record, int field,
                   const GridTableLayout* layout = nullptr);
// The current cell's background becomes the zebra colour (odd) or the plain
// one, unless it holds a state colour.
void ApplyGridBackground(GridModel& grid, bool odd);
// True when a state colour of the palette is one a repaint must keep.
bool IsKeptPaletteEntry(int index);
// True when the colour is that of a kept palette entry.
bool IsKeptColour(std::uint32_t colour);
bool GridNeedsVScroll(const GridModel* grid, const GridSurface* surface);
bool GridNeedsHScroll(const GridModel* grid, const GridSurface* surface);
// The widest option text of an option-list field plus 10 pixels (10 for an
// empty list) and the room of the list's marker; 0 for any other field.
int OptionTextWidth(const CTableDef& table, int field, const GridSurface& surface);

// A list column's width: the widest item or the header plus 10 pixels,
// whichever is larger. Returns by how much the widest item is wider than the
// header plus 10 (0 when it is not).
int FitListColumnWidth(const std::vector<int>& item_widths, int header_width, int& column_width);

int TwipsToPixels(int twips, int pixels_per_inch);
int PixelsToTwips(int pixels, int pixels_per_inch);

// The picture of a status value in the batch and site lists.
int StatusImageIndex(int value);
// Bits 0 to 7 of a byte; any other bit number leaves the byte as it is (and
// IsBitSetInByte then answers the byte itself).
std::uint8_t SetBit(std::uint8_t byte, int n);
std::uint8_t ClearBit(std::uint8_t byte, int n);
int IsBitSetInByte(std::uint8_t byte, int n);
// Bit n of a 256-bit map (bit 0 the lowest of byte 0); n wraps at 256.
bool TestBit(std::span<const std::uint8_t, 32> map, int n);
