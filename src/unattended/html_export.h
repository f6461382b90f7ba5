#pragma once
// The report sheet as a web page: one HTML table, merges as column and row
// spans, fonts as bold, italic and point sizes, numbers aligned right.

#include <string>
#include <string_view>

#include "unattended/report_sheet.h"

namespace reports {

// The whole page in UTF-8; `title` is the page's title.
std::string SheetToHtml(const ReportSheet& sheet, std::string_view title);

// The text with &, <, >, " and ' escaped and line breaks as <br>.
std::string EscapeHtml(std::string_view text);

}  // namespace reports
