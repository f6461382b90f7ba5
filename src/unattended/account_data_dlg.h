#pragma once
// The account-data dialog: the batch tasks still waiting for the account
// of the connected panel, each task's change lines, and "DownLoad All",
// which writes all of them into the panel through the automatic download
// engine's account pass. Also the main frame's test for waiting tasks (the
// login note and the logout question). Its Qt view shows this state.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/app_services.h"
#include "platform/signal.h"
#include "unattended/batch_lists.h"
#include "unattended/change_record.h"
#include "unattended/task_applier.h"

class CSQLConnection;

class CAccountDataForDlDlg {
public:
    // Builds an engine whose SQL task source is open; nullptr when it
    // could not be opened.
    using ApplierFactory = std::function<std::unique_ptr<TaskApplier>()>;

    // connection may be nullptr (no database: nothing is listed);
    // reload_tables copies the panel's memory image into the open site.
    CAccountDataForDlDlg(AppServices& services, CSQLConnection* connection, std::string account,
                         ApplierFactory make_applier, std::function<void()> reload_tables);

    // Non-zero when a task waits for the account; with count_only false
    // the task list is filled too.
    int ListPendingTasks(bool count_only);
    int LoadPendingTasks() { return ListPendingTasks(true); }
    // The dialog's start: the task list filled.
    void Initialize();
    // A click in the task list shows that task's lines.
    void SelectTask(int row);
    // "DownLoad All": every waiting task written, oldest first; the dialog
    // then ends OK (nothing happens when the engine cannot be made).
    void DownLoadAll();
    void Cancel();

    // What the view shows.
    const std::string& Account() const { return m_account; }
    const std::vector<BatchListRow>& Tasks() const { return m_tasks; }
    const std::vector<CRecord>& Lines() const { return m_lines; }
    int SelectedTask() const { return m_selectedTask; }
    bool IsEnabled() const { return m_enabled; }
    bool IsOpen() const { return m_open; }
    // platform::mb::IdOk after DownLoad All, IdCancel after Cancel.
    int Result() const { return m_result; }
    platform::Signal<> changed;

private:
    AppServices& m_services;
    CSQLConnection* m_connection;
    std::string m_account;
    ApplierFactory m_makeApplier;
    std::function<void()> m_reloadTables;
    std::vector<BatchListRow> m_tasks;
    std::vector<CRecord> m_lines;
    int m_selectedTask = -1;
    bool m_enabled = true;
    bool m_open = true;
    int m_result = 0;
};
