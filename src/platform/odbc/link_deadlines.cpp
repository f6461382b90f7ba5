#include "platform/odbc/link_deadlines.h"

#include "platform/odbc/connection_string.h"
#include "platform/odbc/drivers.h"
#include "platform/text.h"

namespace odbc {

namespace {

bool IsPostgreSQLDriver(std::string_view driver) {
    return platform::startsWithIgnoringCase(driver, "PostgreSQL") ||
           platform::asciiLower(driver).find("psqlodbc") != std::string::npos;
}

bool UsesPostgreSQL(const ConnectionString& items) {
    if (auto driver = items.get("Driver")) return IsPostgreSQLDriver(*driver);
    auto name = items.get("DSN");
    if (!name) return false;
    for (const DataSource& source : dataSources())
        if (platform::equalsIgnoringCase(source.name, *name)) return IsPostgreSQLDriver(source.driver);
    return false;
}

}  // namespace

std::string withLinkDeadlines(const std::string& connection_string) {
    auto items = ConnectionString::parse(connection_string);
    if (!UsesPostgreSQL(items)) return connection_string;
    if (!items.has("KeepaliveTime")) items.set("KeepaliveTime", std::to_string(kKeepaliveIdleSeconds));
    if (!items.has("KeepaliveInterval")) items.set("KeepaliveInterval", std::to_string(kKeepaliveIntervalSeconds));
    // Options the driver hands to the client library as they are.
    std::string options = items.get("pqopt").value_or("");
    if (options.find("tcp_user_timeout") == std::string::npos) {
        if (!options.empty()) options += ' ';
        options += "tcp_user_timeout=" + std::to_string(kTcpUserTimeoutMs);
        items.set("pqopt", options);
    }
    return items.text();
}

}  // namespace odbc
