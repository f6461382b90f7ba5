/*
 * Stands in for both sides of the engine: the task source that hands out work and the session that
 * carries it to a panel. FakeTaskSource plays back queued answers, and one read cursor over its
 * change list is rewound whenever a task or account is handed out or loaded. FakeSession answers
 * from plain flags and still applies cell writes to the real table object. ForwardingSource passes
 * each call to a source held by reference, so the recordings outlive the object given to the
 * engine. Tests set the public fields before a run and read the recordings afterwards.
 */
#pragma once
// A scripted task source and a fake link and panel session for the
// automatic download engine's tests: what the engine asked and wrote is
// recorded, and every answer can be set.

#include <deque>
#include <string>
#include <vector>

#include "model/table_def.h"
#include "unattended/adm_db_interface.h"
#include "unattended/adm_session.h"

// One SetAccountStatus call with its arguments as passed; the status text is not kept, so a test
// can check the code, task and account but not the wording.
struct StatusWrite {
    int code;
    long task;
    std::string account;
};

// Keeps one change list for all tasks: whichever task or account is loaded, GetNextChange serves
// the same records from the start.
class FakeTaskSource : public CADMDBInterface {
public:
    // GetTaskInfo's codes, one per call; 6 (nothing waiting) when they ran out.
    std::deque<int> codes;
    // Reported through progress with every scripted code, even with 6 when the queue is empty.
    long task = 7;
    int accounts = 1;
    std::vector<std::string> details;  // what GetAccountDetails hands out
    std::vector<CRecord> changes;
    std::deque<long> accountTasks;     // LoadAccountTasks' answers, then -1
    bool keepHandingOutTask = false;   // a task whose status did not stick comes back
    // Makes SetAccountStatus return 0; SetTaskStatus and ReportChangeResult still return 1.
    bool failStatusWrites = false;
    int changeErrors = 0;
    TaskFinish finish = TaskFinish::Finished;

    std::vector<StatusWrite> statuses;
    std::vector<int> taskStatuses;
    std::vector<int> results;
    int getTaskInfoCalls = 0;
    int finishCalls = 0;
    int closeUnfinishedCalls = 0;
    std::vector<long> settled;  // tasks SettlePendingTask was asked about
    bool closed = false;

    int GetNextChange(CRecord& change) override {
        // At the end the caller's record is left as it was, so only the return value tells that
        // nothing was read.
        if (m_next >= changes.size()) return 0;
        change = changes[m_next++];
        return 1;
    }
    int ReportChangeResult(int code, const std::string&) override {
        results.push_back(code);
        return 1;
    }
    int SetAccountStatus(int code, const std::string&, long t, const std::string& account) override {
        // Recorded before the failure flag is looked at, so statuses also holds the writes that
        // were answered with 0.
        statuses.push_back({code, t, account});
        return failStatusWrites ? 0 : 1;
    }
    int SetTaskStatus(int status, const std::string&, long) override {
        taskStatuses.push_back(status);
        return 1;
    }
    int Open(const std::string&, int) override { return 1; }
    int Close() override {
        closed = true;
        return 1;
    }
    int GetTaskInfo(std::string& account, TaskProgress* progress) override {
        ++getTaskInfoCalls;
        // This account text marks a request for figures only: the call is counted, but progress
        // stays untouched and no scripted code is used up.
        if (account == "GET TASK INFO") return 0;
        progress->task = task;
        progress->accounts = accounts;
        if (codes.empty()) return 6;
        const int code = codes.front();
        codes.pop_front();
        // Only -1 and 0 hand out an account, so only they set the name and rewind the changes.
        // With any other code the caller's account text stays as it was passed in.
        if (code == -1 || code == 0) {
            account = details.empty() ? "" : details[0];
            m_next = 0;
        }
        return code;
    }
    int GetAccountDetails(std::vector<std::string>& out) override {
        // Appends without clearing, so a vector reused by the caller keeps its earlier entries in
        // front.
        out.insert(out.end(), details.begin(), details.end());
        return 1;
    }
    std::string GetTaskTitle() override { return "Task title"; }
    int GetSourceKind(int* kind, std::string* name) override {
        *kind = 2;
        *name = "SQL Server";
        return 1;
    }
    long LoadAccountTasks(const std::string&, int, int) override {
        // The rewind comes before the empty check, so even an answer of -1 makes the changes
        // readable again from the first.
        m_next = 0;
        if (accountTasks.empty()) return -1;
        const long t = accountTasks.front();
        // Both flags are needed to keep the task at the front. With accountTasks {3, 4} the
        // answers are normally 3, 4, -1; with both flags set they are 3, 3, 3 and so on, so the
        // caller has to stop by itself.
        if (!(keepHandingOutTask && failStatusWrites)) accountTasks.pop_front();
        return t;
    }
    int LoadTaskChanges(long) override {
        m_next = 0;
        return 1;
    }
    int FindLatestTaskOfType(int) override {
        m_next = 0;
        return 1;
    }
    int HasChangeErrors() override { return changeErrors; }
    TaskFinish FinishTask(long, int) override {
        ++finishCalls;
        return finish;
    }
    bool CloseUnfinishedTask(long) override {
        ++closeUnfinishedCalls;
        return true;
    }
    bool SettlePendingTask(long t) override {
        settled.push_back(t);
        return true;
    }

private:
    // Index of the next record in changes. It is not reset when a test replaces the list, only by
    // the calls that hand out or load work.
    std::size_t m_next = 0;
};

struct CellWrite {
    std::string table;
    int column;
    int record;
    std::string data;
};

class FakeSession : public AdmSession {
public:
    bool connects = true;
    bool denied = false;
    bool cancelled = false;
    bool modelUnknown = false;
    std::string modemAnswer;
    bool answers = true;       // the panel answers writes
    bool codesValid = true;
    bool editable = true;

    int connectCalls = 0;
    int logouts = 0;
    int clears = 0;
    std::string downloadCode;
    // Stays -1 until SetSiteBinding is called, which lets a test tell "never set" from a binding
    // of 0.
    int binding = -1;
    std::vector<CellWrite> writes;
    std::vector<std::vector<unsigned>> bytes;  // command, address, value

    void ClearConnectFailures() override { ++clears; }
    bool Connect() override {
        ++connectCalls;
        return connects;
    }
    bool WasDenied() const override { return denied; }
    bool WasCancelled() const override { return cancelled; }
    bool IsModelUnknown() const override { return modelUnknown; }
    std::string LastModemAnswer() const override { return modemAnswer; }
    void Logout() override { ++logouts; }
    void SetDownloadCode(const std::string& code) override { downloadCode = code; }
    void SetSiteBinding(int b) override { binding = b; }
    bool IsCellEditable(const CTableDef*, int, int) const override { return editable; }
    bool ValidateCode(CTableDef*, int, int, const std::string&) override { return codesValid; }
    bool WriteCell(CTableDef* table, int column, int record, const std::string& data) override {
        // SetValue takes the record before the column, the reverse of this method's own
        // parameters. The table changes even when answers is false, so a refused write still shows
        // in both the table and writes.
        table->SetValue(record, column, data);
        writes.push_back({table->GetName(), column, record, data});
        return answers;
    }
    bool WriteByte(std::uint8_t command, std::uint32_t address, std::uint8_t value) override {
        // Each value is widened to unsigned, so one row can hold the 8-bit command and value
        // beside the 32-bit address.
        bytes.push_back({command, address, value});
        return answers;
    }
};

// The engine owns its source and deletes it at the end of a run; this one
// forwards to a source the test keeps.
class ForwardingSource : public CADMDBInterface {
public:
    // Keeps only a reference, so the source passed in must outlive this object.
    explicit ForwardingSource(CADMDBInterface& to) : m(to) {}
    int GetNextChange(CRecord& c) override { return m.GetNextChange(c); }
    int ReportChangeResult(int code, const std::string& text) override { return m.ReportChangeResult(code, text); }
    int SetAccountStatus(int code, const std::string& text, long task, const std::string& account) override {
        return m.SetAccountStatus(code, text, task, account);
    }
    int SetTaskStatus(int status, const std::string& performer, long task) override {
        return m.SetTaskStatus(status, performer, task);
    }
    int Open(const std::string& source, int unused) override { return m.Open(source, unused); }
    int Close() override { return m.Close(); }
    int GetTaskInfo(std::string& account, TaskProgress* progress) override { return m.GetTaskInfo(account, progress); }
    int GetAccountDetails(std::vector<std::string>& details) override { return m.GetAccountDetails(details); }
    std::string GetTaskTitle() override { return m.GetTaskTitle(); }
    int GetSourceKind(int* kind, std::string* name) override { return m.GetSourceKind(kind, name); }
    long LoadAccountTasks(const std::string& account, int a, int b) override { return m.LoadAccountTasks(account, a, b); }
    int LoadTaskChanges(long task) override { return m.LoadTaskChanges(task); }
    int FindLatestTaskOfType(int type) override { return m.FindLatestTaskOfType(type); }
    int HasChangeErrors() override { return m.HasChangeErrors(); }
    TaskFinish FinishTask(long task, int max_retries) override { return m.FinishTask(task, max_retries); }
    bool CloseUnfinishedTask(long task) override { return m.CloseUnfinishedTask(task); }
    bool SettlePendingTask(long task) override { return m.SettlePendingTask(task); }

private:
    // Not owned: deleting the forwarder leaves the test's source and its recordings intact.
    CADMDBInterface& m;
};
