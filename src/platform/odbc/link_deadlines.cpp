/*
 * Adds to a connection string the time limits that its driver applies only when asked. The driver
 * is found from the string itself or through its data source, and its name decides which items are
 * set. Values already given for PostgreSQL are kept, while a SQLite lock wait that is too long is
 * lowered. A string that needs no SQLite change, or belongs to another driver, is returned exactly
 * as it came.
 */
#include "platform/odbc/link_deadlines.h"

#include <algorithm>

#include "platform/odbc/connection_string.h"
#include "platform/odbc/drivers.h"
#include "platform/text.h"

namespace odbc {

namespace {

bool IsPostgreSQLDriver(std::string_view driver) {
    // Takes a driver's name, such as "PostgreSQL Unicode", as well as the path of its library,
    // which has "psqlodbc" in it.
    return platform::startsWithIgnoringCase(driver, "PostgreSQL") ||
           platform::asciiLower(driver).find("psqlodbc") != std::string::npos;
}

bool IsSQLiteDriver(std::string_view driver) {
    return platform::asciiLower(driver).find("sqlite") != std::string::npos;
}

// The driver the string names, directly or through its data source.
std::string DriverOf(const ConnectionString& items) {
    // "Driver" wins over "DSN", and the data sources are listed only without it. An unknown source
    // gives an empty name, which matches neither driver.
    if (auto driver = items.get("Driver")) return *driver;
    auto name = items.get("DSN");
    if (!name) return {};
    for (const DataSource& source : dataSources())
        if (platform::equalsIgnoringCase(source.name, *name)) return source.driver;
    return {};
}

void AddPostgreSQLDeadlines(ConnectionString& items) {
    if (!items.has("KeepaliveTime")) items.set("KeepaliveTime", std::to_string(kKeepaliveIdleSeconds));
    if (!items.has("KeepaliveInterval")) items.set("KeepaliveInterval", std::to_string(kKeepaliveIntervalSeconds));
    // Options the driver hands to the client library as they are.
    std::string options = items.get("pqopt").value_or("");
    // Other options are kept: "connect_timeout=5" becomes "connect_timeout=5
    // tcp_user_timeout=60000".
    if (options.find("tcp_user_timeout") == std::string::npos) {
        if (!options.empty()) options += ' ';
        options += "tcp_user_timeout=" + std::to_string(kTcpUserTimeoutMs);
        items.set("pqopt", options);
    }
}

// True when the lock wait had to be shortened.
bool HoldSQLiteLockWait(ConnectionString& items, int statement_timeout_ms) {
    // The driver can wait twice, so half the time-out each keeps the sum within it: 60000 gives
    // 30000. A missing item counts as 100000 and is lowered to that, while "5000" stays.
    const long limit_ms = std::max(1, statement_timeout_ms / 2);
    const auto given = items.get("Timeout");
    const long wait_ms = given ? platform::parseLeadingInt(*given) : kSQLiteDriverLockWaitMs;
    if (wait_ms <= limit_ms) return false;
    items.set("Timeout", std::to_string(limit_ms));
    return true;
}

}  // namespace

std::string withLinkDeadlines(const std::string& connection_string, int statement_timeout_ms) {
    auto items = ConnectionString::parse(connection_string);
    const std::string driver = DriverOf(items);
    if (IsPostgreSQLDriver(driver)) {
        AddPostgreSQLDeadlines(items);
        return items.text();
    }
    if (IsSQLiteDriver(driver) && HoldSQLiteLockWait(items, statement_timeout_ms)) return items.text();
    return connection_string;
}

}  // namespace odbc
