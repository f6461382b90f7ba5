// Inserting and reading back rows (10,000; 50 in a smoke run): a bare ODBC
// loop (the insert prepared once and kept, bound parameters, the query
// prepared and run, SQLGetData per cell) against the
// same work through the layer (odbc::Connection) and through the
// application's classes (CADOConnect::Execute and CADOResultset). Goal: the
// layer and the classes at 0.95 of the bare loop's speed or better.
//
// SQLite works in a temporary folder of its own, removed at the end;
// PostgreSQL in a schema of its own, dropped at the end, when TARV_TEST_PG
// names a server (without it, its benchmarks are not there).

#include <sql.h>
#include <sqlext.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "harness.h"
#include "platform/odbc/connection.h"
#include "platform/odbc/connection_string.h"
#include "sites/ado_connect.h"
#include "sites/ado_resultset.h"

namespace {

const char* kCreate = "CREATE TABLE bench_rows (id INTEGER, name VARCHAR(40), n INTEGER)";
const char* kInsert = "INSERT INTO bench_rows (id, name, n) VALUES (?, ?, ?)";
const char* kSelect = "SELECT id, name, n FROM bench_rows";

int Rows() { return bench::Size(10000, 50); }

const char* PostgresServer() {
    const char* text = std::getenv("TARV_TEST_PG");
    return text && *text ? text : nullptr;
}

// The two databases, made when first asked for and removed at the end.
class Databases {
public:
    static Databases& Get() {
        static Databases databases;
        return databases;
    }
    // The connection string of a server (0 SQLite, 1 PostgreSQL); empty
    // when it cannot be had, with the reason in error.
    std::string connection[2];
    std::string error[2];

private:
    Databases() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tarv-bench-database-XXXXXX").string();
        if (::mkdtemp(pattern.data())) {
            folder_ = pattern;
            connection[0] = "Driver=SQLite3;Database=" + (folder_ / "rows.db").string() + ";Timeout=5000;";
        } else {
            error[0] = "no temporary folder";
        }
        if (const char* base = PostgresServer()) {
            odbc::Connection admin;
            std::random_device random;
            schema_ = "bench" + std::to_string(::getpid()) + "_" + std::to_string(random() % 100000);
            if (admin.open(base) && admin.execute("CREATE SCHEMA " + schema_)) {
                auto items = odbc::ConnectionString::parse(base);
                items.set("ConnSettings", "SET search_path TO " + schema_);
                connection[1] = items.text();
            } else {
                error[1] = "the PostgreSQL server cannot be used";
                schema_.clear();
            }
        }
    }
    ~Databases() {
        if (!schema_.empty()) {
            odbc::Connection admin;
            if (admin.open(PostgresServer())) admin.execute("DROP SCHEMA " + schema_ + " CASCADE");
        }
        std::error_code ignored;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
    }

    std::filesystem::path folder_;
    std::string schema_;
};

// A fresh table before each measured round (not timed).
bool ResetTable(odbc::Connection& link) {
    link.execute("DROP TABLE bench_rows");
    return link.execute(kCreate);
}

bool Prepare(benchmark::State& state, int server, odbc::Connection& link) {
    Databases& databases = Databases::Get();
    if (databases.connection[server].empty()) {
        state.SkipWithError(databases.error[server].c_str());
        return false;
    }
    if (!link.open(databases.connection[server])) {
        state.SkipWithError("the database cannot be opened");
        return false;
    }
    return true;
}

void Report(benchmark::State& state) { state.SetItemsProcessed(state.iterations() * Rows() * 2); }

void BareOdbc(benchmark::State& state, int server) {
    {
        odbc::Connection check;
        if (!Prepare(state, server, check)) return;
    }
    SQLHENV env = nullptr;
    SQLHDBC dbc = nullptr;
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
    std::string text = Databases::Get().connection[server];
    if (!SQL_SUCCEEDED(SQLDriverConnect(dbc, nullptr, reinterpret_cast<SQLCHAR*>(text.data()), SQL_NTS, nullptr, 0,
                                        nullptr, SQL_DRIVER_NOPROMPT))) {
        state.SkipWithError("bare connect failed");
        SQLFreeHandle(SQL_HANDLE_DBC, dbc);
        SQLFreeHandle(SQL_HANDLE_ENV, env);
        return;
    }
    const int rows = Rows();
    long long checksum = 0;
    // The insert is prepared once and kept, as the layer keeps it.
    SQLHSTMT insert = nullptr;
    SQLAllocHandle(SQL_HANDLE_STMT, dbc, &insert);
    SQLPrepare(insert, reinterpret_cast<SQLCHAR*>(const_cast<char*>(kInsert)), SQL_NTS);
    for (auto _ : state) {
        // On this link, as the other sides reset theirs on their own: a
        // change made through another link would cost this one its cache.
        state.PauseTiming();
        for (const char* statement : {"DROP TABLE bench_rows", kCreate}) {
            SQLHSTMT reset = nullptr;
            SQLAllocHandle(SQL_HANDLE_STMT, dbc, &reset);
            SQLExecDirect(reset, reinterpret_cast<SQLCHAR*>(const_cast<char*>(statement)), SQL_NTS);
            SQLFreeHandle(SQL_HANDLE_STMT, reset);
        }
        state.ResumeTiming();
        SQLSetConnectAttr(dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0);
        SQLBIGINT id = 0, n = 0;
        char name[41] = {};
        SQLLEN id_ind = 0, name_ind = 0, n_ind = 0;
        for (int i = 0; i < rows; ++i) {
            id = i;
            n = i * 3;
            name_ind = std::snprintf(name, sizeof name, "name-%d", i);
            SQLBindParameter(insert, 1, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT, 19, 0, &id, 0, &id_ind);
            SQLBindParameter(insert, 2, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, static_cast<SQLULEN>(name_ind), 0,
                             name, name_ind, &name_ind);
            SQLBindParameter(insert, 3, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT, 19, 0, &n, 0, &n_ind);
            SQLExecute(insert);
        }
        SQLEndTran(SQL_HANDLE_DBC, dbc, SQL_COMMIT);
        SQLSetConnectAttr(dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
        // The query on a statement of its own, prepared and run, as the
        // layer does (a driver may take another road for one run directly).
        SQLHSTMT st = nullptr;
        SQLAllocHandle(SQL_HANDLE_STMT, dbc, &st);
        SQLPrepare(st, reinterpret_cast<SQLCHAR*>(const_cast<char*>(kSelect)), SQL_NTS);
        SQLExecute(st);
        int read = 0;
        while (SQL_SUCCEEDED(SQLFetch(st))) {
            SQLBIGINT a = 0, c = 0;
            char b[64];
            SQLLEN ind = 0;
            SQLGetData(st, 1, SQL_C_SBIGINT, &a, sizeof a, &ind);
            SQLGetData(st, 2, SQL_C_CHAR, b, sizeof b, &ind);
            SQLGetData(st, 3, SQL_C_SBIGINT, &c, sizeof c, &ind);
            checksum += a + c + ind;
            ++read;
        }
        SQLFreeHandle(SQL_HANDLE_STMT, st);
        if (read != rows) state.SkipWithError("rows are missing");
    }
    benchmark::DoNotOptimize(checksum);
    SQLFreeHandle(SQL_HANDLE_STMT, insert);
    SQLDisconnect(dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    Report(state);
}

void ThroughLayer(benchmark::State& state, int server) {
    odbc::Connection link;
    if (!Prepare(state, server, link)) return;
    const int rows = Rows();
    long long checksum = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ResetTable(link);
        state.ResumeTiming();
        link.beginTransaction();
        for (int i = 0; i < rows; ++i) link.execute(kInsert, {i, "name-" + std::to_string(i), i * 3});
        link.commit();
        auto statement = link.prepare(kSelect);
        statement->execute();
        int read = 0;
        std::vector<odbc::Value> row;
        while (statement->fetch()) {
            statement->readRow(row);
            checksum += row[0].toInteger() + row[2].toInteger() + static_cast<long long>(row[1].toText().size());
            ++read;
        }
        if (read != rows) state.SkipWithError("rows are missing");
    }
    benchmark::DoNotOptimize(checksum);
    Report(state);
}

void ThroughConnectionClasses(benchmark::State& state, int server) {
    {
        odbc::Connection check;
        if (!Prepare(state, server, check)) return;
    }
    CADOConnect connect;
    if (!connect.Open(Databases::Get().connection[server], true, true)) {
        state.SkipWithError("open failed");
        return;
    }
    auto link = connect.GetConnectionObject();
    // The program's statements are texts of their own, as the bare loop's
    // is prepared once.
    const std::string insert = kInsert, select = kSelect;
    const int rows = Rows();
    long long checksum = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ResetTable(*link);
        state.ResumeTiming();
        connect.BeginTrans();
        for (int i = 0; i < rows; ++i) connect.Execute(insert, {i, "name-" + std::to_string(i), i * 3}, true);
        connect.CommitTrans();
        CADOResultset rs(link);
        rs.Open(select);
        const CADOField& id = rs.GetField("id");
        const CADOField& name = rs.GetField("name");
        const CADOField& n = rs.GetField("n");
        int read = 0;
        for (; !rs.IsEOF(); rs.MoveNext()) {
            checksum += id.GetValue().GetInt() + n.GetValue().GetInt() +
                        static_cast<long long>(name.GetValue().GetText().size());
            ++read;
        }
        rs.Close();
        if (read != rows) state.SkipWithError("rows are missing");
    }
    benchmark::DoNotOptimize(checksum);
    Report(state);
}

// Each server's three sides; PostgreSQL only with a server to measure.
const bool registered = [] {
    const char* labels[2] = {"SQLite", "PostgreSQL"};
    for (int server = 0; server < (PostgresServer() ? 2 : 1); ++server) {
        const std::string label = labels[server];
        benchmark::RegisterBenchmark(("BareOdbc/" + label).c_str(), BareOdbc, server)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("ThroughLayer/" + label).c_str(), ThroughLayer, server)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("ThroughConnectionClasses/" + label).c_str(), ThroughConnectionClasses, server)
            ->Unit(benchmark::kMillisecond);
        bench::Goal layer = bench::SpeedAgainst(label + ": the layer against bare ODBC", "ThroughLayer/" + label,
                                                "BareOdbc/" + label, 0.95);
        bench::Goal classes = bench::SpeedAgainst(label + ": the connection classes against bare ODBC",
                                                  "ThroughConnectionClasses/" + label, "BareOdbc/" + label, 0.95);
        // SQLite works in this thread, where a loaded machine blurs real
        // time most (and its commits wait for the disk alike on both
        // sides); a server's work is real time only.
        if (server == 0) {
            layer = bench::OnProcessorTime(layer);
            classes = bench::OnProcessorTime(classes);
        }
        bench::AddGoals({layer, classes});
    }
    return true;
}();

}  // namespace
