#pragma once
// The report sheet as a spreadsheet workbook (Office Open XML, written by
// libxlsxwriter): one worksheet with the sheet's cells, numbers, merges,
// fonts and fitted column widths.

#include <filesystem>
#include <string>

#include "unattended/report_sheet.h"

namespace reports {

// The longest text a workbook cell holds; longer texts are cut there.
inline constexpr std::size_t kMaxWorkbookCellText = 32767;

// Writes the workbook to the file, replacing it only once the whole new
// workbook is on disk. False, with the reason in `error`, when it cannot.
bool WriteWorkbookFile(const ReportSheet& sheet, const std::filesystem::path& file, std::string* error = nullptr);

}  // namespace reports
