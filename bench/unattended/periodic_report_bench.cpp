// The periodic problems report over 100,000 stored periodic-check rows
// (StatusTable), beside the bare query that reads the same rows through
// ODBC with nothing else. Each round runs both, one after the other, so
// both meet the same caches and load; the ratio of their times is printed
// beside its goal. SQLite always; PostgreSQL when TARV_TEST_PG names one.

#include <benchmark/benchmark.h>
#include <sql.h>
#include <sqlext.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "bench_pg_schema.h"
#include "model/texts.h"
#include "platform/odbc/connection.h"
#include "platform/odbc/connection_string.h"
#include "platform/presenter.h"
#include "platform/test/virtual_loop.h"
#include "shell/context_builder.h"
#include "sites/database_schema.h"
#include "sites/sql_connection.h"
#include "unattended/periodic_check_reports.h"
#include "unattended/report_sheet_writer.h"

namespace fs = std::filesystem;

namespace {

// Twenty calls put the dates on 1 to 20 March, so the day computed in Fill stays inside one month.
// Raising this past 31 would produce dates that do not exist.
constexpr int kAccounts = 5000;
constexpr int kRowsPerAccount = 20;
constexpr int kRows = kAccounts * kRowsPerAccount;
// The report may take this many times the bare query: it also turns every
// value into a cell text (dates in the user's form) and writes the sheet.
constexpr double kGoalRatio = 4.0;

// Fill writes this text and BareQuery filters on it, so the number of rows left over is known
// beforehand and can be checked.
const char* kOk = "Control Panel OK";
// Rows are taken when strictly later than this. The earliest stored time is 02:00 on the same day,
// so the date condition drops no row and only the status filter cuts the result.
const odbc::DateTime kStart{2026, 3, 1, 0, 0, 0};

// Answers a message box at once with the default of its style, so that no box can hold up an
// unattended run.
class QuietPresenter : public platform::Presenter {
public:
    int showMessage(const platform::MessageRequest& request) override {
        return platform::mb::defaultAnswer(request.style);
    }
};

class EnglishTexts : public Texts {
public:
    std::string GetText(int, std::string_view fallback) const override { return std::string(fallback); }
    bool LoadText(int, std::string&) const override { return false; }
    bool IsRightToLeft() const override { return false; }
};

// A program context and the two databases with their rows, made once.
class PeriodicBench {
public:
    // The static is built on the first call, before the timing loop starts, so filling the tables
    // is not measured and both runs share the same rows.
    static PeriodicBench& Get() {
        static PeriodicBench bench;
        return bench;
    }

    std::string sqlite;
    std::string postgres;  // empty without a server
    std::string error;

private:
    PeriodicBench() {
        // mkdtemp writes the real folder name over the six X characters, so the text must be a
        // buffer of its own that can be changed.
        std::string pattern = (fs::temp_directory_path() / "tarv-bench-XXXXXX").string();
        m_root = ::mkdtemp(pattern.data());
        ContextOptions options;
        // The context is given the addresses of these members. They are declared before m_context,
        // and the destructor resets it first, so they outlive it.
        options.loop = &m_loop;
        options.presenter = &m_presenter;
        options.configRoot = m_root / "config";
        options.workingDirectory = m_root;
        m_context = BuildAppContext(std::move(options));
        sqlite = "Driver=SQLite3;Database=" + (m_root / "reports.db").string() + ";Timeout=5000;";
        if (!Fill(sqlite)) return;
        postgres = m_pgSchema.Create();
        // A failed fill empties the connection text, which the benchmark reads as having no
        // PostgreSQL to run on.
        if (!postgres.empty() && !Fill(postgres)) postgres.clear();
    }
    ~PeriodicBench() {
        // The context works in m_root, so it has to be gone before the folder is deleted.
        m_context.reset();
        // With an error code remove_all reports a file it cannot delete instead of throwing, which
        // in a destructor would end the program.
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
    }

    // Every account reports at every call of the three weeks; one call in
    // ten was fine.
    bool Fill(const std::string& text) {
        odbc::Connection link;
        if (!link.open(text) || !CreateDatabaseTables(link, fs::path(TARV_DB_FOLDER), &error)) {
            if (error.empty()) error = "cannot open " + text;
            return false;
        }
        const std::string insert =
            "INSERT INTO \"StatusTable\" (\"Account#\", \"Status\", \"TimeNDate\") VALUES (?, ?, ?)";
        const char* problems[] = {"Zone 3 Kitchen: Low battery", "Zone 7 Hall | door: Tamper", "AC failure",
                                  "Zone 12 Garage: Alarm"};
        // One transaction holds all the inserts. Committing each of the 100,000 rows by itself
        // would make the preparation far slower.
        link.beginTransaction();
        for (int i = 0; i < kRows; ++i) {
            // Row 12345 is account 2345 at call 2: "ACC102345" on 3 March at 07:05, with problem
            // text 3, as (2345 + 2) % 4 is 3. Hours run from 2 to 21 and minutes from 0 to 59, so
            // each time is valid.
            const int account = i % kAccounts;
            const int call = i / kAccounts;
            const odbc::DateTime when{2026, 3, 1 + call, 2 + account % 20, account % 60, 0};
            // Calls 0 and 10 get the fine status, which makes two rows of each account's twenty
            // and 10,000 of the whole table.
            link.execute(insert,
                         {"ACC" + std::to_string(100000 + account),
                          call % 10 == 0 ? std::string(kOk) : std::string(problems[(account + call) % 4]), when});
        }
        return link.commit();
    }

    bench::BenchPgSchema m_pgSchema;  // dropped last, after the context
    fs::path m_root;
    platform::VirtualLoop m_loop;
    QuietPresenter m_presenter;
    std::unique_ptr<AppContext> m_context;
};

// The report's query, prepared and read to the end with SQLGetData: what
// any program must do to have these rows.
long long BareQuery(SQLHDBC dbc) {
    static const char* query =
        "SELECT \"Account#\", \"Status\", \"TimeNDate\" FROM \"StatusTable\" WHERE \"TimeNDate\" > ? AND "
        "\"Status\" <> ? ORDER BY \"Account#\", \"TimeNDate\"";
    SQLHSTMT st = nullptr;
    SQLAllocHandle(SQL_HANDLE_STMT, dbc, &st);
    SQLPrepare(st, reinterpret_cast<SQLCHAR*>(const_cast<char*>(query)), SQL_NTS);
    SQL_TIMESTAMP_STRUCT start{static_cast<SQLSMALLINT>(kStart.year),
                               static_cast<SQLUSMALLINT>(kStart.month),
                               static_cast<SQLUSMALLINT>(kStart.day),
                               0,
                               0,
                               0,
                               0};
    SQLLEN start_ind = sizeof start;
    char ok[32];
    // snprintf returns the length without the closing zero, here 16. That number serves as the
    // column size, the buffer length and the length of the value.
    SQLLEN ok_ind = std::snprintf(ok, sizeof ok, "%s", kOk);
    // Binding stores addresses only, and the values are read at SQLExecute. The variables and
    // their indicators must therefore stay alive and unchanged until then. The 19 is the width of
    // "yyyy-mm-dd hh:mm:ss", without fractions of a second.
    SQLBindParameter(st, 1, SQL_PARAM_INPUT, SQL_C_TYPE_TIMESTAMP, SQL_TYPE_TIMESTAMP, 19, 0, &start, 0, &start_ind);
    SQLBindParameter(st, 2, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, static_cast<SQLULEN>(ok_ind), 0, ok, ok_ind,
                     &ok_ind);
    long long rows = 0;
    // A statement that fails leaves the count at 0. No error is returned from here; the caller
    // notices by comparing the number of rows.
    if (SQL_SUCCEEDED(SQLExecute(st))) {
        // The loop ends on a failed fetch just as it does on the end of the rows, so only a full
        // count shows that everything was read.
        while (SQL_SUCCEEDED(SQLFetch(st))) {
            char account[64];
            char status[256];
            SQL_TIMESTAMP_STRUCT time{};
            SQLLEN ind = 0;
            // Columns are read in ascending order, the one order that each ODBC driver has to
            // support. The values are fetched and dropped, since only the cost of getting them
            // matters.
            SQLGetData(st, 1, SQL_C_CHAR, account, sizeof account, &ind);
            SQLGetData(st, 2, SQL_C_CHAR, status, sizeof status, &ind);
            SQLGetData(st, 3, SQL_C_TYPE_TIMESTAMP, &time, sizeof time, &ind);
            ++rows;
        }
    }
    SQLFreeHandle(SQL_HANDLE_STMT, st);
    return rows;
}

// Builds a fresh sheet on each call, so no round adds to the rows of the one before. The row count
// is returned to give the caller a result that depends on the work.
int ReportRows(CSQLConnection& connection, const Texts& texts) {
    reports::ReportSheet sheet;
    reports::ReportSheetWriter out(sheet);
    out.StartReport();
    PeriodicCheckReports(ReportSource{connection, texts, {}}, kStart).ReportPeriodicProblems(out);
    return sheet.RowCount();
}

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

void PeriodicProblemsReport(benchmark::State& state) {
    PeriodicBench& bench = PeriodicBench::Get();
    if (!bench.error.empty()) {
        state.SkipWithError(bench.error.c_str());
        return;
    }
    // Argument 0 selects SQLite and 1 PostgreSQL. The text is a copy because SQLDriverConnect
    // takes a pointer to characters that are not const.
    std::string text = state.range(0) == 0 ? bench.sqlite : bench.postgres;
    state.SetLabel(state.range(0) == 0 ? "SQLite" : "PostgreSQL");
    if (text.empty()) {
        state.SkipWithError("TARV_TEST_PG is not set");
        return;
    }
    // The report and the bare query each have their own connection to the same database. Both are
    // opened before the loop, so connecting is in neither time.
    CSQLConnection connection;
    SQLHENV env = nullptr;
    SQLHDBC dbc = nullptr;
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
    // The ODBC version has to be set before a connection handle can be allocated from this
    // environment.
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
    if (!connection.Connect(text) ||
        !SQL_SUCCEEDED(SQLDriverConnect(dbc, nullptr, reinterpret_cast<SQLCHAR*>(text.data()), SQL_NTS, nullptr, 0,
                                        nullptr, SQL_DRIVER_NOPROMPT))) {
        state.SkipWithError("the database cannot be opened");
        return;
    }
    const EnglishTexts texts;
    double bare_s = 0;
    double report_s = 0;
    long long rows = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        rows = BareQuery(dbc);
        // This one reading ends the bare time and starts the report time, so nothing between the
        // two goes uncounted.
        const auto t1 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(ReportRows(connection, texts));
        const auto t2 = std::chrono::steady_clock::now();
        bare_s += Seconds(t1 - t0);
        report_s += Seconds(t2 - t1);
    }
    // Of 100,000 rows the 10,000 fine ones are filtered out, so 90,000 must come back. Without
    // this check a failed query would look very fast and spoil the ratio. It sees the last round's
    // count.
    if (rows != kRows - kRows / 10) state.SkipWithError("the bare query read another number of rows");
    const double rounds = static_cast<double>(state.iterations());
    state.counters["bare_ms"] = 1000 * bare_s / rounds;
    state.counters["report_ms"] = 1000 * report_s / rounds;
    // The ratio comes from the summed times, not from an average of each round's ratio. The goal
    // beside it is only shown; missing it does not fail the run.
    state.counters["ratio"] = report_s / bare_s;
    state.counters["goal"] = kGoalRatio;
    // Counts the stored rows, not the 90,000 that the query selects.
    state.SetItemsProcessed(state.iterations() * kRows);
    SQLDisconnect(dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    SQLFreeHandle(SQL_HANDLE_ENV, env);
}

}  // namespace

BENCHMARK(PeriodicProblemsReport)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(3.0);
