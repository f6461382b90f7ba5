/*
 * Computes column widths in two passes over the sheet. Ordinary cells first widen their own
 * column, then each merged cell spreads what it still lacks evenly over the columns it spans. The
 * second pass needs the finished widths of the first.
 */
#include "unattended/sheet_layout.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string_view>

#include "platform/text.h"

namespace reports {

namespace {

constexpr double kBodyFontSize = 10;
constexpr double kPadding = 1;  // one character of room

// The width the longest line of a cell needs, in body-font characters.
double NeededWidth(const SheetCell& cell) {
    std::size_t longest = 0;
    std::string_view rest = cell.text;
    while (true) {
        const std::size_t end = rest.find('\n');
        longest = std::max(longest, platform::utf8Length(rest.substr(0, end)));
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    // An empty cell asks for nothing, not even the padding.
    if (longest == 0) return 0;
    // Twenty characters in 13 point bold need 20 * 1.3 * 1.1 + 1 = 29.6.
    const double scale = cell.font.size_pt / kBodyFontSize * (cell.font.bold ? 1.1 : 1.0);
    return std::min(static_cast<double>(longest) * scale + kPadding, kMaxColumnWidth);
}

}  // namespace

std::vector<double> FittedColumnWidths(const ReportSheet& sheet) {
    std::vector<double> widths(static_cast<std::size_t>(sheet.ColumnCount()), kDefaultColumnWidth);
    for (int row = 1; row <= sheet.RowCount(); ++row)
        for (int column = 1; column <= sheet.ColumnCount(); ++column) {
            // A long merged title would otherwise widen its first column alone.
            if (sheet.IsCoveredByMerge(row, column) || sheet.MergeStartingAt(row, column)) continue;
            double& width = widths[static_cast<std::size_t>(column - 1)];
            width = std::max(width, NeededWidth(sheet.Cell(row, column)));
        }
    // Merged cells last: they share out what their columns lack.
    for (const SheetRange& merge : sheet.Merges()) {
        const auto first = widths.begin() + (merge.first_column - 1);
        // Columns count from 1, so last_column is already the end position: columns 2 to 4 are
        // indexes 1 to 3.
        const auto last = widths.begin() + merge.last_column;
        const double have = std::accumulate(first, last, 0.0);
        const double need = NeededWidth(sheet.Cell(merge.first_row, merge.first_column));
        if (need <= have) continue;
        // A need of 40 over three columns holding 25 adds 5 to each.
        const double share = (need - have) / static_cast<double>(merge.last_column - merge.first_column + 1);
        std::for_each(first, last, [share](double& width) { width = std::min(width + share, kMaxColumnWidth); });
    }
    return widths;
}

// The default width 8.43 gives 64 pixels.
int ColumnWidthPixels(double width) { return static_cast<int>(std::lround(width * 7 + 5)); }

}  // namespace reports
