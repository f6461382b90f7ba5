#pragma once
// Exporting the report sheet: "ReportOut.xls" (a spreadsheet workbook),
// "ReportOut.doc" (a word-processor document in Rich Text Format) and
// "ReportOut.html" (a web page), each with the same cells, merges and
// fonts, and opening each with the desktop's default program.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "unattended/report_sheet.h"

namespace reports {

enum class ExportFormat { Excel, Word, Html };

// "ReportOut.xls", "ReportOut.doc", "ReportOut.html".
std::string_view ExportFileName(ExportFormat format);

// Writes the sheet in the format, replacing the file only once the whole
// new one is on disk. False, with the reason in `error`, when it cannot.
bool ExportSheet(const ReportSheet& sheet, ExportFormat format, const std::filesystem::path& file,
                 std::string* error = nullptr);

// Shows a file with a program; false, with the reason, when that could not
// be started. The report dialog is handed one.
using FileOpener = std::function<bool(const std::filesystem::path& file, std::string* error)>;

// The desktop's default program for the file (xdg-open), not waited for.
// The path goes to it absolute, so no file name reads as an option.
bool OpenWithDesktopProgram(const std::filesystem::path& file, std::string* error = nullptr);

struct ExportChoice {
    bool excel = false;
    bool word = false;
    bool html = false;
};

struct ExportOutcome {
    ExportFormat format = ExportFormat::Excel;
    std::filesystem::path file;
    bool written = false;
    bool opened = false;
    std::string error;  // why it was not written, or not opened
};

// Each chosen format, in the order .xls, .doc, .html, written into the
// folder under its export name and then opened. A format that fails does
// not stop the others; a file that could not be written is not opened, so
// an earlier report of the same name is never shown as this one.
std::vector<ExportOutcome> ExportReport(const ReportSheet& sheet, const std::filesystem::path& folder,
                                        const ExportChoice& choice, const FileOpener& open);

}  // namespace reports
