/*
 * Writes one report sheet to a folder in each chosen format and passes every file written to an
 * opener. The format decides both the fixed file name and the writer used. Failures are not thrown
 * by this code but returned as false with a reason, which the export loop stores in that format's
 * outcome.
 */
#include "unattended/report_export.h"

#include <system_error>

#include "platform/files.h"
#include "platform/shell_open.h"
#include "unattended/html_export.h"
#include "unattended/rtf_export.h"
#include "unattended/xlsx_export.h"

namespace reports {

namespace {
constexpr std::string_view kPageTitle = "ReportOut";
}

std::string_view ExportFileName(ExportFormat format) {
    switch (format) {
    case ExportFormat::Excel: return "ReportOut.xls";
    case ExportFormat::Word: return "ReportOut.doc";
    case ExportFormat::Html: return "ReportOut.html";
    }
    return "ReportOut.xls";
}

bool ExportSheet(const ReportSheet& sheet, ExportFormat format, const std::filesystem::path& file, std::string* error) {
    switch (format) {
    case ExportFormat::Excel: return WriteWorkbookFile(sheet, file, error);
    // The RTF and HTML texts are built completely in memory before the file is touched.
    case ExportFormat::Word: return platform::writeFileAtomic(file, SheetToRtf(sheet), error);
    case ExportFormat::Html: return platform::writeFileAtomic(file, SheetToHtml(sheet, kPageTitle), error);
    }
    // Reached only by a value outside the enumeration; error is then left as it was.
    return false;
}

bool OpenWithDesktopProgram(const std::filesystem::path& file, std::string* error) {
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(file, ec);
    if (ec) {
        if (error) *error = "cannot tell the full path of " + file.string() + ": " + ec.message();
        return false;
    }
    return platform::shellOpen(absolute.string(), error);
}

// Gives one outcome for each chosen format and none for the others: Excel and Html chosen make
// two, in that order.
std::vector<ExportOutcome> ExportReport(const ReportSheet& sheet, const std::filesystem::path& folder,
                                        const ExportChoice& choice, const FileOpener& open) {
    std::vector<ExportOutcome> outcomes;
    const std::pair<bool, ExportFormat> order[] = {
        {choice.excel, ExportFormat::Excel}, {choice.word, ExportFormat::Word}, {choice.html, ExportFormat::Html}};
    for (const auto& [chosen, format] : order) {
        if (!chosen) continue;
        ExportOutcome outcome;
        outcome.format = format;
        outcome.file = folder / std::string(ExportFileName(format));
        outcome.written = ExportSheet(sheet, format, outcome.file, &outcome.error);
        // An empty opener means export only: opened stays false without a reason in error.
        if (outcome.written && open) outcome.opened = open(outcome.file, &outcome.error);
        outcomes.push_back(std::move(outcome));
    }
    return outcomes;
}

}  // namespace reports
