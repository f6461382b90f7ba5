#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "english_texts.h"
#include "platform/files.h"
#include "site_tables.h"
#include "support/temp_folder.h"
#include "unattended/adm_file_db.h"
#include "unattended/batch_codes.h"
#include "unattended/change_result.h"

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
constexpr int kCp1252 = 1252;

std::string StatusLine(const std::string& text) { return text + std::string(256 - text.size(), ' ') + "\r\n"; }

class TaskFileSource : public ::testing::Test {
protected:
    void Write(const std::string& name, const std::string& bytes) {
        ASSERT_TRUE(platform::writeFileAtomic(folder / name, bytes));
    }
    std::string Read(const fs::path& path) { return platform::readFile(path).value_or("<missing>"); }
    unsigned Mode(const fs::path& path) {
        struct stat info {};
        return ::stat(path.c_str(), &info) == 0 ? (info.st_mode & 0777) : 0;
    }
    // What the engine does with one account of a task file.
    void WorkAsTheEngine(CADMFileDB& source) {
        TaskProgress progress;
        std::string account = "x";
        EXPECT_EQ(source.GetTaskInfo(account, &progress), -1);
        EXPECT_EQ(account, "");
        EXPECT_EQ(progress.accounts, 1);
        EXPECT_EQ(progress.task, 0);
        ASSERT_EQ(source.SetAccountStatus(0, AccountStatusText(texts, 0), -1, "N/A"), 1);
        CRecord change;
        while (source.GetNextChange(change)) {
            applied.push_back(change);
            EXPECT_EQ(source.ReportChangeResult(1, GetChangeResultText(texts, 1)), 1);
        }
        const int status = source.HasChangeErrors() ? 2 : 1;
        ASSERT_EQ(source.SetAccountStatus(status, AccountStatusText(texts, status), -1, "N/A"), 1);
        source.Close();
    }

    TempFolder folder;
    EnglishTexts texts;
    SiteTables site;
    std::vector<CRecord> applied;
};

// The result file as a caller reads it: the final status first, padded to
// 256 bytes, then each change line with its result, CR LF throughout; a
// line over the limit, a line that is no change and an unknown table are
// each answered once and nothing of them is applied.
TEST_F(TaskFileSource, WritesTheResultFileByteForByte) {
    const std::string too_long = "Zones|Name|5|" + std::string(250, 'x');
    Write("task.txt",
          "7 sample\r\n1234\r\n5551234\r\nresult.txt\r\n; the changes\r\n"
          "Zones|Name|3|Front door ; main door\r\n"
          "Zones|Name|3\r\n"
          "Doors|Name|1|x\r\n" +
              too_long +
              "\r\n"
              "Phone Numbers|Primary Phone|5550000\r\n"
              "Special Input|Rings|5\r\n");
    CADMFileDB source(texts, site.Finder(), kCp1252, folder.path());
    ASSERT_EQ(source.Open("task.txt", 0), 1) << source.GetOpenError();
    std::vector<std::string> details;
    source.GetAccountDetails(details);
    EXPECT_EQ(details, (std::vector<std::string>{"7", "1234", "5551234", "result.txt"}));
    WorkAsTheEngine(source);

    ASSERT_EQ(applied.size(), 3u);
    EXPECT_EQ(applied[0], (CRecord{"Zones", "Name", "3", "Front door"}));
    EXPECT_EQ(applied[2], (CRecord{"Special Input", "Rings", "0", "5"}));
    const std::string expected = StatusLine("2 Partial (Not all the data was transfer)") +
                                 "Zones|Name|3|Front door ; main door (1)\r\n"
                                 "Zones|Name|3 (2)\r\n"
                                 "Doors|Name|1|x (3)\r\n" +
                                 too_long +
                                 " (2)\r\n"
                                 "Phone Numbers|Primary Phone|5550000 (1)\r\n"
                                 "Special Input|Rings|5 (1)\r\n";
    EXPECT_EQ(Read(folder / "result.txt"), expected);
    EXPECT_EQ(Read(folder / "result.txt").find('\n'), 257u);  // the first line is 258 bytes
}

TEST_F(TaskFileSource, EveryLineAcceptedEndsOk) {
    Write("task.txt", "7\n1234\n5551234\nresult.txt\nZones|Name|3|Front door\n");
    CADMFileDB source(texts, site.Finder(), kCp1252, folder.path());
    ASSERT_EQ(source.Open("task.txt", 0), 1);
    WorkAsTheEngine(source);
    EXPECT_EQ(Read(folder / "result.txt"),
              StatusLine("1 OK (All data was downloaded correctly)") + "Zones|Name|3|Front door (1)\r\n");
}

// The file is in the run's code page: a text it holds is read and written
// back in the same bytes.
TEST_F(TaskFileSource, KeepsTheCodePageBytes) {
    Write("task.txt", "7\n1234\n555\nresult.txt\nZones|Name|3|Caf\xE9\n");
    CADMFileDB source(texts, site.Finder(), kCp1252, folder.path());
    ASSERT_EQ(source.Open("task.txt", 0), 1);
    WorkAsTheEngine(source);
    ASSERT_EQ(applied.size(), 1u);
    EXPECT_EQ(applied[0].Data, "Caf\xC3\xA9");
    EXPECT_EQ(Read(folder / "result.txt"),
              StatusLine("1 OK (All data was downloaded correctly)") + "Zones|Name|3|Caf\xE9 (1)\r\n");
}

// A status text longer than the line would run into the result lines: the
// line keeps its 256 bytes, and the result lines after it stay whole.
TEST_F(TaskFileSource, AStatusLineNeverOverwritesTheResultLines) {
    Write("task.txt", "7\n1234\n555\nresult.txt\nZones|Name|3|a\nZones|Name|4|b\n");
    CADMFileDB source(texts, site.Finder(), kCp1252, folder.path());
    ASSERT_EQ(source.Open("task.txt", 0), 1);
    CRecord change;
    ASSERT_EQ(source.GetNextChange(change), 1);
    source.ReportChangeResult(1, "");
    ASSERT_EQ(source.SetAccountStatus(99, std::string(300, 'E'), -1, "N/A"), 1);
    ASSERT_EQ(source.GetNextChange(change), 1);
    source.ReportChangeResult(1, "");
    source.Close();
    EXPECT_EQ(Read(folder / "result.txt"),
              "99 " + std::string(253, 'E') + "\r\nZones|Name|3|a (1)\r\nZones|Name|4|b (1)\r\n");
}

// The phone number and the download code from the command line take the
// place of the header's, and name the result file beside the header's name,
// which only its owner can read.
TEST_F(TaskFileSource, TokensNameAPrivateResultFile) {
    fs::create_directory(folder / "out");
    Write("task.txt", "7\n1111\n2222\nout/result.txt\nZones|Name|3|a\n");
    Write("out/4321_5551234_result.txt", "an older result, readable by all");
    fs::permissions(folder / "out/4321_5551234_result.txt", fs::perms(0644));
    CADMFileDB source(texts, site.Finder(), kCp1252, folder.path());
    ASSERT_EQ(source.Open((folder / "task.txt").string() + " 5551234 4321", 0), 1) << source.GetOpenError();
    std::vector<std::string> details;
    source.GetAccountDetails(details);
    EXPECT_EQ(details, (std::vector<std::string>{"7", "4321", "5551234", "out/4321_5551234_result.txt"}));
    WorkAsTheEngine(source);
    const fs::path result = folder / "out/4321_5551234_result.txt";
    EXPECT_EQ(Read(result), StatusLine("1 OK (All data was downloaded correctly)") + "Zones|Name|3|a (1)\r\n");
    EXPECT_EQ(Mode(result), 0600u);
    EXPECT_FALSE(fs::exists(folder / "out/result.txt"));
}

// Open refuses a damaged file, or tokens that would lead the result file
// elsewhere, before anything is dialled: no result file is made, and the
// reason names the line or the file.
TEST_F(TaskFileSource, ARefusedOpenMakesNoResultFileAndSaysWhy) {
    struct Refusal {
        std::string bytes;
        std::string source;
        std::string reason;
    };
    const Refusal cases[] = {
        {"7\n1234\n555\n", "task.txt", "line 4: the header ends before its four lines"},
        {"V7\n1234\n555\nresult.txt\n", "task.txt", "line 1: the file version is not a number"},
        {"7\n1234\n555\nresult.txt\nZones|Name|3|a\0\n"s, "task.txt", "line 5: the task file holds a NUL byte"},
        {"7\n1234\n555\nresult.txt\n", "missing.txt", "the task file cannot be read: " + (folder / "missing.txt").string()},
        {"7\n1234\n555\nresult.txt\n", "task.txt 555 ../1234",
         "the phone number or download code holds \"/\" or \"..\""},
        {"7\n1234\n555\nresult.txt\n", "task.txt a/b 1234", "the phone number or download code holds \"/\" or \"..\""},
        {"7\n1234\n555\nout/..\n", "task.txt 555 1234", "the result file name has no file name part"},
        {"7\n1234\n555\nno/such/folder/result.txt\n", "task.txt",
         "the result file cannot be created: " + (folder / "no/such/folder/result.txt").string()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source + ": " + c.reason);
        Write("task.txt", c.bytes);
        CADMFileDB source(texts, site.Finder(), kCp1252, folder.path());
        EXPECT_EQ(source.Open(c.source, 0), 0);
        EXPECT_EQ(source.GetOpenError(), c.reason);
        EXPECT_EQ(source.SetAccountStatus(1, "OK", -1, "N/A"), 0);
        CRecord change;
        EXPECT_EQ(source.GetNextChange(change), 0);
        EXPECT_FALSE(fs::exists(folder / "result.txt"));
    }
}

TEST_F(TaskFileSource, AnswersTheSqlOnlyOperationsNeutrally) {
    CADMFileDB source(texts, site.Finder(), kCp1252, folder.path());
    int kind = 0;
    std::string name;
    EXPECT_EQ(source.GetSourceKind(&kind, &name), 1);
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(name, "Single File");
    EXPECT_EQ(source.GetSourceKind(nullptr, &name), 0);
    EXPECT_EQ(source.GetTaskTitle(), "Automatic Download Mode (File)");
    EXPECT_EQ(source.LoadAccountTasks("A", 2, 1), -1);
    EXPECT_EQ(source.LoadTaskChanges(3), 0);
    EXPECT_EQ(source.FindLatestTaskOfType(0), 0);
    EXPECT_EQ(source.SetTaskStatus(1, "PC(1)", 0), 1);
    std::string account;
    EXPECT_EQ(source.GetTaskInfo(account, nullptr), 4);
}

}  // namespace
