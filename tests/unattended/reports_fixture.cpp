/*
 * Seeds the database that the report tests query and builds the report dialog over it.
 * ReportDatabase creates the tables and opens the application's connection, and its Add functions
 * insert rows through Run with bound parameters. ReportDialogTest checks in SetUp that this
 * worked, then Dialog() builds the controller on first use with callbacks that read the test's own
 * fields. A test therefore seeds rows and sets its choices first, then calls RunKind and compares
 * the rows it gives.
 */
#include "reports_fixture.h"

#include <cstdio>

#include "model/multi_lang.h"
#include "model/service.h"
#include "platform/odbc/dialect.h"
#include "sample_report.h"
#include "sites/ado_resultset.h"

// Reading stops at the first part that does not match, so the text must carry all six numbers. %d
// takes "08" as decimal 8, where %i would treat the leading zero as octal.
odbc::DateTime At(const std::string& text) {
    odbc::DateTime t;
    std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d", &t.year, &t.month, &t.day, &t.hour, &t.minute, &t.second);
    return t;
}

std::time_t LocalTime(const std::string& text) {
    const odbc::DateTime t = At(text);
    std::tm local{};
    // std::tm counts years from 1900 and months from 0, so "2026-03-10" gives tm_year 126 and
    // tm_mon 2.
    local.tm_year = t.year - 1900;
    local.tm_mon = t.month - 1;
    local.tm_mday = t.day;
    local.tm_hour = t.hour;
    local.tm_min = t.minute;
    local.tm_sec = t.second;
    // With -1, mktime itself works out whether daylight saving applies; 0 would put summer times
    // an hour off.
    local.tm_isdst = -1;
    return std::mktime(&local);
}

std::string ServerName(const ::testing::TestParamInfo<TestServer>& info) { return TestServerName(info.param); }

// Stops at the first step that fails, with the reason in m_error and m_ready still false. If the
// database or its tables fail, m_connection stays null, so check ready() before using
// connection(), Q or the Add functions.
ReportDatabase::ReportDatabase(TestServer server) : m_db(server) {
    if (!m_db.ready()) {
        m_error = m_db.error();
        return;
    }
    if (!m_db.createTables(&m_error)) return;
    m_connection = std::make_unique<CSQLConnection>();
    if (!m_connection->Connect(m_db.connectionString())) {
        m_error = "cannot connect to " + m_db.connectionString();
        return;
    }
    m_ready = true;
}

// The ASSERT ends only this function: the test is marked failed, but the calling Add function
// carries on.
void ReportDatabase::Run(const std::string& sql, const std::vector<odbc::Value>& params) {
    ASSERT_EQ(m_connection->Execute(sql, params), 1) << sql;
}

// The values follow the column list of the INSERT, not the order of the arguments.
long ReportDatabase::AddTask(const std::string& description, int type, int status, odbc::Value created,
                             odbc::Value completed, odbc::Value retries, const std::string& by) {
    Run("INSERT INTO " + Q("BatchTask") + " (" + Q("Description") + ", " + Q("CreateDateTime") + ", " + Q("CreateBy") +
            ", " + Q("Type") + ", " + Q("Status") + ", " + Q("CompleteDateTime") + ", " + Q("Retries") +
            ") VALUES (?, ?, ?, ?, ?, ?, ?)",
        {description, created, by, type, status, completed, retries});
    // The identity query must come right after the INSERT, on the same connection, or it would
    // give another row's number.
    CADOResultset rs;
    EXPECT_EQ(m_connection->OpenResultset(odbc::lastIdentityQuery(m_connection->GetDialect()), &rs), 1);
    return static_cast<long>(rs.GetField(0).GetValue().GetInt());
}

void ReportDatabase::AddChange(long task, const std::string& table, const std::string& field, const std::string& record,
                               const std::string& data) {
    Run("INSERT INTO " + Q("BatchTaskInformation") + " (" + Q("Task#") + ", " + Q("TableName") + ", " + Q("Field") +
            ", " + Q("Record") + ", " + Q("Data") + ") VALUES (?, ?, ?, ?, ?)",
        {task, table, field, record, data});
}

void ReportDatabase::AddAccount(long task, const std::string& account, int status, odbc::Value completed) {
    Run("INSERT INTO " + Q("BatchAccount") + " (" + Q("Account#") + ", " + Q("Task#") + ", " + Q("Status") + ", " +
            Q("Performer") + ", " + Q("CompleteDateTime") + ") VALUES (?, ?, ?, ?, ?)",
        {account, task, status, "NO", completed});
}

void ReportDatabase::AddStatus(const std::string& account, const std::string& status, const std::string& time) {
    Run("INSERT INTO " + Q("StatusTable") + " (" + Q("Account#") + ", " + Q("Status") + ", " + Q("TimeNDate") +
            ") VALUES (?, ?, ?)",
        {account, status, At(time)});
}

void ReportDatabase::AddSite(const std::string& account, odbc::Value last_status, odbc::Value last_time,
                             odbc::Value next_time) {
    Run("INSERT INTO " + Q("PanelSite") + " (" + Q("Account") + ", " + Q("LastPeriodicStatus") + ", " +
            Q("LastPeriodicTimeNDate") + ", " + Q("NextPeriodicTime") + ") VALUES (?, ?, ?, ?)",
        {account, last_status, last_time, next_time});
}

// A fatal failure here keeps the test body from running on a connection that may be null.
void ReportDialogTest::SetUp() {
    ASSERT_TRUE(db.ready()) << db.error();
    now = LocalTime("2026-03-10 15:45:00");
}

// The callbacks capture this and read the fields when called, so a test may change now, is24 or
// its choices between runs.
CSQLEnterpriseManager& ReportDialogTest::Dialog() {
    if (!m_dialog) {
        ReportDialogWindows windows;
        windows.chooseSites = [this] { return sites_chosen; };
        windows.chooseTasks = [this] { return tasks_chosen; };
        windows.runCheckList = [this](CSQLEnterpriseManagerPriodicCheckList&) { ++check_list_runs; };
        m_dialog = std::make_unique<CSQLEnterpriseManager>(
            AppServices{theMultiLang(), theService(), theService()}, db.connection(), current_operator,
            ReportClock{[this] { return now; }, [this] { return is24; }}, exports.path(),
            [this](const std::filesystem::path& file, std::string*) {
                // Records the path and reports success, so no program is started for an exported
                // file.
                opened.push_back(file);
                return true;
            },
            std::move(windows));
        m_dialog->OnInitDialog();
    }
    return *m_dialog;
}

// Select accounts or tasks before this call; setting the same kind again keeps the selection.
Rows ReportDialogTest::RunKind(int kind) {
    Dialog().SetKind(kind);
    Dialog().OnRun();
    return ShownRows(Dialog().Sheet());
}
