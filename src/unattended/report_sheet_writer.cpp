/*
 * Writes report blocks one below the other, with m_row as the shared cursor. A block starts below
 * m_row and leaves it on the block's last row, so the order of calls is the order on the sheet. A
 * block whose lists do not match returns before writing and leaves the cursor where it was.
 */
#include "unattended/report_sheet_writer.h"

namespace reports {

void ReportSheetWriter::StartReport() {
    m_sheet.Clear();
    // The title's step of two then lands in row 1, without a blank row above.
    m_row = -1;
}

void ReportSheetWriter::WriteTitleLine(std::string_view text, int size_pt, bool bold, bool italic) {
    m_row += 2;
    const SheetRange title{m_row, 1, m_row, kTitleColumns};
    m_sheet.Merge(title);
    m_sheet.SetValue(m_row, 1, text);
    m_sheet.SetFontSize(title, size_pt);
    m_sheet.SetItalic(title, italic);
    m_sheet.SetBold(title, bold);
}

// With the cursor on row 4, three pairs fill rows 5 to 7 and the cursor ends on 7.
void ReportSheetWriter::WriteKeyValueBlock(const std::vector<std::string>& labels,
                                           const std::vector<std::string>& values) {
    if (labels.empty()) {
        SkipRow();
        return;
    }
    if (labels.size() != values.size()) return;
    const int first = m_row + 1;
    const int last = m_row + static_cast<int>(labels.size());
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const int row = first + static_cast<int>(i);
        m_sheet.SetValue(row, 1, labels[i]);
        m_sheet.SetValue(row, 2, values[i]);
    }
    m_sheet.SetFontSize({first, 1, last, 1}, kBodyFontSize);
    m_sheet.SetBold({first, 1, last, 1}, true);
    m_sheet.SetFontSize({first, 2, last, 2}, kBodyFontSize);
    m_row = last;
}

void ReportSheetWriter::WriteTable(const std::vector<std::string>& headers, const std::vector<std::string>& cells) {
    if (cells.empty()) {
        SkipRow();
        return;
    }
    if (headers.empty() || cells.size() % headers.size() != 0) return;
    const int columns = static_cast<int>(headers.size());
    const int header_row = m_row + 1;
    const int data_rows = static_cast<int>(cells.size() / headers.size());
    for (int column = 1; column <= columns; ++column)
        m_sheet.SetValue(header_row, column, headers[static_cast<std::size_t>(column - 1)]);
    // Quotient and remainder place each cell: with three columns, index 4 goes to the second data
    // row, column 2.
    for (std::size_t i = 0; i < cells.size(); ++i)
        m_sheet.SetValue(header_row + 1 + static_cast<int>(i) / columns, 1 + static_cast<int>(i) % columns, cells[i]);
    m_sheet.SetFontSize({header_row, 1, header_row + data_rows, columns}, kBodyFontSize);
    m_sheet.SetBold({header_row, 1, header_row, columns}, true);
    m_row = header_row + data_rows;
}

}  // namespace reports
