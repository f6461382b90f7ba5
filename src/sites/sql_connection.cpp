#include "sites/sql_connection.h"

#include <filesystem>

#include "model/service.h"
#include "model/tarv_app.h"
#include "platform/odbc/connection_string.h"
#include "platform/odbc/dialect.h"
#include "platform/text.h"
#include "platform/user_folders.h"
#include "registry/app_context.h"
#include "sites/ado_resultset.h"
#include "sites/app_database.h"
#include "sites/connection_prompt.h"
#include "sites/database_schema.h"
#include "sites/sites_texts.h"

CSQLConnection::CSQLConnection() {
    std::string stored = ReadStoredConnectionString();
    if (!stored.empty()) Connect(stored);
}

CSQLConnection::~CSQLConnection() {
    if (m_open) m_connection.Close(false);
    m_open = 0;
}

std::string CSQLConnection::ReadStoredConnectionString() {
    return theService().GetProtectedSetting(kSection, kEntry, "");
}

bool CSQLConnection::StoreConnectionString(const std::string& connection_string) {
    if (odbc::ConnectionString::parse(connection_string).hasPassword())
        return theService().WriteProtectedSetting(kSection, kEntry, connection_string);
    return theService().WriteSetting(kSection, kEntry, connection_string);
}

int CSQLConnection::Connect(const std::string& connection_string) {
    if (connection_string.empty()) return 0;
    if (m_open && connection_string == m_connection.GetConnectionString()) return 1;
    if (m_open) {
        m_connection.Close(false);
        m_open = 0;
    }
    const bool new_file = PrepareEmbeddedDatabase(connection_string);
    m_open = m_connection.Open(connection_string, false);
    if (m_open) GiveEmbeddedDatabaseTables(new_file);
    return m_open;
}

bool CSQLConnection::PrepareEmbeddedDatabase(const std::string& connection_string) {
    const auto items = odbc::ConnectionString::parse(connection_string);
    const auto driver = items.get("Driver");
    const auto file = items.get("Database");
    if (!driver || !file || file->empty() ||
        !platform::equalsIgnoringCase(*driver, odbc::driverNameOf(odbc::Dialect::SQLite)))
        return false;
    std::error_code ec;
    const std::filesystem::path path(*file);
    if (std::filesystem::exists(path, ec)) return false;
    // The embedded database's folder in the user's data folder is made on
    // first use; any other missing folder stays an error (a mistyped path
    // must not quietly start an empty database somewhere).
    if (path.has_parent_path() && !std::filesystem::is_directory(path.parent_path(), ec)) {
        if (!AppContext::currentOrNull() || path != DefaultSitesDatabaseFile()) return false;
        platform::makePrivateFolder(path.parent_path());
    }
    return true;
}

void CSQLConnection::GiveEmbeddedDatabaseTables(bool new_file) {
    // Only a database file made by this open gets the tables: an existing
    // one without them is offered "Create Tables" in the connection dialog.
    if (!new_file || !AppContext::currentOrNull()) return;
    std::shared_ptr<odbc::Connection> link = m_connection.GetConnectionObject();
    if (!link || link->dialect() != odbc::Dialect::SQLite || CountDatabaseTables(*link) != 0) return;
    const std::filesystem::path definitions = std::filesystem::path(theApp().m_strHomeDir) / "db";
    std::string error;
    if (CreateDatabaseTables(*link, definitions, &error)) {
        m_connection.LoadTablesFromCatalog();
        return;
    }
    CADOConnect::ShowDatabaseMessage(
        CService::FillPlaceholders(CService::MessageText(sites_text::kTablesNotCreated), {error}));
}

int CSQLConnection::Disconnect() {
    if (m_open) {
        m_connection.Close(false);
        m_open = 0;
    }
    return 1;
}

int CSQLConnection::Reconnect() {
    if (m_open) {
        m_connection.Close(false);
        m_open = 0;
    }
    std::string stored = ReadStoredConnectionString();
    if (stored.empty()) return 0;
    return Connect(stored);
}

int CSQLConnection::Execute(const std::string& statement, const std::vector<odbc::Value>& params,
                            long long* rows_affected) {
    if (rows_affected) *rows_affected = -1;
    const int done = Run(statement, params);
    if (done && rows_affected) *rows_affected = m_connection.GetRecordsAffected();
    return done;
}

int CSQLConnection::Run(const std::string& statement, const std::vector<odbc::Value>& params) {
    if (!m_open || statement.empty()) return 0;
    // Inside a transaction a failure is final: a reconnect would roll back
    // what ran before, and the retry would commit alone.
    if (m_connection.IsInTransaction()) return m_connection.Execute(statement, params, false);
    if (m_connection.Execute(statement, params, true)) return 1;
    if (m_connection.LastFailureTimedOut()) {
        // Not tried again: a stalled server would hold the program as long
        // again, and the statement may yet have been carried out.
        m_connection.ReportErrors(statement);
        return 0;
    }
    Reconnect();
    return m_connection.Execute(statement, params, false);
}

int CSQLConnection::OpenResultset(const std::string& statement, CADOResultset* resultset) {
    return OpenResultset(statement, {}, resultset);
}

int CSQLConnection::OpenResultset(const std::string& statement, const std::vector<odbc::Value>& params,
                                  CADOResultset* resultset) {
    if (!m_open || statement.empty() || !resultset) return 0;
    if (m_connection.IsTransactionFailed()) return 0;
    resultset->SetConnection(m_connection.GetConnectionObject());
    if (m_connection.IsInTransaction()) {
        if (resultset->Open(statement, params)) return 1;
        m_connection.FailTransaction();
        return 0;
    }
    // As with Execute, only the failure of the second try reaches the operator.
    if (resultset->Open(statement, params, true)) return 1;
    if (odbc::isTimeout(resultset->GetDiagnostics())) {
        CADOConnect::ReportFirstError(resultset->GetDiagnostics());
        return 0;
    }
    Reconnect();
    if (!m_open) return 0;
    resultset->SetConnection(m_connection.GetConnectionObject());
    return resultset->Open(statement, params);
}

int CSQLConnection::SelectNewDatabase(CConnectionPrompt& prompt, std::string* chosen, bool store) {
    CADOConnect temporary;
    int result = temporary.PromptNewConnection(prompt, false);
    if (result == 1 && store && !StoreConnectionString(temporary.GetConnectionString())) {
        // A choice that is not kept would be lost at the next start.
        theService().ShowMessageById(sites_text::kChoiceNotSaved);
        result = 0;
    }
    if (result == 1 && chosen) *chosen = temporary.GetConnectionString();
    temporary.Close(false);
    return result;
}

std::string CSQLConnection::GetServerDateTime() {
    CADOResultset resultset;
    std::string text;
    if (OpenResultset("SELECT " + odbc::serverNowExpression(GetDialect()) + " AS Expr1", &resultset) &&
        !resultset.IsEOF())
        text = resultset.GetField("Expr1").GetValue().GetText();
    resultset.Close();
    return text;
}

std::string CSQLConnection::Quote(const std::string& name) const { return odbc::quoteIdentifier(GetDialect(), name); }
