// Listing 10,000 sites, each side by side with the bare work under it:
// - the database store's list (its query with the batch and problem joins,
//   read through the connection classes) against a bare query of the same
//   PanelSite rows through the layer, on SQLite and (when TARV_TEST_PG names
//   a server) PostgreSQL;
// - the folder store's list of 10,000 site files against a bare directory
//   walk that looks at each file's name and time. Each file carries a body
//   of 16 KB behind its head; the counter "read_per_file" (bytes the process
//   read, from /proc/self/io) shows the list reads the heads only.

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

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

constexpr int kSites = 10000;
constexpr std::size_t kBodyBytes = 16 * 1024;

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
        fs::create_directories(folder);
        const std::string body(kBodyBytes, '\0');
        for (int i = 0; i < kSites; ++i) {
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
        if (const char* base = std::getenv("TARV_TEST_PG"); base && *base) {
            odbc::Connection admin;
            std::random_device random;
            m_schema = "bench" + std::to_string(::getpid()) + "_" + std::to_string(random() % 100000);
            if (admin.open(base) && admin.execute("CREATE SCHEMA " + m_schema)) {
                auto items = odbc::ConnectionString::parse(base);
                items.set("ConnSettings", "SET search_path TO " + m_schema);
                postgres = items.text();
                if (!FillDatabase(postgres)) postgres.clear();
            }
        }
    }
    ~SitesBench() {
        if (!m_schema.empty()) {
            odbc::Connection admin;
            if (admin.open(std::getenv("TARV_TEST_PG"))) admin.execute("DROP SCHEMA " + m_schema + " CASCADE");
        }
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
        for (int i = 0; i < kSites; ++i) {
            const auto v = Values(i);
            link.execute(insert, {"SITE" + std::to_string(i), v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[8], v[10],
                                  "Tarvos Harbour PS64", (folder / FileName(i)).string(), "2024-05-01 10:00:00"});
        }
        return link.commit();
    }

    fs::path m_root;
    platform::VirtualLoop m_loop;
    QuietPresenter m_presenter;
    std::unique_ptr<AppContext> m_context;
    std::string m_schema;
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
        if (list.size() != kSites) state.SkipWithError("the list is short");
    }
    state.SetItemsProcessed(state.iterations() * kSites);
}

void BareQuery(benchmark::State& state) {
    if (!Ready(state)) return;
    const std::string* text = Server(state);
    if (!text) return;
    odbc::Connection link;
    if (!link.open(*text)) {
        state.SkipWithError("the link did not open");
        return;
    }
    const std::string query =
        "SELECT \"PanelSiteName\", \"SystemManager\", \"Address\", \"City\", \"State\", \"ZipCode\", "
        "\"PrimaryPhoneNo\", \"SecondaryPhoneNo\", \"AdditionalInfo\", \"Model\", \"FilePath\", \"Modified\", "
        "\"Account\" FROM \"PanelSite\" ORDER BY \"Account\"";
    std::vector<odbc::Value> cells;
    for (auto _ : state) {
        auto rows = link.prepare(query);
        rows->execute();
        long count = 0;
        std::size_t bytes = 0;
        while (rows->fetch()) {
            rows->readRow(cells);
            for (const auto& cell : cells) bytes += cell.toText().size();
            ++count;
        }
        benchmark::DoNotOptimize(bytes);
        if (count != kSites) state.SkipWithError("the query is short");
    }
    state.SetItemsProcessed(state.iterations() * kSites);
}

void FolderStoreList(benchmark::State& state) {
    if (!Ready(state)) return;
    SitesBench& bench = SitesBench::Get();
    CClientsFileDB store;
    SiteList list;
    const std::string folder = bench.folder.string() + "/";
    const long long before = BytesRead();
    for (auto _ : state) {
        store.FillSiteList(folder, list);
        if (list.size() != kSites) state.SkipWithError("the list is short");
    }
    state.counters["read_per_file"] =
        static_cast<double>(BytesRead() - before) / static_cast<double>(state.iterations() * kSites);
    state.counters["file_bytes"] = static_cast<double>(fs::file_size(bench.folder / FileName(0)));
    state.SetItemsProcessed(state.iterations() * kSites);
}

void BareDirectoryWalk(benchmark::State& state) {
    if (!Ready(state)) return;
    SitesBench& bench = SitesBench::Get();
    for (auto _ : state) {
        long count = 0;
        for (const auto& entry : fs::directory_iterator(bench.folder)) {
            if (entry.path().extension() != ".tvx" || !entry.is_regular_file()) continue;
            benchmark::DoNotOptimize(entry.last_write_time());
            ++count;
        }
        if (count != kSites) state.SkipWithError("the walk is short");
    }
    state.SetItemsProcessed(state.iterations() * kSites);
}

BENCHMARK(DatabaseStoreList)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BareQuery)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(FolderStoreList)->Unit(benchmark::kMillisecond);
BENCHMARK(BareDirectoryWalk)->Unit(benchmark::kMillisecond);

}  // namespace
