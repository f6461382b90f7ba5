/*
 * Holds the state of the batch being built and of the saved task list, and notifies the view
 * through Changed() after altering it. Recorded values enter through AddChangeLine, accounts
 * through AddAccounts, and SaveBatch turns both into a draft for BatchStore. Showing a saved task
 * fills the same lines and accounts, so they can be saved again as a new task. Selections are
 * plain indexes into the vectors, so code that inserts, erases or reloads rows must shift or clear
 * them. In selection mode SaveBatch and Exit merely end the modal run with a result.
 */
#include "unattended/batch_manager_dlg.h"

#include <algorithm>

#include "model/service.h"
#include "model/service_grid.h"
#include "platform/presenter.h"
#include "platform/text.h"
#include "sites/site_key.h"
#include "sites/sql_connection.h"
#include "unattended/batch_codes.h"
#include "unattended/batch_store.h"
#include "unattended/unattended_texts.h"

namespace {

constexpr unsigned kQuestion = platform::mb::YesNo | platform::mb::IconQuestion;

// A site name as an account of the batch: upper case, without ".TVX".
std::string AccountOfSiteName(const std::string& name) {
    std::string account = SiteKey(name);
    // Removes the text wherever it occurs, not just at the end, and searches from the start again
    // after each cut. "A.T.TVXVX" first becomes "A.TVX" and then "A".
    for (std::size_t at; (at = account.find(".TVX")) != std::string::npos;) account.erase(at, 4);
    return account;
}

}  // namespace

// The services and the host are kept as references, so both must outlive the dialog.
CBatchManagerDlg::CBatchManagerDlg(AppServices& services, std::function<CSQLConnection*()> connection,
                                   BatchManagerHost& host)
    : m_services(services), m_connection(std::move(connection)), m_host(host) {}

std::string CBatchManagerDlg::Text(int text_id, std::string_view fallback) const {
    return m_services.texts.GetText(text_id, fallback);
}

// Only a Yes counts as consent; whatever else the message box returns is taken as a refusal, and
// the callers then leave the data as it is.
bool CBatchManagerDlg::Ask(int text_id, std::string_view fallback, std::initializer_list<std::string> values) {
    const std::string text = CService::FillPlaceholders(Text(text_id, fallback), values);
    return m_services.messages.ShowMessage(text, static_cast<int>(kQuestion)) == platform::mb::IdYes;
}

void CBatchManagerDlg::Tell(int text_id, std::string_view fallback, std::initializer_list<std::string> values) {
    const std::string text = CService::FillPlaceholders(Text(text_id, fallback), values);
    m_services.messages.ShowMessage(text, static_cast<int>(platform::mb::Ok));
}

// ---------------------------------------------------------------- recording

void CBatchManagerDlg::AddChangeLine(const std::string& table_name, const std::string& column_name,
                                     const std::string& record_text, const std::string& value) {
    // Trimmed before the search because FindRecordedCell compares its argument as given.
    const CRecord line = CRecord{table_name, column_name, record_text, value}.Trimmed();
    const int found = FindRecordedCell(m_lines, line);
    if (found < 0) {
        m_lines.insert(m_lines.begin(), line);
        // The new line goes in at the top and pushes the others down, so a selection on index 2
        // must become 3 to stay on the same line.
        if (m_selectedLine >= 0) ++m_selectedLine;
        Changed();
        return;
    }
    CRecord& recorded = m_lines[static_cast<std::size_t>(found)];
    // The same value recorded again needs no question and no redraw.
    if (platform::trim(recorded.Data) == line.Data) return;
    if (Ask(43224,
            "A Previous Information with different data is already exist\nOld: '%s'\nNew: '%s'\nDo you want to "
            "overwrite it?",
            {JoinLine(recorded.Trimmed()), JoinLine(line)})) {
        // Overwriting keeps the line's position, so the selection stays valid.
        recorded.Data = line.Data;
        Changed();
    }
}

void CBatchManagerDlg::DeleteRow() {
    // SelectLine stores what the view reports without checking it, so the range is checked here
    // before the index is used.
    if (m_selectedLine < 0 || m_selectedLine >= static_cast<int>(m_lines.size())) return;
    const CRecord& line = m_lines[static_cast<std::size_t>(m_selectedLine)];
    if (!Ask(43219, "Are you sure you want to erase the record\n'%s,%s,%s,%s'?",
             {line.TableName, line.Field, line.Record, line.Data}))
        return;
    m_lines.erase(m_lines.begin() + m_selectedLine);
    // Without this the index would now point at the line that moved up into the gap.
    m_selectedLine = -1;
    Changed();
}

void CBatchManagerDlg::DeleteAll() {
    if (!Ask(43408, "Are you sure you want to erase all data?")) return;
    m_lines.clear();
    m_selectedLine = -1;
    Changed();
}

// ---------------------------------------------------------------- the batch being built

void CBatchManagerDlg::Open() {
    ResetBatch();
    m_visible = true;
    Changed();
}

// Empties the batch and the displayed task list, but leaves visibility and selection mode alone;
// Open and Exit set visibility themselves.
void CBatchManagerDlg::ResetBatch() {
    m_lines.clear();
    m_tasks.clear();
    ClearAccounts();
    m_type = BatchTaskType::Immediate;
    m_accountButtons = true;
    m_description.clear();
    m_selectedLine = -1;
    m_selectedTasks.clear();
    Changed();
}

// The list is for display and the set is what gets saved, so they are emptied together along with
// the selection. No notification is sent: callers do that once their own changes are complete.
void CBatchManagerDlg::ClearAccounts() {
    m_accountList.clear();
    m_accountSet.clear();
    m_selectedAccount = -1;
}

void CBatchManagerDlg::SetType(int type) {
    // Template is refused here; a batch becomes one only in SaveBatch, when it has no accounts.
    if (type < BatchTaskType::OnFirstTime || type > BatchTaskType::Pending) return;
    m_type = type;
    m_accountButtons = type != BatchTaskType::OnFirstTime;
    // On First Time batches carry no accounts. Dropping them now also means SaveBatch finds an
    // empty set and stores the task without a question.
    if (!m_accountButtons) ClearAccounts();
    Changed();
}

void CBatchManagerDlg::SetDescription(const std::string& text) {
    m_description = platform::utf8Prefix(text, kMaxDescription);
    Changed();
}

void CBatchManagerDlg::AddAccounts(bool all) {
    if (!AccountButtonsEnabled()) return;
    std::vector<std::string> models;
    const std::string model = m_host.DocumentModelName();
    // Sites of the "PS" models take any panel's settings: no filter.
    if (!model.empty() && model.find("PS") == std::string::npos) models.push_back(model);
    std::vector<std::string> names;
    if (all) {
        names = m_host.AccountsByModel(models);
    } else {
        auto chosen = m_host.ChooseSites(models);
        // Leaving the chooser without a choice ends here with nothing changed and no notification.
        if (!chosen) return;
        names = std::move(*chosen);
    }
    for (const std::string& name : names) {
        const std::string account = AccountOfSiteName(name);
        // Duplicates are tested on the converted name, so "SITE1" and "SITE1.TVX" give one
        // account. Names that come out empty are skipped.
        if (account.empty() || std::find(m_accountSet.begin(), m_accountSet.end(), account) != m_accountSet.end())
            continue;
        m_accountSet.push_back(account);
        // The list grows at the top while the set grows at the end, so one index never serves for
        // both.
        m_accountList.insert(m_accountList.begin(), AccountRow{account, -1});
        if (m_selectedAccount >= 0) ++m_selectedAccount;
    }
    Changed();
}

void CBatchManagerDlg::RemoveAccount() {
    if (!AccountButtonsEnabled() || m_selectedAccount < 0 || m_selectedAccount >= static_cast<int>(m_accountList.size()))
        return;
    // Copied because the row is erased before its name is used to find the entry in the set, which
    // is ordered differently.
    const std::string account = m_accountList[static_cast<std::size_t>(m_selectedAccount)].account;
    m_accountList.erase(m_accountList.begin() + m_selectedAccount);
    std::erase(m_accountSet, account);
    m_selectedAccount = -1;
    Changed();
}

void CBatchManagerDlg::RemoveAllAccounts() {
    if (!AccountButtonsEnabled()) return;
    ClearAccounts();
    Changed();
}

void CBatchManagerDlg::SelectLine(int index) { m_selectedLine = index; }
void CBatchManagerDlg::SelectAccount(int index) { m_selectedAccount = index; }

// ---------------------------------------------------------------- save

void CBatchManagerDlg::SaveBatch() {
    // As a chooser, this stores nothing in the database. The set of rows is walked in ascending
    // order, so the chosen task numbers come out in the order the list shows them.
    if (m_selectionMode) {
        m_chosenTasks.clear();
        for (int row : m_selectedTasks)
            if (row >= 0 && row < static_cast<int>(m_tasks.size()))
                m_chosenTasks.push_back(m_tasks[static_cast<std::size_t>(row)].taskText);
        m_result = platform::mb::IdOk;
        m_visible = false;
        Changed();
        return;
    }
    if (m_lines.empty()) return Tell(43272, "No Data Assigned");
    if (platform::trim(m_description).empty()) return Tell(43225, "Batch Description Is Missing");
    // A local copy, so that the switch to Template below does not alter the type on screen if the
    // save then fails.
    int type = m_type;
    // Three cases: with accounts a plain confirmation is asked; without accounts an On First Time
    // batch is stored straight away; an Immediate or Pending one is stored as a Template if the
    // operator agrees, otherwise not at all.
    if (!m_accountSet.empty()) {
        if (!Ask(43226, "Are you sure you want to create this batch?")) return;
    } else if (type != BatchTaskType::OnFirstTime) {
        if (!Ask(43274, "No Accounts Defined.\nDo you want to save it as a Template?")) return;
        type = BatchTaskType::Template;
    }
    BatchTaskDraft draft;
    draft.description = m_description;
    draft.createdBy = m_host.OperatorName();
    draft.type = type;
    draft.lines = m_lines;
    draft.accounts = m_accountSet;
    CSQLConnection* db = Database();
    // A missing connection gives -1, the same as a failed save, so both end in the message below
    // with the batch intact.
    const long task = db ? BatchStore(*db).SaveTask(draft) : -1;
    if (task < 0) {
        // Nothing was stored: the operator keeps the lines to try again.
        return Tell(unattended_text::kTaskNotSaved,
                    "Error:\n\nThe task was not saved: the database refused it, and nothing of it was stored.\nThe "
                    "recorded lines are kept; try again.");
    }
    m_tasks.clear();
    m_selectedTasks.clear();
    Changed();
    Tell(unattended_text::kTaskSaved, "Task # %d was saved", {std::to_string(task)});
    // Runs after a successful save only. Once the lines are gone, Exit and Clean have nothing
    // unsaved to ask about.
    ResetBatch();
}

// ---------------------------------------------------------------- saved tasks

void CBatchManagerDlg::LoadBatches() {
    // Emptied before the connection is tried, so a failed load shows an empty list and not
    // outdated rows. The selection goes with it because its row numbers refer to the old list.
    m_tasks.clear();
    m_selectedTasks.clear();
    CSQLConnection* db = Database();
    std::vector<BatchTaskRow> rows;
    if (!db || !BatchStore(*db).LoadTasks(rows)) return;
    // Ascending from the database, each inserted at the top: newest first.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) m_tasks.push_back(MakeBatchListRow(m_services.texts, *it));
}

// Rereads the tasks and drops the lines and accounts shown, but keeps the type and description
// being entered.
void CBatchManagerDlg::Load() {
    ClearAccounts();
    LoadBatches();
    m_lines.clear();
    m_selectedLine = -1;
    Changed();
}

void CBatchManagerDlg::SelectTasks(const std::vector<int>& rows) {
    m_selectedTasks.clear();
    // Rows outside the list are dropped here, which lets SelectedTaskNumber index m_tasks without
    // a check of its own.
    for (int row : rows)
        if (row >= 0 && row < static_cast<int>(m_tasks.size())) m_selectedTasks.insert(row);
    ShowSelectedBatch(true);
}

// With several rows selected, the topmost one counts, since the set is sorted. This relies on
// m_selectedTasks being cleared whenever m_tasks is emptied or reloaded.
long CBatchManagerDlg::SelectedTaskNumber() const {
    if (m_selectedTasks.empty()) return -1;
    return m_tasks[static_cast<std::size_t>(*m_selectedTasks.begin())].task;
}

void CBatchManagerDlg::ShowSelectedBatch(bool with_accounts) {
    const long task = SelectedTaskNumber();
    // An empty selection leaves the lines and accounts as they are.
    if (m_selectedTasks.empty()) return;
    m_lines.clear();
    m_selectedLine = -1;
    CSQLConnection* db = Database();
    // The lines keep the order they were stored in, so saving them again
    // stores them as they were.
    if (db && task >= 0) BatchStore(*db).LoadTaskLines(task, m_lines);
    for (CRecord& line : m_lines) line = line.Trimmed();
    if (with_accounts) {
        ClearAccounts();
        LoadTaskAccounts(task);
    }
    Changed();
}

// Appends to the lists, so they must have been cleared first: ShowSelectedBatch does it directly,
// ReCreate through Load. The caller also sends the notification.
void CBatchManagerDlg::LoadTaskAccounts(long task) {
    CSQLConnection* db = Database();
    std::vector<BatchAccountRow> rows;
    if (!db || task < 0 || !BatchStore(*db).LoadTaskAccounts(task, rows)) return;
    for (const BatchAccountRow& row : rows) {
        const std::string account = platform::trim(row.account);
        m_accountList.push_back({account, StatusImageIndex(row.status)});
        // The display list keeps a row for each stored account row, while the set takes a repeated
        // account once.
        if (std::find(m_accountSet.begin(), m_accountSet.end(), account) == m_accountSet.end())
            m_accountSet.push_back(account);
    }
}

void CBatchManagerDlg::Delete() {
    if (!Ask(43406, "Are you sure you want to delete this batch?")) return;
    const long task = SelectedTaskNumber();
    CSQLConnection* db = Database();
    if (task < 0 || !db) return;
    if (!BatchStore(*db).DeleteTask(task))
        Tell(unattended_text::kTaskNotDeleted,
             "Error:\n\nThe task could not be deleted: the database refused it, and the task is unchanged.");
    // Reloads after success and failure alike, so the list shows what the database now holds.
    Load();
}

void CBatchManagerDlg::ReCreate() {
    if (!Ask(43407, "Are you sure you want to ReCreate this batch?")) return;
    // Read before Load, which clears the selection this number comes from.
    const long task = SelectedTaskNumber();
    CSQLConnection* db = Database();
    if (task < 0 || !db) return;
    m_host.SetWaitCursor(true);
    const bool done = BatchStore(*db).ReCreateTask(task);
    Load();
    // Load has just emptied the accounts; this brings back those of the re-created task with their
    // current status pictures, although no task row is selected any more.
    LoadTaskAccounts(task);
    // Switched back before a possible error message, so the operator does not answer it under a
    // wait cursor.
    m_host.SetWaitCursor(false);
    Changed();
    if (!done)
        Tell(unattended_text::kTaskNotReCreated,
             "Error:\n\nThe task could not be re-created: the database refused it, and the task is unchanged.");
}

// ---------------------------------------------------------------- leaving

void CBatchManagerDlg::Clean() {
    // The question depends on recorded lines alone: accounts or a description without lines are
    // cleared unasked.
    if (!m_lines.empty() &&
        !Ask(43221, "The current data was not saved.\nAre you sure you want to erase the current data?"))
        return;
    ResetBatch();
}

bool CBatchManagerDlg::Exit() {
    // Leaving the chooser cancels it without a question, and recording is not ended on this path.
    if (m_selectionMode) {
        m_chosenTasks.clear();
        m_result = platform::mb::IdCancel;
        m_visible = false;
        Changed();
        return true;
    }
    if (!m_lines.empty() &&
        !Ask(43220,
             "The current data was not saved.\nAre you sure you want to exit without saving the information?"))
        return false;
    ResetBatch();
    m_visible = false;
    Changed();
    // Comes last, when the batch is empty and the window is marked hidden. A refused exit returns
    // earlier, so recording goes on.
    m_host.EndRecording();
    return true;
}

// Nothing in this class turns the mode off again, so the dialog stays a chooser and its account
// buttons stay disabled.
void CBatchManagerDlg::EnterSelectionMode() {
    m_selectionMode = true;
    // A result left from an earlier run would otherwise look like the end of the new one.
    m_result.reset();
    m_chosenTasks.clear();
    ClearAccounts();
    LoadBatches();
    m_lines.clear();
    m_visible = true;
    Changed();
}
