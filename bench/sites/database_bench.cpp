// Inserting and reading back 10,000 rows: a bare ODBC loop (prepared once,
// bound parameters, SQLGetData per cell) against the same work through the
// layer (odbc::Connection) and through the application's classes
// (CADOConnect::Execute and CADOResultset). Run with TARV_TEST_PG set to a
// PostgreSQL connection string to measure that server too.

#include <benchmark/benchmark.h>
#include <sql.h>
#include <sqlext.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/odbc/connection.h"
#include "sites/ado_connect.h"
#include "sites/ado_resultset.h"

namespace {

constexpr int kRows = 10000;

std::string ConnectionStringFor(int server) {
    if (server == 0) {
        static const std::string file =
            (std::filesystem::temp_directory_path() / ("tarv-bench-" + std::to_string(::getpid()) + ".db")).string();
        return "Driver=SQLite3;Database=" + file + ";Timeout=5000;";
    }
    const char* pg = std::getenv("TARV_TEST_PG");
    return pg ? pg : "";
}

const char* kCreate = "CREATE TABLE bench_rows (id INTEGER, name VARCHAR(40), n INTEGER)";
const char* kInsert = "INSERT INTO bench_rows (id, name, n) VALUES (?, ?, ?)";
const char* kSelect = "SELECT id, name, n FROM bench_rows";

// A fresh table before each measured round (not timed).
bool ResetTable(odbc::Connection& link) {
    link.execute("DROP TABLE bench_rows");
    return link.execute(kCreate);
}

bool Prepare(benchmark::State& state, odbc::Connection& link) {
    std::string text = ConnectionStringFor(static_cast<int>(state.range(0)));
    if (text.empty()) {
        state.SkipWithError("TARV_TEST_PG is not set");
        return false;
    }
    if (!link.open(text)) {
        state.SkipWithError("the database cannot be opened");
        return false;
    }
    return true;
}

void Report(benchmark::State& state) {
    state.SetItemsProcessed(state.iterations() * kRows * 2);
    state.SetLabel(state.range(0) == 0 ? "SQLite" : "PostgreSQL");
}

void BareOdbc(benchmark::State& state) {
    odbc::Connection setup;
    if (!Prepare(state, setup)) return;
    SQLHENV env = nullptr;
    SQLHDBC dbc = nullptr;
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
    std::string text = setup.connectionString();
    if (!SQL_SUCCEEDED(SQLDriverConnect(dbc, nullptr, reinterpret_cast<SQLCHAR*>(text.data()), SQL_NTS, nullptr, 0,
                                        nullptr, SQL_DRIVER_NOPROMPT))) {
        state.SkipWithError("bare connect failed");
        return;
    }
    long long checksum = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ResetTable(setup);
        state.ResumeTiming();
        SQLHSTMT st = nullptr;
        SQLAllocHandle(SQL_HANDLE_STMT, dbc, &st);
        SQLSetConnectAttr(dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0);
        SQLPrepare(st, reinterpret_cast<SQLCHAR*>(const_cast<char*>(kInsert)), SQL_NTS);
        SQLBIGINT id = 0, n = 0;
        char name[41] = {};
        SQLLEN id_ind = 0, name_ind = 0, n_ind = 0;
        for (int i = 0; i < kRows; ++i) {
            id = i;
            n = i * 3;
            name_ind = std::snprintf(name, sizeof name, "name-%d", i);
            SQLBindParameter(st, 1, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT, 19, 0, &id, 0, &id_ind);
            SQLBindParameter(st, 2, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, static_cast<SQLULEN>(name_ind), 0, name,
                             name_ind, &name_ind);
            SQLBindParameter(st, 3, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT, 19, 0, &n, 0, &n_ind);
            SQLExecute(st);
        }
        SQLEndTran(SQL_HANDLE_DBC, dbc, SQL_COMMIT);
        SQLSetConnectAttr(dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
        SQLFreeStmt(st, SQL_RESET_PARAMS);
        SQLExecDirect(st, reinterpret_cast<SQLCHAR*>(const_cast<char*>(kSelect)), SQL_NTS);
        while (SQL_SUCCEEDED(SQLFetch(st))) {
            SQLBIGINT a = 0, c = 0;
            char b[64];
            SQLLEN ind = 0;
            SQLGetData(st, 1, SQL_C_SBIGINT, &a, sizeof a, &ind);
            SQLGetData(st, 2, SQL_C_CHAR, b, sizeof b, &ind);
            SQLGetData(st, 3, SQL_C_SBIGINT, &c, sizeof c, &ind);
            checksum += a + c + ind;
        }
        SQLFreeHandle(SQL_HANDLE_STMT, st);
    }
    benchmark::DoNotOptimize(checksum);
    SQLDisconnect(dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    Report(state);
}

void ThroughLayer(benchmark::State& state) {
    odbc::Connection link;
    if (!Prepare(state, link)) return;
    long long checksum = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ResetTable(link);
        state.ResumeTiming();
        link.beginTransaction();
        for (int i = 0; i < kRows; ++i) link.execute(kInsert, {i, "name-" + std::to_string(i), i * 3});
        link.commit();
        auto rows = link.prepare(kSelect);
        rows->execute();
        while (rows->fetch())
            checksum += rows->read(0).toInteger() + rows->read(2).toInteger() +
                        static_cast<long long>(rows->read(1).toText().size());
    }
    benchmark::DoNotOptimize(checksum);
    Report(state);
}

void ThroughConnectionClasses(benchmark::State& state) {
    odbc::Connection setup;
    if (!Prepare(state, setup)) return;
    CADOConnect connect;
    if (!connect.Open(setup.connectionString(), true, true)) {
        state.SkipWithError("open failed");
        return;
    }
    auto link = connect.GetConnectionObject();
    long long checksum = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ResetTable(*link);
        state.ResumeTiming();
        connect.BeginTrans();
        for (int i = 0; i < kRows; ++i) connect.Execute(kInsert, {i, "name-" + std::to_string(i), i * 3}, true);
        connect.CommitTrans();
        CADOResultset rs(link);
        rs.Open(kSelect);
        const CADOField& id = rs.GetField("id");
        const CADOField& name = rs.GetField("name");
        const CADOField& n = rs.GetField("n");
        for (; !rs.IsEOF(); rs.MoveNext())
            checksum += id.GetValue().GetInt() + n.GetValue().GetInt() +
                        static_cast<long long>(name.GetValue().GetText().size());
        rs.Close();
    }
    benchmark::DoNotOptimize(checksum);
    Report(state);
}

}  // namespace

BENCHMARK(BareOdbc)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(ThroughLayer)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(ThroughConnectionClasses)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);
