#pragma once
// A seeded database for the report tests (SQLite or PostgreSQL), the
// application's connection on it, and a report dialog whose windows, clock
// and file opener are the test's own.

#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "model/current_operator.h"
#include "platform/odbc/value.h"
#include "sites/sql_connection.h"
#include "support/temp_folder.h"
#include "support/test_context.h"
#include "test_database.h"
#include "unattended/sql_enterprise_manager.h"

class TestOperator : public CurrentOperator {
public:
    int GetLoginClass() const override { return 1; }
    int HasRight(int right_id) const override { return right_id == 7 ? may_remove : 1; }
    int GetModelPrivilege(int, int) const override { return 1; }
    bool may_remove = true;
};

using Rows = std::vector<std::vector<std::string>>;

// "YYYY-MM-DD HH:MM:SS" as a bound date.
odbc::DateTime At(const std::string& text);

class ReportDatabase {
public:
    explicit ReportDatabase(TestServer server);
    bool ready() const { return m_ready; }
    const std::string& error() const { return m_error; }
    CSQLConnection& connection() { return *m_connection; }
    TestServer server() const { return m_db.server(); }

    std::string Q(const std::string& name) const { return m_connection->Quote(name); }
    // A task and its number.
    long AddTask(const std::string& description, int type, int status, odbc::Value created = At("2026-03-01 09:30:00"),
                 odbc::Value completed = odbc::Value::null(), odbc::Value retries = 0, const std::string& by = "anna");
    void AddChange(long task, const std::string& table, const std::string& field, const std::string& record,
                   const std::string& data);
    void AddAccount(long task, const std::string& account, int status, odbc::Value completed = odbc::Value::null());
    void AddStatus(const std::string& account, const std::string& status, const std::string& time);
    void AddSite(const std::string& account, odbc::Value last_status, odbc::Value last_time, odbc::Value next_time);
    // A statement that must succeed.
    void Run(const std::string& sql, const std::vector<odbc::Value>& params = {});

private:
    TestDatabase m_db;
    std::unique_ptr<CSQLConnection> m_connection;
    bool m_ready = false;
    std::string m_error;
};

// The report dialog over a seeded database, with recorded opens.
class ReportDialogTest : public ::testing::TestWithParam<TestServer> {
protected:
    void SetUp() override;
    // Runs the dialog's report of a kind and gives the sheet's rows.
    Rows RunKind(int kind);
    CSQLEnterpriseManager& Dialog();

    TestContext test;
    ReportDatabase db{GetParam()};
    TestOperator current_operator;
    TempFolder exports;
    std::vector<std::string> sites_chosen;
    std::optional<std::vector<std::string>> tasks_chosen;
    std::vector<std::filesystem::path> opened;
    int check_list_runs = 0;
    std::time_t now = 0;  // the program's clock (local time), set by each test
    bool is24 = true;

private:
    std::unique_ptr<CSQLEnterpriseManager> m_dialog;
};

// The local time of a text "YYYY-MM-DD HH:MM:SS".
std::time_t LocalTime(const std::string& text);

std::string ServerName(const ::testing::TestParamInfo<TestServer>& info);
