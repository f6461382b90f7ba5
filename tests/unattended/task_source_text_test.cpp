#include <gtest/gtest.h>

#include "unattended/task_source_text.h"

namespace {

struct SourceCase {
    const char* text;
    const char* file;
    const char* phone;
    const char* code;
    bool tokens;
};

TEST(TaskSourceText, SplitsThePathFromThePhoneAndTheCode) {
    const SourceCase cases[] = {
        {"/data/jobs/task.txt", "/data/jobs/task.txt", "", "", false},
        {"/data/jobs/task.txt 5551234 1234", "/data/jobs/task.txt", "5551234", "1234", true},
        // One token is the download code.
        {"task.txt 1234", "task.txt", "", "1234", true},
        {"task.txt   5551234    1234  ", "task.txt", "5551234", "1234", true},
        // Blanks alone after the path are no tokens.
        {"task.txt   ", "task.txt", "", "", false},
        // A folder named like a task file does not cut the path.
        {"/jobs/old.txt/task.txt 555 99", "/jobs/old.txt/task.txt", "555", "99", true},
        {"/jobs/old.txtx/task.txt", "/jobs/old.txtx/task.txt", "", "", false},
        // Only ".txt" in lower case ends the path; without one it is all path.
        {"TASK.TXT 555 99", "TASK.TXT 555 99", "", "", false},
        // A second blank keeps the rest in the code, as the format says.
        {"task.txt 555 12 34", "task.txt", "555", "12 34", true},
        {"task.txt\t555\t99", "task.txt", "555", "99", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const TaskSourceText parsed = ParseTaskSourceText(c.text);
        EXPECT_EQ(parsed.taskFile, c.file);
        EXPECT_EQ(parsed.tokenA, c.phone);
        EXPECT_EQ(parsed.tokenB, c.code);
        EXPECT_EQ(parsed.hasTokens, c.tokens);
    }
}

}  // namespace
