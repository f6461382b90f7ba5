#pragma once
// The periodic check list: the StatusTable rows of chosen accounts (account
// and status), from which the operator deletes rows, such as problems that
// have been dealt with. Its Qt view is
// CSQLEnterpriseManagerPriodicCheckListView.
//
// Every chosen account is listed: they are read in chunks of bound values,
// never cut at a statement length. Deleting a line deletes every row of that
// account with that status, so every line showing such a row goes too: the
// list shows what is stored.

#include <cstddef>
#include <string>
#include <vector>

#include "platform/signal.h"

class CSQLConnection;
class Texts;

class CSQLEnterpriseManagerPriodicCheckList {
public:
    // Accounts per statement when the list is read.
    static constexpr std::size_t kAccountsPerQuery = 200;

    struct Line {
        std::string account;
        std::string status;
        bool operator==(const Line&) const = default;
    };

    CSQLEnterpriseManagerPriodicCheckList(CSQLConnection& db, const Texts& texts, std::vector<std::string> accounts);

    // Reads the rows; "Delete" starts disabled.
    void OnInitDialog();
    // A click anywhere in the list enables "Delete".
    void OnClickList();
    // Deletes the rows of the selected lines (positions in the list), in
    // list order; a failed statement stops there. Nothing selected: only
    // disables "Delete".
    void OnDelete(std::vector<std::size_t> selected);

    // "Account No." and "Status"; column 0 is never narrower than the
    // sample account.
    std::string AccountColumnTitle() const;
    std::string StatusColumnTitle() const;
    static constexpr const char* kSampleAccount = "888888_888888";

    const std::vector<Line>& Lines() const { return m_lines; }
    const std::vector<std::string>& Accounts() const { return m_accounts; }
    bool IsDeleteEnabled() const { return m_deleteEnabled; }
    bool IsListEnabled() const { return m_listEnabled; }

    // The lines, or the buttons' states, changed.
    platform::Signal<> changed;

private:
    void LoadRows();

    CSQLConnection& m_db;
    const Texts& m_texts;
    std::vector<std::string> m_accounts;
    std::vector<Line> m_lines;
    bool m_deleteEnabled = false;
    bool m_listEnabled = true;
};
