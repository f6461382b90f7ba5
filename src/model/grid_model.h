#pragma once
// The grid every table-like window shows (the table view, the memory map,
// the zone record, the weekly schedule): rows and columns of cells with a
// text, colours, a bold flag and a picture, fixed heading rows and columns,
// a current cell that the cell operations act on, and column widths and
// row heights in twips. It holds the data; a Qt item model shows it.
//
// Growing or shrinking the grid keeps the cells that stay. While redraw is
// off nothing is announced; turning it on announces one reset, so a fill of
// thousands of cells repaints once.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/signal.h"

class GridModel {
public:
    using Colour = std::uint32_t;                          // 0x00BBGGRR
    static constexpr Colour kDefaultColour = 0xFFFFFFFFu;  // the view's own colour
    static constexpr int kNoPicture = -1;
    static constexpr int kDefaultColumnWidth_twips = 1000;
    static constexpr int kDefaultRowHeight_twips = 300;
    enum Alignment { kLeftCentre = 1, kCentre = 4, kRightCentre = 7 };
    enum SortOrder { kSortNone = 0, kSortAscending = 1, kSortDescending = 2, kSortCustom = 9 };

    struct Cell {
        std::string text;
        Colour backColour = kDefaultColour;
        Colour foreColour = kDefaultColour;
        bool bold = false;
        int picture = kNoPicture;  // an index into the window's own pictures
        int pictureAlignment = kLeftCentre;
    };

    // What changed, for the view: the whole grid, or one cell.
    struct Change {
        enum Kind { kReset, kCell, kCurrentCell } kind = kReset;
        int row = -1;
        int col = -1;
    };

    int Rows() const { return m_rows; }
    int Cols() const { return m_cols; }
    void SetRows(int rows);
    // Fails (false) while fixed columns would be left without columns.
    bool SetCols(int cols);
    int FixedRows() const { return m_fixedRows; }
    int FixedCols() const { return m_fixedCols; }
    void SetFixedRows(int rows);
    void SetFixedCols(int cols);

    // The current cell: the cell operations below act on it.
    int Row() const { return m_row; }
    int Col() const { return m_col; }
    void SetRow(int row);
    void SetCol(int col);
    void SetCurrentCell(int row, int col);
    bool IsInside(int row, int col) const { return row >= 0 && col >= 0 && row < m_rows && col < m_cols; }

    const std::string& Text() const { return TextMatrix(m_row, m_col); }
    void SetText(const std::string& text) { SetTextMatrix(m_row, m_col, text); }
    Colour CellBackColor() const { return CellAt(m_row, m_col).backColour; }
    void SetCellBackColor(Colour colour);
    Colour CellForeColor() const { return CellAt(m_row, m_col).foreColour; }
    void SetCellForeColor(Colour colour);
    bool CellFontBold() const { return CellAt(m_row, m_col).bold; }
    void SetCellFontBold(bool bold);
    int CellPicture() const { return CellAt(m_row, m_col).picture; }
    void SetCellPicture(int picture, int alignment = kLeftCentre);

    // Any cell; outside the grid a text reads empty and a write does nothing.
    const std::string& TextMatrix(int row, int col) const;
    void SetTextMatrix(int row, int col, const std::string& text);
    const Cell& CellAt(int row, int col) const;

    int ColWidth(int col) const;
    void SetColWidth(int col, int width_twips);
    // A row is never shown lower than the minimum height.
    int RowHeight(int row) const;
    void SetRowHeight(int row, int height_twips);
    int RowHeightMin() const { return m_rowHeightMin_twips; }
    void SetRowHeightMin(int height_twips);
    // Top of a cell and left of a column, from the grid's top left corner
    // (the fixed rows and columns included, no scrolling).
    int RowPos(int row) const;
    int ColPos(int col) const;
    int ColAlignment(int col) const;
    void SetColAlignment(int col, int alignment);

    bool Redraw() const { return m_redraw; }
    void SetRedraw(bool on);
    bool RightToLeft() const { return m_rightToLeft; }
    void SetRightToLeft(bool on);
    // The scroll bars the view shows: 0 none, 1 horizontal, 2 vertical, 3 both.
    int ScrollBars() const { return m_scrollBars; }
    void SetScrollBars(int bars);
    // The first scrolling row in view, as the view reports it.
    int TopRow() const { return m_topRow; }
    void SetTopRow(int row) { m_topRow = std::max(row, 0); }

    // Empties every cell's text (colours and shape stay).
    void Clear();
    // Sorts the rows below the fixed ones by the current column (ascending,
    // descending: as numbers when both texts are numbers, else as texts) or
    // by the comparison given (custom: negative when the first row goes
    // first). Answers, for each row of the new order, the row it was before;
    // empty when nothing moved.
    std::vector<int> Sort(SortOrder order, const std::function<int(int row1, int row2)>& compare = {});

    platform::Signal<Change> changed;

private:
    Cell* MutableCell(int row, int col);
    void Announce(Change change);
    void Reshape(int rows, int cols);

    int m_rows = 0;
    int m_cols = 0;
    int m_fixedRows = 0;
    int m_fixedCols = 0;
    int m_row = 0;
    int m_col = 0;
    bool m_redraw = true;
    bool m_pendingReset = false;
    bool m_rightToLeft = false;
    int m_scrollBars = 0;
    int m_topRow = 0;
    int m_rowHeightMin_twips = 0;
    std::vector<Cell> m_cells;  // row by row
    std::vector<int> m_colWidths_twips;
    std::vector<int> m_colAlignments;
    std::vector<int> m_rowHeights_twips;
};
