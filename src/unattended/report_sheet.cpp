/*
 * Stores a grid of cells that grows on demand and turns typed entries into clean text or numbers.
 * Changes to cells are checked against the sheet limits by Fits and then reach storage through
 * CellForWriting, while reads never grow the grid. Rows may differ in length, so lookups check the
 * row's own size. Merges sit in a list beside a hash from covered cell to list position; the two
 * must change together, because lookups follow the stored position without checking it.
 */
#include "unattended/report_sheet.h"

#include <algorithm>

#include "platform/text.h"

namespace reports {

namespace {

constexpr std::uint32_t kReplacement = 0xFFFD;
constexpr std::size_t kMaxNumberDigits = 15;  // a double shows them all as typed

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Code points a cell does not show: C0 and C1 controls but tab and line
// feed, surrogates, and the two non-characters at the end of the BMP.
bool IsUnwanted(std::uint32_t c) {
    // Tab and line feed lie below 0x20, so they have to be let through before the range test.
    if (c == '\t' || c == '\n') return false;
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || (c >= 0xD800 && c <= 0xDFFF) || c == 0xFFFE || c == 0xFFFF ||
           c > 0x10FFFF;
}

}  // namespace

// Works byte by byte for ASCII and by code point for the rest. "a\r\n\rb" becomes "a\n\nb", and a
// DEL (0x7F) becomes U+FFFD.
std::string CleanCellText(std::string_view text) {
    // Most texts are printable ASCII and stay as they are.
    if (std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7F; })) return std::string(text);
    std::string clean;
    // Only a starting size: U+FFFD takes three bytes, so replacing single bytes can make the
    // result longer than the input.
    clean.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (text[pos] == '\r') {  // "\r\n" and a lone "\r" are one line break
            clean += '\n';
            // The length test comes first, so a "\r" at the very end does not read past the text.
            pos += pos + 1 < text.size() && text[pos + 1] == '\n' ? 2 : 1;
            continue;
        }
        if (static_cast<unsigned char>(text[pos]) < 0x80) {
            const char c = text[pos++];
            if (IsUnwanted(static_cast<unsigned char>(c)))
                platform::utf8Append(clean, kReplacement);
            else
                clean += c;
            continue;
        }
        // The decoder moves pos on, which is what ends the loop. C1 controls such as U+0085 are
        // two bytes in UTF-8, so they are recognised only after decoding.
        const std::uint32_t code_point = platform::utf8Next(text, pos);
        platform::utf8Append(clean, IsUnwanted(code_point) ? kReplacement : code_point);
    }
    return clean;
}

// Scans an optional "-", the integer digits and an optional fraction, and refuses whatever would
// not show again as typed. "-12.5" passes with two integer digits and one fraction digit; "007",
// ".5" and "1e5" stay text.
bool IsPlainDecimalNumber(std::string_view text) {
    std::size_t pos = 0;
    if (pos < text.size() && text[pos] == '-') ++pos;
    const std::size_t integer_start = pos;
    while (pos < text.size() && IsDigit(text[pos])) ++pos;
    const std::size_t integer_digits = pos - integer_start;
    if (integer_digits == 0) return false;
    // A lone zero is allowed, so "0.5" is a number while "05" keeps its zero as text.
    if (integer_digits > 1 && text[integer_start] == '0') return false;
    std::size_t fraction_digits = 0;
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        const std::size_t fraction_start = pos;
        while (pos < text.size() && IsDigit(text[pos])) ++pos;
        fraction_digits = pos - fraction_start;
        // "1." and "1.50" would show otherwise than typed.
        if (fraction_digits == 0 || text[pos - 1] == '0') return false;
    }
    if (pos != text.size()) return false;
    if (text == "-0") return false;  // shows as "0"
    // Sign and point do not count, but a zero before the point does: "0.12345678901234" has 1 + 14
    // = 15 digits and just passes.
    return integer_digits + fraction_digits <= kMaxNumberDigits;
}

// Bounds are inclusive: rows 1 to 3 and 3 to 5 share row 3, rows 1 to 3 and 4 to 5 share none.
// Both the rows and the columns must meet.
bool SheetRange::Overlaps(const SheetRange& other) const {
    return first_row <= other.last_row && other.first_row <= last_row && first_column <= other.last_column &&
           other.first_column <= last_column;
}

void ReportSheet::Clear() {
    m_rows.clear();
    m_columns = 0;
    m_merges.clear();
    m_mergeOfCell.clear();
}

// Rebuilds the whole hash, since erasing from the list shifts positions: with the first of three
// merges gone, the last moves from 2 to 1.
void ReportSheet::IndexMerges() {
    m_mergeOfCell.clear();
    for (std::size_t index = 0; index < m_merges.size(); ++index) {
        const SheetRange& merge = m_merges[index];
        for (int row = merge.first_row; row <= merge.last_row; ++row)
            for (int column = merge.first_column; column <= merge.last_column; ++column)
                m_mergeOfCell[Key(row, column)] = index;
    }
}

// Also refuses reversed ranges. The lower bound of 1 keeps "row - 1" from wrapping when it is used
// as an index.
bool ReportSheet::Fits(const SheetRange& range) {
    return range.first_row >= 1 && range.first_column >= 1 && range.first_row <= range.last_row &&
           range.first_column <= range.last_column && range.last_row <= kMaxRows && range.last_column <= kMaxColumns;
}

// Expects a position that passed Fits. Writing row 3, column 2 of an empty sheet makes two empty
// rows and a third with two cells. The reference holds only until that row grows or the sheet is
// cleared.
SheetCell& ReportSheet::CellForWriting(int row, int column) {
    if (static_cast<int>(m_rows.size()) < row) m_rows.resize(static_cast<std::size_t>(row));
    auto& cells = m_rows[static_cast<std::size_t>(row - 1)];
    if (static_cast<int>(cells.size()) < column) cells.resize(static_cast<std::size_t>(column));
    m_columns = std::max(m_columns, column);
    return cells[static_cast<std::size_t>(column - 1)];
}

// The range is checked as a whole first, so a refusal leaves the sheet untouched. Formatting
// creates the cells it covers and so extends the sheet.
template <typename Change>
bool ReportSheet::ChangeCells(const SheetRange& range, Change change) {
    if (!Fits(range)) return false;
    for (int row = range.first_row; row <= range.last_row; ++row)
        for (int column = range.first_column; column <= range.last_column; ++column)
            change(CellForWriting(row, column));
    return true;
}

bool ReportSheet::SetValue(int row, int column, std::string_view entry) {
    if (!Fits({row, column, row, column})) return false;
    SheetCell& cell = CellForWriting(row, column);
    // Decided before cleaning, and only one apostrophe goes: "'0123" is stored as the text "0123",
    // "''x" as "'x".
    const bool forced_text = !entry.empty() && entry.front() == '\'';
    if (forced_text) entry.remove_prefix(1);
    cell.text = CleanCellText(entry);
    cell.number = !forced_text && IsPlainDecimalNumber(cell.text);
    return true;
}

bool ReportSheet::SetFontSize(const SheetRange& range, int size_pt) {
    if (size_pt < 1 || size_pt > 409) return false;  // the spreadsheet's own bounds
    return ChangeCells(range, [size_pt](SheetCell& cell) { cell.font.size_pt = size_pt; });
}

bool ReportSheet::SetBold(const SheetRange& range, bool bold) {
    return ChangeCells(range, [bold](SheetCell& cell) { cell.font.bold = bold; });
}

bool ReportSheet::SetItalic(const SheetRange& range, bool italic) {
    return ChangeCells(range, [italic](SheetCell& cell) { cell.font.italic = italic; });
}

bool ReportSheet::Merge(const SheetRange& range) {
    if (!Fits(range)) return false;
    // Succeeds without changing anything, even when the cell belongs to an existing merge.
    if (range.first_row == range.last_row && range.first_column == range.last_column) return true;
    bool replaces = false;
    for (int row = range.first_row; row <= range.last_row && !replaces; ++row)
        for (int column = range.first_column; column <= range.last_column && !replaces; ++column)
            replaces = m_mergeOfCell.contains(Key(row, column));
    // A merge goes entirely, even when the new range touches just one of its cells.
    if (replaces) std::erase_if(m_merges, [&range](const SheetRange& merge) { return merge.Overlaps(range); });
    m_merges.push_back(range);
    if (replaces) {
        IndexMerges();
    } else {
        for (int row = range.first_row; row <= range.last_row; ++row)
            for (int column = range.first_column; column <= range.last_column; ++column)
                m_mergeOfCell[Key(row, column)] = m_merges.size() - 1;
    }
    // The merge's cells exist, so the sheet's extent covers it.
    CellForWriting(range.last_row, range.last_column);
    return true;
}

// Callers may ask for positions outside the grid or past the end of a short row; they get one
// shared default cell.
const SheetCell& ReportSheet::Cell(int row, int column) const {
    static const SheetCell empty;
    if (row < 1 || row > RowCount() || column < 1) return empty;
    const auto& cells = m_rows[static_cast<std::size_t>(row - 1)];
    if (column > static_cast<int>(cells.size())) return empty;
    return cells[static_cast<std::size_t>(column - 1)];
}

// The pointer leads into the merge list, so it must not be kept across a later Merge or Clear.
const SheetRange* ReportSheet::MergeAt(int row, int column) const {
    const auto found = m_mergeOfCell.find(Key(row, column));
    return found == m_mergeOfCell.end() ? nullptr : &m_merges[found->second];
}

const SheetRange* ReportSheet::MergeStartingAt(int row, int column) const {
    const SheetRange* merge = MergeAt(row, column);
    return merge && merge->first_row == row && merge->first_column == column ? merge : nullptr;
}

bool ReportSheet::IsCoveredByMerge(int row, int column) const {
    const SheetRange* merge = MergeAt(row, column);
    return merge && !(merge->first_row == row && merge->first_column == column);
}

}  // namespace reports
