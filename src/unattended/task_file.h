#pragma once
// The task text file as read before anything is dialled: four header lines
// (file version, download code, phone number, result file name; the first
// word of each) and the change lines after them. Lines that are empty or
// begin with ';' do not count. The file is read whole, so a damaged file is
// refused before its first change line is worked.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A change line of the file: its line number, its text trimmed (UTF-8),
// and whether it holds more than 255 bytes, which refuses it whole.
struct TaskFileLine {
    int number = 0;
    std::string text;
    bool tooLong = false;
};

struct TaskFileContent {
    std::string version;
    std::string downloadCode;
    std::string phoneNumber;
    std::string resultName;
    std::vector<TaskFileLine> changeLines;
};

// Why a file was refused: the line (0 for the whole file) and a text id
// with its English default.
struct TaskFileProblem {
    int line = 0;
    int textId = 0;
    const char* text = "";
};

// The longest line the format holds, in bytes of the code page.
inline constexpr std::size_t kTaskLineLimit = 255;

// The file's bytes in the code page. Refused (nothing, and the problem)
// when a byte is NUL, a header line is missing or longer than the limit, or
// the version is not a decimal number.
std::optional<TaskFileContent> ReadTaskFile(std::string_view bytes, int code_page, TaskFileProblem* problem);
