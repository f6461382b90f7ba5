/*
 * Turns a report sheet into a workbook in two stages, so that a failure while building it leaves
 * the target file alone. The library first writes a complete workbook into a private scratch
 * folder: column widths, then merges, then row heights and cells. Its bytes are then read back and
 * written to the target in one atomic step. Formats are shared between cells and belong to the
 * open workbook, so they are of use only until it is closed. The first library error stops the
 * filling, but the workbook is still closed.
 */
#include "unattended/xlsx_export.h"

#include <stdlib.h>

#include <algorithm>
#include <charconv>
#include <map>
#include <system_error>
#include <tuple>

#include "platform/files.h"
#include "platform/text.h"
#include "unattended/export_font.h"
#include "unattended/sheet_layout.h"
#include "unattended/xlsx_library.h"

namespace reports {

namespace {

// One line at 11 points needs 14.3 points and fits the default row; at 12 points it needs 15.6 and
// does not.
constexpr double kPointsPerLine = 1.3;        // line height per point of font size
constexpr double kDefaultRowHeightPt = 15.0;  // the workbook's default row height

// Callers may pass null when they do not want the reason.
void SetError(std::string* error, const std::string& text) {
    if (error) *error = text;
}

// A private folder for the library's own files and the new workbook, gone
// with the object.
class ScratchFolder {
public:
    ScratchFolder() {
        std::error_code ec;
        const std::filesystem::path temp = std::filesystem::temp_directory_path(ec);
        if (ec) return;
        std::string pattern = (temp / "tarv-report-XXXXXX").string();
        // mkdtemp creates the folder, open to its owner only, and replaces the X letters in place,
        // hence the modifiable string. On failure m_path stays empty, which is how the caller can
        // tell.
        if (::mkdtemp(pattern.data())) m_path = pattern;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        // The error-code form keeps the destructor from throwing when something cannot be removed.
        if (!m_path.empty()) std::filesystem::remove_all(m_path, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

// One library format per distinct font and wrapping; the workbook owns them.
class Formats {
public:
    Formats(const XlsxFunctions& x, lxw_workbook* workbook) : m_x(x), m_workbook(workbook) {}
    lxw_format* For(const SheetCell& cell) {
        // A line break shows as a new line only when the format wraps text, so wrapping is part of
        // the key: the same font with and without a break gives two formats.
        const bool wrap = cell.text.find('\n') != std::string::npos;
        const auto key = std::make_tuple(cell.font.size_pt, cell.font.bold, cell.font.italic, wrap);
        auto found = m_formats.find(key);
        if (found != m_formats.end()) return found->second;
        lxw_format* format = m_x.workbook_add_format(m_workbook);
        m_x.format_set_font_name(format, kExportFontName);
        m_x.format_set_font_size(format, cell.font.size_pt);
        if (cell.font.bold) m_x.format_set_bold(format);
        if (cell.font.italic) m_x.format_set_italic(format);
        if (wrap) m_x.format_set_text_wrap(format);
        m_x.format_set_align(format, LXW_ALIGN_VERTICAL_BOTTOM);
        m_formats.emplace(key, format);
        return format;
    }

private:
    const XlsxFunctions& m_x;
    lxw_workbook* m_workbook;
    std::map<std::tuple<int, bool, bool, bool>, lxw_format*> m_formats;
};

lxw_error WriteCell(const XlsxFunctions& x, lxw_worksheet* worksheet, Formats& formats, const SheetCell& cell, int row,
                    int column) {
    // The sheet counts rows and columns from 1, the library from 0: cell (1, 1) is written at (0,
    // 0).
    const auto r = static_cast<lxw_row_t>(row - 1);
    const auto c = static_cast<lxw_col_t>(column - 1);
    lxw_format* format = formats.For(cell);
    if (cell.number) {
        double value = 0;
        // from_chars ignores the locale, so the decimal sign is a point everywhere. Text it cannot
        // convert leaves the value at 0.
        std::from_chars(cell.text.data(), cell.text.data() + cell.text.size(), value);
        return x.worksheet_write_number(worksheet, r, c, value, format);
    }
    // A blank cell still carries its format, which an unwritten one would not.
    if (cell.text.empty()) return x.worksheet_write_blank(worksheet, r, c, format);
    // The library refuses a longer string with an error, which would end the whole export, so the
    // text is cut first. The shortened copy lives until the call returns.
    if (platform::utf8Length(cell.text) > kMaxWorkbookCellText)
        return x.worksheet_write_string(worksheet, r, c, platform::utf8Prefix(cell.text, kMaxWorkbookCellText).c_str(),
                                        format);
    return x.worksheet_write_string(worksheet, r, c, cell.text.c_str(), format);
}

// The height a row needs for its largest font and its most lines; 0 when
// the default does.
double RowHeight(const ReportSheet& sheet, int row) {
    // Two lines at 10 points give 2 * 10 * 1.3 = 26, which is returned; a single one gives 13,
    // below the default of 15, so the result is 0.
    double height = 0;
    for (int column = 1; column <= sheet.ColumnCount(); ++column) {
        const SheetCell& cell = sheet.Cell(row, column);
        if (cell.text.empty() || sheet.IsCoveredByMerge(row, column)) continue;
        const auto lines = 1 + std::count(cell.text.begin(), cell.text.end(), '\n');
        height = std::max(height, static_cast<double>(lines) * cell.font.size_pt * kPointsPerLine);
    }
    return height > kDefaultRowHeightPt ? height : 0;
}

lxw_error FillWorksheet(const XlsxFunctions& x, const ReportSheet& sheet, lxw_workbook* workbook,
                        lxw_worksheet* worksheet) {
    Formats formats(x, workbook);
    const std::vector<double> widths = FittedColumnWidths(sheet);
    for (std::size_t i = 0; i < widths.size(); ++i) {
        const auto c = static_cast<lxw_col_t>(i);
        if (lxw_error result = x.worksheet_set_column(worksheet, c, c, widths[i], nullptr)) return result;
    }
    // Merges come before the cells because merge_range writes its own text, empty here, into the
    // first cell and blanks into the others. The loop below then puts the real content into the
    // first cell; in the reverse order it would be wiped out.
    for (const SheetRange& merge : sheet.Merges()) {
        const SheetCell& first = sheet.Cell(merge.first_row, merge.first_column);
        if (lxw_error result = x.worksheet_merge_range(
                worksheet, static_cast<lxw_row_t>(merge.first_row - 1), static_cast<lxw_col_t>(merge.first_column - 1),
                static_cast<lxw_row_t>(merge.last_row - 1), static_cast<lxw_col_t>(merge.last_column - 1), "",
                formats.For(first)))
            return result;
    }
    for (int row = 1; row <= sheet.RowCount(); ++row) {
        // A height of 0 counts as false, so such a row keeps the default.
        if (const double height = RowHeight(sheet, row))
            if (lxw_error result = x.worksheet_set_row(worksheet, static_cast<lxw_row_t>(row - 1), height, nullptr))
                return result;
        for (int column = 1; column <= sheet.ColumnCount(); ++column) {
            if (sheet.IsCoveredByMerge(row, column)) continue;
            const SheetCell& cell = sheet.Cell(row, column);
            // Untouched cells are left out of the file, except where a merge starts.
            if (cell == SheetCell{} && !sheet.MergeStartingAt(row, column)) continue;
            if (lxw_error result = WriteCell(x, worksheet, formats, cell, row, column)) return result;
        }
    }
    return LXW_NO_ERROR;
}

}  // namespace

bool WriteWorkbookFile(const ReportSheet& sheet, const std::filesystem::path& file, std::string* error) {
    std::string library_error;
    const XlsxFunctions* library = XlsxWriter(&library_error);
    if (!library) {
        SetError(error, "cannot write the workbook: " + library_error);
        return false;
    }
    const XlsxFunctions& x = *library;
    ScratchFolder scratch;
    if (scratch.path().empty()) {
        SetError(error, "cannot make a temporary folder for the workbook");
        return false;
    }
    const std::string workbook_file = (scratch.path() / "report.xlsx").string();
    std::string scratch_folder = scratch.path().string();
    lxw_workbook_options options{};
    // Keeps all rows in memory until the close. The constant-memory mode needs rows in rising
    // order, but the merges are written before the cells and may reach further down.
    options.constant_memory = LXW_FALSE;
    // The option is a plain char*, so it points into a named, modifiable string rather than a
    // temporary.
    options.tmpdir = scratch_folder.data();
    lxw_workbook* workbook = x.workbook_new_opt(workbook_file.c_str(), &options);
    if (!workbook) {
        SetError(error, "cannot start a workbook");
        return false;
    }
    lxw_worksheet* worksheet = x.workbook_add_worksheet(workbook, nullptr);
    // A missing worksheet becomes an error code instead of an early return, so that the close
    // below still runs.
    const lxw_error filled = worksheet ? FillWorksheet(x, sheet, workbook, worksheet) : LXW_ERROR_MEMORY_MALLOC_FAILED;
    const lxw_error closed = x.workbook_close(workbook);  // frees the workbook in every case
    if (filled != LXW_NO_ERROR || closed != LXW_NO_ERROR) {
        // An error from filling is reported in preference to one from closing, since it came
        // first.
        SetError(error, std::string("cannot write the workbook: ") + x.lxw_strerror(filled ? filled : closed));
        return false;
    }
    // The scratch folder goes when this function returns, so the workbook must be read before
    // then. The shift is done in size_t because 1 << 31 does not fit a 32-bit int.
    const auto bytes = platform::readFile(workbook_file, std::size_t{1} << 31, error);
    return bytes && platform::writeFileAtomic(file, *bytes, error);
}

}  // namespace reports
