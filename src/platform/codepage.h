#pragma once
// Single-byte Windows code pages of the legacy formats (model, site and lock
// files, operator store, task files, panel texts). Decoding is lossless:
// every byte has a code point and encoding it gives the byte back.

#include <string>
#include <string_view>

namespace platform {

bool isSupportedCodePage(int code_page);  // 1250 to 1256

// Bytes in the code page to UTF-8. An unsupported code page decodes as 1252.
std::string decodeCodePage(std::string_view bytes, int code_page);

// UTF-8 to bytes in the code page. A character the page cannot hold, and a
// byte that is not valid UTF-8, become '?'; lossless (when given) tells
// whether that happened.
std::string encodeCodePage(std::string_view utf8, int code_page, bool* lossless = nullptr);

// The code page of a user-interface language name ("Hebrew" gives 1255).
int codePageForLanguage(std::string_view language);

}  // namespace platform
