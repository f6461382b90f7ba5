/*
 * Loads account and status pairs from StatusTable into an in-memory list and deletes chosen pairs
 * from both. Loading fills m_lines, and the positions handed to the deletion are indexes into that
 * vector, so a selection holds only until the lines next change. The two enable flags and the
 * lines are shared state; the changed signal tells the view to read them again.
 */
#include "unattended/periodic_check_list.h"

#include <algorithm>

#include "model/texts.h"
#include "sites/ado_resultset.h"
#include "sites/sql_connection.h"

CSQLEnterpriseManagerPriodicCheckList::CSQLEnterpriseManagerPriodicCheckList(CSQLConnection& db, const Texts& texts,
                                                                             std::vector<std::string> accounts)
    : m_db(db), m_texts(texts), m_accounts(std::move(accounts)) {}

std::string CSQLEnterpriseManagerPriodicCheckList::AccountColumnTitle() const {
    return m_texts.GetText(43446, "Account No.");
}

std::string CSQLEnterpriseManagerPriodicCheckList::StatusColumnTitle() const {
    return m_texts.GetText(43448, "Status");
}

// Notifies after a failed load too, so the view then shows an empty list.
void CSQLEnterpriseManagerPriodicCheckList::OnInitDialog() {
    m_deleteEnabled = false;
    LoadRows();
    changed.notify();
}

void CSQLEnterpriseManagerPriodicCheckList::LoadRows() {
    m_lines.clear();
    // Sorted and each once, so that the chunks, each in account order,
    // follow one another in account order.
    std::vector<std::string> accounts = m_accounts;
    std::sort(accounts.begin(), accounts.end());
    accounts.erase(std::unique(accounts.begin(), accounts.end()), accounts.end());
    const std::string account_column = m_db.Quote("Account#");
    // 450 distinct accounts make three statements, for 200, 200 and 50 accounts; with no accounts
    // the loop never runs and no statement with an empty IN list is built.
    for (std::size_t first = 0; first < accounts.size(); first += kAccountsPerQuery) {
        const std::size_t count = std::min(kAccountsPerQuery, accounts.size() - first);
        std::string sql = "SELECT " + account_column + ", " + m_db.Quote("Status") + " FROM " +
                          m_db.Quote("StatusTable") + " WHERE " + account_column + " IN (";
        std::vector<odbc::Value> params;
        for (std::size_t i = 0; i < count; ++i) {
            // One question mark is added for each bound value, so both counts stay equal.
            sql += i ? ", ?" : "?";
            params.emplace_back(accounts[first + i]);
        }
        sql += ") ORDER BY " + account_column + ", " + m_db.Quote("TimeNDate");
        CADOResultset rs;
        if (!m_db.OpenResultset(sql, params, &rs)) {
            m_lines.clear();  // a list with holes would hide rows as if they were gone
            return;
        }
        const CADOField& account = rs.GetField("Account#");
        const CADOField& status = rs.GetField("Status");
        for (; !rs.IsEOF(); rs.MoveNext()) m_lines.push_back({account.GetValueText(), status.GetValueText()});
        rs.Close();
    }
}

void CSQLEnterpriseManagerPriodicCheckList::OnClickList() {
    m_deleteEnabled = true;
    changed.notify();
}

void CSQLEnterpriseManagerPriodicCheckList::OnDelete(std::vector<std::size_t> selected) {
    m_deleteEnabled = false;
    // Repeated and out-of-range positions are dropped before any is used as an index: {5, 2, 2, 9}
    // on six lines becomes {2, 5}.
    std::sort(selected.begin(), selected.end());
    selected.erase(std::unique(selected.begin(), selected.end()), selected.end());
    selected.erase(std::remove_if(selected.begin(), selected.end(), [&](std::size_t i) { return i >= m_lines.size(); }),
                   selected.end());
    if (selected.empty()) {
        changed.notify();
        return;
    }
    // The list is disabled, and listeners told, before the first DELETE runs; both exits from the
    // loop below reach the line that enables it again.
    m_listEnabled = false;
    changed.notify();
    const std::string sql = "DELETE FROM " + m_db.Quote("StatusTable") + " WHERE " + m_db.Quote("Account#") +
                            " = ? AND " + m_db.Quote("Status") + " = ?";
    std::vector<Line> deleted;
    for (const std::size_t index : selected) {
        const Line& line = m_lines[index];
        // Two selected lines can hold the same pair, and the first DELETE has already removed the
        // rows of both.
        if (std::find(deleted.begin(), deleted.end(), line) != deleted.end()) continue;
        if (!m_db.Execute(sql, {line.account, line.status})) break;
        deleted.push_back(line);
    }
    // Lines are removed only after the loop, because erasing earlier would shift the remaining
    // indexes. Pairs deleted before a failure go, while the failed one and those after it stay
    // listed.
    std::erase_if(m_lines,
                  [&](const Line& line) { return std::find(deleted.begin(), deleted.end(), line) != deleted.end(); });
    m_listEnabled = true;
    changed.notify();
}
