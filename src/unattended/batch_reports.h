#pragma once
// The batch reports: for chosen tasks, each task's details, change records,
// account counts and accounts; for chosen accounts, the five newest tasks of
// each and, when asked, the details of those tasks. They read the batch
// tables through the connection, every value bound, and write below the
// last row of the report sheet.

#include <string>
#include <vector>

#include "unattended/report_values.h"

namespace reports {
class ReportSheetWriter;
}

class BatchReports {
public:
    // How many of an account's tasks the report by account lists.
    static constexpr int kTasksPerAccount = 5;

    explicit BatchReports(ReportSource source) : m_source(source) {}

    // The task's seven labels and values (Description, Type, Creator,
    // Creation Time, Status, Completion Time, Retries); false when there
    // is no such task.
    bool GetBatchTaskDetails(const std::string& task, std::vector<std::string>& labels,
                             std::vector<std::string>& values) const;
    // The change records of the task (Table, Field, Record, Data); false
    // when it has none.
    bool GetBatchTaskInformation(const std::string& task, std::vector<std::string>& headers,
                                 std::vector<std::string>& cells) const;
    // The task's accounts in account order (Account, Completion Time,
    // Status); only those that ended with an error when asked. False when
    // none is listed.
    bool GetBatchAccounts(const std::string& task, bool only_failed, std::vector<std::string>& headers,
                          std::vector<std::string>& cells) const;

    // Per task, in list order: its title, details, change records, the
    // counts of succeeded, failed and unfinished accounts, and its accounts.
    void ReportBatchStatus(reports::ReportSheetWriter& out, const std::vector<std::string>& tasks,
                           bool only_failed) const;
    // Per account, in list order, its newest tasks; then, when asked, each
    // of those tasks once with its details, highest number first.
    void ReportBatchByAccount(reports::ReportSheetWriter& out, const std::vector<std::string>& accounts,
                              bool add_details) const;

private:
    std::string Q(const char* name) const;
    std::string Text(int id, const char* fallback) const;

    ReportSource m_source;
};
