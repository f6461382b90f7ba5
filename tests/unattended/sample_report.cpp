/*
 * Builds one fixed report through the sheet writer and reduces a sheet to plain texts that an
 * export can be compared with. ShownRows reads the cells and trims what is empty at the end;
 * ShownLines takes its result and splits each text at the line breaks. Both only read the sheet.
 */
#include "sample_report.h"

#include "unattended/report_sheet_writer.h"

reports::ReportSheet SampleReport() {
    reports::ReportSheet sheet;
    reports::ReportSheetWriter writer(sheet);
    writer.StartReport();
    writer.WriteTitleLine("Report Date:01/02/2024,Report Time:10:30", 10, true, false);
    writer.WriteTitleLine("Periodic Check Report", 13, true, true);
    writer.WriteKeyValueBlock({"Description", "Creator"},
                              {"Site <A&B> \"north\" & 'south'", "Ayşe Yılmaz — İstanbul ğüşıöç"});
    writer.WriteTitleLine("'1024", 12, false, true);
    writer.WriteTable({"Account", "Status", "Count"}, {"'0012", "a|b", "3",                //
                                                       "'אבג-17", "line1\nline2", "-3.5",  //
                                                       "'{\\rtf1 x}", "<&> שלום עולם", "'42"});
    return sheet;
}

std::vector<std::vector<std::string>> ShownRows(const reports::ReportSheet& sheet) {
    std::vector<std::vector<std::string>> rows;
    for (int row = 1; row <= sheet.RowCount(); ++row) {
        std::vector<std::string> texts;
        for (int column = 1; column <= sheet.ColumnCount(); ++column)
            texts.push_back(sheet.IsCoveredByMerge(row, column) ? "" : sheet.Cell(row, column).text);
        while (!texts.empty() && texts.back().empty()) texts.pop_back();
        // An empty row between filled ones stays as an empty vector, so sheet row n is found at
        // index n - 1.
        rows.push_back(texts);
    }
    while (!rows.empty() && rows.back().empty()) rows.pop_back();
    return rows;
}

std::vector<std::string> ShownLines(const reports::ReportSheet& sheet) {
    std::vector<std::string> lines;
    for (const auto& row : ShownRows(sheet))
        for (const std::string& text : row) {
            std::size_t start = 0;
            while (start <= text.size()) {
                // Without the cap, npos + 1 would wrap to 0 and the loop would never end.
                // "line1\nline2" (11 characters) gives end 5, then start 6 and end 11, then start
                // 12, which stops it.
                const std::size_t end = std::min(text.find('\n', start), text.size());
                if (end > start) lines.push_back(text.substr(start, end - start));
                start = end + 1;
            }
        }
    return lines;
}
