/*
 * Cuts the invocation text at the end of the path, then splits what follows at its first run of
 * blanks into at most two tokens. Without a recognised path end the whole text becomes the path
 * and no tokens are set.
 */
#include "unattended/task_source_text.h"

#include "platform/text.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Where the task file's path ends: after the first ".txt" followed by the
// end or a blank; npos when there is none.
std::size_t PathEnd(std::string_view text) {
    constexpr std::string_view kExtension = ".txt";
    // The match is case-sensitive. In "x.txt/job.txt 555" the first hit is followed by a slash, so
    // the search resumes one character later and finds the second.
    for (std::size_t at = text.find(kExtension); at != std::string_view::npos; at = text.find(kExtension, at + 1)) {
        const std::size_t end = at + kExtension.size();
        if (end == text.size() || IsBlank(text[end])) return end;
    }
    return std::string_view::npos;
}

}  // namespace

TaskSourceText ParseTaskSourceText(std::string_view text) {
    TaskSourceText parsed;
    const std::size_t end = PathEnd(text);
    if (end == std::string_view::npos) {
        parsed.taskFile = std::string(text);
        return parsed;
    }
    parsed.taskFile = std::string(text.substr(0, end));
    const std::string rest = platform::trim(text.substr(end));
    if (rest.empty()) return parsed;
    parsed.hasTokens = true;
    std::size_t blank = 0;
    while (blank < rest.size() && !IsBlank(rest[blank])) ++blank;
    if (blank == rest.size()) {
        parsed.tokenB = rest;
    } else {
        // The second token keeps its inner blanks: "555 A1 B2" gives tokenA "555" and tokenB "A1
        // B2".
        parsed.tokenA = rest.substr(0, blank);
        parsed.tokenB = platform::trim(std::string_view(rest).substr(blank));
    }
    return parsed;
}
