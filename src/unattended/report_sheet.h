#pragma once
// The report sheet: the cells a report is written into before it is
// exported (report_export.h). Rows and columns count from 1 (column 1 is
// "A"). A cell holds a text or a number, shown as its text, and a font;
// ranges of cells may be merged. The sheet grows as cells are written.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace reports {

struct SheetFont {
    int size_pt = 10;
    bool bold = false;
    bool italic = false;
    bool operator==(const SheetFont&) const = default;
};

struct SheetCell {
    std::string text;     // as shown: valid UTF-8, line breaks as "\n"
    bool number = false;  // text is a decimal number (exports write it as one)
    SheetFont font;
    bool operator==(const SheetCell&) const = default;
};

// First and last row and column, inclusive.
struct SheetRange {
    int first_row = 1;
    int first_column = 1;
    int last_row = 1;
    int last_column = 1;
    bool Contains(int row, int column) const {
        return row >= first_row && row <= last_row && column >= first_column && column <= last_column;
    }
    bool Overlaps(const SheetRange& other) const;
    bool operator==(const SheetRange&) const = default;
};

class ReportSheet {
public:
    // The largest sheet the spreadsheet export can hold; cells beyond it
    // are not kept.
    static constexpr int kMaxRows = 1048576;
    static constexpr int kMaxColumns = 16384;

    // Removes every cell and merge.
    void Clear();

    // Sets a cell's value as a spreadsheet takes typed input: a leading
    // apostrophe keeps the rest as text; a plain decimal number (no sign
    // but "-", no leading zeros, at most 15 digits, so that it shows as
    // typed) becomes a number; anything else is text. Line breaks become
    // "\n"; bytes that are not UTF-8 and control characters other than tab
    // and line break become U+FFFD. The cell keeps its font. False when
    // the cell lies outside the sheet's limits.
    bool SetValue(int row, int column, std::string_view entry);
    bool SetFontSize(const SheetRange& range, int size_pt);
    bool SetBold(const SheetRange& range, bool bold);
    bool SetItalic(const SheetRange& range, bool italic);
    // Merges the range into one cell (shown with the value and font of its
    // first cell); merges it overlaps are dropped. A single cell is not
    // merged.
    bool Merge(const SheetRange& range);

    // Rows and columns that hold a cell (written or formatted); 0 when empty.
    int RowCount() const { return static_cast<int>(m_rows.size()); }
    int ColumnCount() const { return m_columns; }
    // The cell, or an empty one with the default font.
    const SheetCell& Cell(int row, int column) const;
    const std::vector<SheetRange>& Merges() const { return m_merges; }
    // The merge the cell belongs to, or null.
    const SheetRange* MergeAt(int row, int column) const;
    // The merge that starts at the cell, or null.
    const SheetRange* MergeStartingAt(int row, int column) const;
    // True for a cell of a merge other than its first: not shown.
    bool IsCoveredByMerge(int row, int column) const;

private:
    static bool Fits(const SheetRange& range);
    static std::uint64_t Key(int row, int column) {
        return (static_cast<std::uint64_t>(row) << 32) | static_cast<std::uint32_t>(column);
    }
    void IndexMerges();
    SheetCell& CellForWriting(int row, int column);
    template <typename Change>
    bool ChangeCells(const SheetRange& range, Change change);

    std::vector<std::vector<SheetCell>> m_rows;  // each as long as its last cell
    int m_columns = 0;
    std::vector<SheetRange> m_merges;
    // Every merged cell to the index of its merge, so that writers look
    // cells up in constant time.
    std::unordered_map<std::uint64_t, std::size_t> m_mergeOfCell;
};

// The text a cell shows when its value is set to the entry: valid UTF-8,
// "\n" line breaks, no control characters but tab and line break.
std::string CleanCellText(std::string_view text);
// Whether a text is a plain decimal number as SetValue takes one.
bool IsPlainDecimalNumber(std::string_view text);

}  // namespace reports
