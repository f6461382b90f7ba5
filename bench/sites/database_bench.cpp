// Inserting and reading back rows: a bare ODBC loop (the insert prepared
// once and kept, bound parameters, the query prepared and run, SQLGetData
// per cell) against the same work through the layer (odbc::Connection) and
// through the application's classes (CADOConnect::Execute and
// CADOResultset). Goal: the layer and the classes at 0.95 of the bare
// loop's speed or better, measured with the three taking turns at 2,000
// rows each (processor time on SQLite, which works in this thread; real
// time on a server); each side alone, 10,000 rows a run, is shown beside.
// A smoke run moves 50 rows.
//
// SQLite works in a temporary folder of its own, removed at the end;
// PostgreSQL in a schema of its own, dropped at the end, when TARV_TEST_PG
// names a server (without it, its benchmarks are not there).

#include <sql.h>
#include <sqlext.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "harness.h"
#include "platform/odbc/connection.h"
#include "platform/odbc/connection_string.h"
#include "sites/ado_connect.h"
#include "sites/ado_resultset.h"

namespace {

int Rows() { return bench::Size(10000, 50); }
int RowsATurn() { return bench::Size(2000, 50); }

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

// Each side's table. The names are of one length: the SQLite driver reads a
// statement's text anew at every run, so a longer name costs its side more.
constexpr const char* kBareTable = "bench_bare";
constexpr const char* kLayerTable = "bench_link";
constexpr const char* kClassesTable = "bench_cado";

// The statements of one side, on a table of its own.
struct Statements {
    explicit Statements(const std::string& table)
        : create("CREATE TABLE " + table + " (id INTEGER, name VARCHAR(40), n INTEGER)"),
          drop("DROP TABLE " + table),
          insert("INSERT INTO " + table + " (id, name, n) VALUES (?, ?, ?)"),
          select("SELECT id, name, n FROM " + table) {}
    std::string create, drop, insert, select;
};

// Each side: open on a server, a fresh table before each round (not
// measured), and a round of rows in and out; false when it failed.
class BareSide {
public:
    BareSide(const std::string& connection, const std::string& table) : sql_(table) {
        SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env_);
        SQLSetEnvAttr(env_, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        SQLAllocHandle(SQL_HANDLE_DBC, env_, &dbc_);
        std::string text = connection;
        open_ = SQL_SUCCEEDED(SQLDriverConnect(dbc_, nullptr, reinterpret_cast<SQLCHAR*>(text.data()), SQL_NTS, nullptr,
                                               0, nullptr, SQL_DRIVER_NOPROMPT));
        if (!open_) return;
        Reset();
        // The insert is prepared once and kept, as the layer keeps it.
        SQLAllocHandle(SQL_HANDLE_STMT, dbc_, &insert_);
        SQLPrepare(insert_, Text(sql_.insert), SQL_NTS);
    }
    ~BareSide() {
        if (insert_) SQLFreeHandle(SQL_HANDLE_STMT, insert_);
        if (open_) SQLDisconnect(dbc_);
        SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
        SQLFreeHandle(SQL_HANDLE_ENV, env_);
    }
    bool ok() const { return open_; }

    void Reset() {
        for (const std::string* statement : {&sql_.drop, &sql_.create}) {
            SQLHSTMT reset = nullptr;
            SQLAllocHandle(SQL_HANDLE_STMT, dbc_, &reset);
            SQLExecDirect(reset, Text(*statement), SQL_NTS);
            SQLFreeHandle(SQL_HANDLE_STMT, reset);
        }
    }

    bool Run(int rows, long long& checksum) {
        SQLSetConnectAttr(dbc_, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0);
        SQLBIGINT id = 0, n = 0;
        char name[41] = {};
        SQLLEN id_ind = 0, name_ind = 0, n_ind = 0;
        for (int i = 0; i < rows; ++i) {
            id = i;
            n = i * 3;
            name_ind = std::snprintf(name, sizeof name, "name-%d", i);
            SQLBindParameter(insert_, 1, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT, 19, 0, &id, 0, &id_ind);
            SQLBindParameter(insert_, 2, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, static_cast<SQLULEN>(name_ind), 0,
                             name, name_ind, &name_ind);
            SQLBindParameter(insert_, 3, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT, 19, 0, &n, 0, &n_ind);
            SQLExecute(insert_);
        }
        SQLEndTran(SQL_HANDLE_DBC, dbc_, SQL_COMMIT);
        SQLSetConnectAttr(dbc_, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
        // The query on a statement of its own, prepared and run, as the
        // layer does (a driver may take another road for one run directly).
        SQLHSTMT st = nullptr;
        SQLAllocHandle(SQL_HANDLE_STMT, dbc_, &st);
        SQLPrepare(st, Text(sql_.select), SQL_NTS);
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
        return read == rows;
    }

private:
    static SQLCHAR* Text(const std::string& sql) { return reinterpret_cast<SQLCHAR*>(const_cast<char*>(sql.c_str())); }

    Statements sql_;
    SQLHENV env_ = nullptr;
    SQLHDBC dbc_ = nullptr;
    SQLHSTMT insert_ = nullptr;
    bool open_ = false;
};

class LayerSide {
public:
    LayerSide(const std::string& connection, const std::string& table) : sql_(table) {
        if (link_.open(connection)) Reset();
    }
    bool ok() const { return link_.isOpen(); }

    void Reset() {
        link_.execute(sql_.drop);
        link_.execute(sql_.create);
    }

    bool Run(int rows, long long& checksum) {
        link_.beginTransaction();
        for (int i = 0; i < rows; ++i) link_.execute(sql_.insert, {i, "name-" + std::to_string(i), i * 3});
        link_.commit();
        auto statement = link_.prepare(sql_.select);
        if (!statement || !statement->execute()) return false;
        int read = 0;
        while (statement->fetch()) {
            statement->readRow(row_);
            checksum += row_[0].toInteger() + row_[2].toInteger() + static_cast<long long>(row_[1].toText().size());
            ++read;
        }
        return read == rows;
    }

private:
    Statements sql_;
    odbc::Connection link_;
    std::vector<odbc::Value> row_;
};

class ClassesSide {
public:
    ClassesSide(const std::string& connection, const std::string& table) : sql_(table) {
        if (connect_.Open(connection, true, true)) Reset();
    }
    bool ok() const { return connect_.IsOpen(); }

    void Reset() {
        connect_.Execute(sql_.drop, {}, true);
        connect_.Execute(sql_.create, {}, true);
    }

    bool Run(int rows, long long& checksum) {
        connect_.BeginTrans();
        for (int i = 0; i < rows; ++i) connect_.Execute(sql_.insert, {i, "name-" + std::to_string(i), i * 3}, true);
        connect_.CommitTrans();
        CADOResultset rs(connect_.GetConnectionObject());
        if (!rs.Open(sql_.select)) return false;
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
        return read == rows;
    }

private:
    Statements sql_;
    CADOConnect connect_;
};

// The server's connection string, or the benchmark fails with the reason.
const std::string* Server(benchmark::State& state, int server) {
    Databases& databases = Databases::Get();
    if (databases.connection[server].empty()) {
        state.SkipWithError(databases.error[server].c_str());
        return nullptr;
    }
    return &databases.connection[server];
}

// One side alone, 10,000 rows a run.
template <typename Side>
void Alone(benchmark::State& state, int server, const char* table) {
    const std::string* connection = Server(state, server);
    if (!connection) return;
    Side side(*connection, table);
    if (!side.ok()) {
        state.SkipWithError("the database cannot be opened");
        return;
    }
    long long checksum = 0;
    for (auto _ : state) {
        state.PauseTiming();
        side.Reset();
        state.ResumeTiming();
        if (!side.Run(Rows(), checksum)) {
            state.SkipWithError("rows are missing");
            break;
        }
    }
    benchmark::DoNotOptimize(checksum);
    state.SetItemsProcessed(state.iterations() * Rows() * 2);
}

double ThreadCpuSeconds() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

double RealSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The three sides taking turns, which goes first moving round, each one's
// time summed apart: a load that comes and goes on the machine falls on all
// alike. Counters: the bare loop's time over the layer's and the classes'.
void TakingTurns(benchmark::State& state, int server) {
    const std::string* connection = Server(state, server);
    if (!connection) return;
    BareSide bare(*connection, kBareTable);
    LayerSide layer(*connection, kLayerTable);
    ClassesSide classes(*connection, kClassesTable);
    if (!bare.ok() || !layer.ok() || !classes.ok()) {
        state.SkipWithError("the database cannot be opened");
        return;
    }
    const auto clock = server == 0 ? ThreadCpuSeconds : RealSeconds;
    double seconds[3] = {0, 0, 0};
    long long checksum = 0;
    int first = 0;
    auto turn = [&](int side) {
        switch (side) {
        case 0: bare.Reset(); break;
        case 1: layer.Reset(); break;
        default: classes.Reset(); break;
        }
        const double start = clock();
        const bool ok = side == 0   ? bare.Run(RowsATurn(), checksum)
                        : side == 1 ? layer.Run(RowsATurn(), checksum)
                                    : classes.Run(RowsATurn(), checksum);
        seconds[side] += clock() - start;
        return ok;
    };
    for (auto _ : state) {
        for (int k = 0; k < 3; ++k) {
            if (!turn((first + k) % 3)) {
                state.SkipWithError("rows are missing");
                return;
            }
        }
        first = (first + 1) % 3;
    }
    benchmark::DoNotOptimize(checksum);
    state.counters["layer_speed"] = seconds[1] > 0 ? seconds[0] / seconds[1] : 0;
    state.counters["classes_speed"] = seconds[2] > 0 ? seconds[0] / seconds[2] : 0;
}

// Each server's benchmarks; PostgreSQL only with a server to measure.
const bool registered = [] {
    const char* labels[2] = {"SQLite", "PostgreSQL"};
    constexpr double kAny = std::numeric_limits<double>::infinity();
    for (int server = 0; server < (PostgresServer() ? 2 : 1); ++server) {
        const std::string label = labels[server];
        benchmark::RegisterBenchmark(("TakingTurns/" + label).c_str(), TakingTurns, server)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BareOdbc/" + label).c_str(), Alone<BareSide>, server, kBareTable)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("ThroughLayer/" + label).c_str(), Alone<LayerSide>, server, kLayerTable)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("ThroughConnectionClasses/" + label).c_str(), Alone<ClassesSide>, server,
                                     kClassesTable)
            ->Unit(benchmark::kMillisecond);
        bench::Goal layer =
            bench::SpeedAgainst(label + ": the layer alone", "ThroughLayer/" + label, "BareOdbc/" + label, 0.95);
        bench::Goal classes = bench::SpeedAgainst(label + ": the connection classes alone",
                                                  "ThroughConnectionClasses/" + label, "BareOdbc/" + label, 0.95);
        if (server == 0) {
            layer = bench::OnProcessorTime(layer);
            classes = bench::OnProcessorTime(classes);
        }
        bench::AddGoals({
            bench::CounterWithin(label + ": the layer's speed against bare ODBC, taking turns", "TakingTurns/" + label,
                                 "layer_speed", 0.95, kAny),
            bench::CounterWithin(label + ": the connection classes' speed against bare ODBC, taking turns",
                                 "TakingTurns/" + label, "classes_speed", 0.95, kAny),
            bench::Unjudged(layer, "shown beside the turns"),
            bench::Unjudged(classes, "shown beside the turns"),
        });
    }
    return true;
}();

}  // namespace
