/*
 * Keeps the cells in one row-by-row array and reports edits to the view through the changed
 * signal. Changes of shape go through Reshape, which also brings the fixed rows and the current
 * cell back into range. Cell setters reach the array through MutableCell, which gives null outside
 * the grid, and readers through CellAt. Edits end in Announce, which sends the change or, while
 * redraw is off, leaves a note for SetRedraw to send as one reset.
 */
#include "model/grid_model.h"

#include <algorithm>
#include <numeric>

namespace {
// Shared answer for reads outside the grid: CellAt returns a reference, so the cell has to outlive
// the call.
const GridModel::Cell kEmptyCell{};
}

void GridModel::Reshape(int rows, int cols) {
    rows = std::max(rows, 0);
    cols = std::max(cols, 0);
    const std::size_t count = static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols);
    // A cell's index is row * cols + col, so with the same column count the cells that stay keep
    // their places and a resize is enough.
    if (cols == m_cols || m_cells.empty() || count == 0) {
        // Rows come and go at the end, in the storage the grid has: a grid
        // filled again and again allocates once.
        m_cells.resize(count);
    } else {
        // With a new column count the indexes shift: going from 3 to 4 columns, cell (1, 0) moves
        // from index 3 to index 4. Only the overlap of the two shapes is carried over.
        std::vector<Cell> cells(count);
        const int keep_rows = std::min(rows, m_rows);
        const int keep_cols = std::min(cols, m_cols);
        for (int r = 0; r < keep_rows; ++r)
            for (int c = 0; c < keep_cols; ++c)
                cells[static_cast<std::size_t>(r) * cols + c] =
                    std::move(m_cells[static_cast<std::size_t>(r) * m_cols + c]);
        m_cells = std::move(cells);
    }
    m_rows = rows;
    m_cols = cols;
    m_colWidths_twips.resize(static_cast<std::size_t>(cols), kDefaultColumnWidth_twips);
    m_colAlignments.resize(static_cast<std::size_t>(cols), kLeftCentre);
    m_rowHeights_twips.resize(static_cast<std::size_t>(rows), kDefaultRowHeight_twips);
    m_fixedRows = std::min(m_fixedRows, m_rows);
    // The inner max keeps the upper bound at 0 for an empty grid, since std::clamp needs bounds in
    // order; the current position is then 0 although no such cell exists.
    m_row = std::clamp(m_row, 0, std::max(m_rows - 1, 0));
    m_col = std::clamp(m_col, 0, std::max(m_cols - 1, 0));
    Announce({Change::kReset});
}

void GridModel::SetRows(int rows) {
    if (rows != m_rows) Reshape(rows, m_cols);
}

bool GridModel::SetCols(int cols) {
    // Reshape lowers the fixed rows but not the fixed columns, so too small a count is refused
    // here before anything changes.
    if (cols < m_fixedCols) return false;
    if (cols != m_cols) Reshape(m_rows, cols);
    return true;
}

void GridModel::SetFixedRows(int rows) {
    m_fixedRows = std::clamp(rows, 0, m_rows);
    Announce({Change::kReset});
}

void GridModel::SetFixedCols(int cols) {
    m_fixedCols = std::clamp(cols, 0, m_cols);
    Announce({Change::kReset});
}

void GridModel::SetRow(int row) { SetCurrentCell(row, m_col); }
void GridModel::SetCol(int col) { SetCurrentCell(m_row, col); }

void GridModel::SetCurrentCell(int row, int col) {
    if (!IsInside(row, col)) return;
    if (row == m_row && col == m_col) return;
    m_row = row;
    m_col = col;
    Announce({Change::kCurrentCell, row, col});
}

// The pointer is good only until the next reshape or sort replaces the array.
GridModel::Cell* GridModel::MutableCell(int row, int col) {
    if (!IsInside(row, col)) return nullptr;
    return &m_cells[static_cast<std::size_t>(row) * m_cols + col];
}

const GridModel::Cell& GridModel::CellAt(int row, int col) const {
    if (!IsInside(row, col)) return kEmptyCell;
    return m_cells[static_cast<std::size_t>(row) * m_cols + col];
}

const std::string& GridModel::TextMatrix(int row, int col) const { return CellAt(row, col).text; }

void GridModel::SetTextMatrix(int row, int col, const std::string& text) {
    Cell* cell = MutableCell(row, col);
    if (!cell || cell->text == text) return;
    cell->text = text;
    Announce({Change::kCell, row, col});
}

void GridModel::SetCellBackColor(Colour colour) {
    if (Cell* cell = MutableCell(m_row, m_col); cell && cell->backColour != colour) {
        cell->backColour = colour;
        Announce({Change::kCell, m_row, m_col});
    }
}

void GridModel::SetCellForeColor(Colour colour) {
    if (Cell* cell = MutableCell(m_row, m_col); cell && cell->foreColour != colour) {
        cell->foreColour = colour;
        Announce({Change::kCell, m_row, m_col});
    }
}

void GridModel::SetCellFontBold(bool bold) {
    if (Cell* cell = MutableCell(m_row, m_col); cell && cell->bold != bold) {
        cell->bold = bold;
        Announce({Change::kCell, m_row, m_col});
    }
}

void GridModel::SetCellPicture(int picture, int alignment) {
    if (Cell* cell = MutableCell(m_row, m_col)) {
        cell->picture = picture;
        cell->pictureAlignment = alignment;
        Announce({Change::kCell, m_row, m_col});
    }
}

int GridModel::ColWidth(int col) const {
    return col >= 0 && col < m_cols ? m_colWidths_twips[static_cast<std::size_t>(col)] : 0;
}

void GridModel::SetColWidth(int col, int width_twips) {
    if (col < 0 || col >= m_cols) return;
    m_colWidths_twips[static_cast<std::size_t>(col)] = std::max(width_twips, 0);
    Announce({Change::kReset});
}

int GridModel::RowHeight(int row) const {
    // The minimum is applied on reading and the row's own height stays stored: 300 under a minimum
    // of 400 reads 400, and 300 again once the minimum is 0.
    return row >= 0 && row < m_rows ? std::max(m_rowHeights_twips[static_cast<std::size_t>(row)], m_rowHeightMin_twips)
                                    : 0;
}

void GridModel::SetRowHeightMin(int height_twips) {
    m_rowHeightMin_twips = std::max(height_twips, 0);
    Announce({Change::kReset});
}

// Sums the shown heights of the rows before this one. A row past the end gives the full height, a
// negative one 0.
int GridModel::RowPos(int row) const {
    int pos = 0;
    for (int r = 0; r < std::min(row, m_rows); ++r) pos += RowHeight(r);
    return pos;
}

int GridModel::ColPos(int col) const {
    int pos = 0;
    for (int c = 0; c < std::min(col, m_cols); ++c) pos += ColWidth(c);
    return pos;
}

void GridModel::SetScrollBars(int bars) {
    if (bars == m_scrollBars) return;
    m_scrollBars = std::clamp(bars, 0, 3);
    Announce({Change::kReset});
}

void GridModel::SetRowHeight(int row, int height_twips) {
    if (row < 0 || row >= m_rows) return;
    m_rowHeights_twips[static_cast<std::size_t>(row)] = std::max(height_twips, 0);
    Announce({Change::kReset});
}

int GridModel::ColAlignment(int col) const {
    return col >= 0 && col < m_cols ? m_colAlignments[static_cast<std::size_t>(col)] : kLeftCentre;
}

void GridModel::SetColAlignment(int col, int alignment) {
    if (col < 0 || col >= m_cols) return;
    m_colAlignments[static_cast<std::size_t>(col)] = alignment;
    Announce({Change::kReset});
}

void GridModel::SetRedraw(bool on) {
    m_redraw = on;
    // Redraw is a switch, not a count: one call ends any number of earlier offs. The flag is
    // cleared before the notice so that a handler calling back here does not send it again.
    if (on && m_pendingReset) {
        m_pendingReset = false;
        changed.notify({Change::kReset});
    }
}

void GridModel::SetRightToLeft(bool on) {
    m_rightToLeft = on;
    Announce({Change::kReset});
}

void GridModel::Clear() {
    for (Cell& cell : m_cells) cell.text.clear();
    Announce({Change::kReset});
}

namespace {

// A whole decimal number (an optional sign, digits, blanks around).
bool ReadNumber(const std::string& text, long long& value) {
    std::size_t i = text.find_first_not_of(' ');
    if (i == std::string::npos) return false;
    bool negative = false;
    if (text[i] == '-' || text[i] == '+') negative = text[i++] == '-';
    const std::size_t first_digit = i;
    long long v = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        // Tested before the next digit goes in, so v stays within 15 digits and cannot overflow. A
        // number of 16 significant digits is refused and sorts as a text.
        if (v > 99999999999999LL) return false;
        v = v * 10 + (text[i] - '0');
    }
    // At least one digit is needed and only blanks may follow: "-", "- 5" and "12a" fail and leave
    // value untouched.
    if (i == first_digit || text.find_first_not_of(' ', i) != std::string::npos) return false;
    value = negative ? -v : v;
    return true;
}

// Numbers before texts, numbers by value, texts by their bytes.
bool GenericLess(const std::string& a, const std::string& b) {
    long long x = 0, y = 0;
    const bool a_number = ReadNumber(a, x);
    const bool b_number = ReadNumber(b, y);
    // "7" and "07" count as equal, so the stable sort keeps their rows in order.
    if (a_number && b_number) return x < y;
    if (a_number != b_number) return a_number;
    return a < b;
}

}  // namespace

// Sorts row numbers first and moves the cells afterwards, so comparisons, the custom one included,
// see the grid in its old order. With one fixed row and the texts "10", "9", "abc" below it,
// ascending orders the rows 2, 1, 3 and the answer is {0, 2, 1, 3}.
std::vector<int> GridModel::Sort(SortOrder order, const std::function<int(int, int)>& compare) {
    if (order == kSortNone || m_rows - m_fixedRows < 2) return {};
    if (order == kSortCustom && !compare) return {};
    std::vector<int> rows(static_cast<std::size_t>(m_rows - m_fixedRows));
    std::iota(rows.begin(), rows.end(), m_fixedRows);
    const int col = m_col;
    std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
        switch (order) {
        case kSortAscending: return GenericLess(TextMatrix(a, col), TextMatrix(b, col));
        // Swapping the arguments reverses the order and still leaves equal rows as they were;
        // texts come before numbers here.
        case kSortDescending: return GenericLess(TextMatrix(b, col), TextMatrix(a, col));
        default: return compare(a, b) < 0;
        }
    });
    std::vector<Cell> sorted(m_cells.begin(), m_cells.begin() + static_cast<std::ptrdiff_t>(m_fixedRows) * m_cols);
    sorted.reserve(m_cells.size());
    for (int row : rows)
        for (int c = 0; c < m_cols; ++c) sorted.push_back(m_cells[static_cast<std::size_t>(row) * m_cols + c]);
    m_cells = std::move(sorted);
    std::vector<int> previous(static_cast<std::size_t>(m_fixedRows));
    std::iota(previous.begin(), previous.end(), 0);
    previous.insert(previous.end(), rows.begin(), rows.end());
    Announce({Change::kReset});
    return previous;
}

// While redraw is off, even a change of one cell becomes a full reset later, because its position
// is not kept.
void GridModel::Announce(Change change) {
    if (!m_redraw) {
        m_pendingReset = true;
        return;
    }
    changed.notify(change);
}
