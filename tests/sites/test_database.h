#pragma once
// A fresh, empty database for one test: a SQLite file in a temporary
// folder, or a schema of its own on the PostgreSQL server the test run
// started (TARV_TEST_PG). Without that server the test fails: it never
// passes by skipping.

#include <string>

#include "platform/odbc/connection.h"
#include "support/temp_folder.h"

enum class TestServer { SQLite, PostgreSQL };

std::string TestServerName(TestServer server);
// A query that runs until it is stopped.
std::string EndlessQuery(TestServer server);

class TestDatabase {
public:
    explicit TestDatabase(TestServer server);
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    bool ready() const { return !m_connectionString.empty(); }
    const std::string& error() const { return m_error; }
    const std::string& connectionString() const { return m_connectionString; }
    TestServer server() const { return m_server; }
    // A second link with administrator rights on the same server (PostgreSQL).
    odbc::Connection& admin() { return m_admin; }
    // Creates the program's tables from the shipped definitions.
    bool createTables(std::string* error = nullptr);

private:
    TestServer m_server;
    TempFolder m_folder;
    odbc::Connection m_admin;
    std::string m_schema;
    std::string m_connectionString;
    std::string m_error;
};
