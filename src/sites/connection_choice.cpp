/*
 * Turns the operator's choice into an ODBC connection string and back, and tries such strings on a
 * short-lived connection. FromConnectionString sorts the items of a stored string into the fields
 * and keeps those the dialog does not show in otherItems; BuildConnectionString writes the fields
 * first and these items last. TestConnection and CreateTables each open a local connection and
 * report by text, where empty means success, so a failure must bring some words with it.
 */
#include "sites/connection_choice.h"

#include <span>

#include "model/service.h"
#include "platform/odbc/connection.h"
#include "platform/odbc/connection_string.h"
#include "platform/odbc/dialect.h"
#include "platform/text.h"
#include "sites/database_schema.h"
#include "sites/sites_texts.h"

namespace {

void SetIfGiven(odbc::ConnectionString& items, const char* key, const std::string& value) {
    if (!value.empty()) items.set(key, value);
}

// Spellings of one item in order of preference: a string with both Server and Servername yields
// the value of Server.
constexpr std::string_view kServerKeys[] = {"Server", "Servername"};
constexpr std::string_view kUserKeys[] = {"UID", "User", "Username"};

std::string Item(const odbc::ConnectionString& items, std::span<const std::string_view> keys) {
    for (std::string_view key : keys)
        if (auto value = items.get(key)) return *value;
    return {};
}

// The items the dialog shows; every other item is kept as it was.
bool IsShownItem(std::string_view key) {
    using Keys = std::span<const std::string_view>;
    // These lists have to cover the keys that FromConnectionString reads into fields. If Port were
    // missing here, a stored port would also land in otherItems and be written again after the one
    // the operator has edited.
    constexpr std::string_view kOtherShownKeys[] = {"Driver", "DSN", "Port", "Database"};
    for (Keys keys : {Keys(kOtherShownKeys), Keys(kServerKeys), Keys(kUserKeys)})
        for (std::string_view shown : keys)
            if (platform::equalsIgnoringCase(key, shown)) return true;
    return odbc::ConnectionString::isPasswordKey(key);
}

// The first diagnostic is shown as the reason; a general text stands in when there is none,
// because an empty result would read as success.
std::string FirstReason(const odbc::Connection& connection) {
    if (connection.diagnostics().empty()) return CService::MessageText(sites_text::kCannotOpen);
    return connection.diagnostics().front().description();
}

}  // namespace

std::string CConnectionChoice::BuildConnectionString() const {
    odbc::ConnectionString items;
    switch (kind) {
    case SQLiteFile:
        items.set("Driver", odbc::driverNameOf(odbc::Dialect::SQLite));
        // The path goes in as it is; Problem is the check that tells beforehand whether the driver
        // can take it.
        items.set("Database", file);
        // The driver's own wait for a locked file is minutes long.
        items.set("Timeout", std::to_string(kSQLiteLockWaitMs));
        break;
    case DataSource:
        items.set("DSN", dataSource);
        SetIfGiven(items, "UID", user);
        SetIfGiven(items, "PWD", password);
        break;
    case PostgreSQL:
    case SqlServer:
    case OtherDriver:
        if (kind == OtherDriver)
            items.set("Driver", driver);
        else
            items.set("Driver",
                      odbc::driverNameOf(kind == PostgreSQL ? odbc::Dialect::PostgreSQL : odbc::Dialect::SqlServer));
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
        break;
    }
    // These come after the defaults set above, so a stored Timeout of 60000 follows the 5000 of
    // the SQLite case. Once the operator changes the kind they stay out: an SSLmode read with
    // PostgreSQL is not passed on to SQL Server.
    if (kind == otherItemsKind)
        for (const auto& [key, value] : otherItems) items.set(key, value);
    return items.text();
}

CConnectionChoice CConnectionChoice::FromConnectionString(const std::string& connection_string) {
    auto items = odbc::ConnectionString::parse(connection_string);
    CConnectionChoice choice;
    std::string driver = items.get("Driver").value_or("");
    // A DSN decides the kind only when no driver is named; a string with both is sorted by its
    // driver.
    if (driver.empty() && items.has("DSN")) {
        choice.kind = DataSource;
        choice.dataSource = items.get("DSN").value_or("");
    } else if (platform::equalsIgnoringCase(driver, odbc::driverNameOf(odbc::Dialect::SQLite))) {
        choice.kind = SQLiteFile;
        choice.file = items.get("Database").value_or("");
    } else if (platform::startsWithIgnoringCase(driver, "PostgreSQL")) {
        // The beginning of the name is enough, so "PostgreSQL Unicode" and "PostgreSQL ANSI" both
        // count. A string built from the choice then names the driver that driverNameOf gives.
        choice.kind = PostgreSQL;
    } else if (platform::equalsIgnoringCase(driver, odbc::driverNameOf(odbc::Dialect::SqlServer))) {
        choice.kind = SqlServer;
    } else {
        // Also reached when the string names neither a driver nor a data source; driver is then
        // empty.
        choice.kind = OtherDriver;
        choice.driver = driver;
    }
    // For SQLite, Database has already gone into file, and the server fields stay empty.
    if (choice.kind != SQLiteFile) {
        choice.server = Item(items, kServerKeys);
        choice.port = items.get("Port").value_or("");
        choice.database = items.get("Database").value_or("");
        choice.user = Item(items, kUserKeys);
        choice.password = items.password().value_or("");
    }
    for (const auto& item : items.items())
        if (!IsShownItem(item.first)) choice.otherItems.push_back(item);
    choice.otherItemsKind = choice.kind;
    return choice;
}

bool CConnectionChoice::IsUsableSQLitePath(std::string_view path) {
    if (path.find_first_of(";{}") != std::string_view::npos) return false;
    // An empty path passes, and it has to be tested first, since front and back need at least one
    // character.
    return path.empty() || (path.front() != ' ' && path.back() != ' ');
}

std::string CConnectionChoice::Problem() const {
    if (kind == SQLiteFile && !IsUsableSQLitePath(file)) return CService::MessageText(sites_text::kUnusableSQLitePath);
    return {};
}

std::string CConnectionChoice::MaskPassword(const std::string& connection_string) {
    auto items = odbc::ConnectionString::parse(connection_string);
    // The result is rebuilt from the parsed items and is of no use for connecting, as the
    // asterisks stand in the password's place.
    items.maskPasswords("*****");
    return items.text();
}

std::string CConnectionChoice::TestConnection(const std::string& connection_string, int* program_tables) {
    // Set before the opening, so that a failed one leaves "unknown" and not a count from an
    // earlier call.
    if (program_tables) *program_tables = -1;
    odbc::Connection connection;
    if (!connection.open(connection_string)) return FirstReason(connection);
    if (program_tables) *program_tables = CountDatabaseTables(connection);
    return {};
}

std::string CConnectionChoice::CreateTables(const std::string& connection_string,
                                            const std::filesystem::path& db_folder) {
    odbc::Connection connection;
    if (!connection.open(connection_string)) return FirstReason(connection);
    std::string error;
    if (CreateDatabaseTables(connection, db_folder, &error)) return {};
    // Without a reason from the table creation a general text is returned, since empty text would
    // tell the caller that the tables are there.
    return error.empty() ? CService::MessageText(sites_text::kCannotOpen) : error;
}
