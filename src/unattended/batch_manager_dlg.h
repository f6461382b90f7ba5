#pragma once
// The batch manager: records the cell values the panel session stores
// while batch recording is on as change lines, takes accounts, a type and
// a description, and saves them as a batch task; lists the saved tasks,
// shows one's lines and accounts, deletes a task and re-queues its failed
// accounts. Run modally in selection mode it lets the operator choose
// tasks (the reports' task chooser). Its Qt view shows this state and
// forwards the operator's actions.

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "model/app_services.h"
#include "model/site_hooks.h"
#include "platform/signal.h"
#include "unattended/batch_lists.h"
#include "unattended/batch_manager_host.h"
#include "unattended/change_record.h"

class CSQLConnection;

class CBatchManagerDlg : public BatchChangeRecorder {
public:
    static constexpr std::size_t kMaxDescription = 50;  // characters

    struct AccountRow {
        std::string account;
        int image = -1;  // -1 none (added by hand)
        bool operator==(const AccountRow&) const = default;
    };

    // connection: the application's database connection at the time of
    // each use (nullptr while none is open).
    CBatchManagerDlg(AppServices& services, std::function<CSQLConnection*()> connection, BatchManagerHost& host);

    // Recording: one stored cell value (trimmed). The same cell recorded
    // again with another value asks whether to overwrite it.
    void AddChangeLine(const std::string& table_name, const std::string& column_name, const std::string& record_text,
                       const std::string& value) override;

    // The Batch Manager command: a new, empty batch in a shown window.
    void Open();
    void ResetBatch();
    // Save: the task with its lines and accounts, all or nothing. In
    // selection mode: the selected tasks are chosen and the dialog ends OK.
    void SaveBatch();
    // Load: the task list read again, lines and accounts emptied.
    void Load();
    void Delete();
    void ReCreate();
    void Clean();
    // Exit, Enter and Esc; false when the operator kept the window.
    bool Exit();

    void DeleteRow();
    void DeleteAll();
    void AddAccounts(bool all);
    void RemoveAccount();
    void RemoveAllAccounts();
    void SetType(int type);
    void SetDescription(const std::string& text);

    // Selections as the view reports them (indexes top first).
    void SelectLine(int index);
    void SelectAccount(int index);
    // A click in the task list: those rows are selected and the first one's
    // lines and accounts shown.
    void SelectTasks(const std::vector<int>& rows);

    // Selection mode: before the modal run.
    void EnterSelectionMode();
    bool IsSelectionMode() const { return m_selectionMode; }
    const std::vector<std::string>& ChosenTasks() const { return m_chosenTasks; }

    // What the view shows.
    bool IsVisible() const { return m_visible; }
    // The modal run's end in selection mode: platform::mb::IdOk or IdCancel.
    std::optional<int> Result() const { return m_result; }
    const std::vector<CRecord>& Lines() const { return m_lines; }  // top first
    const std::vector<BatchListRow>& Tasks() const { return m_tasks; }  // newest first
    const std::vector<AccountRow>& AccountList() const { return m_accountList; }  // top first
    const std::vector<std::string>& AccountSet() const { return m_accountSet; }  // in the order added
    int Type() const { return m_type; }
    const std::string& Description() const { return m_description; }
    bool AccountButtonsEnabled() const { return m_accountButtons && !m_selectionMode; }
    int SelectedLine() const { return m_selectedLine; }
    int SelectedAccount() const { return m_selectedAccount; }
    const std::set<int>& SelectedTasks() const { return m_selectedTasks; }
    platform::Signal<> changed;

private:
    bool Ask(int text_id, std::string_view fallback, std::initializer_list<std::string> values = {});
    void Tell(int text_id, std::string_view fallback, std::initializer_list<std::string> values = {});
    std::string Text(int text_id, std::string_view fallback) const;
    CSQLConnection* Database() const { return m_connection ? m_connection() : nullptr; }
    void LoadBatches();
    void ShowSelectedBatch(bool with_accounts);
    void LoadTaskAccounts(long task);
    long SelectedTaskNumber() const;
    void ClearAccounts();
    void Changed() { changed.notify(); }

    AppServices& m_services;
    std::function<CSQLConnection*()> m_connection;
    BatchManagerHost& m_host;

    std::vector<CRecord> m_lines;
    std::vector<BatchListRow> m_tasks;
    std::vector<AccountRow> m_accountList;
    std::vector<std::string> m_accountSet;
    int m_type = 1;
    std::string m_description;
    bool m_accountButtons = true;
    bool m_selectionMode = false;
    std::vector<std::string> m_chosenTasks;
    bool m_visible = false;
    std::optional<int> m_result;
    int m_selectedLine = -1;
    int m_selectedAccount = -1;
    std::set<int> m_selectedTasks;
};
