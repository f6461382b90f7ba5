// 10,000 queued accounts of one Immediate task claimed and finished by two
// instances (two connections taking turns) through the SQL task source, as
// the automatic download mode does it per account (GetTaskInfo: the task,
// the claim, the figures; its change records once per task, its free
// accounts a batch at a time; then status 0 and status 1),
// beside the bare ODBC loop of the same claims and status updates with
// prepared statements and nothing else. The two benchmarks' repetitions run
// interleaved; after each run every account must have been claimed once
// and every row finished. SQLite always; PostgreSQL when TARV_TEST_PG names
// one (the goal is judged there).

#include <benchmark/benchmark.h>
#include <sql.h>
#include <sqlext.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "bench_pg_schema.h"
#include "harness.h"
#include "platform/odbc/connection.h"
#include "platform/odbc/connection_string.h"
#include "platform/odbc/dialect.h"
#include "platform/presenter.h"
#include "platform/test/virtual_loop.h"
#include "shell/context_builder.h"
#include "sites/clients_sql_db.h"
#include "sites/database_schema.h"
#include "sites/sql_connection.h"
#include "unattended/adm_sql_server_db.h"
#include "unattended/batch_codes.h"

namespace fs = std::filesystem;

namespace {

// The source does more per account than the bare loop (it finds the task
// each pass, reads the change records per task and counts the figures per
// batch of accounts).
constexpr double kGoalRatio = 1.5;
// The performer names of the two instances. Claims write them into the rows, and AllFinished()
// accepts no other performer.
const char* const kTags[2] = {"BENCH(1)", "BENCH(2)"};

int Accounts() { return bench::Size(10000, 20); }

class QuietPresenter : public platform::Presenter {
public:
    int showMessage(const platform::MessageRequest& request) override {
        return platform::mb::defaultAnswer(request.style);
    }
};

// A program context and the two databases with the queued task, made once.
class ClaimBench {
public:
    // Built on first use, which is inside a benchmark and so after the smoke flag is set;
    // Accounts() then gives the same size for filling and for checking. Both benchmarks share the
    // databases and rely on Reset() between runs.
    static ClaimBench& Get() {
        static ClaimBench bench;
        return bench;
    }

    std::string Database(int server) const { return server == 0 ? m_sqlite : m_postgres; }
    long Task(int server) const { return m_task[server]; }
    std::string error;

    // Every account waiting again, unclaimed; the task waiting.
    bool Reset(int server) {
        // Uses a connection of its own, closed on return, so the instances start on fresh ones.
        // The && chain stops at the first failure and reports it as false.
        odbc::Connection link;
        return link.open(Database(server)) &&
               link.execute("UPDATE \"BatchAccount\" SET \"Status\" = -1, \"Performer\" = 'NO', "
                            "\"CompleteDateTime\" = NULL WHERE \"Task#\" = ?",
                            {static_cast<std::int64_t>(m_task[server])}) &&
               link.execute("UPDATE \"BatchTask\" SET \"Status\" = -1 WHERE \"Task#\" = ?",
                            {static_cast<std::int64_t>(m_task[server])});
    }

    // After a run: every row finished 1 by one of the two instances.
    bool AllFinished(int server) {
        odbc::Connection link;
        if (!link.open(Database(server))) return false;
        const auto finished = link.queryValue(
            "SELECT COUNT(*) FROM \"BatchAccount\" WHERE \"Task#\" = ? AND \"Status\" = 1 AND "
            "\"Performer\" IN (?, ?)",
            {static_cast<std::int64_t>(m_task[server]), std::string(kTags[0]), std::string(kTags[1])});
        // The count must equal the number of accounts inserted, so a row left at another status or
        // still held by 'NO' makes this false.
        return finished && finished->toInteger() == Accounts();
    }

private:
    ClaimBench() {
        std::string pattern = (fs::temp_directory_path() / "tarv-bench-XXXXXX").string();
        m_root = ::mkdtemp(pattern.data());
        ContextOptions options;
        options.loop = &m_loop;
        options.presenter = &m_presenter;
        options.configRoot = m_root / "config";
        options.workingDirectory = m_root;
        m_context = BuildAppContext(std::move(options));
        m_sqlite = "Driver=SQLite3;Database=" + (m_root / "claims.db").string() + ";Timeout=5000;";
        if (!Fill(0)) return;
        // Fill() reads the connection string through Database(), so it is stored before the call
        // and cleared again if filling fails. An empty string is how Prepare() recognises that
        // there is no PostgreSQL database.
        m_postgres = m_pgSchema.Create();
        if (!m_postgres.empty() && !Fill(1)) m_postgres.clear();
    }
    ~ClaimBench() {
        // The context was given pointers to the loop and the presenter, and its configuration lies
        // under m_root, so it goes before any of them.
        m_context.reset();
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
    }

    bool Fill(int server) {
        odbc::Connection link;
        const std::string text = Database(server);
        if (!link.open(text) || !CreateDatabaseTables(link, fs::path(TARV_DB_FOLDER), &error)) {
            if (error.empty()) error = "cannot open " + text;
            return false;
        }
        link.execute("INSERT INTO \"BatchTask\" (\"Description\", \"CreateBy\", \"Type\", \"Status\") VALUES "
                     "('Night run', 'bench', 1, -1)");
        // The new task's number is asked for on the same connection and before the next insert,
        // which could change the last identity.
        const auto id = link.queryValue(odbc::lastIdentityQuery(link.dialect()));
        if (!id) return false;
        m_task[server] = static_cast<long>(id->toInteger());
        const std::int64_t task = m_task[server];
        link.execute("INSERT INTO \"BatchTaskInformation\" (\"Task#\", \"TableName\", \"Field\", \"Record\", "
                     "\"Data\") VALUES (?, 'Communication', 'Telephone 2', '0', '5551')",
                     {task});
        // One transaction for the whole batch spares a commit per row. The names run from
        // ACC100000 to ACC109999 at full size; their equal length makes the text order of the
        // claims the numeric order too.
        link.beginTransaction();
        for (int i = 0; i < Accounts(); ++i)
            link.execute("INSERT INTO \"BatchAccount\" (\"Account#\", \"Task#\", \"Status\", \"Performer\") VALUES "
                         "(?, ?, -1, 'NO')",
                         {"ACC" + std::to_string(100000 + i), task});
        return link.commit();
    }

    bench::BenchPgSchema m_pgSchema;  // dropped last, after the context
    fs::path m_root;
    platform::VirtualLoop m_loop;
    QuietPresenter m_presenter;
    std::unique_ptr<AppContext> m_context;
    std::string m_sqlite;
    std::string m_postgres;
    // Indexed like Database(): 0 is SQLite, 1 is PostgreSQL. The two servers number their tasks
    // independently, so each keeps its own.
    long m_task[2] = {-1, -1};
};

// Called before the timed loop; on false the benchmark has already been given its error and must
// return without iterating.
bool Prepare(benchmark::State& state, int server) {
    ClaimBench& bench = ClaimBench::Get();
    state.SetLabel(server == 0 ? "SQLite" : "PostgreSQL");
    if (!bench.error.empty()) {
        state.SkipWithError(bench.error.c_str());
        return false;
    }
    if (bench.Database(server).empty()) {
        state.SkipWithError("TARV_TEST_PG is not set");
        return false;
    }
    return true;
}

// Checked after the run, outside the timing: no account twice, every row finished.
void Check(benchmark::State& state, int server, const std::vector<std::string>& claimed) {
    // A set drops duplicates, so a smaller set means two claims of one account. The size test then
    // finds missing accounts, and the database is asked last whether the rows agree. An error set
    // here makes the harness fail the goal, so a fast but wrong run cannot meet it.
    const std::set<std::string> once(claimed.begin(), claimed.end());
    if (once.size() != claimed.size())
        state.SkipWithError("an account was claimed twice");
    else if (static_cast<int>(claimed.size()) != Accounts())
        state.SkipWithError("not every account was claimed");
    else if (!ClaimBench::Get().AllFinished(server))
        state.SkipWithError("not every row was finished");
}

void BM_ClaimThroughSource(benchmark::State& state) {
    const int server = static_cast<int>(state.range(0));
    if (!Prepare(state, server)) return;
    ClaimBench& bench = ClaimBench::Get();
    std::vector<std::string> claimed;
    for (auto _ : state) {
        // Resetting the rows and opening the connections are kept off the clock, as in the bare
        // loop, so the ratio compares the claiming.
        state.PauseTiming();
        claimed.clear();
        bool ready = bench.Reset(server);
        CSQLConnection links[2];
        for (CSQLConnection& link : links) ready = ready && link.Connect(bench.Database(server)) == 1;
        if (!ready) {
            state.SkipWithError("the database cannot be opened");
            return;
        }
        // Each instance has its own connection, site database and tag, as two separate programs
        // would. Sources are declared after the sites and links they are built on, and so are
        // destroyed before them.
        CClientsSqlDB sites[2] = {CClientsSqlDB(&links[0]), CClientsSqlDB(&links[1])};
        CADMSQLServerDB sources[2] = {CADMSQLServerDB(links[0], sites[0], kTags[0]),
                                      CADMSQLServerDB(links[1], sites[1], kTags[1])};
        state.ResumeTiming();
        // The instances take turns until both find the task done.
        bool done[2] = {false, false};
        for (int turn = 0; !(done[0] && done[1]); turn = 1 - turn) {
            // continue still runs the loop's turn = 1 - turn, so once one instance is done the
            // other gets the turns that are left.
            if (done[turn]) continue;
            CADMSQLServerDB& source = sources[turn];
            std::string account;
            TaskProgress progress;
            // Both -1 and 0 come with an account; after -1 the task is also marked as in process
            // here. 1 ends this instance and finishes the task, 3 leaves it in the rotation
            // without a claim, and other codes end it.
            const int code = source.GetTaskInfo(account, &progress);
            if (code == -1) source.SetTaskStatus(BatchTaskStatus::InProcess, kTags[turn], progress.task);
            if (code == -1 || code == 0) {
                claimed.push_back(account);
                // These calls name no account, so they directly follow the GetTaskInfo() that
                // supplied it, on the same source. The bare loop makes the same two status
                // updates.
                source.SetAccountStatus(AccountDownloadStatus::InProcess, "", -1, "N/A");
                source.SetAccountStatus(AccountDownloadStatus::Ok, "", -1, "N/A");
            } else if (code == 1) {
                source.FinishTask(progress.task, 0);
                done[turn] = true;
            } else if (code != 3) {
                done[turn] = true;  // nothing waits
            }
        }
        state.PauseTiming();
        Check(state, server, claimed);
        state.ResumeTiming();
    }
    // One iteration handles the whole queue, so the reported rate is accounts per second: 10,000
    // in 4 seconds shows as 2,500.
    state.SetItemsProcessed(state.iterations() * Accounts());
}

// One prepared statement of the bare loop.
class Statement {
public:
    // The SQL is parsed once here and executed many times with new parameter values. The cast is
    // needed because SQLPrepare takes a non-const pointer for text it just reads.
    Statement(SQLHDBC dbc, const std::string& sql) {
        SQLAllocHandle(SQL_HANDLE_STMT, dbc, &m_st);
        SQLPrepare(m_st, reinterpret_cast<SQLCHAR*>(const_cast<char*>(sql.c_str())), SQL_NTS);
    }
    ~Statement() { SQLFreeHandle(SQL_HANDLE_STMT, m_st); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    // ODBC keeps the addresses given here and reads them at SQLExecute, so the value and its
    // length live in members. A new value is bound again because assigning it may move the
    // string's buffer. Parameters count from 1, which leaves 1 to 5 usable in the arrays of six.
    void Text(int n, const std::string& value) {
        m_texts[n] = value;
        m_lengths[n] = static_cast<SQLLEN>(value.size());
        SQLBindParameter(m_st, static_cast<SQLUSMALLINT>(n), SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR,
                         static_cast<SQLULEN>(std::max<std::size_t>(value.size(), 1)), 0, m_texts[n].data(),
                         m_lengths[n], &m_lengths[n]);
    }
    void Number(int n, SQLINTEGER value) {
        m_numbers[n] = value;
        SQLBindParameter(m_st, static_cast<SQLUSMALLINT>(n), SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0,
                         &m_numbers[n], 0, nullptr);
    }
    // Rows changed by an update.
    SQLLEN Update() {
        // Stays -1 when the execution fails, so a caller testing for less than 1 treats failure
        // and "no row matched" alike.
        SQLLEN rows = -1;
        if (SQL_SUCCEEDED(SQLExecute(m_st))) SQLRowCount(m_st, &rows);
        return rows;
    }
    // The first column of the first row; empty when none.
    std::string First() {
        std::string value;
        if (SQL_SUCCEEDED(SQLExecute(m_st)) && SQL_SUCCEEDED(SQLFetch(m_st))) {
            // Ample for the nine-character account names. A NULL column sets ind to a negative
            // value and an empty one to 0; both come back as an empty string.
            char text[64];
            SQLLEN ind = 0;
            if (SQL_SUCCEEDED(SQLGetData(m_st, 1, SQL_C_CHAR, text, sizeof text, &ind)) && ind > 0) value = text;
        }
        // The statement is executed again for the next account, which ODBC refuses while a cursor
        // from the previous execution is open.
        SQLCloseCursor(m_st);
        return value;
    }

private:
    SQLHSTMT m_st = nullptr;
    std::string m_texts[6];
    SQLLEN m_lengths[6] = {};
    SQLINTEGER m_numbers[6] = {};
};

// One instance of the bare loop on its own ODBC connection.
class BareInstance {
public:
    BareInstance(const std::string& database, const std::string& now, long task, const char* tag) {
        SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &m_env);
        // The ODBC version has to be set on the environment before a connection handle can be
        // allocated from it.
        SQLSetEnvAttr(m_env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        SQLAllocHandle(SQL_HANDLE_DBC, m_env, &m_dbc);
        std::string text = database;
        m_open = SQL_SUCCEEDED(SQLDriverConnect(m_dbc, nullptr, reinterpret_cast<SQLCHAR*>(text.data()), SQL_NTS,
                                                nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT));
        // Without a connection the statements stay null, so ClaimAndFinish() may be called only
        // when IsOpen() is true. The destructor copes with either state.
        if (!m_open) return;
        const auto t = static_cast<SQLINTEGER>(task);
        // Takes the lowest free account, or one this instance already holds but has not finished.
        // Both parameters stay the same for the whole run, so they are bound once here.
        m_next = std::make_unique<Statement>(
            m_dbc,
            "SELECT \"Account#\" FROM \"BatchAccount\" WHERE \"Task#\" = ? AND \"Status\" < 1 AND (\"Performer\" = ? "
            "OR \"Performer\" = 'NO') ORDER BY \"Account#\" LIMIT 1");
        m_next->Number(1, t);
        m_next->Text(2, tag);
        // Repeats the conditions of the select, because the other instance may take the row
        // between the two statements. The database checks and changes the row in one step, so one
        // instance sees a changed row and the other sees 0. Parameter 3, the account, is bound per
        // claim.
        m_claim = std::make_unique<Statement>(
            m_dbc,
            "UPDATE \"BatchAccount\" SET \"Performer\" = ? WHERE \"Task#\" = ? AND \"Account#\" = ? AND \"Status\" < 1 "
            "AND (\"Performer\" = 'NO' OR \"Performer\" = ?)");
        m_claim->Text(1, tag);
        m_claim->Number(2, t);
        m_claim->Text(4, tag);
        // The time is an SQL expression evaluated by the server, so it is joined into the text; a
        // bound parameter would be sent as a plain value.
        m_status = std::make_unique<Statement>(
            m_dbc, "UPDATE \"BatchAccount\" SET \"Status\" = ?, \"CompleteDateTime\" = " + now +
                       " WHERE \"Task#\" = ? AND \"Account#\" = ? AND \"Performer\" = ?");
        m_status->Number(2, t);
        m_status->Text(4, tag);
    }
    ~BareInstance() {
        // ODBC wants the handles released from the inside out: statements, then the connection
        // after disconnecting, then the environment.
        m_next.reset();
        m_claim.reset();
        m_status.reset();
        if (m_open) SQLDisconnect(m_dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, m_dbc);
        SQLFreeHandle(SQL_HANDLE_ENV, m_env);
    }
    BareInstance(const BareInstance&) = delete;
    BareInstance& operator=(const BareInstance&) = delete;

    bool IsOpen() const { return m_open; }
    // Claims the next account and finishes it: its name, or empty when none is left.
    std::string ClaimAndFinish() {
        // Repeats until a claim succeeds or the select finds nothing. After a lost claim the
        // select runs again and no longer offers the row the other instance holds.
        for (;;) {
            const std::string account = m_next->First();
            if (account.empty()) return {};
            m_claim->Text(3, account);
            if (m_claim->Update() < 1) continue;  // the other instance was first
            m_status->Text(3, account);
            // Two separate updates, because the automatic download also writes both states for an
            // account; merging them would make the baseline do less work.
            for (SQLINTEGER status : {AccountDownloadStatus::InProcess, AccountDownloadStatus::Ok}) {
                m_status->Number(1, status);
                m_status->Update();
            }
            return account;
        }
    }

private:
    SQLHENV m_env = nullptr;
    SQLHDBC m_dbc = nullptr;
    bool m_open = false;
    std::unique_ptr<Statement> m_next;
    std::unique_ptr<Statement> m_claim;
    std::unique_ptr<Statement> m_status;
};

// Follows the same course as the benchmark through the source, with the same reset, turns and
// checks, so the difference in time comes from what the source adds to the bare statements.
void BM_BareClaims(benchmark::State& state) {
    const int server = static_cast<int>(state.range(0));
    if (!Prepare(state, server)) return;
    ClaimBench& bench = ClaimBench::Get();
    const std::string now =
        odbc::serverNowExpression(server == 0 ? odbc::Dialect::SQLite : odbc::Dialect::PostgreSQL);
    std::vector<std::string> claimed;
    for (auto _ : state) {
        state.PauseTiming();
        claimed.clear();
        const bool reset = bench.Reset(server);
        // The elements are constructed in place, which C++17 guarantees for such initialisers; the
        // class can be neither copied nor moved.
        BareInstance instances[2] = {BareInstance(bench.Database(server), now, bench.Task(server), kTags[0]),
                                     BareInstance(bench.Database(server), now, bench.Task(server), kTags[1])};
        if (!reset || !instances[0].IsOpen() || !instances[1].IsOpen()) {
            state.SkipWithError("the database cannot be opened");
            return;
        }
        state.ResumeTiming();
        bool done[2] = {false, false};
        for (int turn = 0; !(done[0] && done[1]); turn = 1 - turn) {
            if (done[turn]) continue;
            const std::string account = instances[turn].ClaimAndFinish();
            if (account.empty())
                done[turn] = true;
            else
                claimed.push_back(account);
        }
        state.PauseTiming();
        Check(state, server, claimed);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * Accounts());
}

}  // namespace

// An iteration consumes the whole queue, so it is fixed at one, and the five repetitions set here
// take precedence over the harness's 40. The argument picks the server and becomes the "/0" or
// "/1" in the goals' names.
BENCHMARK(BM_ClaimThroughSource)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
BENCHMARK(BM_BareClaims)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

namespace {
// Initialised before main(), so the goals are registered when the harness starts. With a ratio of
// 1.5, a bare loop of 4 seconds allows the source 6.
const bool goals = bench::AddGoals({
    bench::TimeAgainst("10,000 accounts claimed and finished by two instances through the SQL task source "
                       "(PostgreSQL)",
                       "BM_ClaimThroughSource/1", "BM_BareClaims/1", kGoalRatio),
    bench::Unjudged(bench::TimeAgainst("the same on SQLite", "BM_ClaimThroughSource/0", "BM_BareClaims/0", kGoalRatio),
                    "one PC's database, reported"),
});
}  // namespace
