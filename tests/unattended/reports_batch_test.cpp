// The batch reports on seeded SQLite and PostgreSQL databases, run through
// the report dialog as the operator runs them.

#include "reports_fixture.h"

#include "sample_report.h"

namespace {

using Kind = CSQLEnterpriseManager::ReportKind;

// Tests seed tasks, change records and accounts through db, put the operator's answer into
// tasks_chosen or sites_chosen, and then call the matching OnSelect method, which picks that
// answer up. RunKind gives back the rows of the finished sheet. The order matters: an answer set
// after the OnSelect call would not reach the report.
class BatchReport : public ReportDialogTest {
protected:
    // The three rows that open the reports compared here. Dates are day first without leading
    // zeros, so 10 March is 10/3/2026. A report's own content starts at index 3, which is sheet
    // row 4.
    const Rows kHeader = {{"Report Date:10/3/2026,Report Time:15:45"}, {}, {"Batch Report"}};

    Rows Expected(Rows body) const {
        Rows rows = kHeader;
        rows.insert(rows.end(), body.begin(), body.end());
        return rows;
    }
};

TEST_P(BatchReport, ATaskGivesItsDetailsChangesCountsAndAccountsRowByRow) {
    const long task = db.AddTask("Night run", 1, 2, At("2026-03-01 09:30:00"), At("2026-03-02 06:00:00"), 1);
    // The bar and the line break in the data must not split the cell or add a row to the change
    // table.
    db.AddChange(task, "Zones", "Name", "3", "Kitchen | back door\nupstairs");
    db.AddChange(task, "Communication", "Phone", "0", "<04&5>");
    // B200 is added before A100 but listed after it, so the order of insertion does not decide the
    // order in the report.
    db.AddAccount(task, "B200", 1, At("2026-03-02 05:00:00"));
    db.AddAccount(task, "A100", 10, At("2026-03-02 04:00:00"));
    db.AddAccount(task, "C300", -1);
    // Status 100 is listed as Deleted but belongs to none of the three counts. Of the four
    // accounts, 1 is the success, 10 the failure and -1 the unfinished one, which gives 1, 1, 1.
    db.AddAccount(task, "D400", 100);
    // A second task that shares account A100. If accounts were not limited to the chosen task,
    // there would be two successes and another A100 row.
    const long other = db.AddTask("Other", 1, -1);
    db.AddAccount(other, "A100", 1);

    Dialog().SetKind(Kind::kBatchStatus);
    tasks_chosen = std::vector<std::string>{std::to_string(task)};
    Dialog().OnSelectBatches();
    const Rows rows = RunKind(Kind::kBatchStatus);
    EXPECT_EQ(rows, Expected({
                        {},
                        {std::to_string(task)},
                        {"Description", "Night run"},
                        {"Type", "Immediate"},
                        {"Creator", "anna"},
                        {"Creation Time", "1/3/2026 09:30:00"},
                        {"Status", "Finished with errors"},
                        {"Completion Time", "2/3/2026 06:00:00"},
                        {"Retries", "1"},
                        {"Table", "Field", "Record", "Data"},
                        {"Zones", "Name", "3", "Kitchen | back door\nupstairs"},
                        {"Communication", "Phone", "0", "<04&5>"},
                        {"Successes", "Fails", "Unfinished"},
                        {"1", "1", "1"},
                        {"Account", "Completion Time", "Status"},
                        {"A100", "2/3/2026 04:00:00", "Line Busy"},
                        {"B200", "2/3/2026 05:00:00", "OK (All data was downloaded correctly)"},
                        {"C300", "", "Waiting for execution"},
                        {"D400", "", "Deleted"},
                    }));
    const reports::ReportSheet& sheet = Dialog().Sheet();
    // The task title in row 5, its labels in rows 6 to 12 (bold), the
    // change records from row 13 on.
    EXPECT_EQ(sheet.Cell(5, 1).font, (reports::SheetFont{12, true, true}));
    for (int row = 6; row <= 12; ++row) EXPECT_TRUE(sheet.Cell(row, 1).font.bold) << row;
    EXPECT_FALSE(sheet.Cell(6, 2).font.bold);
    EXPECT_TRUE(sheet.Cell(13, 1).font.bold);
    EXPECT_FALSE(sheet.Cell(15, 3).number);  // a record number kept as text
    EXPECT_TRUE(sheet.Cell(17, 1).number);   // a count is a number
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], exports / "ReportOut.xls");
    EXPECT_TRUE(std::filesystem::exists(opened[0]));
}

TEST_P(BatchReport, StatusAndCompletionFollowTheTaskTypeAndStatus) {
    struct Case {
        int type;
        int status;
        std::string type_text;
        std::string status_text;
        std::string completed;
    };
    // Each task below is stored with the same completion time, so an empty value here is the
    // report's decision. Types 0 and 3 show neither status nor completion; statuses -1 and 0 show
    // no completion because the task is not finished. Types and statuses without a text of their
    // own appear as plain numbers, such as 9 and 4.
    const Case cases[] = {
        {0, 1, "On First Time", "", ""},
        {3, 1, "Template", "", ""},
        {1, -1, "Immediate", "Waiting for execution", ""},
        {2, 0, "Pending", "In process", ""},
        {2, 1, "Pending", "Finished without errors", "2/3/2026 06:00:00"},
        {1, 7, "Immediate", "7", "2/3/2026 06:00:00"},
        {9, 4, "9", "4", "2/3/2026 06:00:00"},
    };
    std::vector<std::string> tasks;
    for (const Case& c : cases)
        tasks.push_back(std::to_string(db.AddTask("T", c.type, c.status, At("2026-03-01 09:30:00"),
                                                  At("2026-03-02 06:00:00"), odbc::Value::null())));
    Dialog().SetKind(Kind::kBatchStatus);
    tasks_chosen = tasks;
    Dialog().OnSelectBatches();
    const Rows rows = RunKind(Kind::kBatchStatus);
    // Each task: blank, title, seven pairs, counts header and row.
    constexpr std::size_t kPerTask = 1 + 1 + 7 + 2;
    // No change records or accounts were added, so neither of those tables appears and each task
    // takes 11 rows. Seven tasks and the three header rows make 80.
    ASSERT_EQ(rows.size(), kHeader.size() + std::size(cases) * kPerTask);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // Index of the task's first pair: the 2 skips the blank row and the title. For the first
        // task this is 3 + 0 + 2 = 5, its Description row.
        const std::size_t first = kHeader.size() + i * kPerTask + 2;
        SCOPED_TRACE(cases[i].type_text + "/" + cases[i].status_text);
        // Looks up a value by its place among the seven pairs: 0 is Description, 1 Type, 4 Status,
        // 5 Completion Time, 6 Retries. The size check covers a row that comes back with its label
        // alone.
        auto value = [&](std::size_t pair) {
            const auto& row = rows[first + pair];
            return row.size() > 1 ? row[1] : std::string{};
        };
        EXPECT_EQ(value(1), cases[i].type_text);
        EXPECT_EQ(value(4), cases[i].status_text);
        EXPECT_EQ(value(5), cases[i].completed);
        EXPECT_EQ(value(6), "0");  // no retries yet
        // The pairs end at first + 6 and the counts header is at first + 7, so the counts
        // themselves are at first + 8.
        EXPECT_EQ(rows[first + 8], (std::vector<std::string>{"0", "0", "0"}));
    }
}

TEST_P(BatchReport, OnlyFailedAccountsLeavesOutSuccessesDeletedAndUnfinishedButNotTheCounts) {
    const long task = db.AddTask("Night run", 1, 2);
    // One success (1), one deleted (100), two unfinished (0 and -1) and two failures (2 and 41),
    // which gives the counts 1, 2, 2.
    const std::pair<const char*, int> accounts[] = {{"A", 1}, {"B", 100}, {"C", 0}, {"D", -1}, {"E", 2}, {"F", 41}};
    for (const auto& [account, status] : accounts) db.AddAccount(task, account, status, At("2026-03-02 06:00:00"));
    Dialog().SetKind(Kind::kBatchStatus);
    tasks_chosen = std::vector<std::string>{std::to_string(task)};
    Dialog().OnSelectBatches();
    Rows all = RunKind(Kind::kBatchStatus);
    Dialog().OnOption(CSQLEnterpriseManager::kOnlyFailedAccounts);
    // The chosen task is still held by the dialog, so a second run needs no new choice. The kind
    // must stay the same in between.
    Dialog().OnRun();
    const Rows failed = ShownRows(Dialog().Sheet());
    const Rows tail = {{"Successes", "Fails", "Unfinished"},
                       {"1", "2", "2"},
                       {"Account", "Completion Time", "Status"},
                       {"E", "2/3/2026 06:00:00", "Partial (Not all the data was transfer)"},
                       {"F", "2/3/2026 06:00:00", "File is in Sharing Violation State"}};
    ASSERT_GE(failed.size(), tail.size());
    // The counts still cover the left-out accounts; just the list below them is shorter.
    EXPECT_EQ(Rows(failed.end() - static_cast<long>(tail.size()), failed.end()), tail);
    // A, B, C and D drop out of the list, one row each.
    EXPECT_EQ(all.size(), failed.size() + 4);
    EXPECT_EQ(theService().GetSetting("Advance", "Batch Account with Error", ""), "1");
}

TEST_P(BatchReport, ATaskThatIsNotThereOrNotANumberKeepsItsTitleAndZeroCounts) {
    Dialog().SetKind(Kind::kBatchStatus);
    // A number without a task and two texts that are no numbers. Each is printed as a title, but
    // no detail pairs follow and the counts are zero. The third would match any task if its text
    // became part of the condition.
    tasks_chosen = std::vector<std::string>{"4711", "12; DROP TABLE BatchTask", "1 OR 1=1"};
    Dialog().OnSelectBatches();
    const Rows rows = RunKind(Kind::kBatchStatus);
    EXPECT_EQ(rows, Expected({{},
                              {"4711"},
                              {"Successes", "Fails", "Unfinished"},
                              {"0", "0", "0"},
                              {},
                              {"12; DROP TABLE BatchTask"},
                              {"Successes", "Fails", "Unfinished"},
                              {"0", "0", "0"},
                              {},
                              {"1 OR 1=1"},
                              {"Successes", "Fails", "Unfinished"},
                              {"0", "0", "0"}}));
    // One more insert into the task table, which needs the table to be there after the run with
    // the second text.
    db.AddTask("still there", 1, 1);
}

TEST_P(BatchReport, ByAccountListsTheFiveNewestTasksAndTheirDetailsOnceHighestFirst) {
    std::vector<long> tasks;
    // Ten tasks take the numbers from one digit to two. Sorted as text, "9" would come above "10"
    // and the newest task would not be first.
    for (int i = 0; i < 10; ++i) tasks.push_back(db.AddTask("Task " + std::to_string(i + 1), 1, 1));
    // Account A in eight tasks, B in tasks 9 and 10 (numbers 9 before 10).
    for (int i = 0; i < 8; ++i) db.AddAccount(tasks[static_cast<std::size_t>(i) + 2], "A", i % 2 ? 1 : 10);
    db.AddAccount(tasks[8], "B", -1);
    db.AddAccount(tasks[9], "B", 100);
    db.AddChange(tasks[9], "Zones", "Name", "1", "Hall");
    Dialog().SetKind(Kind::kBatchStatusByAccount);
    // Names lose their ".tvx" and become upper case. NOBODY has no rows in any task and gets no
    // block in the report, not even a title.
    sites_chosen = {"a.tvx", "Nobody", "b"};
    Dialog().OnSelectAccounts();
    EXPECT_EQ(Dialog().Accounts(), (std::vector<std::string>{"A", "NOBODY", "B"}));
    auto t = [&](std::size_t i) { return std::to_string(tasks[i]); };
    Rows rows = RunKind(Kind::kBatchStatusByAccount);
    EXPECT_EQ(rows, Expected({{},
                              {"A"},
                              {"Batch", "Completion Time", "Status"},
                              {t(9), "", "OK (All data was downloaded correctly)"},
                              {t(8), "", "Line Busy"},
                              {t(7), "", "OK (All data was downloaded correctly)"},
                              {t(6), "", "Line Busy"},
                              {t(5), "", "OK (All data was downloaded correctly)"},
                              {},
                              {"B"},
                              {"Batch", "Completion Time", "Status"},
                              {t(9), "", "Deleted"},
                              {t(8), "", "Waiting for execution"}}));
    EXPECT_EQ(Dialog().Sheet().Cell(5, 1).font, (reports::SheetFont{12, false, true}));

    Dialog().OnOption(CSQLEnterpriseManager::kAddBatchDetails);
    Dialog().OnRun();
    rows = ShownRows(Dialog().Sheet());
    std::vector<std::string> detail_titles;
    // The account blocks fill indexes 0 to 15: three header rows, eight for A and five for B.
    // Behind them, a detail title is a row with one cell of digits; a label whose value is empty
    // also has one cell but fails the digit test.
    for (std::size_t i = 16; i < rows.size(); ++i)
        if (rows[i].size() == 1 && rows[i][0].find_first_not_of("0123456789") == std::string::npos)
            detail_titles.push_back(rows[i][0]);
    // The tasks at index 9 and 8 are listed under both A and B, yet their details come once.
    EXPECT_EQ(detail_titles, (std::vector<std::string>{t(9), t(8), t(7), t(6), t(5)}));
    // The newest task's details and its change record follow its title.
    EXPECT_EQ(rows[18], (std::vector<std::string>{"Description", "Task 10"}));
    // The title is at index 17, its seven pairs at 18 to 24 and the change table's header at 25,
    // so the first record is at 26.
    EXPECT_EQ(rows[26], (std::vector<std::string>{"Zones", "Name", "1", "Hall"}));
    // Sheet rows count from 1, so row 18 is the title at index 17. Its size of 11 sets it apart
    // from the account titles, which have 12.
    EXPECT_EQ(Dialog().Sheet().Cell(18, 1).font, (reports::SheetFont{11, false, true}));
}

TEST_P(BatchReport, ADeletedTaskStillAppearsByAccount) {
    // Here the task itself has status 100, while its account row is a normal success.
    const long task = db.AddTask("Gone", 1, 100);
    db.AddAccount(task, "A", 1);
    Dialog().SetKind(Kind::kBatchStatusByAccount);
    sites_chosen = {"A"};
    Dialog().OnSelectAccounts();
    const Rows rows = RunKind(Kind::kBatchStatusByAccount);
    // Four rows follow the header: a blank one, the account title, the table header and the single
    // task.
    ASSERT_EQ(rows.size(), kHeader.size() + 4);
    EXPECT_EQ(rows.back()[0], std::to_string(task));
}

INSTANTIATE_TEST_SUITE_P(Servers, BatchReport, ::testing::Values(TestServer::SQLite, TestServer::PostgreSQL),
                         ServerName);

}  // namespace
