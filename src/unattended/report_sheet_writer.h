#pragma once
// The report blocks' three ways of writing into the report sheet (a merged
// title line, a key/value block, a table), each below the last row written.
// Every value goes into a cell of its own as it is: a "|" or a line break
// in a value stays inside its cell. Values are entered as a spreadsheet
// takes typed input (ReportSheet::SetValue): "'" + x keeps x as text.

#include <string>
#include <string_view>
#include <vector>

#include "unattended/report_sheet.h"

namespace reports {

class ReportSheetWriter {
public:
    // Titles span columns A to E.
    static constexpr int kTitleColumns = 5;
    static constexpr int kBodyFontSize = 10;

    explicit ReportSheetWriter(ReportSheet& sheet) : m_sheet(sheet) {}

    // Empties the sheet; the next title lands in row 1.
    void StartReport();
    // One blank row above, then the text in the merged columns A to E of
    // the next row, with the font given.
    void WriteTitleLine(std::string_view text, int size_pt, bool bold, bool italic);
    // Labels in column A (bold) and their values in column B, one pair a
    // row. No labels: one blank row. Lists of different lengths: nothing.
    void WriteKeyValueBlock(const std::vector<std::string>& labels, const std::vector<std::string>& values);
    // A bold header row and the cells row after row, as many a row as there
    // are headers. No cells: one blank row. No headers, or cells that do not
    // fill whole rows: nothing.
    void WriteTable(const std::vector<std::string>& headers, const std::vector<std::string>& cells);
    // One blank row.
    void SkipRow() { ++m_row; }

    // The last row written (0 before anything, -1 right after StartReport).
    int LastRow() const { return m_row; }

private:
    ReportSheet& m_sheet;
    int m_row = 0;
};

}  // namespace reports
