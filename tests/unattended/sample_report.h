#pragma once
// A small report written the way the report blocks write, with the values
// that exports get wrong: a "|", a line break, "<&>", RTF braces, Hebrew
// and Turkish text, numbers and numbers kept as text. And what a reader of
// an export should find in it.

#include <string>
#include <vector>

#include "unattended/report_sheet.h"

reports::ReportSheet SampleReport();

// The texts each row shows, column by column (a merge's text in its first
// column, its other cells empty), without trailing empty cells and rows.
std::vector<std::vector<std::string>> ShownRows(const reports::ReportSheet& sheet);

// The non-empty lines of the shown texts, row after row: what a document
// reader gives back of a table, one paragraph per cell.
std::vector<std::string> ShownLines(const reports::ReportSheet& sheet);
