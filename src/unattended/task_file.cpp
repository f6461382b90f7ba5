/*
 * Reads the task file in two stages: one pass splits the bytes into trimmed, non-comment lines
 * that keep their line numbers from the file, then the first four become the header and the rest
 * the change lines. Checks run on the raw code page bytes and decoding comes last. Each refusal
 * goes through one helper, which fills the caller's problem record and yields no content.
 */
#include "unattended/task_file.h"

#include "platform/codepage.h"
#include "platform/text.h"
#include "unattended/unattended_texts.h"

namespace {

struct RawLine {
    int number;
    std::string bytes;  // trimmed, in the code page
};

std::string FirstWord(std::string_view text) { return std::string(text.substr(0, text.find_first_of(" \t"))); }

bool AllDigits(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

std::optional<TaskFileContent> Refuse(TaskFileProblem* problem, int line, int text_id, const char* text) {
    if (problem) *problem = {line, text_id, text};
    return std::nullopt;
}

}  // namespace

std::optional<TaskFileContent> ReadTaskFile(std::string_view bytes, int code_page, TaskFileProblem* problem) {
    namespace t = unattended_text;
    std::vector<RawLine> kept;
    int number = 0;
    while (!bytes.empty()) {
        ++number;
        // On a last line without a line feed, end is npos: substr then takes all that remains, and
        // bytes becomes empty, which ends the loop.
        const std::size_t end = bytes.find('\n');
        const std::string_view line = bytes.substr(0, end);
        bytes = end == std::string_view::npos ? std::string_view() : bytes.substr(end + 1);
        if (line.find('\0') != std::string_view::npos)
            return Refuse(problem, number, t::kTaskFileNulByte, "the task file holds a NUL byte");
        std::string trimmed = platform::trim(line);
        if (trimmed.empty() || trimmed.front() == ';') continue;
        kept.push_back({number, std::move(trimmed)});
    }
    constexpr std::size_t kHeaderLines = 4;
    if (kept.size() < kHeaderLines)
        return Refuse(problem, number + 1, t::kTaskFileHeaderShort, "the header ends before its four lines");
    for (std::size_t i = 0; i < kHeaderLines; ++i)
        if (kept[i].bytes.size() > kTaskLineLimit)
            return Refuse(problem, kept[i].number, t::kTaskFileLineTooLong, "the line is longer than 255 bytes");

    TaskFileContent content;
    content.version = FirstWord(kept[0].bytes);
    if (!AllDigits(content.version))
        return Refuse(problem, kept[0].number, t::kTaskFileVersion, "the file version is not a number");
    content.downloadCode = platform::decodeCodePage(FirstWord(kept[1].bytes), code_page);
    content.phoneNumber = platform::decodeCodePage(FirstWord(kept[2].bytes), code_page);
    content.resultName = platform::decodeCodePage(FirstWord(kept[3].bytes), code_page);
    // An over-long change line does not refuse the file. It is kept with its flag set, measured
    // before decoding because UTF-8 may need more bytes than the code page.
    for (std::size_t i = kHeaderLines; i < kept.size(); ++i)
        content.changeLines.push_back({kept[i].number, platform::decodeCodePage(kept[i].bytes, code_page),
                                       kept[i].bytes.size() > kTaskLineLimit});
    return content;
}
