/*
 * Lists the batch tasks waiting for one account, shows the lines of the task picked, and has all
 * of them applied by an engine made on demand. ListPendingTasks fills the task list, SelectTask
 * uses a row of it to load that task's lines, and DownLoadAll runs the engine and closes with a
 * result. The changed signal follows each change of the shown state, so a view only has to redraw
 * on it.
 */
#include "unattended/account_data_dlg.h"

#include "platform/presenter.h"
#include "sites/sql_connection.h"
#include "unattended/batch_codes.h"
#include "unattended/batch_store.h"

CAccountDataForDlDlg::CAccountDataForDlDlg(AppServices& services, CSQLConnection* connection, std::string account,
                                           ApplierFactory make_applier, std::function<void()> reload_tables)
    : m_services(services),
      m_connection(connection),
      m_account(std::move(account)),
      m_makeApplier(std::move(make_applier)),
      m_reloadTables(std::move(reload_tables)) {}

int CAccountDataForDlDlg::ListPendingTasks(bool count_only) {
    std::vector<BatchTaskRow> rows;
    if (m_connection && !m_account.empty()) BatchStore(*m_connection).LoadPendingTasks(m_account, rows);
    // Counting returns before any member is touched, so the list and the selection survive it and
    // no signal is sent.
    if (count_only) return rows.empty() ? 0 : 1;
    m_tasks.clear();
    m_lines.clear();
    m_selectedTask = -1;
    // Ascending from the database, each inserted at the top (newest first),
    // with the waiting picture.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        // A copy, so that the status can be set to Waiting whatever the database row holds.
        BatchTaskRow row = *it;
        row.status = AccountDownloadStatus::Waiting;
        m_tasks.push_back(MakeBatchListRow(m_services.texts, row));
    }
    changed.notify();
    return rows.empty() ? 0 : 1;
}

void CAccountDataForDlDlg::Initialize() { ListPendingTasks(false); }

void CAccountDataForDlDlg::SelectTask(int row) {
    if (row < 0 || row >= static_cast<int>(m_tasks.size())) return;
    m_selectedTask = row;
    m_lines.clear();
    if (m_connection) BatchStore(*m_connection).LoadTaskLines(m_tasks[static_cast<std::size_t>(row)].task, m_lines);
    for (CRecord& line : m_lines) line = line.Trimmed();
    changed.notify();
}

void CAccountDataForDlDlg::DownLoadAll() {
    // m_enabled is false while the engine works, so a second start or a Cancel arriving in that
    // time does nothing.
    if (!m_open || !m_enabled) return;
    std::unique_ptr<TaskApplier> engine = m_makeApplier ? m_makeApplier() : nullptr;
    if (!engine) return;
    m_enabled = false;
    changed.notify();
    engine->ApplyAccountTasks(m_account, BatchTaskType::Pending, BatchTaskType::Immediate);
    m_enabled = true;
    changed.notify();
    // Runs before the result is looked at, so the site is also reloaded after an incomplete pass.
    if (m_reloadTables) m_reloadTables();
    if (engine->GetOverallResult() == 1)
        m_services.messages.ShowMessage(
            m_services.texts.GetText(43373, "Data for this Account was DownLoaded Successfully"),
            static_cast<int>(platform::mb::Ok | platform::mb::IconInformation));
    else
        m_services.messages.ShowMessage(
            m_services.texts.GetText(43538, "Incomplete data for this Account was downloaded"),
            static_cast<int>(platform::mb::Ok | platform::mb::IconWarning));
    m_result = platform::mb::IdOk;
    m_open = false;
    changed.notify();
}

void CAccountDataForDlDlg::Cancel() {
    if (!m_enabled) return;
    m_result = platform::mb::IdCancel;
    m_open = false;
    changed.notify();
}
