#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <thread>

#include "batch_database.h"
#include "sites/clients_sql_db.h"
#include "unattended/adm_sql_server_db.h"
#include "unattended/batch_codes.h"

namespace {

using Finish = CADMSQLServerDB::Finish;

class SqlTaskSource : public BatchDatabase {
protected:
    void SetUp() override {
        BatchDatabase::SetUp();
        sites = std::make_unique<CClientsSqlDB>(connection.get());
        source = std::make_unique<CADMSQLServerDB>(*connection, *sites, "PC(1)");
    }
    long ImmediateTask(std::initializer_list<const char*> accounts, bool with_lines = true) {
        const long task = AddTask(BatchTaskType::Immediate, -1);
        for (const char* account : accounts) AddAccount(task, account);
        if (with_lines) {
            AddLine(task, {"Zones", "Zone Name", "3", "Front door"});
            AddLine(task, {"Phone Numbers", "Primary Phone", "0", "5551234"});
        }
        return task;
    }
    int Next(CADMSQLServerDB& from, std::string& account, TaskProgress& progress) {
        account.clear();
        return from.GetTaskInfo(account, &progress);
    }

    std::unique_ptr<CClientsSqlDB> sites;
    std::unique_ptr<CADMSQLServerDB> source;
};

// A task worked from start to end by one instance: its first account starts
// it, each account is claimed with the tag and gets its result, the figures
// follow, and the finished task is closed once.
TEST_P(SqlTaskSource, WorksATaskAccountByAccount) {
    const long task = ImmediateTask({"B", "A"});
    Run("INSERT INTO " + q("PanelSite") + " (" + q("Account") + ", " + q("FilePath") + ") VALUES (?, ?)",
        {"A", "/sites/A.tvx"});
    std::string account;
    TaskProgress progress;
    ASSERT_EQ(Next(*source, account, progress), -1);
    EXPECT_EQ(account, "A");
    EXPECT_EQ(progress.task, task);
    EXPECT_EQ(progress.accounts, 2);
    EXPECT_EQ(progress.accessed, 0);
    EXPECT_EQ(source->GetTaskTitle(), "Night run");
    EXPECT_EQ(Accounts(task), "A=-1/PC(1) B=-1/NO ");
    std::vector<std::string> details;
    source->GetAccountDetails(details);
    EXPECT_EQ(details, (std::vector<std::string>{"A", "/sites/A.tvx"}));
    CRecord change;
    ASSERT_EQ(source->GetNextChange(change), 1);
    ASSERT_EQ(source->GetNextChange(change), 1);
    EXPECT_EQ(source->GetNextChange(change), 0);

    EXPECT_EQ(source->SetTaskStatus(BatchTaskStatus::InProcess, "PC(1)", task), 1);
    EXPECT_EQ(source->SetAccountStatus(0, "In process", -1, "N/A"), 1);
    EXPECT_EQ(source->SetAccountStatus(1, "OK", -1, "N/A"), 1);
    ASSERT_EQ(Next(*source, account, progress), 0);  // the task is in process now
    EXPECT_EQ(account, "B");
    EXPECT_EQ(progress.accessed, 1);
    EXPECT_EQ(progress.succeeded, 1);
    EXPECT_EQ(source->SetAccountStatus(12, "No Carrier", task, "B"), 1);
    // The engine's refresh of the figures only counts.
    TaskProgress figures;
    figures.task = task;
    account = "GET TASK INFO";
    EXPECT_EQ(source->GetTaskInfo(account, &figures), -1);
    EXPECT_EQ(figures.accounts, 2);
    EXPECT_EQ(figures.accessed, 2);
    EXPECT_EQ(figures.failed, 1);
    EXPECT_EQ(source->GetCurrentAccount(), "B");
    ASSERT_EQ(Next(*source, account, progress), 1);
    EXPECT_EQ(progress.failed, 1);

    EXPECT_EQ(source->FinishTask(task, 0), Finish::FinishedWithErrors);
    EXPECT_EQ(TaskColumn(task, "Status"), 2);
    EXPECT_EQ(source->FinishTask(task, 0), Finish::NotNow);  // finished once
    EXPECT_EQ(Next(*source, account, progress), 6);
    EXPECT_EQ(progress.task, -1);
}

TEST_P(SqlTaskSource, TheLowestWaitingImmediateTaskComesFirst) {
    const long pending = AddTask(BatchTaskType::Pending, -1);
    AddAccount(pending, "P");
    AddLine(pending, {"Zones", "Zone Name", "1", "x"});
    const long seven = ImmediateTask({"A"});
    const long nine = ImmediateTask({"B"});
    std::string account;
    TaskProgress progress;
    ASSERT_EQ(Next(*source, account, progress), -1);
    EXPECT_EQ(progress.task, seven);
    EXPECT_EQ(source->SetAccountStatus(1, "OK", -1, "N/A"), 1);
    EXPECT_EQ(Next(*source, account, progress), 1);
    EXPECT_EQ(source->FinishTask(seven, 0), Finish::Finished);
    ASSERT_EQ(Next(*source, account, progress), -1);
    EXPECT_EQ(progress.task, nine);
}

// A task without accounts, without change records, or whose accounts other
// instances hold; an account deleted with its task counts as accessed.
TEST_P(SqlTaskSource, TellsEmptyTasksAndTasksHeldByOthers) {
    std::string account;
    TaskProgress progress;
    const long empty = ImmediateTask({});
    EXPECT_EQ(Next(*source, account, progress), 4);
    EXPECT_EQ(progress.task, empty);
    EXPECT_EQ(source->SetTaskStatus(BatchTaskStatus::NoAccounts, "PC(1)", empty), 1);

    const long no_lines = ImmediateTask({"A"}, false);
    EXPECT_EQ(Next(*source, account, progress), 5);
    // The task stays named, so the engine can close it.
    EXPECT_EQ(progress.task, no_lines);
    EXPECT_EQ(source->SetTaskStatus(BatchTaskStatus::NoInformation, "PC(1)", no_lines), 1);
    EXPECT_EQ(TaskColumn(no_lines, "Status"), 5);

    const long held = ImmediateTask({"A", "B", "C"});
    Run("UPDATE " + q("BatchAccount") + " SET " + q("Performer") + " = ? WHERE " + q("Task#") + " = ?",
        {"PC(2)", held});
    Run("UPDATE " + q("BatchAccount") + " SET " + q("Status") + " = ? WHERE " + q("Account#") + " = ?", {100, "C"});
    EXPECT_EQ(Next(*source, account, progress), 3);
    EXPECT_EQ(account, "");
    EXPECT_EQ(progress.accessed, 1);
}

// A restarted instance goes on with the accounts it had claimed.
TEST_P(SqlTaskSource, OwnClaimsComeFirstAfterARestart) {
    const long task = ImmediateTask({"A", "B", "C"});
    Run("UPDATE " + q("BatchAccount") + " SET " + q("Performer") + " = ? WHERE " + q("Account#") + " = ?",
        {"PC(1)", "C"});
    std::string account;
    TaskProgress progress;
    ASSERT_EQ(Next(*source, account, progress), -1);
    EXPECT_EQ(account, "C");
    EXPECT_EQ(progress.task, task);
}

// A status is written only on a row this instance holds: a lost claim is
// reported as not written.
TEST_P(SqlTaskSource, WritesAStatusOnlyOnItsOwnRow) {
    const long task = ImmediateTask({"A", "B"});
    CADMSQLServerDB other(*connection, *sites, "PC(2)");
    EXPECT_TRUE(source->ClaimAccount(task, "A"));
    EXPECT_TRUE(source->ClaimAccount(task, "A"));  // a retried claim stays ours
    EXPECT_FALSE(other.ClaimAccount(task, "A"));
    EXPECT_EQ(other.SetAccountStatus(1, "OK", task, "A"), 0);
    EXPECT_EQ(source->SetAccountStatus(1, "OK", task, "B"), 0);
    EXPECT_EQ(source->SetAccountStatus(1, "OK", task, "A"), 1);
    EXPECT_FALSE(source->ClaimAccount(task, "A"));  // done rows are not claimed again
    EXPECT_EQ(Accounts(task), "A=1/PC(1) B=-1/NO ");
}

// Two instances on two connections take turns, each asking for the next
// account while the other still dials its own: each account is claimed by
// one of them only, and every account is worked.
TEST_P(SqlTaskSource, TwoInstancesInterleavingNeverClaimAnAccountTwice) {
    const long task = ImmediateTask({"A01", "A02", "A03", "A04", "A05", "A06", "A07", "A08", "A09", "A10", "A11"});
    auto second_link = Connect();
    CClientsSqlDB second_sites(second_link.get());
    CADMSQLServerDB second(*second_link, second_sites, "PC(2)");
    CADMSQLServerDB* instances[] = {source.get(), &second};
    std::string dialling[2];
    std::map<std::string, int> claimed_by;
    for (int turn = 0; turn < 60; ++turn) {
        const int who = turn % 2;
        CADMSQLServerDB& instance = *instances[who];
        if (!dialling[who].empty()) {
            ASSERT_EQ(instance.SetAccountStatus(1, "OK", task, dialling[who]), 1);
        }
        dialling[who].clear();
        std::string account;
        TaskProgress progress;
        const int code = Next(instance, account, progress);
        if (code == 1) break;
        if (code == 3) continue;
        ASSERT_TRUE(code == -1 || code == 0) << code;
        EXPECT_TRUE(claimed_by.emplace(account, who).second) << account << " claimed twice";
        instance.SetTaskStatus(BatchTaskStatus::InProcess, "", task);
        ASSERT_EQ(instance.SetAccountStatus(0, "In process", -1, "N/A"), 1);
        dialling[who] = account;
    }
    EXPECT_EQ(claimed_by.size(), 11u);
    EXPECT_EQ(Accounts(task).find("/NO"), std::string::npos);
    int by_first = 0;
    for (const auto& entry : claimed_by) by_first += entry.second == 0;
    EXPECT_GT(by_first, 0);
    EXPECT_LT(by_first, 11);
    EXPECT_EQ(source->FinishTask(task, 0), Finish::Finished);
}

// The same with two instances racing on two threads: the conditional
// update decides, so no account is claimed twice and none is left.
TEST_P(SqlTaskSource, TwoInstancesRacingNeverClaimAnAccountTwice) {
    std::vector<std::string> accounts;
    for (int i = 0; i < 120; ++i) accounts.push_back(platform::format("ACC%03d", i));
    const long task = AddTask(BatchTaskType::Immediate, -1);
    for (const auto& account : accounts) AddAccount(task, account);
    AddLine(task, {"Zones", "Zone Name", "3", "x"});

    std::mutex mutex;
    std::map<std::string, int> claims;
    auto work = [&](CSQLConnection& link, const char* tag) {
        CClientsSqlDB store(&link);
        CADMSQLServerDB instance(link, store, tag);
        for (int pass = 0; pass < 400; ++pass) {
            std::string account;
            TaskProgress progress;
            const int code = instance.GetTaskInfo(account, &progress);
            if (code == 1 || code == 6) return;
            if (code == 3) continue;
            if (account.empty()) continue;
            {
                std::lock_guard lock(mutex);
                ++claims[account];
            }
            instance.SetAccountStatus(1, "OK", -1, "N/A");
        }
    };
    auto first = Connect();
    auto second = Connect();
    std::thread one(work, std::ref(*first), "PC(1)");
    std::thread two(work, std::ref(*second), "PC(2)");
    one.join();
    two.join();
    EXPECT_EQ(claims.size(), accounts.size());
    for (const auto& [account, count] : claims) EXPECT_EQ(count, 1) << account;
    EXPECT_EQ(Number("SELECT COUNT(*) FROM " + q("BatchAccount") + " WHERE " + q("Status") + " = 1", {}), 120);
}

// A task longer than one read of free accounts: every account is handed
// out once, the figures follow each result, and an account put back to
// waiting behind the ones already read is still handed out before the task
// reads as done.
TEST_P(SqlTaskSource, WorksATaskLongerThanOneReadAndFindsAccountsPutBack) {
    constexpr int kCount = 300;
    const long task = AddTask(BatchTaskType::Immediate, -1);
    for (int i = 0; i < kCount; ++i) AddAccount(task, platform::format("ACC%03d", i));
    AddLine(task, {"Zones", "Zone Name", "3", "x"});
    std::map<std::string, int> handed_out;
    bool put_back = false;
    int code = 0;
    std::string account;
    TaskProgress progress;
    for (int pass = 0; pass < kCount + 10; ++pass) {
        code = Next(*source, account, progress);
        if (code != -1 && code != 0) break;
        ++handed_out[account];
        const int done = static_cast<int>(handed_out.size()) - 1;
        if (!put_back) {
            EXPECT_EQ(progress.accessed, done) << account;
        }
        EXPECT_EQ(progress.accounts, kCount);
        ASSERT_EQ(source->SetAccountStatus(1, "OK", -1, "N/A"), 1);
        if (!put_back && done == 280) {
            Run("UPDATE " + q("BatchAccount") + " SET " + q("Status") + " = -1, " + q("Performer") +
                    " = 'NO' WHERE " + q("Account#") + " = ?",
                {"ACC005"});
            put_back = true;
        }
    }
    EXPECT_EQ(code, 1);
    EXPECT_EQ(progress.accessed, kCount);
    EXPECT_EQ(progress.succeeded, kCount);
    ASSERT_EQ(handed_out.size(), static_cast<std::size_t>(kCount));
    for (const auto& [name, times] : handed_out) EXPECT_EQ(times, name == "ACC005" ? 2 : 1) << name;
}

// The change records are read once per task, yet every account of the
// task gets all of them, and never those of another task loaded between.
TEST_P(SqlTaskSource, EveryAccountGetsItsTasksChangeRecords) {
    const long pending = AddTask(BatchTaskType::Pending, -1);
    AddAccount(pending, "A");
    AddLine(pending, {"Zones", "Zone Name", "1", "pending"});
    const long task = ImmediateTask({"A", "B", "C"});
    std::string account;
    TaskProgress progress;
    const auto changes = [&] {
        std::string data;
        for (CRecord change; source->GetNextChange(change) == 1;) data += change.Data + ";";
        return data;
    };
    ASSERT_EQ(Next(*source, account, progress), -1);
    EXPECT_EQ(changes(), "Front door;5551234;");
    // The account pass loads the account's older Pending task in between.
    ASSERT_EQ(source->LoadAccountTasks("A", 2, 1), pending);
    EXPECT_EQ(changes(), "pending;");
    ASSERT_EQ(source->SetAccountStatus(1, "OK", pending, "A"), 1);
    ASSERT_EQ(source->SetAccountStatus(1, "OK", task, "A"), 1);
    ASSERT_EQ(Next(*source, account, progress), -1);
    EXPECT_EQ(account, "B");
    EXPECT_EQ(changes(), "Front door;5551234;");
    ASSERT_EQ(source->SetAccountStatus(1, "OK", -1, "N/A"), 1);
    ASSERT_EQ(Next(*source, account, progress), -1);
    EXPECT_EQ(account, "C");
    EXPECT_EQ(changes(), "Front door;5551234;");
}

// Two instances finishing the same task at once: one of them finishes it.
TEST_P(SqlTaskSource, ATaskIsFinishedOnceWhenTwoInstancesFinishIt) {
    auto first = Connect();
    auto second = Connect();
    for (int round = 0; round < 8; ++round) {
        const long task = AddTask(BatchTaskType::Immediate, 0);
        AddAccount(task, "A", 1, "PC(1)");
        AddAccount(task, "B", round % 2 ? 12 : 1, "PC(2)");
        Finish outcomes[2];
        auto finish = [&](CSQLConnection& link, const char* tag, Finish* outcome) {
            CClientsSqlDB store(&link);
            *outcome = CADMSQLServerDB(link, store, tag).FinishTask(task, 1);
        };
        std::thread one(finish, std::ref(*first), "PC(1)", &outcomes[0]);
        std::thread two(finish, std::ref(*second), "PC(2)", &outcomes[1]);
        one.join();
        two.join();
        const Finish done = round % 2 ? Finish::Requeued : Finish::Finished;
        EXPECT_EQ((outcomes[0] == done) + (outcomes[1] == done), 1) << "round " << round;
        EXPECT_EQ((outcomes[0] == Finish::NotNow) + (outcomes[1] == Finish::NotNow), 1) << "round " << round;
        EXPECT_EQ(TaskColumn(task, "Retries"), round % 2 ? 1 : 0);
    }
}

// Failed accounts wait again while the task has retries left; then the task
// ends with errors. A task with accounts still out is not finished.
TEST_P(SqlTaskSource, RetriesATaskThenFinishesItWithErrors) {
    const long task = AddTask(BatchTaskType::Immediate, 0);
    AddAccount(task, "A", 1, "PC(1)");
    AddAccount(task, "B", 10, "PC(1)");
    AddAccount(task, "C", 100, "PC(2)");
    AddAccount(task, "D", 0, "PC(2)");
    EXPECT_EQ(source->FinishTask(task, 2), Finish::NotNow);
    Run("UPDATE " + q("BatchAccount") + " SET " + q("Status") + " = 11 WHERE " + q("Account#") + " = ?", {"D"});
    EXPECT_EQ(source->FinishTask(task, 2), Finish::Requeued);
    EXPECT_EQ(Accounts(task), "A=1/PC(1) B=-1/NO C=100/PC(2) D=-1/NO ");
    EXPECT_EQ(TaskColumn(task, "Status"), -1);
    EXPECT_EQ(TaskColumn(task, "Retries"), 1);
    Run("UPDATE " + q("BatchTask") + " SET " + q("Status") + " = 0 WHERE " + q("Task#") + " = ?", {task});
    Run("UPDATE " + q("BatchAccount") + " SET " + q("Status") + " = 13 WHERE " + q("Status") + " = -1", {});
    EXPECT_EQ(source->FinishTask(task, 2), Finish::Requeued);
    Run("UPDATE " + q("BatchAccount") + " SET " + q("Status") + " = 13 WHERE " + q("Status") + " = -1", {});
    EXPECT_EQ(source->FinishTask(task, 2), Finish::FinishedWithErrors);
    EXPECT_EQ(TaskColumn(task, "Retries"), 2);
    EXPECT_EQ(TaskColumn(task, "Status"), 2);
}

// After the wait for other instances, what is still out fails: once, in
// one transaction, and never on a task that is already finished.
TEST_P(SqlTaskSource, ClosesWhatIsUnfinishedAfterTheWait) {
    const long task = AddTask(BatchTaskType::Immediate, 0);
    AddAccount(task, "A", -1);
    AddAccount(task, "B", 0, "PC(2)");
    AddAccount(task, "C", 1, "PC(1)");
    const long finished = AddTask(BatchTaskType::Immediate, 1);
    AddAccount(finished, "A", 0, "PC(2)");
    EXPECT_TRUE(source->CloseUnfinishedTask(task));
    EXPECT_EQ(Accounts(task), "A=99/NO B=99/PC(2) C=1/PC(1) ");
    EXPECT_EQ(TaskColumn(task, "Status"), 2);
    EXPECT_TRUE(source->CloseUnfinishedTask(finished));
    EXPECT_EQ(Accounts(finished), "A=0/PC(2) ");

    const long other = AddTask(BatchTaskType::Immediate, 0);
    AddAccount(other, "A", -1);
    Run("ALTER TABLE " + q("BatchAccount") + " RENAME TO " + q("Gone"), {});
    EXPECT_FALSE(source->CloseUnfinishedTask(other));
    EXPECT_EQ(TaskColumn(other, "Status"), 0);
}

// The conditional task statuses: a status moves a task on once, and a task
// with accounts not done is not closed.
TEST_P(SqlTaskSource, TaskStatusesMoveATaskOnOnce) {
    const long task = AddTask(BatchTaskType::Immediate, -1);
    AddAccount(task, "A", -1);
    EXPECT_EQ(source->SetTaskStatus(BatchTaskStatus::Finished, "PC(1)", task), 1);
    EXPECT_EQ(TaskColumn(task, "Status"), -1);  // an account is still waiting
    EXPECT_EQ(source->SetTaskStatus(BatchTaskStatus::InProcess, "PC(1)", task), 1);
    Run("UPDATE " + q("BatchAccount") + " SET " + q("Status") + " = 1", {});
    EXPECT_EQ(source->SetTaskStatus(BatchTaskStatus::Finished, "PC(1)", task), 1);
    EXPECT_EQ(TaskColumn(task, "Status"), 1);
    EXPECT_EQ(source->SetTaskStatus(BatchTaskStatus::InProcess, "PC(1)", task), 1);
    EXPECT_EQ(source->SetTaskStatus(BatchTaskStatus::NoInformation, "PC(1)", task), 1);
    EXPECT_EQ(TaskColumn(task, "Status"), 1);
}

// The account pass of a connected panel: tasks of the two types, oldest
// first, by the sites store's key rule; a deleted task is never offered, a
// row another instance holds is passed over, and the row taken is claimed.
TEST_P(SqlTaskSource, LoadsAnAccountsWaitingTasksAndClaimsThem) {
    const long immediate_old = AddTask(BatchTaskType::Immediate, -1);
    const long deleted = AddTask(BatchTaskType::Pending, 100);
    const long held = AddTask(BatchTaskType::Pending, -1);
    const long immediate = AddTask(BatchTaskType::Immediate, -1);
    const long pending = AddTask(BatchTaskType::Pending, -1);
    const long first_time = AddTask(BatchTaskType::OnFirstTime, 1);
    AddAccount(immediate_old, "SHOP7", 1, "PC(1)");  // done
    AddAccount(deleted, "SHOP7");
    AddAccount(held, "SHOP7", -1, "PC(2)");
    AddAccount(immediate, "SHOP7");
    AddAccount(pending, "shop7");
    AddAccount(first_time, "SHOP7");
    AddLine(immediate, {"Zones", "Zone Name", "1", "a"});
    AddLine(pending, {"Zones", "Zone Name", "2", "b"});

    EXPECT_EQ(source->LoadAccountTasks("", 2, 1), -1);
    EXPECT_EQ(source->LoadAccountTasks("Shop7", 2, 1), immediate);
    CRecord change;
    ASSERT_EQ(source->GetNextChange(change), 1);
    EXPECT_EQ(change.Data, "a");
    EXPECT_EQ(source->SetAccountStatus(1, "OK", immediate, "SHOP7"), 1);
    EXPECT_EQ(source->LoadAccountTasks("Shop7", 2, 1), pending);
    ASSERT_EQ(source->GetNextChange(change), 1);
    EXPECT_EQ(change.Data, "b");
    // The caller's account text finds the row stored in another case.
    EXPECT_EQ(source->SetAccountStatus(2, "Partial", pending, "Shop7"), 1);
    EXPECT_EQ(Accounts(pending), "shop7=2/PC(1) ");
    EXPECT_EQ(source->LoadAccountTasks("SHOP7", 2, 1), -1);
    EXPECT_EQ(Accounts(held), "SHOP7=-1/PC(2) ");
}

// A Pending task is worked account by account as its panels connect: it is
// in process while accounts wait, then finished, with errors when one
// failed; an Immediate task is left to the loop's own finishing.
TEST_P(SqlTaskSource, SettlesAPendingTaskAsItsAccountsAreDone) {
    struct Case {
        std::vector<int> results;  // one per account, in order
        std::vector<int> taskAfterEach;
    };
    const Case cases[] = {
        {{1, 1}, {0, 1}},
        {{21, 1}, {0, 2}},
        {{1, 2}, {0, 2}},
        {{1}, {1}},
    };
    for (const Case& c : cases) {
        const long task = AddTask(BatchTaskType::Pending, -1);
        std::vector<std::string> accounts;
        for (std::size_t i = 0; i < c.results.size(); ++i) {
            accounts.push_back("ACC" + std::to_string(task) + "_" + std::to_string(i));
            AddAccount(task, accounts.back());
        }
        AddLine(task, {"Zones", "Zone Name", "1", "a"});
        for (std::size_t i = 0; i < c.results.size(); ++i) {
            ASSERT_EQ(source->LoadAccountTasks(accounts[i], 2, 1), task);
            ASSERT_EQ(source->SetAccountStatus(c.results[i], "", task, accounts[i]), 1);
            EXPECT_TRUE(source->SettlePendingTask(task));
            EXPECT_EQ(TaskColumn(task, "Status"), c.taskAfterEach[i]) << "task " << task << " after account " << i;
        }
        // Settling again changes nothing: the task was moved on once.
        EXPECT_TRUE(source->SettlePendingTask(task));
        EXPECT_EQ(TaskColumn(task, "Status"), c.taskAfterEach.back());
    }
    const long immediate = ImmediateTask({"SHOP"});
    ASSERT_EQ(source->LoadAccountTasks("SHOP", 2, 1), immediate);
    ASSERT_EQ(source->SetAccountStatus(1, "", immediate, "SHOP"), 1);
    EXPECT_TRUE(source->SettlePendingTask(immediate));
    EXPECT_EQ(TaskColumn(immediate, "Status"), -1);
}

// Loading a task without change records never leaves the records of the
// task before it to be applied.
TEST_P(SqlTaskSource, ATaskWithoutRecordsNeverAppliesTheTaskBefore) {
    const long with_lines = AddTask(BatchTaskType::Pending, -1);
    const long without = AddTask(BatchTaskType::Pending, -1);
    AddAccount(with_lines, "A");
    AddAccount(without, "A");
    AddLine(with_lines, {"Zones", "Zone Name", "1", "a"});
    EXPECT_EQ(source->LoadAccountTasks("A", 2, 1), with_lines);
    source->SetAccountStatus(1, "OK", with_lines, "A");
    EXPECT_EQ(source->LoadAccountTasks("A", 2, 1), without);
    CRecord change;
    EXPECT_EQ(source->GetNextChange(change), 0);
}

TEST_P(SqlTaskSource, FindsTheNewestTaskOfATypeButNeverADeletedOne) {
    const long older = AddTask(BatchTaskType::OnFirstTime, 1);
    const long newer = AddTask(BatchTaskType::OnFirstTime, 100);
    AddLine(older, {"Phone Numbers", "Receiver Number", "0", "5550000"});
    AddLine(newer, {"Phone Numbers", "Receiver Number", "0", "5559999"});
    EXPECT_EQ(source->FindLatestTaskOfType(BatchTaskType::OnFirstTime), 1);
    ASSERT_EQ(source->GetChanges().size(), 1u);
    EXPECT_EQ(source->GetChanges()[0].Data, "5550000");
    // None of the type: nothing to apply, and nothing left of the last.
    EXPECT_EQ(source->FindLatestTaskOfType(BatchTaskType::Template), 1);
    EXPECT_TRUE(source->GetChanges().empty());
}

// A statement that fails is no answer: the task is not closed as empty or
// without records, nor waited on, for it.
TEST_P(SqlTaskSource, AFailingDatabaseIsNeverTakenForAnEmptyTask) {
    const long task = ImmediateTask({"A"});
    AddTask(BatchTaskType::OnFirstTime, 1);
    std::string account;
    TaskProgress progress;
    Run("DROP TABLE " + q("BatchTaskInformation"), {});
    EXPECT_EQ(Next(*source, account, progress), 6);
    EXPECT_EQ(source->FindLatestTaskOfType(BatchTaskType::OnFirstTime), -1);
    Run("ALTER TABLE " + q("BatchAccount") + " RENAME TO " + q("Gone"), {});
    EXPECT_EQ(source->SetAccountStatus(1, "OK", task, "A"), 0);
    EXPECT_EQ(source->FinishTask(task, 0), Finish::Failed);
    EXPECT_EQ(TaskColumn(task, "Status"), -1);
}

INSTANTIATE_TEST_SUITE_P(Servers, SqlTaskSource, ::testing::Values(TestServer::SQLite, TestServer::PostgreSQL),
                         ServerName);

}  // namespace
