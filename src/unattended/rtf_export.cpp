#include "unattended/rtf_export.h"

#include <cstdint>

#include "platform/text.h"
#include "unattended/export_font.h"
#include "unattended/sheet_layout.h"

namespace reports {

namespace {

constexpr int kTwipsPerPixel = 15;  // at 96 pixels per inch
constexpr int kMarginTwips = 1134;  // 2 cm
// What a portrait A4 or Letter page holds between those margins.
constexpr int kTableTwips = 9600;

void AppendUnicode(std::string& out, std::uint32_t unit) {
    out += platform::format("\\u%d?", static_cast<int>(static_cast<std::int16_t>(static_cast<std::uint16_t>(unit))));
}

// The right edge of every column in twips, shrunk together to fit the page.
std::vector<int> ColumnEdges(const ReportSheet& sheet) {
    std::vector<int> widths;
    for (double width : FittedColumnWidths(sheet)) widths.push_back(ColumnWidthPixels(width) * kTwipsPerPixel);
    long total = 0;
    for (int width : widths) total += width;
    std::vector<int> edges;
    long edge = 0;
    for (int width : widths) {
        edge += total > kTableTwips ? width * kTableTwips / total : width;
        edges.push_back(static_cast<int>(edge));
    }
    return edges;
}

// The character controls of a font: after \rtlch for right-to-left and
// other complex-script text (Hebrew, Arabic), whose size and style RTF
// keeps apart (the "a" forms), and after \ltrch for the rest. The body font
// is set once for the whole document; a cell in another font gets a group.
std::string FontControls(const SheetFont& font) {
    const std::string half_points = std::to_string(font.size_pt * 2);
    std::string controls = "\\rtlch\\af0\\afs" + half_points;
    if (font.bold) controls += "\\ab";
    if (font.italic) controls += "\\ai";
    controls += "\\ltrch\\f0\\fs" + half_points;
    if (font.bold) controls += "\\b";
    if (font.italic) controls += "\\i";
    return controls;
}

void AppendCellText(std::string& rtf, const SheetCell& cell) {
    if (cell.text.empty()) {
        rtf += "\\pard\\intbl\\cell\n";
        return;
    }
    rtf += cell.number ? "\\pard\\intbl\\qr" : "\\pard\\intbl\\ql";
    const bool body_font = cell.font == SheetFont{};
    if (!body_font) rtf += "{" + FontControls(cell.font);
    rtf += ' ';
    rtf += EscapeRtf(cell.text);
    if (!body_font) rtf += '}';
    rtf += "\\cell\n";
}

void AppendRow(std::string& rtf, const ReportSheet& sheet, int row, const std::vector<int>& edges) {
    struct Shown {
        int column;        // the cell whose text and font show
        int last;          // the last column it spans
        bool merged_down;  // first row of a merge over several rows
        bool continued;    // a row below the first of such a merge
    };
    std::vector<Shown> shown;
    for (int column = 1; column <= sheet.ColumnCount(); ++column) {
        if (const SheetRange* merge = sheet.MergeStartingAt(row, column)) {
            shown.push_back({column, merge->last_column, merge->last_row > row, false});
            column = merge->last_column;
            continue;
        }
        if (const SheetRange* merge = sheet.MergeAt(row, column)) {
            // A merge over rows covers the first column of its range in its
            // later rows: that cell continues the merge.
            if (merge->first_column == column) {
                shown.push_back({column, merge->last_column, false, true});
                column = merge->last_column;
            }
            continue;
        }
        shown.push_back({column, column, false, false});
    }
    rtf += "\\trowd\\trgaph72\\trleft0";
    for (const Shown& cell : shown) {
        if (cell.merged_down) rtf += "\\clvmgf";
        if (cell.continued) rtf += "\\clvmrg";
        rtf += "\\clvertalb\\cellx" + std::to_string(edges[static_cast<std::size_t>(cell.last - 1)]);
    }
    rtf += '\n';
    for (const Shown& cell : shown) {
        if (cell.continued)
            rtf += "\\pard\\intbl\\cell\n";
        else
            AppendCellText(rtf, sheet.Cell(row, cell.column));
    }
    rtf += "\\row\n";
}

}  // namespace

std::string EscapeRtf(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::uint32_t c = platform::utf8Next(text, pos);
        if (c == '\\' || c == '{' || c == '}') {
            escaped += '\\';
            escaped += static_cast<char>(c);
        } else if (c == '\n') {
            escaped += "\\line ";
        } else if (c == '\t') {
            escaped += "\\tab ";
        } else if (c >= 0x20 && c < 0x7F) {
            escaped += static_cast<char>(c);
        } else if (c > 0xFFFF && c <= 0x10FFFF) {
            AppendUnicode(escaped, 0xD800 + ((c - 0x10000) >> 10));
            AppendUnicode(escaped, 0xDC00 + ((c - 0x10000) & 0x3FF));
        } else if (c >= 0x80 && c <= 0xFFFF) {
            AppendUnicode(escaped, c);
        } else {
            AppendUnicode(escaped, 0xFFFD);  // a control or a byte that is no UTF-8
        }
    }
    return escaped;
}

std::string SheetToRtf(const ReportSheet& sheet) {
    std::string rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n";
    rtf += platform::format("{\\fonttbl{\\f0\\fswiss\\fcharset0 %s;}}\n", kExportFontName);
    rtf += platform::format("\\margl%d\\margr%d\\margt%d\\margb%d\n", kMarginTwips, kMarginTwips, kMarginTwips,
                            kMarginTwips);
    rtf += FontControls(SheetFont{}) + "\n";
    const std::vector<int> edges = ColumnEdges(sheet);
    for (int row = 1; row <= sheet.RowCount(); ++row) AppendRow(rtf, sheet, row, edges);
    rtf += "\\pard\\par\n}\n";
    return rtf;
}

}  // namespace reports
