/*
 * Collects a report as a list of sections, each with a page header and its blocks. StartDoc opens
 * the first section, NewPage appends another, and rows and logos go to the last one; before
 * StartDoc they are dropped. Right-to-left order is applied as headers and rows come in, so the
 * stored document is already in its final order and switching the mode later does not change it.
 */
#include "shell/report_document.h"

#include <algorithm>
#include <utility>

#include "platform/text.h"

namespace report {

std::string TableRow::TableText() const {
    std::string text;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        // Widths are rounded to whole twips: 1200.4 left-aligned becomes "<1200".
        text += platform::format("%c%.0f", columns[i].align, columns[i].width_twips);
        text += i + 1 < columns.size() ? '|' : ';';
    }
    for (std::size_t i = 0; i < cells.size(); ++i) {
        text += cells[i];
        text += i + 1 < cells.size() ? '|' : ';';
    }
    return text;
}

// One pass from left to right, so a "%%" is used up before a following "d" is seen. On page 3,
// "Page %d, 100%%" becomes "Page 3, 100%". A '%' before another character, or at the end, stays.
std::string ExpandPageField(std::string_view text, int page_number) {
    std::string out;
    out.reserve(text.size() + 4);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 1 < text.size()) {
            if (text[i + 1] == 'd') {
                out += std::to_string(page_number);
                ++i;
                continue;
            }
            if (text[i + 1] == '%') {
                out += '%';
                ++i;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// The counterpart of ExpandPageField: "5%d" becomes "5%%d", which expands back to "5%d" and not to
// a page number.
std::string EscapePageField(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        out += c;
        if (c == '%') out += '%';
    }
    return out;
}

ReportDocument::ReportDocument(std::shared_ptr<const TextMeasure> measure) : m_measure(std::move(measure)) {}

void ReportDocument::SetFontSpec(FontRole role, FontSpec spec) { m_fonts[static_cast<int>(role)] = std::move(spec); }

const FontSpec& ReportDocument::GetFontSpec(FontRole role) const { return m_fonts[static_cast<int>(role)]; }

void ReportDocument::SetPageHeader(PageHeader header) {
    if (m_rightToLeft) {
        // The parts change places; each reads right to left.
        std::swap(header.left, header.right);
        for (std::string* part : {&header.left, &header.centre, &header.right}) part->insert(0, kRightToLeftMark);
    }
    // Kept already swapped and marked, so NewPage can copy it without doing either twice.
    m_header = std::move(header);
    // Replaces the header of the whole current section, rows already added included. A header
    // meant for the next section alone is set after NewPage.
    if (!m_sections.empty()) m_sections.back().header = m_header;
}

void ReportDocument::StartDoc() {
    m_started = true;
    m_ended = false;
    // Starting again discards the earlier sections but keeps the header and fonts.
    m_sections.clear();
    m_sections.push_back(ReportSection{m_header, {}});
}

void ReportDocument::NewPage() {
    if (!m_started) return;
    m_sections.push_back(ReportSection{m_header, {}});
}

void ReportDocument::AddTableRow(std::vector<ColumnFormat> columns, std::vector<std::string> cells) {
    if (m_sections.empty()) return;
    if (m_rightToLeft) {
        // Both lists are reversed so that each cell stays with its column format, which needs as
        // many formats as cells.
        std::reverse(columns.begin(), columns.end());
        std::reverse(cells.begin(), cells.end());
        for (std::string& cell : cells) cell.insert(0, kRightToLeftMark);
    }
    ReportBlock block;
    block.row = TableRow{std::move(columns), std::move(cells), m_font};
    m_sections.back().blocks.push_back(std::move(block));
}

// Measures in the current font, so SetFont comes first. A text of 1000 twips needs 1150: a width
// of 900 rises to that, 1200 stays. Without a measure only the padding counts.
void ReportDocument::FitTextWidth(std::string_view text, double& width_twips) const {
    const double needed = (m_measure ? m_measure->TextWidth(text, GetFontSpec(m_font)) : 0.0) + kCellPadding;
    if (needed > width_twips) width_twips = needed;
}

void ReportDocument::DrawLogo() {
    if (m_sections.empty()) return;
    ReportBlock block;
    block.kind = ReportBlock::Kind::Logo;
    m_sections.back().blocks.push_back(std::move(block));
}

}  // namespace report
