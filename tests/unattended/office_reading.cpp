#include "office_reading.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace office {

bool InCi() {
    const char* ci = std::getenv("CI");
    return ci && *ci && std::strcmp(ci, "false") != 0 && std::strcmp(ci, "0") != 0;
}

// Comma-separated values with "-quoted fields that may hold line breaks;
// trailing empty fields and rows dropped.
Rows ParseCsv(const std::string& text) {
    Rows rows(1);
    std::string field;
    bool quoted = false;
    bool field_started = false;
    auto end_field = [&] {
        rows.back().push_back(field);
        field.clear();
        field_started = false;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == '"') {
            quoted = true;
            field_started = true;
        } else if (c == ',') {
            end_field();
        } else if (c == '\n' || c == '\r') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            end_field();
            rows.emplace_back();
        } else {
            field += c;
            field_started = true;
        }
    }
    if (field_started || !field.empty()) end_field();
    for (auto& row : rows)
        while (!row.empty() && row.back().empty()) row.pop_back();
    while (!rows.empty() && rows.back().empty()) rows.pop_back();
    return rows;
}

std::vector<std::string> NonEmptyLines(std::string text) {
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);  // a byte-order mark
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = std::min(text.find('\n', start), text.size());
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

// The HTML with every run of white space one blank: LibreOffice's writers
// break long lines.
std::string CollapseSpaces(const std::string& html) {
    std::string collapsed;
    for (char c : html) {
        const bool space = c == ' ' || c == '\t' || c == '\n' || c == '\r';
        if (space && !collapsed.empty() && collapsed.back() == ' ') continue;
        collapsed += space ? ' ' : c;
    }
    return collapsed;
}

// The start tag and the content up to the text of the table cell that holds
// the text, as an HTML writer of LibreOffice wrote it.
std::string CellUpTo(const std::string& html, const std::string& text) {
    const std::size_t at = html.find(text);
    if (at == std::string::npos) return {};
    const std::size_t cell = html.rfind("<td", at);
    return cell == std::string::npos ? std::string{} : html.substr(cell, at - cell);
}

}  // namespace office
