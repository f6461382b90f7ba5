#pragma once
// A test's sites: the sample models in the home folder, a site of
// harbour64 open in the document, a sites folder, and (for the database
// store) the application's database connection on a fresh database with the
// program's tables.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "model/current_operator.h"
#include "model/site_panel.h"
#include "platform/odbc/connection.h"
#include "platform/odbc/value.h"
#include "site_fixture.h"
#include "test_database.h"

class CSQLConnection;

// A scripted operator: name and rights.
class TestOperator : public CurrentOperator {
public:
    int GetLoginClass() const override { return 1; }
    int HasRight(int right_id) const override { return rights.empty() || rights.count(right_id) ? 1 : 0; }
    int GetModelPrivilege(int, int) const override { return 0; }
    std::string GetOperatorName() const override { return name; }
    std::string name;
    std::set<int> rights;  // empty: every right
};

class SitesFixture {
public:
    // Without a server: the folder store.
    explicit SitesFixture(std::optional<TestServer> server = std::nullopt);
    ~SitesFixture();

    bool ready() const { return m_ready; }
    const std::string& error() const { return m_error; }

    // The open site's account values by column title.
    void SetAccount(const std::string& title, const std::string& value);
    // Saves the open site as the program does (through the document).
    bool SaveAs(const std::filesystem::path& path);
    // A new untitled site of the model, its account number set.
    void NewSite(const std::string& site_name);

    // Rows of a query on a link of the test's own.
    std::vector<std::vector<std::string>> Query(const std::string& sql, const std::vector<odbc::Value>& params = {});
    bool Run(const std::string& sql, const std::vector<odbc::Value>& params = {});
    // "SELECT COUNT(*) FROM <table> WHERE <condition>".
    long Count(const std::string& table, const std::string& condition = "1 = 1",
               const std::vector<odbc::Value>& params = {});
    std::string Quote(const std::string& name) const;

    int Shown(int text_id) const;
    platform::RecordingPresenter& presenter() { return site.test.presenter; }

    SiteFixture site;
    TestOperator op;
    std::unique_ptr<TestDatabase> db;
    CSQLConnection* connection = nullptr;
    std::filesystem::path sites;

private:
    odbc::Connection& Link();

    bool m_ready = false;
    std::string m_error;
    std::unique_ptr<odbc::Connection> m_link;
};

// Writes the head of a site file (all the folder store reads).
void WriteSiteHead(const std::filesystem::path& file, std::int32_t version, std::uint8_t type, std::uint8_t subtype,
                   const std::vector<std::string>& values);
