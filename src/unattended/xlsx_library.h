#pragma once
// The spreadsheet writer (libxlsxwriter), opened at the first workbook export
// rather than at every start of the program: it brings the zip and crypto
// libraries with it, which the start does not need.

#include <xlsxwriter.h>

#include <optional>
#include <string>

#include "platform/shared_library.h"

namespace reports {

// Every function of the library the export calls.
// clang-format off
#define TARV_XLSX_FUNCTIONS(X) \
    X(workbook_new_opt) \
    X(workbook_add_worksheet) \
    X(workbook_add_format) \
    X(workbook_close) \
    X(lxw_strerror) \
    X(format_set_font_name) \
    X(format_set_font_size) \
    X(format_set_bold) \
    X(format_set_italic) \
    X(format_set_text_wrap) \
    X(format_set_align) \
    X(worksheet_set_column) \
    X(worksheet_set_row) \
    X(worksheet_merge_range) \
    X(worksheet_write_number) \
    X(worksheet_write_blank) \
    X(worksheet_write_string)
// clang-format on

struct XlsxFunctions {
#define TARV_XLSX_MEMBER(name) decltype(&::name) name = nullptr;
    TARV_XLSX_FUNCTIONS(TARV_XLSX_MEMBER)
#undef TARV_XLSX_MEMBER
};

struct XlsxLibrary {
    platform::SharedLibrary library;
    XlsxFunctions functions;
};

// The library's file name, of the version the program was built against.
inline const std::string kXlsxLibraryName = "libxlsxwriter.so." LXW_SOVERSION;

// The named library with all its functions, or nothing, with a reason that
// names the library (or the missing function) in `error`.
std::optional<XlsxLibrary> LoadXlsxLibrary(const std::string& name, std::string* error);

// The program's copy, loaded at the first call and kept for the run; null,
// with the reason, when it cannot be loaded (a later call tries again).
const XlsxFunctions* XlsxWriter(std::string* error);

}  // namespace reports
