/*
 * Sets up and tears down the environment the sites store tests run in, and gives them helpers to
 * change the open site, save it and look at the result. The constructor prepares models, settings
 * and, given a server, a database; it throws nothing itself on a database failure but records it
 * for the test's SetUp to check. Query, Run and Count all go through Link, a connection apart from
 * the application's, so a test checks stored rows without using the connection under test.
 */
#include "sites_fixture.h"

#include <gtest/gtest.h>

#include "model/byte_stream.h"
#include "model/document_lookups.h"
#include "model/service.h"
#include "model/tarv_models.h"
#include "platform/files.h"
#include "platform/odbc/dialect.h"
#include "platform/odbc/statement.h"
#include "sites/app_database.h"
#include "sites/sql_connection.h"
#include "support/shown_messages.h"

SitesFixture::SitesFixture(std::optional<TestServer> server) {
    CTarvApp& app = site.test.context().app();
    // The application holds a bare pointer to this fixture's member, which the destructor has to
    // clear.
    app.m_currentOperator = &op;
    site.views.grid = true;  // the title lookups of the account table
    site.BuildSample("classic30");
    site.BuildSample("harbour64");
    site.Open("harbour64");
    sites = site.test.folder / "sites";
    std::filesystem::create_directories(sites);
    theService().WriteSetting("Settings", "Sites Location", sites.string() + "/");
    // The table definitions the embedded database takes on first use.
    std::filesystem::copy(TARV_DB_FOLDER, site.test.home() / "db", std::filesystem::copy_options::recursive);
    if (server) {
        db = std::make_unique<TestDatabase>(*server);
        if (!db->ready()) {
            m_error = db->error();
            return;
        }
        if (!db->createTables(&m_error)) return;
        // Stored before OpenApplicationDatabase below, so that the application connects to this
        // fresh database.
        CSQLConnection::StoreConnectionString(db->connectionString());
    }
    connection = &OpenApplicationDatabase(site.test.context());
    // Only a fixture given a server fails here; without one, m_ready is set whatever the
    // connection's state.
    if (server && !connection->IsConnected()) {
        m_error = "the application's connection did not open";
        return;
    }
    m_ready = true;
}

SitesFixture::~SitesFixture() {
    m_link.reset();
    // Members are destroyed in reverse order, op before site, so the application would otherwise
    // keep a dangling pointer while site is torn down.
    site.test.context().app().m_currentOperator = nullptr;
}

void SitesFixture::SetAccount(const std::string& title, const std::string& value) {
    CTableDef& account = site.Table(0);
    int column = -1;
    // A failed ASSERT leaves only this function: the test is marked failed but its body runs on.
    ASSERT_TRUE(FindColumnByName(&account, column, title)) << title;
    account.SetValue(0, column, value);
}

bool SitesFixture::SaveAs(const std::filesystem::path& path) { return site.Document().OnSaveDocument(path.string()); }

void SitesFixture::NewSite(const std::string& site_name) {
    site.Document().NewFromTemplate();
    SetAccount("Account number", site_name);
}

// Opens on first use and keeps the link for later calls. Needs a fixture built with a server,
// since db is null otherwise.
odbc::Connection& SitesFixture::Link() {
    if (!m_link) {
        m_link = std::make_unique<odbc::Connection>();
        EXPECT_TRUE(m_link->open(db->connectionString()));
    }
    return *m_link;
}

std::string SitesFixture::Quote(const std::string& name) const {
    return odbc::quoteIdentifier(
        db && db->server() == TestServer::PostgreSQL ? odbc::Dialect::PostgreSQL : odbc::Dialect::SQLite, name);
}

std::vector<std::vector<std::string>> SitesFixture::Query(const std::string& sql,
                                                          const std::vector<odbc::Value>& params) {
    std::vector<std::vector<std::string>> rows;
    std::unique_ptr<odbc::Statement> statement = Link().prepare(sql);
    if (!statement || !statement->execute(params)) {
        ADD_FAILURE() << sql;
        return rows;
    }
    std::vector<odbc::Value> cells;
    while (statement->fetch()) {
        statement->readRow(cells);
        std::vector<std::string> row;
        for (const auto& cell : cells) row.push_back(cell.toText());
        rows.push_back(std::move(row));
    }
    return rows;
}

bool SitesFixture::Run(const std::string& sql, const std::vector<odbc::Value>& params) {
    const bool done = Link().execute(sql, params);
    EXPECT_TRUE(done) << sql << ": " << (Link().diagnostics().empty() ? "?" : Link().diagnostics().front().message);
    return done;
}

// COUNT(*) yields a row even when nothing matches, so no rows means the query failed; -1 then
// keeps a check for 0 from passing.
long SitesFixture::Count(const std::string& table, const std::string& condition,
                         const std::vector<odbc::Value>& params) {
    auto rows = Query("SELECT COUNT(*) FROM " + Quote(table) + " WHERE " + condition, params);
    return rows.empty() ? -1 : std::stol(rows.front().front());
}

int SitesFixture::Shown(int text_id) const { return CountShown(site.test.presenter, text_id); }

void WriteSiteHead(const std::filesystem::path& file, std::int32_t version, std::uint8_t type, std::uint8_t subtype,
                   const std::vector<std::string>& values) {
    ByteWriter out;
    out.WriteU32(static_cast<std::uint32_t>(version));
    for (const char* text : {"AA", "0", "Dammy", "Dammy"}) out.WriteArchiveText(text);
    // Version 3 goes straight from the four fixed texts to the values; version 6 with type 7 and
    // subtype 3 puts those two bytes between.
    if (version >= 4) {
        out.WriteU8(type);
        out.WriteU8(subtype);
    }
    for (const auto& value : values) out.WriteArchiveText(value);
    std::filesystem::create_directories(file.parent_path());
    ASSERT_TRUE(platform::writeFileAtomic(file, out.Bytes()));
}
