#pragma once
// The utility object's grid, list and bit helpers: sizing a grid's columns
// to its texts, painting cell backgrounds in the zebra pattern while cells
// with a state colour keep it, telling whether a grid needs scroll bars,
// fitting list columns, and a few bit and index helpers.
//
// Measuring text needs the window's font, so the helpers measure through a
// GridSurface: the Qt views give their own (model/ui/qt_grid_surface.h),
// tests give fixed widths. Widths on a GridModel are in twips (1440 per
// inch); pixels come from the surface's pixels per inch.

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
};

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

// Sets every column width from the texts the grid holds and the target
// width right - left (top and bottom are not used); with the repaint flag
// and a table it then paints the backgrounds row by row. Nothing without a
// surface or with mode 0.
void DrawGrid(GridModel& grid, int flags, bool all_rows, int left, int top, int right, int bottom, int mode,
              const GridSurface* surface, const CTableDef* table);
// Makes the cell of (record, field) current and, for the tables that colour
// their cells by state, paints its background. The cell stays current.
void PaintGridCell(GridModel& grid, const CTableDef& table, int record, int field);
// The current cell's background becomes the zebra colour (odd) or the plain
// one, unless it holds a state colour.
void ApplyGridBackground(GridModel& grid, bool odd);
// True when a state colour of the palette is one a repaint must keep.
bool IsKeptPaletteEntry(int index);
bool GridNeedsVScroll(const GridModel* grid, const GridSurface* surface);
bool GridNeedsHScroll(const GridModel* grid, const GridSurface* surface);
// The widest option text of an option-list field plus 10 pixels (10 for an
// empty list); 0 for any other field.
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
