#include "sites/connection_choice.h"

#include "platform/odbc/connection.h"
#include "platform/odbc/connection_string.h"
#include "platform/odbc/dialect.h"
#include "platform/text.h"

namespace {

void SetIfGiven(odbc::ConnectionString& items, const char* key, const std::string& value) {
    if (!value.empty()) items.set(key, value);
}

std::string Item(const odbc::ConnectionString& items, std::initializer_list<const char*> keys) {
    for (const char* key : keys)
        if (auto value = items.get(key)) return *value;
    return {};
}

}  // namespace

std::string CConnectionChoice::BuildConnectionString() const {
    odbc::ConnectionString items;
    switch (kind) {
    case SQLiteFile:
        items.set("Driver", odbc::driverNameOf(odbc::Dialect::SQLite));
        items.set("Database", file);
        // The driver's own wait for a locked file is minutes long.
        items.set("Timeout", std::to_string(kSQLiteLockWaitMs));
        return items.text();
    case PostgreSQL:
        items.set("Driver", odbc::driverNameOf(odbc::Dialect::PostgreSQL));
        break;
    case SqlServer:
        items.set("Driver", odbc::driverNameOf(odbc::Dialect::SqlServer));
        break;
    case DataSource:
        items.set("DSN", dataSource);
        SetIfGiven(items, "UID", user);
        SetIfGiven(items, "PWD", password);
        return items.text();
    case OtherDriver:
        items.set("Driver", driver);
        break;
    }
    SetIfGiven(items, "Server", server);
    SetIfGiven(items, "Port", port);
    SetIfGiven(items, "Database", database);
    SetIfGiven(items, "UID", user);
    SetIfGiven(items, "PWD", password);
    if (kind == SqlServer) {
        // Texts travel as UTF-8 between us and the driver.
        items.set("ClientCharset", "UTF-8");
        items.set("TDS_Version", "7.4");
    }
    return items.text();
}

CConnectionChoice CConnectionChoice::FromConnectionString(const std::string& connection_string) {
    auto items = odbc::ConnectionString::parse(connection_string);
    CConnectionChoice choice;
    std::string driver = Item(items, {"Driver"});
    if (driver.empty() && items.has("DSN")) {
        choice.kind = DataSource;
        choice.dataSource = Item(items, {"DSN"});
    } else if (platform::equalsIgnoringCase(driver, odbc::driverNameOf(odbc::Dialect::SQLite))) {
        choice.kind = SQLiteFile;
        choice.file = Item(items, {"Database"});
        return choice;
    } else if (platform::startsWithIgnoringCase(driver, "PostgreSQL")) {
        choice.kind = PostgreSQL;
    } else if (platform::equalsIgnoringCase(driver, odbc::driverNameOf(odbc::Dialect::SqlServer))) {
        choice.kind = SqlServer;
    } else {
        choice.kind = OtherDriver;
        choice.driver = driver;
    }
    choice.server = Item(items, {"Server", "Servername"});
    choice.port = Item(items, {"Port"});
    choice.database = Item(items, {"Database"});
    choice.user = Item(items, {"UID", "User", "Username"});
    choice.password = Item(items, {"PWD", "Password"});
    return choice;
}

std::string CConnectionChoice::MaskPassword(const std::string& connection_string) {
    auto items = odbc::ConnectionString::parse(connection_string);
    for (const char* key : {"PWD", "Password"})
        if (items.has(key)) items.set(key, "*****");
    return items.text();
}

std::string CConnectionChoice::TestConnection(const std::string& connection_string) {
    odbc::Connection connection;
    if (connection.open(connection_string)) return {};
    if (connection.diagnostics().empty()) return "The database could not be opened.";
    return connection.diagnostics().front().description();
}
