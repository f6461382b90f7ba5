#pragma once
// The invocation text of a task text file, as the command line gives it:
// the file's path ending in ".txt", optionally followed by a phone number
// (token A) and a download code (token B). One token after the path is
// the download code.

#include <string>
#include <string_view>

struct TaskSourceText {
    std::string taskFile;
    std::string tokenA;  // phone number
    std::string tokenB;  // download code
    bool hasTokens = false;
};

// The path ends at the first ".txt" that is followed by the end or a blank
// (a folder named "x.txt" does not cut it); without one the whole text is
// the path. Blanks alone after the path are no tokens.
TaskSourceText ParseTaskSourceText(std::string_view text);
