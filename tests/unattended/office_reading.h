#pragma once
// Reading back what LibreOffice made of an export: its CSV and text
// conversions as rows and lines, and the cells of its HTML conversion.

#include <string>
#include <vector>

namespace office {

using Rows = std::vector<std::vector<std::string>>;

// True when running in CI (a missing LibreOffice then fails the tests).
bool InCi();
// Comma-separated values with "-quoted fields that may hold line breaks;
// trailing empty fields and rows dropped.
Rows ParseCsv(const std::string& text);
// The non-empty lines of a text (a byte-order mark dropped).
std::vector<std::string> NonEmptyLines(std::string text);
// The HTML with every run of white space one blank: LibreOffice's writers
// break long lines.
std::string CollapseSpaces(const std::string& html);
// The start tag and the content up to the text of the table cell that holds
// the text, as an HTML writer of LibreOffice wrote it.
std::string CellUpTo(const std::string& html, const std::string& text);

}  // namespace office
