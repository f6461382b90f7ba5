#pragma once
// The typeface the three exports name. The sheet itself knows only sizes
// and styles; the sans-serif face a spreadsheet shows by default keeps the
// exports alike on every desktop (LibreOffice substitutes a face with the
// same metrics where this one is missing).

namespace reports {

inline constexpr const char* kExportFontName = "Arial";

}  // namespace reports
