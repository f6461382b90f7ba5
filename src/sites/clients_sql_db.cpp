#include "sites/clients_sql_db.h"

#include <filesystem>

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
#include "sites/sites_messages.h"
#include "sites/sites_texts.h"
#include "sites/sql_connection.h"

namespace {

constexpr const char* kOkStatusDefault = "Control Panel OK";

bool SameIgnoringCase(const std::string& a, const std::string& b) { return platform::equalsIgnoringCase(a, b); }

// Codes and the password are kept protected; nothing reads them back.
std::string Protected(const std::string& value) {
    if (value.empty()) return value;
    auto sealed = AppContext::current().secrets().protect(value);
    return sealed ? *sealed : std::string();
}

}  // namespace

CClientsSqlDB::CClientsSqlDB(CSQLConnection* connection)
    : m_connectedAtStart([&] {
          CSQLConnection* link = connection ? connection : theApp().m_pSQLConnection;
          return link && link->IsConnected();
      }()),
      m_connection(connection ? connection : theApp().m_pSQLConnection) {}

CClientsSqlDB::~CClientsSqlDB() {
    // A save that was never finished leaves nothing behind.
    if (m_savePending) SiteFileWritten({}, false);
}

std::string CClientsSqlDB::Q(const std::string& name) const {
    return m_connection ? m_connection->Quote(name) : odbc::quoteIdentifier(odbc::Dialect::Standard, name);
}

std::string CClientsSqlDB::Column(const std::string& table, const std::string& name) const {
    return Q(table) + "." + Q(name);
}

std::string CClientsSqlDB::GetKeyColumnTitle() const { return SitesText(43266, "Account            "); }

std::string CClientsSqlDB::AccountOfPath(const std::string& path) {
    std::string name = platform::asciiUpper(CService::GetFileNameFromPath(path));
    // A name may also end in a separator of ours.
    if (std::size_t slash = name.find_last_of('/'); slash != std::string::npos) name = name.substr(slash + 1);
    for (std::size_t at; (at = name.find(".TVX")) != std::string::npos;) name.erase(at, 4);
    return name;
}

int CClientsSqlDB::BatchStatusImage(bool has_status, long status, bool problem) {
    if (!has_status) return problem ? 10 : -1;
    const int batch = status < 2 ? static_cast<int>(std::max(status, -1L)) + 1 : 3;
    return problem ? batch + 5 : batch;
}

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

void CClientsSqlDB::FillSiteList(const std::string& /*folder*/, SiteList& list) {
    SitePanel& panel = theSitePanel();
    panel.knownSiteNames.clear();
    list.clear();
    if (!m_connection) return;
    const bool contract = site_list::ContractNumberMode();
    const long task = FindOperatorTask(theApp().GetOperatorName());

    const std::string site = "PanelSite";
    std::vector<std::string> site_columns = {
        "PanelSiteName", "SystemManager",  "Address",  "City",    "State", "PrimaryPhoneNo", "SecondaryPhoneNo",
        "ZipCode",       "AdditionalInfo", "FilePath", "Account", "Model", "Modified"};
    if (contract) site_columns.push_back("ContractNum");
    std::vector<std::string> selected = {Column("StatusTable", "Account#") + " AS " + Q("EXPR1"),
                                         Column("BatchAccount", "Account#") + " AS " + Q("BatchAccount"),
                                         Column("BatchAccount", "Task#") + " AS " + Q("BatchTask"),
                                         Column("BatchAccount", "Status") + " AS " + Q("BatchStatus")};
    std::vector<std::string> grouped = {Column("StatusTable", "Account#"), Column("BatchAccount", "Account#"),
                                        Column("BatchAccount", "Task#"), Column("BatchAccount", "Status")};
    for (const std::string& name : site_columns) {
        selected.push_back(Column(site, name));
        grouped.push_back(Column(site, name));
    }
    auto joined = [](const std::vector<std::string>& parts) {
        std::string text;
        for (const std::string& part : parts) text += (text.empty() ? "" : ", ") + part;
        return text;
    };

    std::vector<odbc::Value> params = {SitesText(43455, kOkStatusDefault), static_cast<long long>(task)};
    std::string sql = "SELECT " + joined(selected) + " FROM " + Q(site) + " LEFT OUTER JOIN " + Q("StatusTable") +
                      " ON " + Column(site, "Account") + " = " + Column("StatusTable", "Account#") + " AND " +
                      Column("StatusTable", "Status") + " <> ? LEFT OUTER JOIN " + Q("BatchAccount") + " ON " +
                      Column(site, "Account") + " = " + Column("BatchAccount", "Account#") + " AND " +
                      Column("BatchAccount", "Task#") + " = ?";
    std::vector<std::string> conditions;
    if (m_modelNames && !m_modelNames->empty()) {
        std::string markers;
        for (const std::string& model : *m_modelNames) {
            markers += markers.empty() ? "?" : ", ?";
            params.emplace_back(model);
        }
        conditions.push_back(Column(site, "Model") + " IN (" + markers + ")");
    }
    m_searchText = platform::trim(m_searchText);
    if (!m_searchText.empty()) {
        // The store keeps the text as it searched for it; LIKE's wildcards
        // in it keep their meaning.
        m_searchText = platform::asciiUpper(m_searchText);
        const std::string pattern = "%" + m_searchText + "%";
        std::string condition = "UPPER(" + Column(site, "Account") + ") LIKE UPPER(?)";
        params.emplace_back(pattern);
        if (contract) {
            condition = "(" + condition + " OR UPPER(" + Column(site, "ContractNum") + ") LIKE UPPER(?))";
            params.emplace_back(pattern);
        }
        conditions.push_back(condition);
    }
    for (std::size_t i = 0; i < conditions.size(); ++i) sql += (i == 0 ? " WHERE " : " AND ") + conditions[i];
    // Several problem rows of one account fold into one site.
    sql += " GROUP BY " + joined(grouped) + " ORDER BY " + Column(site, "Account");

    CADOResultset rs;
    if (!m_connection->OpenResultset(sql, params, &rs)) {
        rs.Close();
        return;
    }
    const char* shown[] = {"PanelSiteName",  "SystemManager",    "Address",        "City",  "State",    "ZipCode",
                           "PrimaryPhoneNo", "SecondaryPhoneNo", "AdditionalInfo", "Model", "FilePath", "Modified"};
    for (; !rs.IsEOF(); rs.MoveNext()) {
        SiteListRow row;
        row.texts.reserve(static_cast<std::size_t>(site_list::ColumnCount(contract)));
        for (std::size_t i = 0; i < std::size(shown); ++i) {
            row.texts.push_back(rs.GetField(shown[i]).GetValue().GetText());
            if (i == 0 && contract) row.texts.push_back(rs.GetField("ContractNum").GetValue().GetText());
        }
        row.account = rs.GetField("Account").GetValue().GetText();
        // A null reads as 0: whether the account has a status is the field's own.
        const CADOField& status_field = rs.GetField("BatchStatus");
        const CADOValue status = status_field.GetValue();
        const bool has_status = !status_field.IsNull() && !status.IsMissing();
        const bool problem = !rs.GetField("EXPR1").IsNull();
        row.image = BatchStatusImage(has_status, static_cast<long>(status.GetInt()), problem);
        panel.knownSiteNames.push_back(row.account);
        list.push_back(std::move(row));
    }
    rs.Close();
}

std::vector<std::pair<std::string, std::string>> CClientsSqlDB::CollectSiteValues() const {
    std::vector<std::pair<std::string, std::string>> values;
    const CTarvDoc* document = theService().GetDocument();
    const CTarvModel* model = document ? document->GetModel() : nullptr;
    const CTableDef* account = document ? document->GetTableById(0) : nullptr;
    if (!model) return values;
    auto add = [&](const char* column, int position, bool protect = false) {
        if (position < 0) return;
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

int CClientsSqlDB::CheckAccountUnique(const std::string& account, const std::string& path) {
    if (!m_connection) return kRefuse;
    const std::string sql = "SELECT " + Q("Account") + ", " + Q("FilePath") + " FROM " + Q(m_tableName) +
                            " WHERE UPPER(" + Q("Account") + ") = UPPER(?) OR UPPER(" + Q("FilePath") + ") = UPPER(?)";
    CADOResultset rs;
    if (!m_connection->OpenResultset(sql, {account, path}, &rs)) {
        // Nothing can be told about the rows: nothing is written.
        rs.Close();
        return kRefuse;
    }
    std::vector<std::pair<std::string, std::string>> rows;
    for (; !rs.IsEOF(); rs.MoveNext())
        rows.emplace_back(platform::trim(rs.GetField("Account").GetValue().GetText()),
                          rs.GetField("FilePath").GetValue().GetText());
    rs.Close();

    for (const auto& [row_account, row_path] : rows)
        if (SameIgnoringCase(row_account, account) && SameIgnoringCase(row_path, path)) return kUpdate;
    if (rows.empty()) return kInsert;
    for (const auto& [row_account, row_path] : rows) {
        if (SameIgnoringCase(row_account, account)) {
            ShowSitesMessage(43449,
                             SitesText(43449, "Operation Canceled !!!\nThe account number %s is already exist at %s.",
                                       {account, row_path}),
                             platform::mb::Ok | platform::mb::IconError);
            return kRefuse;
        }
    }
    // The file is listed under another account.
    const std::string& old_account = rows.front().first;
    const int answer = ShowSitesMessage(
        43450,
        SitesText(43450, "The account number is going to be change form %s to %s.\nAre you sure you want to continue?",
                  {old_account, account}),
        platform::mb::YesNo | platform::mb::IconQuestion);
    return answer == platform::mb::IdYes ? kUpdate : kRefuse;
}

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

bool CClientsSqlDB::WriteRow(int uniqueness, const std::string& site_path) {
    const CTarvDoc* document = theService().GetDocument();
    auto values = CollectSiteValues();
    std::string model_name;
    if (const CTarvModel* found = theApp().m_models.FindModel(document->GetModel()->GetTypeKey()))
        model_name = found->name;
    values.emplace_back("FilePath", site_path);
    values.emplace_back("Model", model_name);
    values.emplace_back("Account", AccountOfPath(site_path));
    const std::string now = odbc::serverNowExpression(m_connection->GetDialect());

    std::vector<odbc::Value> params;
    std::string sql;
    if (uniqueness == kInsert) {
        std::string names, markers;
        for (const auto& [column, value] : values) {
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
        sql = "UPDATE " + Q(m_tableName) + " SET " + assignments + Q("Modified") + " = " + now + " WHERE UPPER(" +
              Q("FilePath") + ") = UPPER(?)";
        params.emplace_back(site_path);
    }

    CADOConnect& link = *m_connection->GetConnection();
    // The row waits in its transaction until the file is written.
    const bool in_transaction = link.BeginTrans();
    if (!m_connection->Execute(sql, params)) {
        if (in_transaction) link.RollbackTrans();
        return false;
    }
    if (in_transaction && link.GetRecordsAffected() == 0) {
        // Another instance removed the row since the check.
        link.RollbackTrans();
        return false;
    }
    m_savePending = in_transaction;
    return true;
}

bool CClientsSqlDB::SiteFileWritten(const std::string& site_path, bool written) {
    if (!m_savePending || !m_connection) return true;
    m_savePending = false;
    CADOConnect& link = *m_connection->GetConnection();
    if (!written) {
        link.RollbackTrans();
        return true;
    }
    if (link.CommitTrans()) return true;
    ShowSitesMessage(sites_text::kSiteRowNotFinal, OwnText(sites_text::kSiteRowNotFinal, {site_path}),
                     platform::mb::Ok | platform::mb::IconError);
    return false;
}

int CClientsSqlDB::DeleteSite(const std::string& site_path) {
    if (site_path.empty()) return 1;
    if (!m_connection || !m_connection->IsConnected()) return 0;
    CADOResultset rs;
    const std::string accounts_sql =
        "SELECT " + Q("Account") + " FROM " + Q(m_tableName) + " WHERE UPPER(" + Q("FilePath") + ") = UPPER(?)";
    // A site whose rows cannot be looked at is not deleted: its file would
    // go and its row would stay.
    if (!m_connection->OpenResultset(accounts_sql, {site_path}, &rs)) return 0;
    std::vector<std::string> accounts;
    for (; !rs.IsEOF(); rs.MoveNext()) accounts.push_back(rs.GetField("Account").GetValue().GetText());
    rs.Close();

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
        const std::pair<const char*, const char*> tables[] = {{"PanelSite", "Account"},
                                                              {"ZoneDefinition", "Account"},
                                                              {"BatchAccount", "Account#"},
                                                              {"StatusTable", "Account#"},
                                                              {"EventLogsTable", "Account#"}};
        for (const auto& [table, column] : tables) {
            if (!done) break;
            done = m_connection->Execute("DELETE FROM " + Q(table) + " WHERE " + Q(column) + " = ?", {account});
        }
    }
    if (in_transaction) {
        if (done)
            done = link.CommitTrans();
        else
            link.RollbackTrans();
    }
    return done ? 1 : 0;
}

std::string CClientsSqlDB::GetFilePath(const std::string& account, const std::string* /*folder*/) {
    if (!m_connection) return {};
    CADOResultset rs;
    std::string path;
    if (m_connection->OpenResultset(
            "SELECT " + Q("FilePath") + " FROM " + Q(m_tableName) + " WHERE UPPER(" + Q("Account") + ") = UPPER(?)",
            {account}, &rs) &&
        !rs.IsEOF())
        path = rs.GetField("FilePath").GetValue().GetText();
    rs.Close();
    return path;
}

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

bool CClientsSqlDB::AccountExists(const std::string& account) {
    if (!m_connection) return false;
    CADOResultset rs;
    const bool exists = m_connection->OpenResultset("SELECT " + Q("Account") + " FROM " + Q(m_tableName) +
                                                        " WHERE UPPER(" + Q("Account") + ") = UPPER(?)",
                                                    {account}, &rs) &&
                        !rs.IsEOF();
    rs.Close();
    return exists;
}
