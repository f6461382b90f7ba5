/*
 * Keeps the sites as rows of the database and answers lookups with statements whose values are
 * bound as parameters. Saving takes two steps: SaveSite checks the account and path and writes the
 * row inside a transaction, then SiteFileWritten commits it or rolls it back once the fate of the
 * file is known. CheckAccountUnique passes the row to change to WriteRow in m_rowToUpdate, and
 * m_savePending marks the open transaction. Where accounts or paths are compared, SQL only narrows
 * the rows and the site key functions decide. The connection is borrowed, and without one the
 * lists stay empty and saves and deletions are refused.
 */
#include "sites/clients_sql_db.h"

#include <algorithm>
#include <filesystem>

#include "model/field_kind.h"
#include "model/service.h"
#include "model/site_panel.h"
#include "model/table_def.h"
#include "model/tarv_app.h"
#include "model/tarv_doc.h"
#include "model/tarv_model.h"
#include "model/tarv_models.h"
#include "platform/odbc/dialect.h"
#include "platform/presenter.h"
#include "platform/secret_store.h"
#include "platform/text.h"
#include "registry/app_context.h"
#include "sites/ado_resultset.h"
#include "sites/site_key.h"
#include "sites/site_row_path.h"
#include "sites/sites_messages.h"
#include "sites/sites_texts.h"
#include "sites/sql_connection.h"

namespace {

// Bound in FillSiteList as the one status text that is no problem, unless the text table supplies
// another.
constexpr const char* kOkStatusDefault = "Control Panel OK";

// Codes and the password are kept protected; nothing reads them back.
std::string Protected(const std::string& value) {
    // An empty value stays empty, and one that cannot be protected is stored as empty rather than
    // in the clear.
    if (value.empty()) return value;
    auto sealed = AppContext::current().secrets().protect(value);
    return sealed ? *sealed : std::string();
}

}  // namespace

// A null argument means the application's connection. Whether it was open is recorded once, here:
// a store built on a closed connection refuses to save for its whole life, even if the connection
// opens later.
CClientsSqlDB::CClientsSqlDB(CSQLConnection* connection)
    : m_connectedAtStart([&] {
          CSQLConnection* link = connection ? connection : theApp().m_pSQLConnection;
          return link && link->IsConnected();
      }()),
      m_connection(connection ? connection : theApp().m_pSQLConnection) {}

// The transaction lives on the shared connection, so leaving it open would outlast this store. The
// path can be empty because it is used only in the message of a failed commit.
CClientsSqlDB::~CClientsSqlDB() {
    // A save that was never finished leaves nothing behind.
    if (m_savePending) SiteFileWritten({}, false);
}

// Without a connection the standard quoting is used, so names can be quoted before any check for
// one.
std::string CClientsSqlDB::Q(const std::string& name) const {
    return m_connection ? m_connection->Quote(name) : odbc::quoteIdentifier(odbc::Dialect::Standard, name);
}

std::string CClientsSqlDB::Column(const std::string& table, const std::string& name) const {
    return Q(table) + "." + Q(name);
}

std::string CClientsSqlDB::GetKeyColumnTitle() const { return SitesText(43266, "Account            "); }

// The account is the file name in key form without its extension: "/srv/sites/C12.tvx" gives
// "C12". The document's own account number plays no part.
std::string CClientsSqlDB::AccountOfPath(const std::string& path) {
    std::string name = SiteKey(CService::GetFileNameFromPath(path));
    // A name may also end in a separator of ours.
    if (std::size_t slash = name.find_last_of('/'); slash != std::string::npos) name = name.substr(slash + 1);
    // Removes each occurrence, not just a last one: "A.TVX.TVX" becomes "A".
    for (std::size_t at; (at = name.find(".TVX")) != std::string::npos;) name.erase(at, 4);
    return name;
}

// Without a problem, status -1 or lower gives 0, 0 gives 1, 1 gives 2, and 2 or more gives 3; a
// problem adds 5, so status 0 with a problem gives 6. An account without a batch status has 10
// with a problem and -1 without.
int CClientsSqlDB::BatchStatusImage(bool has_status, long status, bool problem) {
    if (!has_status) return problem ? 10 : -1;
    // The lower bound of -1 keeps the image from going below 0, where -1 already stands for an
    // account with neither status nor problem.
    const int batch = status < 2 ? static_cast<int>(std::max(status, -1L)) + 1 : 3;
    return problem ? batch + 5 : batch;
}

// The highest task number of type 1 or 2 that the operator created: the rows come in descending
// order and only the first is read. No name, no connection, a failed query and no row all give -1.
long CClientsSqlDB::FindOperatorTask(const std::string& operator_name) {
    if (operator_name.empty() || !m_connection) return -1;
    const std::string sql = "SELECT " + Q("Task#") + " FROM " + Q("BatchTask") + " WHERE " + Q("CreateBy") +
                            " = ? AND (" + Q("Type") + " = 1 OR " + Q("Type") + " = 2) ORDER BY " + Q("Task#") +
                            " DESC";
    CADOResultset rs;
    long task = -1;
    if (m_connection->OpenResultset(sql, {operator_name}, &rs) && !rs.IsEOF())
        task = static_cast<long>(rs.GetField("Task#").GetValue().GetInt());
    rs.Close();
    return task;
}

// The list and the known names are emptied first, so a missing connection or a failed query leaves
// an empty list, not the previous one.
void CClientsSqlDB::FillSiteList(const std::string& /*folder*/, SiteList& list) {
    SitePanel& panel = theSitePanel();
    panel.SetKnownSiteNames({});
    list.clear();
    if (!m_connection) return;
    const bool contract = site_list::ContractNumberMode();
    const long task = FindOperatorTask(theApp().GetOperatorName());

    // The site's columns in the order the list shows them, the account last.
    const std::string site = "PanelSite";
    // The order is binding, because the row texts are later taken by position. There are 12 names,
    // or 13 with the contract number in second place.
    std::vector<std::string> site_columns = {"PanelSiteName"};
    if (contract) site_columns.push_back("ContractNum");
    for (const char* name : {"SystemManager", "Address", "City", "State", "ZipCode", "PrimaryPhoneNo",
                             "SecondaryPhoneNo", "AdditionalInfo", "Model", "FilePath", "Modified"})
        site_columns.push_back(name);
    // Read for the key and the search, not as a list text. It follows the shown columns, so with
    // 12 of them it is at position 2 + 12 = 14.
    site_columns.push_back("Account");
    // One row per site and distinct batch status of the task: the account
    // is the key of the sites, so the problem mark is one EXISTS and only the
    // batch rows need folding (several problem rows of one account, or
    // repeated batch rows, give one site), with no grouping of the whole row.
    std::string sql = "SELECT CASE WHEN EXISTS (SELECT 1 FROM " + Q("StatusTable") + " WHERE " +
                      Column("StatusTable", "Account#") + " = " + Column(site, "Account") + " AND " +
                      Column("StatusTable", "Status") + " <> ?) THEN 1 ELSE 0 END AS " + Q("Problem") + ", " +
                      Column("Batch", "Status") + " AS " + Q("BatchStatus");
    for (const std::string& name : site_columns) sql += ", " + Column(site, name);
    // The outer join keeps sites that have no batch row for the task; their status comes back
    // null.
    sql += " FROM " + Q(site) + " LEFT OUTER JOIN (SELECT DISTINCT " + Q("Account#") + ", " + Q("Status") + " FROM " +
           Q("BatchAccount") + " WHERE " + Q("Task#") + " = ?) " + Q("Batch") + " ON " + Column(site, "Account") +
           " = " + Column("Batch", "Account#");
    // The values must follow the order of the markers in the statement: the status text in the
    // CASE, the task in the join, then the models in the WHERE.
    std::vector<odbc::Value> params = {SitesText(43455, kOkStatusDefault), static_cast<long long>(task)};
    // No filter, or an empty one, lists the sites of all models; an IN with no markers would not
    // be valid SQL.
    if (m_modelNames && !m_modelNames->empty()) {
        std::string markers;
        for (const std::string& model : *m_modelNames) {
            markers += markers.empty() ? "?" : ", ?";
            params.emplace_back(model);
        }
        sql += " WHERE " + Column(site, "Model") + " IN (" + markers + ")";
    }
    // The store keeps the text as it searched for it. Accounts are matched
    // in our code (LIKE's wildcards in the text keep their meaning), so no
    // engine's UPPER decides which sites are listed.
    m_searchText = SiteKey(platform::trim(m_searchText));
    sql += " ORDER BY " + Column(site, "Account");

    CADOResultset rs;
    if (!m_connection->OpenResultset(sql, params, &rs)) {
        rs.Close();
        return;
    }
    // Columns by position: the problem mark, the batch status, the shown
    // texts, the account.
    constexpr int kProblem = 0;
    constexpr int kBatchStatus = 1;
    constexpr int kFirstText = 2;
    const int text_count = site_list::ColumnCount(contract);
    const int account_column = kFirstText + text_count;
    const std::size_t path_column = static_cast<std::size_t>(site_list::FilePathColumn(contract));
    // Taken once and read again for each row, so the result set must keep the same field object
    // when it moves on.
    const CADOField& status_field = rs.GetField(kBatchStatus);
    site_row_path::ListResolver paths;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        SiteListRow row;
        row.account = rs.GetField(account_column).GetValueText();
        // The contract number is the second shown text, hence position 2 + 1 = 3. Rows are
        // filtered before their texts are read and their paths resolved.
        if (!MatchesSearch(row.account, contract ? rs.GetField(kFirstText + 1).GetValueText() : std::string()))
            continue;
        row.texts.reserve(static_cast<std::size_t>(text_count));
        for (int i = 0; i < text_count; ++i) row.texts.push_back(rs.GetField(kFirstText + i).GetValueText());
        // A row whose path differs from its file only in case shows the file.
        row.texts[path_column] = paths.Resolve(row.texts[path_column]);
        // A null reads as 0: whether the account has a status is the field's own.
        const CADOValue status = status_field.GetValue();
        const bool has_status = !status_field.IsNull() && !status.IsMissing();
        const bool problem = rs.GetField(kProblem).GetValue().GetInt() != 0;
        row.image = BatchStatusImage(has_status, static_cast<long>(status.GetInt()), problem);
        // Must come before the move below, which empties the row.
        panel.AddKnownSiteName(row.account);
        list.push_back(std::move(row));
    }
    rs.Close();
}

// Pairs of column name and value from the open document, used by both the insert and the update.
// Without a document or a model the result is empty.
std::vector<std::pair<std::string, std::string>> CClientsSqlDB::CollectSiteValues() const {
    std::vector<std::pair<std::string, std::string>> values;
    const CTarvDoc* document = theService().GetDocument();
    const CTarvModel* model = document ? document->GetModel() : nullptr;
    const CTableDef* account = document ? document->GetTableById(TableId::Account) : nullptr;
    if (!model) return values;
    auto add = [&](const char* column, int position, bool protect = false) {
        // The model has no such field, so the column is left out: an update then keeps what the
        // row already holds.
        if (position < 0) return;
        // Without an account table the column is still written, with an empty text.
        std::string value = account ? account->GetValue(0, position) : std::string();
        values.emplace_back(column, protect ? Protected(value) : value);
    };
    add("PanelSiteName", model->GetAccountNumberField());
    add("SystemManager", model->GetClientField());
    add("Address", model->GetAddressField());
    add("City", model->GetCityField());
    add("State", model->GetStateField());
    add("ZipCode", model->GetPostalCodeField());
    add("PrimaryPhoneNo", model->GetPrimaryPhoneField());
    add("PrimaryComMode", model->GetPrimaryCommModeField());
    add("SecondaryPhoneNo", model->GetSecondaryPhoneField());
    add("SecondaryComMode", model->GetSecondaryCommModeField());
    add("AdditionalInfo", model->GetAdditionalInfoField());
    add("Contact1", model->GetContactPhoneField(1));
    add("Contact2", model->GetContactPhoneField(2));
    add("Contact3", model->GetContactPhoneField(3));
    add("Contact4", model->GetContactPhoneField(4));
    add("Pass", model->GetPasswordField(), true);
    add("InstDate", model->GetInstallationDateField());
    add("LastDiag", model->GetLastDiagnosticField());
    add("BranchOffice", model->GetBranchOfficeField());
    add("TimeZone", model->GetTimeZoneField());
    add("ContractNum", model->GetContractNumberField());
    // For a two-family model whose family is not 1, the master codes go into the installer
    // columns, and the master columns are not written at all.
    if (model->HasTwoFamilies() && model->family != 1) {
        add("InstallerDownloadCode", model->GetMasterDownloadCodeField(account), true);
        add("InstallerCode", model->GetMasterCodeField(account), true);
    } else {
        add("MasterDownloadCode", model->GetMasterDownloadCodeField(account), true);
        add("InstallerDownloadCode", model->GetInstallerDownloadCodeField(account), true);
        add("MasterCode", model->GetMasterCodeField(account), true);
        add("InstallerCode", model->GetInstallerCodeField(account), true);
    }
    return values;
}

// The text may lie anywhere in the account or the contract number: "12" becomes "%12%" and finds
// "A120". The contract is empty outside contract mode and is then not compared.
bool CClientsSqlDB::MatchesSearch(const std::string& account, const std::string& contract) const {
    if (m_searchText.empty()) return true;
    const std::string pattern = "%" + m_searchText + "%";
    return SiteKeyLike(account, pattern) || (!contract.empty() && SiteKeyLike(contract, pattern));
}

// Finds rows by account, by path or by either one. No value means that the rows could not be
// looked at, an empty vector that there are none; callers must keep the two apart, since saving
// and deleting go ahead on an empty result.
std::optional<std::vector<CClientsSqlDB::SiteRow>> CClientsSqlDB::SelectKeyRows(const std::string* account,
                                                                                const std::string* path) {
    if (!m_connection || (!account && !path)) return std::nullopt;
    // The patterns only narrow the rows: what is kept is decided below.
    const std::string like = " LIKE ? ESCAPE '" + std::string(1, kLikeEscape) + "'";
    std::vector<std::string> conditions;
    std::vector<odbc::Value> params;
    if (account) {
        conditions.push_back("UPPER(" + Q("Account") + ")" + like);
        params.emplace_back(SiteKeyLikePattern(*account));
    }
    if (path) {
        conditions.push_back("UPPER(" + Q("FilePath") + ")" + like);
        params.emplace_back(SiteKeyLikePattern(*path));
    }
    // With both keys given the conditions are joined by OR, and their markers stand in the order
    // in which the parameters were added.
    std::string sql = "SELECT " + Q("Account") + ", " + Q("FilePath") + " FROM " + Q(m_tableName) + " WHERE " +
                      conditions.front() + (conditions.size() > 1 ? " OR " + conditions.back() : std::string());
    CADOResultset rs;
    if (!m_connection->OpenResultset(sql, params, &rs)) {
        rs.Close();
        return std::nullopt;
    }
    std::vector<SiteRow> rows;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        SiteRow row{rs.GetField("Account").GetValue().GetText(), rs.GetField("FilePath").GetValue().GetText()};
        // Stored texts are trimmed for the comparison only; the row keeps them as stored, because
        // WriteRow needs them unchanged to find it again.
        if ((account && SameSiteKey(platform::trim(row.account), *account)) ||
            (path && SameSiteKey(platform::trim(row.path), *path)))
            rows.push_back(std::move(row));
    }
    rs.Close();
    return rows;
}

std::optional<std::vector<CClientsSqlDB::SiteRow>> CClientsSqlDB::FindSiteRows(const std::string& account,
                                                                               const std::string& path) {
    // An empty path is not searched for, as it would bring in rows that have no path.
    return SelectKeyRows(&account, path.empty() ? nullptr : &path);
}

// Decides between insert, update and refusal, and fills m_rowToUpdate only for an update. Say
// "/s/b2.tvx" is saved as account B2. With no related row it is inserted; a row B2 at "/t/b2.tvx"
// refuses the save; a row A1 at "/s/b2.tvx" asks whether A1 should become B2.
int CClientsSqlDB::CheckAccountUnique(const std::string& account, const std::string& path) {
    m_rowToUpdate = {};
    auto found = FindSiteRows(account, path);
    // Nothing can be told about the rows: nothing is written.
    if (!found) return kRefuse;
    // The rows of this account, and those that stand for this file (its
    // path, or one that differs only in case and leads to no other file).
    std::vector<SiteRow> rows;
    for (const SiteRow& row : *found) {
        const bool same_account = SameSiteKey(platform::trim(row.account), account);
        const bool same_file = site_row_path::StandsFor(platform::trim(row.path), path);
        // A row that matches in both is the site itself, so it is updated without a question,
        // whatever other rows were found.
        if (same_account && same_file) {
            m_rowToUpdate = row;
            return kUpdate;
        }
        if (same_account || same_file) rows.push_back(row);
    }
    if (rows.empty()) return kInsert;
    // A clash of accounts is looked for in all the rows before any question is asked; past this
    // loop, the rows left match by file only.
    for (const SiteRow& row : rows) {
        if (SameSiteKey(platform::trim(row.account), account)) {
            ShowSitesMessage(43449,
                             SitesText(43449, "Operation Canceled !!!\nThe account number %s is already exist at %s.",
                                       {account, platform::trim(row.path)}),
                             platform::mb::Ok | platform::mb::IconError);
            return kRefuse;
        }
    }
    // The file is listed under another account.
    const SiteRow& listed = rows.front();
    const int answer = ShowSitesMessage(
        43450,
        SitesText(43450, "The account number is going to be change form %s to %s.\nAre you sure you want to continue?",
                  {platform::trim(listed.account), account}),
        platform::mb::YesNo | platform::mb::IconQuestion);
    // Any answer other than Yes, a closed box included, refuses the save.
    if (answer != platform::mb::IdYes) return kRefuse;
    m_rowToUpdate = listed;
    return kUpdate;
}

// On 1 the row may still wait in an open transaction, so the caller has to report the outcome of
// the file through SiteFileWritten. The checks here also serve WriteRow, which uses the
// connection, the document and its model without testing them.
int CClientsSqlDB::SaveSite(const std::string& site_path) {
    if (!m_connectedAtStart || !m_connection || site_path.empty()) return 0;
    const CTarvDoc* document = theService().GetDocument();
    if (!document || !document->GetModel()) return 0;
    const int uniqueness = CheckAccountUnique(AccountOfPath(site_path), site_path);
    if (uniqueness == kRefuse) return 0;
    if (!WriteRow(uniqueness, site_path)) {
        ShowSitesMessage(sites_text::kSiteRowNotWritten, OwnText(sites_text::kSiteRowNotWritten, {site_path}),
                         platform::mb::Ok | platform::mb::IconError);
        return 0;
    }
    return 1;
}

// Writes the row and leaves its transaction open on success; on failure any transaction it began
// has been rolled back.
bool CClientsSqlDB::WriteRow(int uniqueness, const std::string& site_path) {
    const CTarvDoc* document = theService().GetDocument();
    auto values = CollectSiteValues();
    std::string model_name;
    // A model that is not installed is stored with an empty name.
    if (const CTarvModel* found = theApp().m_models.FindModel(document->GetModel()->GetTypeKey()))
        model_name = found->name;
    values.emplace_back("FilePath", site_path);
    values.emplace_back("Model", model_name);
    // A row of the account keeps the account as it was stored: the other
    // tables refer to the site by it.
    const std::string account = AccountOfPath(site_path);
    // The account is written for a new row or when the operator agreed to a change, such as A1 to
    // B2. If the two differ only in spelling, the column is left out.
    if (uniqueness == kInsert || !SameSiteKey(platform::trim(m_rowToUpdate.account), account))
        values.emplace_back("Account", account);
    // An expression of the server, placed in the statement itself: bound as a parameter it would
    // be stored as plain text.
    const std::string now = odbc::serverNowExpression(m_connection->GetDialect());

    std::vector<odbc::Value> params;
    std::string sql;
    if (uniqueness == kInsert) {
        std::string names, markers;
        for (const auto& [column, value] : values) {
            // The trailing comma is intended, as the Modified column always follows.
            names += Q(column) + ", ";
            markers += "?, ";
            params.emplace_back(value);
        }
        sql = "INSERT INTO " + Q(m_tableName) + " (" + names + Q("Modified") + ") VALUES (" + markers + now + ")";
    } else {
        std::string assignments;
        for (const auto& [column, value] : values) {
            assignments += Q(column) + " = ?, ";
            params.emplace_back(value);
        }
        // The row the check found, by its stored key (its path may differ
        // from the file's in case: it is corrected here).
        sql = "UPDATE " + Q(m_tableName) + " SET " + assignments + Q("Modified") + " = " + now + " WHERE " +
              Q("Account") + " = ? AND " + Q("FilePath") + " = ?";
        // The keys are bound last, matching the WHERE after the assignments, and exactly as they
        // were read: trimmed or with changed case they might match no row.
        params.emplace_back(m_rowToUpdate.account);
        params.emplace_back(m_rowToUpdate.path);
    }

    CADOConnect& link = *m_connection->GetConnection();
    // The row waits in its transaction until the file is written.
    const bool in_transaction = link.BeginTrans();
    if (!m_connection->Execute(sql, params)) {
        if (in_transaction) link.RollbackTrans();
        return false;
    }
    // An update that matches no row is no SQL error, so the count is what reveals that the row has
    // gone.
    if (in_transaction && link.GetRecordsAffected() == 0) {
        // Another instance removed the row since the check.
        link.RollbackTrans();
        return false;
    }
    // If no transaction could be started there is nothing left to finish, and SiteFileWritten will
    // simply return true.
    m_savePending = in_transaction;
    return true;
}

// Ends the transaction that SaveSite left open. With none pending it does nothing and returns
// true, so it may be called after any save.
bool CClientsSqlDB::SiteFileWritten(const std::string& site_path, bool written) {
    if (!m_savePending || !m_connection) return true;
    // Cleared before the outcome is known, so neither a second call nor the destructor tries to
    // end the same transaction again.
    m_savePending = false;
    CADOConnect& link = *m_connection->GetConnection();
    // Taking the row back counts as success: false is kept for a file that was written but whose
    // row could not be committed.
    if (!written) {
        link.RollbackTrans();
        return true;
    }
    if (link.CommitTrans()) return true;
    ShowSitesMessage(sites_text::kSiteRowNotFinal, OwnText(sites_text::kSiteRowNotFinal, {site_path}),
                     platform::mb::Ok | platform::mb::IconError);
    return false;
}

// Returns 1 when the file may go, which includes an empty path and a file that no row stands for.
// Checks come first for all the accounts found, and only then is anything deleted.
int CClientsSqlDB::DeleteSite(const std::string& site_path) {
    if (site_path.empty()) return 1;
    if (!m_connection || !m_connection->IsConnected()) return 0;
    // A site whose rows cannot be looked at is not deleted: its file would
    // go and its row would stay.
    auto rows = SelectKeyRows(nullptr, &site_path);
    if (!rows) return 0;
    // The rows that stand for the file (set aside by now, so a row whose
    // path differs only in case leads nowhere else).
    std::vector<std::string> accounts;
    for (const SiteRow& row : *rows)
        if (site_row_path::StandsFor(platform::trim(row.path), site_path)) accounts.push_back(row.account);

    // A batch row with status 0 means that the account is in use. One such account stops the whole
    // deletion, and so does a query that fails, since the use is then unknown.
    for (const std::string& account : accounts) {
        CADOResultset busy;
        const std::string busy_sql = "SELECT " + Q("Status") + " FROM " + Q("BatchAccount") + " WHERE " +
                                     Q("Account#") + " = ? AND " + Q("Status") + " = 0";
        if (!m_connection->OpenResultset(busy_sql, {account}, &busy)) return 0;
        const bool in_process = !busy.IsEOF();
        busy.Close();
        if (in_process) {
            ShowSitesMessage(43451,
                             SitesText(43451, "This account is being used by another process\nPlease try later."),
                             platform::mb::Ok | platform::mb::IconError);
            return 0;
        }
    }
    if (accounts.empty()) return 1;

    // All of a site's rows go, or none.
    CADOConnect& link = *m_connection->GetConnection();
    const bool in_transaction = link.BeginTrans();
    bool done = true;
    for (const std::string& account : accounts) {
        // The tables name the key differently: "Account" in the first two, "Account#" in the
        // others.
        const std::pair<const char*, const char*> tables[] = {{"PanelSite", "Account"},
                                                              {"ZoneDefinition", "Account"},
                                                              {"BatchAccount", "Account#"},
                                                              {"StatusTable", "Account#"},
                                                              {"EventLogsTable", "Account#"}};
        for (const auto& [table, column] : tables) {
            // After the first failure no further statement is run, for this account or those after
            // it.
            if (!done) break;
            done = m_connection->Execute("DELETE FROM " + Q(table) + " WHERE " + Q(column) + " = ?", {account});
        }
    }
    if (in_transaction) {
        // A failed commit turns the result into 0 as well, so the caller keeps the file.
        if (done)
            done = link.CommitTrans();
        else
            link.RollbackTrans();
    }
    return done ? 1 : 0;
}

// The folder is ignored, since the row holds the full path. An unknown account and a failed query
// both give an empty text.
std::string CClientsSqlDB::GetFilePath(const std::string& account, const std::string* /*folder*/) {
    auto rows = FindSiteRows(account, {});
    if (!rows || rows->empty()) return {};
    // Of rows written by an older rule beside a new one, the new one's.
    auto chosen = std::find_if(rows->begin(), rows->end(),
                               [&](const SiteRow& row) { return platform::trim(row.account) == SiteKey(account); });
    // If no stored account equals the key exactly, the first row that matches it loosely is used.
    return site_row_path::Resolve(chosen != rows->end() ? chosen->path : rows->front().path);
}

// An empty model list means the accounts of all models. The output is cleared first, so it ends up
// empty when there is no connection or the query fails.
void CClientsSqlDB::GetAccountsByModel(std::vector<std::string>& accounts, const std::vector<std::string>& models) {
    accounts.clear();
    if (!m_connection) return;
    std::string sql = "SELECT " + Q("Account") + " FROM " + Q(m_tableName);
    std::vector<odbc::Value> params;
    if (!models.empty()) {
        std::string markers;
        for (const std::string& model : models) {
            markers += markers.empty() ? "?" : ", ?";
            params.emplace_back(model);
        }
        sql += " WHERE " + Q("Model") + " IN (" + markers + ")";
    }
    sql += " ORDER BY " + Q("Account");
    CADOResultset rs;
    if (m_connection->OpenResultset(sql, params, &rs))
        for (; !rs.IsEOF(); rs.MoveNext()) accounts.push_back(rs.GetField("Account").GetValue().GetText());
    rs.Close();
}

// False also covers a failed query, so it does not prove that the account is free.
bool CClientsSqlDB::AccountExists(const std::string& account) {
    auto rows = FindSiteRows(account, {});
    return rows && !rows->empty();
}
