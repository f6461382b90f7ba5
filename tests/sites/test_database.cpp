/*
 * Sets up a separate database for each object and removes a PostgreSQL schema again at the end.
 * The constructor does not throw on a failed step: it leaves the connection string empty and an
 * error text behind, so callers check ready() first. The administrator link stays open for the
 * object's life, because the destructor drops the schema through it.
 */
#include "test_database.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <random>

#include "platform/odbc/connection_string.h"
#include "sites/database_schema.h"

std::string TestServerName(TestServer server) { return server == TestServer::SQLite ? "SQLite" : "PostgreSQL"; }

// The SQLite recursion has no end condition, so the count never completes. The PostgreSQL sleep
// lasts ten minutes, far beyond a time-out of some hundred milliseconds.
std::string EndlessQuery(TestServer server) {
    return server == TestServer::SQLite
               ? "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT COUNT(*) FROM c"
               : "SELECT pg_sleep(600)";
}

TestDatabase::TestDatabase(TestServer server) : m_server(server) {
    if (server == TestServer::SQLite) {
        // An empty file is an empty database (a file the open makes would
        // be given the program's tables).
        const auto file = m_folder / "test.db";
        std::ofstream{file};
        m_connectionString = "Driver=SQLite3;Database=" + file.string() + ";Timeout=5000;";
        return;
    }
    const char* base = std::getenv("TARV_TEST_PG");
    if (!base || !*base) {
        m_error = "TARV_TEST_PG is not set: run scripts/run-tests, which starts the PostgreSQL test server";
        return;
    }
    if (!m_admin.open(base)) {
        m_error = "cannot reach the PostgreSQL test server: " +
                  (m_admin.diagnostics().empty() ? std::string("?") : m_admin.diagnostics().front().message);
        return;
    }
    static std::atomic<int> counter{0};
    std::random_device random;
    // The process id separates parallel runs and the counter separates objects within one, as in
    // t4711_0_52318. Lower-case letters, digits and underscores need no quoting in the statements
    // below.
    m_schema =
        "t" + std::to_string(::getpid()) + "_" + std::to_string(counter++) + "_" + std::to_string(random() % 100000);
    if (!m_admin.execute("CREATE SCHEMA " + m_schema)) {
        m_error = "cannot create a test schema: " + m_admin.diagnostics().front().message;
        // An empty name keeps the destructor from dropping a schema that was not created.
        m_schema.clear();
        return;
    }
    auto items = odbc::ConnectionString::parse(base);
    // Applied on each open of this string, so unqualified table names resolve to the test's own
    // schema.
    items.set("ConnSettings", "SET search_path TO " + m_schema);
    m_connectionString = items.text();
}

TestDatabase::~TestDatabase() {
    if (!m_schema.empty()) m_admin.execute("DROP SCHEMA " + m_schema + " CASCADE");
}

bool TestDatabase::createTables(std::string* error) {
    odbc::Connection connection;
    if (!connection.open(m_connectionString)) {
        if (error) *error = connection.diagnostics().empty() ? "open failed" : connection.diagnostics().front().message;
        return false;
    }
    return CreateDatabaseTables(connection, TARV_DB_FOLDER, error);
}
