#pragma once
// The site file the server mode makes for a caller seen for the first time:
// the folder and the account the panel sent, with ".tvx". The account comes
// from the panel's memory, so it must be a plain file name that keeps the
// file inside the folder.

#include <optional>
#include <string>

// Nothing when the account is empty, holds a separator ("/" or "\"), a
// control character or "..", or is "." or "..", or when the folder is empty.
std::optional<std::string> NewSitePath(const std::string& folder, const std::string& account);
