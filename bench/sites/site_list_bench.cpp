// Listing 10,000 sites (50 in a smoke run), each beside the bare work
// under it. Goal: each list in under 100 ms.
// - the database store's list (its query with the batch and problem joins,
//   read through the connection classes) against the same query with the
//   same parameters through bare ODBC calls, every cell of every row read
//   as text, on SQLite and (when TARV_TEST_PG names a server) PostgreSQL;
// - the folder store's first list of the site files in a fresh store (as
//   in a program started afresh, with the rows the run before kept in its
//   file: unchanged files are not opened), and the same with nothing kept
//   (every head read, shown beside a bare walk that takes each file's time
//   and reads its head, the 2 KiB the store reads first, with one pread);
//   and one store listing again (a search, a refresh) against a bare walk
//   that takes each file's time. Each file carries a body of 16 KB behind
//   its head; the counter "read_per_file" (bytes the process read, from
//   /proc/self/io) shows the list reads the heads only.

#include <fcntl.h>
#include <sql.h>
#include <sqlext.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "bench_pg_schema.h"
#include "harness.h"
#include "model/byte_stream.h"
#include "model/tarv_app.h"
#include "model/tarv_doc.h"
#include "model/tarv_models.h"
#include "platform/odbc/connection.h"
#include "platform/odbc/connection_string.h"
#include "platform/odbc/statement.h"
#include "platform/presenter.h"
#include "platform/test/virtual_loop.h"
#include "shell/context_builder.h"
#include "sites/clients_file_db.h"
#include "sites/clients_sql_db.h"
#include "sites/database_schema.h"
#include "sites/sql_connection.h"
#include "template_site.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kBodyBytes = 16 * 1024;
// What the folder store reads of a file first.
constexpr std::size_t kHeadBytes = 2048;

int Sites() { return bench::Size(10000, 50); }

class QuietPresenter : public platform::Presenter {
public:
    int showMessage(const platform::MessageRequest& request) override {
        return platform::mb::defaultAnswer(request.style);
    }
};

std::string SiteName(int i) { return "Site " + std::to_string(i); }
std::string FileName(int i) {
    char name[32];
    std::snprintf(name, sizeof name, "site%05d.tvx", i);
    return name;
}

// Bytes this process has read so far.
long long BytesRead() {
    std::ifstream io("/proc/self/io");
    std::string key;
    long long value = 0;
    while (io >> key >> value)
        if (key == "rchar:") return value;
    return 0;
}

// A program context with the newer sample model open, a folder of 10,000
// site files and the databases, made once.
class SitesBench {
public:
    static SitesBench& Get() {
        static SitesBench bench;
        return bench;
    }

    fs::path folder;
    fs::path headCache;  // where the folder store keeps its rows between runs
    std::string sqlite;
    std::string postgres;  // empty without a server
    std::string error;

private:
    SitesBench() {
        std::string pattern = (fs::temp_directory_path() / "tarv-bench-XXXXXX").string();
        m_root = ::mkdtemp(pattern.data());
        fs::create_directories(m_root / "home");
        if (!BuildModelIntoHome(std::string(TARV_MODELS_DIR) + "/harbour64.model", m_root / "home", 0, error)) return;
        ContextOptions options;
        options.loop = &m_loop;
        options.presenter = &m_presenter;
        options.configRoot = m_root / "config";
        options.workingDirectory = m_root / "home";
        m_context = BuildAppContext(std::move(options));
        CTarvApp& app = m_context->app();
        app.m_models.LoadAll(m_root / "home");
        app.SetDocument(std::make_unique<CTarvDoc>());
        app.GetDocument()->SetModel(app.m_models.GetNext(nullptr));
        app.GetDocument()->NewFromTemplate();

        folder = m_root / "sites";
        headCache = m_root / "config" / "sitelist.cache";
        fs::create_directories(folder);
        const std::string body(kBodyBytes, '\0');
        for (int i = 0; i < Sites(); ++i) {
            ByteWriter out;
            out.WriteU32(6);
            for (const char* text : {"AA", "0", "Dammy", "Dammy"}) out.WriteArchiveText(text);
            out.WriteU8(7);
            out.WriteU8(3);
            for (const std::string& value : Values(i)) out.WriteArchiveText(value);
            std::ofstream file(folder / FileName(i), std::ios::binary);
            file.write(reinterpret_cast<const char*>(out.Bytes().data()),
                       static_cast<std::streamsize>(out.Bytes().size()));
            file.write(body.data(), static_cast<std::streamsize>(body.size()));
        }

        sqlite = "Driver=SQLite3;Database=" + (m_root / "sites.db").string() + ";Timeout=5000;";
        if (!FillDatabase(sqlite)) return;
        postgres = m_pgSchema.Create();
        if (!postgres.empty() && !FillDatabase(postgres)) postgres.clear();
    }
    ~SitesBench() {
        m_context.reset();
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
    }

    static std::vector<std::string> Values(int i) {
        return {SiteName(i),
                "Client " + std::to_string(i),
                std::to_string(i) + " Harbour Road",
                "Haifa",
                "North",
                "31000",
                "04-8000000",
                "1",
                "04-9000000",
                "1",
                "Notes of site " + std::to_string(i)};
    }

    bool FillDatabase(const std::string& text) {
        odbc::Connection link;
        if (!link.open(text) || !CreateDatabaseTables(link, fs::path(TARV_DB_FOLDER), &error)) {
            if (error.empty()) error = "cannot open " + text;
            return false;
        }
        const std::string insert =
            "INSERT INTO \"PanelSite\" (\"Account\", \"PanelSiteName\", \"SystemManager\", \"Address\", \"City\", "
            "\"State\", \"ZipCode\", \"PrimaryPhoneNo\", \"SecondaryPhoneNo\", \"AdditionalInfo\", \"Model\", "
            "\"FilePath\", \"Modified\") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
        link.beginTransaction();
        for (int i = 0; i < Sites(); ++i) {
            const auto v = Values(i);
            link.execute(insert, {"SITE" + std::to_string(i), v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[8], v[10],
                                  "Tarvos Harbour PS64", (folder / FileName(i)).string(), "2024-05-01 10:00:00"});
            // Every tenth site has a problem; as many again report all well.
            if (i % 10 < 2)
                link.execute("INSERT INTO \"StatusTable\" (\"Account#\", \"Status\") VALUES (?, ?)",
                             {"SITE" + std::to_string(i), i % 10 == 0 ? "Low battery" : "Control Panel OK"});
        }
        return link.commit();
    }

    bench::BenchPgSchema m_pgSchema;  // dropped last, after the context
    fs::path m_root;
    platform::VirtualLoop m_loop;
    QuietPresenter m_presenter;
    std::unique_ptr<AppContext> m_context;
};

bool Ready(benchmark::State& state) {
    SitesBench& bench = SitesBench::Get();
    if (!bench.error.empty()) {
        state.SkipWithError(bench.error.c_str());
        return false;
    }
    return true;
}

const std::string* Server(benchmark::State& state) {
    SitesBench& bench = SitesBench::Get();
    const std::string& text = state.range(0) == 0 ? bench.sqlite : bench.postgres;
    state.SetLabel(state.range(0) == 0 ? "SQLite" : "PostgreSQL");
    if (text.empty()) {
        state.SkipWithError("TARV_TEST_PG is not set");
        return nullptr;
    }
    return &text;
}

void DatabaseStoreList(benchmark::State& state) {
    if (!Ready(state)) return;
    const std::string* text = Server(state);
    if (!text) return;
    CSQLConnection connection;
    if (!connection.Connect(*text)) {
        state.SkipWithError("the connection did not open");
        return;
    }
    CClientsSqlDB store(&connection);
    SiteList list;
    for (auto _ : state) {
        store.FillSiteList({}, list);
        if (list.size() != static_cast<std::size_t>(Sites())) state.SkipWithError("the list is short");
    }
    state.SetItemsProcessed(state.iterations() * Sites());
}

// The store's query (no operator, so no batch task: -1) with the same
// parameters through bare ODBC calls, every cell read as text by its
// position.
void BareQuery(benchmark::State& state) {
    if (!Ready(state)) return;
    const std::string* text = Server(state);
    if (!text) return;
    // What CClientsSqlDB::FillSiteList sends (no contract numbers, no model filter).
    const std::string query =
        "SELECT CASE WHEN EXISTS (SELECT 1 FROM \"StatusTable\" WHERE \"StatusTable\".\"Account#\" = "
        "\"PanelSite\".\"Account\" AND \"StatusTable\".\"Status\" <> ?) THEN 1 ELSE 0 END AS \"Problem\", "
        "\"Batch\".\"Status\" AS \"BatchStatus\", \"PanelSite\".\"PanelSiteName\", \"PanelSite\".\"SystemManager\", "
        "\"PanelSite\".\"Address\", \"PanelSite\".\"City\", \"PanelSite\".\"State\", \"PanelSite\".\"ZipCode\", "
        "\"PanelSite\".\"PrimaryPhoneNo\", \"PanelSite\".\"SecondaryPhoneNo\", \"PanelSite\".\"AdditionalInfo\", "
        "\"PanelSite\".\"Model\", \"PanelSite\".\"FilePath\", \"PanelSite\".\"Modified\", \"PanelSite\".\"Account\" "
        "FROM \"PanelSite\" LEFT OUTER JOIN (SELECT DISTINCT \"Account#\", \"Status\" FROM \"BatchAccount\" WHERE "
        "\"Task#\" = ?) \"Batch\" ON \"PanelSite\".\"Account\" = \"Batch\".\"Account#\" ORDER BY "
        "\"PanelSite\".\"Account\"";
    SQLHENV env = nullptr;
    SQLHDBC dbc = nullptr;
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
    std::string connection = *text;
    if (!SQL_SUCCEEDED(SQLDriverConnect(dbc, nullptr, reinterpret_cast<SQLCHAR*>(connection.data()), SQL_NTS, nullptr,
                                        0, nullptr, SQL_DRIVER_NOPROMPT))) {
        state.SkipWithError("bare connect failed");
        SQLFreeHandle(SQL_HANDLE_DBC, dbc);
        SQLFreeHandle(SQL_HANDLE_ENV, env);
        return;
    }
    char ok_status[] = "Control Panel OK";
    SQLLEN ok_length = sizeof ok_status - 1;
    SQLBIGINT task = -1;
    SQLLEN task_length = 0;
    for (auto _ : state) {
        SQLHSTMT st = nullptr;
        SQLAllocHandle(SQL_HANDLE_STMT, dbc, &st);
        SQLPrepare(st, reinterpret_cast<SQLCHAR*>(const_cast<char*>(query.c_str())), SQL_NTS);
        SQLBindParameter(st, 1, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, static_cast<SQLULEN>(ok_length), 0, ok_status,
                         ok_length, &ok_length);
        SQLBindParameter(st, 2, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT, 19, 0, &task, 0, &task_length);
        SQLExecute(st);
        SQLSMALLINT columns = 0;
        SQLNumResultCols(st, &columns);
        long count = 0;
        std::size_t bytes = 0;
        while (SQL_SUCCEEDED(SQLFetch(st))) {
            for (SQLUSMALLINT c = 1; c <= static_cast<SQLUSMALLINT>(columns); ++c) {
                char cell[512];
                SQLLEN length = 0;
                if (SQL_SUCCEEDED(SQLGetData(st, c, SQL_C_CHAR, cell, sizeof cell, &length)) && length > 0)
                    bytes += static_cast<std::size_t>(length);
            }
            ++count;
        }
        SQLFreeHandle(SQL_HANDLE_STMT, st);
        benchmark::DoNotOptimize(bytes);
        if (count != Sites()) state.SkipWithError("the query is short");
    }
    SQLDisconnect(dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    state.SetItemsProcessed(state.iterations() * Sites());
}

// fresh: a new store every time (the Sites window's first list), with the
// rows of the run before kept or (cold) nothing kept, so every head is
// read; otherwise one store lists again (a search, a refresh) and opens
// only the files that changed.
void ListFolder(benchmark::State& state, bool fresh, bool cold) {
    if (!Ready(state)) return;
    SitesBench& bench = SitesBench::Get();
    const fs::path kept = cold ? fs::path() : bench.headCache;
    auto store = std::make_unique<CClientsFileDB>(kept);
    SiteList list;
    const std::string folder = bench.folder.string() + "/";
    store->FillSiteList(folder, list);
    const long long before = BytesRead();
    for (auto _ : state) {
        if (fresh) store = std::make_unique<CClientsFileDB>(kept);
        store->FillSiteList(folder, list);
        if (list.size() != static_cast<std::size_t>(Sites())) state.SkipWithError("the list is short");
    }
    state.counters["read_per_file"] =
        static_cast<double>(BytesRead() - before) / static_cast<double>(state.iterations() * Sites());
    state.counters["file_bytes"] = static_cast<double>(fs::file_size(bench.folder / FileName(0)));
    state.SetItemsProcessed(state.iterations() * Sites());
}
void FolderStoreListFirst(benchmark::State& state) { ListFolder(state, true, false); }
void FolderStoreListFirstNothingKept(benchmark::State& state) { ListFolder(state, true, true); }
void FolderStoreListAgain(benchmark::State& state) { ListFolder(state, false, false); }

// The same files with their times, and their heads read.
void BareHeadReads(benchmark::State& state) {
    if (!Ready(state)) return;
    SitesBench& bench = SitesBench::Get();
    char head[kHeadBytes];
    for (auto _ : state) {
        long count = 0;
        std::size_t bytes = 0;
        for (const auto& entry : fs::directory_iterator(bench.folder)) {
            if (entry.path().extension() != ".tvx") continue;
            struct stat st {};
            if (::stat(entry.path().c_str(), &st) != 0) continue;
            const int fd = ::open(entry.path().c_str(), O_RDONLY | O_CLOEXEC);
            if (fd < 0) continue;
            const ssize_t got = ::pread(fd, head, sizeof head, 0);
            ::close(fd);
            if (got > 0) bytes += static_cast<std::size_t>(got);
            benchmark::DoNotOptimize(st.st_mtime);
            ++count;
        }
        benchmark::DoNotOptimize(bytes);
        if (count != Sites()) state.SkipWithError("the walk is short");
    }
    state.SetItemsProcessed(state.iterations() * Sites());
}

// The same files with their times: what telling them unchanged needs.
void BareStatWalk(benchmark::State& state) {
    if (!Ready(state)) return;
    SitesBench& bench = SitesBench::Get();
    for (auto _ : state) {
        long count = 0;
        for (const auto& entry : fs::directory_iterator(bench.folder)) {
            if (entry.path().extension() != ".tvx") continue;
            struct stat st {};
            if (::stat(entry.path().c_str(), &st) != 0) continue;
            benchmark::DoNotOptimize(st.st_mtime);
            ++count;
        }
        if (count != Sites()) state.SkipWithError("the walk is short");
    }
    state.SetItemsProcessed(state.iterations() * Sites());
}

bool WithPostgres() {
    const char* server = std::getenv("TARV_TEST_PG");
    return server && *server;
}

// SQLite always; PostgreSQL only with a server to measure.
const bool registered = [] {
    auto* store = benchmark::RegisterBenchmark("DatabaseStoreList", DatabaseStoreList)->Arg(0);
    auto* bare = benchmark::RegisterBenchmark("BareQuery", BareQuery)->Arg(0);
    if (WithPostgres()) {
        store->Arg(1);
        bare->Arg(1);
    }
    store->Unit(benchmark::kMillisecond);
    bare->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("FolderStoreListFirst", FolderStoreListFirst)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("FolderStoreListFirstNothingKept", FolderStoreListFirstNothingKept)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("FolderStoreListAgain", FolderStoreListAgain)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BareHeadReads", BareHeadReads)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BareStatWalk", BareStatWalk)->Unit(benchmark::kMillisecond);
    // SQLite and the folder work in this thread: judged on its processor
    // time; a server's work is real time only.
    bench::AddGoals({
        bench::OnProcessorTime(
            bench::MillisAtMost("10,000 sites listed from SQLite", "DatabaseStoreList/0", 100, "BareQuery/0")),
        bench::OnProcessorTime(bench::MillisAtMost("10,000 sites listed first from a folder, the rows kept",
                                                   "FolderStoreListFirst", 100, "BareStatWalk")),
        bench::Unjudged(bench::OnProcessorTime(bench::MillisAtMost("10,000 sites listed first, nothing kept",
                                                                   "FolderStoreListFirstNothingKept", 100,
                                                                   "BareHeadReads")),
                        "every head read"),
        bench::OnProcessorTime(bench::MillisAtMost("10,000 sites listed again from a folder", "FolderStoreListAgain",
                                                   100, "BareStatWalk")),
    });
    if (WithPostgres())
        bench::AddGoals(
            {bench::MillisAtMost("10,000 sites listed from PostgreSQL", "DatabaseStoreList/1", 100, "BareQuery/1")});
    return true;
}();

}  // namespace
