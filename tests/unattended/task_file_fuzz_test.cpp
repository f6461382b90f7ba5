// Seeded mutation of task text files: the reader refuses a damaged file
// with a line of it or gives the header and change lines, and every change
// line is accepted or refused with a code of the format, never a crash.

#include <gtest/gtest.h>

#include "site_tables.h"
#include "support/mutation_fuzz.h"
#include "unattended/change_result.h"
#include "unattended/task_file.h"

namespace {

TEST(TaskFileFuzz, MutatedFilesAreReadOrRefusedWithALine) {
    const std::vector<std::string> samples = {
        "7 sample\r\n1234\r\n5551234\r\nresult.txt\r\n; the changes\r\nZones|Name|3|Front door ; main door\r\n"
        "Phone Numbers|Primary Phone|5550000\r\nSpecial Input|Rings|5\r\nZones|Zone Name|4|\r\n",
        "1\n0000\n\n555\nout/r.txt\nZones|Type|1|x\nDoors|Name|1|y\n" + std::string(300, 'z') + "\n",
    };
    SiteTables site;
    int accepted = 0;
    const int inputs = RunMutationFuzz(samples, [&](const std::string& bytes) {
        TaskFileProblem problem;
        const auto content = ReadTaskFile(bytes, 1255, &problem);
        if (!content) {
            EXPECT_GE(problem.line, 1);
            EXPECT_NE(problem.textId, 0);
            return;
        }
        EXPECT_FALSE(content->version.empty());
        for (const TaskFileLine& line : content->changeLines) {
            EXPECT_GT(line.number, 4);
            if (line.tooLong) continue;
            const ChangeLine parsed = ParseChangeLine(line.text, site.Finder());
            EXPECT_TRUE(parsed.refusal == 0 || parsed.refusal == ChangeResult::InvalidLineFormat ||
                        parsed.refusal == ChangeResult::DataInvalid)
                << parsed.refusal;
            if (parsed.refusal == 0) {
                ++accepted;
                EXPECT_EQ(parsed.change.TableName.find('|'), std::string::npos);
                EXPECT_EQ(parsed.change.Field.find('|'), std::string::npos);
                EXPECT_EQ(parsed.change.Data.find(';'), std::string::npos);
            }
        }
    });
    EXPECT_GT(inputs, 2000);
    EXPECT_GT(accepted, 0);
}

}  // namespace
