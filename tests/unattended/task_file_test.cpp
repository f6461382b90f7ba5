/*
 * Feeds literal bytes to ReadTaskFile and checks the parsed header, the change lines with their
 * numbers, and the line and reason given on refusal. The Read helper fixes the code page, so the
 * cases differ in nothing but their bytes. The last test pins the length limit, which is counted
 * on the bytes as they stand in the file, before the text becomes UTF-8.
 */
#include <gtest/gtest.h>

#include <string>

#include "unattended/task_file.h"

namespace {

using namespace std::string_literals;
constexpr int kCp1252 = 1252;

std::optional<TaskFileContent> Read(const std::string& bytes, TaskFileProblem* problem = nullptr) {
    return ReadTaskFile(bytes, kCp1252, problem);
}

TEST(TaskFile, TakesTheFirstWordOfEachHeaderLineAndSkipsBlankAndCommentLines) {
    const auto content = Read(
        "; written by the office\r\n7 any words after the version\r\n\r\n1234\tthe code\r\n  5551234  \r\n"
        "result.txt trailing\r\n;Zones|Name|1|x\r\nZones|Name|1|Front ; door\r\n   \r\nSpecial Input|Rings|5\r\n");
    ASSERT_TRUE(content);
    EXPECT_EQ(content->version, "7");
    EXPECT_EQ(content->downloadCode, "1234");
    EXPECT_EQ(content->phoneNumber, "5551234");
    EXPECT_EQ(content->resultName, "result.txt");
    ASSERT_EQ(content->changeLines.size(), 2u);
    EXPECT_EQ(content->changeLines[0].number, 8);
    // A semicolon starts a comment at the head of a line; inside a change it stays part of the
    // text.
    EXPECT_EQ(content->changeLines[0].text, "Zones|Name|1|Front ; door");
    EXPECT_EQ(content->changeLines[1].number, 10);
    EXPECT_EQ(content->changeLines[1].text, "Special Input|Rings|5");
}

// A damaged file is refused with the line that shows it, before anything
// of it is worked.
TEST(TaskFile, RefusesADamagedFileWithItsLineNumber) {
    struct Damage {
        std::string bytes;
        int line;
        const char* reason;
    };
    const std::string header = "7\n1234\n555\nout.txt\n";
    // A header that ends early is reported at the line after the last one read: three lines give
    // 4, an empty file gives 1. The NUL case needs the s suffix, since a plain literal converted
    // to a string would stop at the zero byte.
    const Damage cases[] = {
        {"V7\n1234\n555\nout.txt\n", 1, "the file version is not a number"},
        {"; comment\n7a\n1234\n555\nout.txt\n", 2, "the file version is not a number"},
        {"7\n1234\n555\n", 4, "the header ends before its four lines"},
        {"7\n1234\n\n; no result name\n", 5, "the header ends before its four lines"},
        {"", 1, "the header ends before its four lines"},
        {header + "Zones|Name|1|a\nZones|Na\0me|2|b\n"s, 6, "the task file holds a NUL byte"},
        {"7\n" + std::string(256, '1') + "\n555\nout.txt\n", 2, "the line is longer than 255 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        TaskFileProblem problem;
        EXPECT_FALSE(Read(c.bytes, &problem));
        EXPECT_EQ(problem.line, c.line);
        EXPECT_STREQ(problem.text, c.reason);
    }
}

// The limit is 255 bytes of the code page: a longer change line is marked to
// be refused whole, never cut into a shorter change.
TEST(TaskFile, MarksChangeLinesLongerThanTheLimitInBytesOfTheCodePage) {
    const std::string header = "7\n1234\n555\nout.txt\n";
    const std::string prefix = "Zones|Name|1|";
    // The prefix has 13 bytes, so 242 letters reach the limit of 255 exactly and 243 exceed it by
    // one.
    const std::string at_limit = prefix + std::string(255 - prefix.size(), 'a');
    const std::string over = prefix + std::string(256 - prefix.size(), 'a');
    // 0xE9 is one byte in the code page and two in UTF-8: it counts once.
    const std::string accented = prefix + std::string(255 - prefix.size(), '\xE9');
    const auto content = Read(header + at_limit + "\n" + over + "\n" + accented + "\n");
    ASSERT_TRUE(content);
    ASSERT_EQ(content->changeLines.size(), 3u);
    EXPECT_FALSE(content->changeLines[0].tooLong);
    EXPECT_TRUE(content->changeLines[1].tooLong);
    EXPECT_EQ(content->changeLines[1].text, over);  // kept whole
    EXPECT_FALSE(content->changeLines[2].tooLong);
    // Each accented byte becomes two in UTF-8, so the expected text is 13 + 484 = 497 bytes long
    // and still not marked as too long.
    EXPECT_EQ(
        content->changeLines[2].text, prefix + [] {
            std::string e;
            for (int i = 0; i < 255 - 13; ++i) e += "\xC3\xA9";
            return e;
        }());
}

}  // namespace
