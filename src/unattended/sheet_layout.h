#pragma once
// Column widths of the report sheet, fitted to its texts, which the three
// exports share so that they look alike. A width is counted in characters
// of the body font, as spreadsheets count it.

#include <vector>

#include "unattended/report_sheet.h"

namespace reports {

inline constexpr double kDefaultColumnWidth = 8.43;  // a spreadsheet's default
inline constexpr double kMaxColumnWidth = 100;

// One width per column (index 0 is column A): at least the default, wide
// enough for the longest line of every cell of the column, and for a
// merged cell, its columns together wide enough for its text.
std::vector<double> FittedColumnWidths(const ReportSheet& sheet);

// A width in screen pixels (96 per inch), as spreadsheets convert it for a
// 10 point body font.
int ColumnWidthPixels(double width);

}  // namespace reports
