/*
 * Builds the page as one string: head and styles, then the column widths, then the rows cell by
 * cell. AppendCell writes one cell with its span, style and font, and cells covered by a merge are
 * left out because the span already fills their place. Cell texts and the title go through
 * EscapeHtml.
 */
#include "unattended/html_export.h"

#include "platform/text.h"
#include "unattended/export_font.h"
#include "unattended/sheet_layout.h"

namespace reports {

std::string EscapeHtml(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    // Going byte by byte is enough for UTF-8: the replaced characters are ASCII, and their values
    // do not occur inside a multi-byte character.
    for (char c : text) {
        switch (c) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '"': escaped += "&quot;"; break;
        case '\'': escaped += "&#39;"; break;
        case '\n': escaped += "<br>"; break;
        default: escaped += c;
        }
    }
    return escaped;
}

namespace {

void AppendCell(std::string& html, const ReportSheet& sheet, int row, int column) {
    const SheetCell& cell = sheet.Cell(row, column);
    html += "<td";
    // First and last column both belong to the merge, so columns 2 to 4 span 4 - 2 + 1 = 3. A span
    // of 1 is the default and is not written.
    if (const SheetRange* merge = sheet.MergeStartingAt(row, column)) {
        if (merge->last_column > merge->first_column)
            html += platform::format(" colspan=\"%d\"", merge->last_column - merge->first_column + 1);
        if (merge->last_row > merge->first_row)
            html += platform::format(" rowspan=\"%d\"", merge->last_row - merge->first_row + 1);
    }
    // Inline styles: LibreOffice's page reader takes them, not class rules.
    std::string style;
    // 10 points is the size set for the page body in SheetToHtml; change both together.
    if (cell.font.size_pt != 10) style += platform::format("font-size:%dpt;", cell.font.size_pt);
    if (cell.number) style += "text-align:right;";
    if (!style.empty()) {
        // Each style part ends with a semicolon, and the last one is dropped here.
        style.pop_back();
        html += " style=\"" + style + "\"";
    }
    // The browser picks the direction from the text itself, so right-to-left texts read correctly.
    if (!cell.text.empty() && !cell.number) html += " dir=\"auto\"";
    html += '>';
    if (cell.font.bold) html += "<b>";
    if (cell.font.italic) html += "<i>";
    html += EscapeHtml(cell.text);
    // Closed in the reverse order of opening, so that the tags nest.
    if (cell.font.italic) html += "</i>";
    if (cell.font.bold) html += "</b>";
    html += "</td>";
}

}  // namespace

std::string SheetToHtml(const ReportSheet& sheet, std::string_view title) {
    std::string html = "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>" + EscapeHtml(title) +
                       "</title>\n<style>\n"
                       "body { font-family: " +
                       std::string(kExportFontName) +
                       ", \"Liberation Sans\", sans-serif; font-size: 10pt; }\n"
                       "table { border-collapse: collapse; }\n"
                       "td { padding: 1px 4px; height: 1.3em; vertical-align: bottom; white-space: pre-wrap; }\n"
                       "</style>\n</head>\n<body>\n<table>\n";
    const std::vector<double> widths = FittedColumnWidths(sheet);
    if (!widths.empty()) {
        html += "<colgroup>";
        for (double width : widths) html += platform::format("<col style=\"width:%dpx\">", ColumnWidthPixels(width));
        html += "</colgroup>\n";
    }
    for (int row = 1; row <= sheet.RowCount(); ++row) {
        html += "<tr>";
        // An extra cell written under a merge would push the rest of its row to the right.
        for (int column = 1; column <= sheet.ColumnCount(); ++column)
            if (!sheet.IsCoveredByMerge(row, column)) AppendCell(html, sheet, row, column);
        html += "</tr>\n";
    }
    html += "</table>\n</body>\n</html>\n";
    return html;
}

}  // namespace reports
