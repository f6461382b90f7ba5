#pragma once
// The batch tables as the batch manager keeps them: a task saved with its
// change lines and accounts, the list of tasks, a task's lines and
// accounts, Delete and ReCreate. Each change is one transaction: all of it
// is stored or none, so a failure never leaves a task without its lines or
// accounts. A new task's number is the identity the database gave that
// very row, so instances may save tasks at the same time.

#include <string>
#include <vector>

#include "unattended/change_record.h"

class CSQLConnection;

// A task as the operator built it.
struct BatchTaskDraft {
    std::string description;
    std::string createdBy;
    int type = 1;                       // BatchTaskType
    std::vector<CRecord> lines;         // in the order they are stored
    std::vector<std::string> accounts;  // stored for Immediate and Pending only
};

// A row of the task list.
struct BatchTaskRow {
    long task = -1;
    std::string creator;
    int type = 0;
    std::string description;
    int status = 0;
    bool operator==(const BatchTaskRow&) const = default;
};

struct BatchAccountRow {
    std::string account;
    int status = 0;
    bool operator==(const BatchAccountRow&) const = default;
};

class BatchStore {
public:
    explicit BatchStore(CSQLConnection& connection) : m_db(connection) {}

    // The new task's number; -1 when nothing was stored. Immediate and
    // Pending tasks start waiting (-1) with every account waiting and
    // unclaimed; On First Time and Template tasks start finished (1).
    long SaveTask(const BatchTaskDraft& draft);
    // Every task that is not deleted, in ascending number; false when the
    // database refused.
    bool LoadTasks(std::vector<BatchTaskRow>& tasks);
    bool LoadTaskLines(long task, std::vector<CRecord>& lines);
    bool LoadTaskAccounts(long task, std::vector<BatchAccountRow>& accounts);
    // The task and its waiting accounts become 100 (deleted); rows are kept.
    bool DeleteTask(long task);
    // Failed accounts waiting again (the task with them) and retries 0.
    bool ReCreateTask(long task);
    // The tasks (not deleted) in which the account still waits (its row
    // below 1), in ascending number; the account compared by the sites
    // store's key rule. The rows' status is the account row's.
    bool LoadPendingTasks(const std::string& account, std::vector<BatchTaskRow>& tasks);

private:
    std::string Q(const char* name) const;

    CSQLConnection& m_db;
};
