#pragma once
// The report sheet as a word-processor document: Rich Text Format, which
// word processors open under the ".doc" name as well. One table of the
// sheet's rows; a merge is one cell across its columns (and, over several
// rows, a vertical merge); fonts as bold, italic and point sizes.

#include <string>
#include <string_view>

#include "unattended/report_sheet.h"

namespace reports {

// The whole document; RTF is 7-bit text, every other character written as
// a Unicode escape.
std::string SheetToRtf(const ReportSheet& sheet);

// The text with \ { } escaped, line breaks and tabs as RTF controls, and
// each character beyond ASCII as \uN? (UTF-16, signed, "?" for readers
// without Unicode).
std::string EscapeRtf(std::string_view text);

}  // namespace reports
