// The automatic download mode over the batch tables end to end, on virtual
// time: a task of three accounts worked through the program's own link and
// panel session against the simulated panel behind its modem, on SQLite and
// on PostgreSQL. One account is reached (after a busy first call that the
// task's retry makes good), one is busy, one does not answer; the working
// hours open while the run waits.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <unistd.h>

#include "model/communication_settings.h"
#include "model/download_code.h"
#include "model/service.h"
#include "model/table_def.h"
#include "model/tarv_doc.h"
#include "model/tarv_model.h"
#include "modem_fixture.h"
#include "platform/odbc/dialect.h"
#include "registry/link_types.h"
#include "sites/ado_resultset.h"
#include "sites/clients_sql_db.h"
#include "sites/sql_connection.h"
#include "test_database.h"
#include "unattended/adm.h"
#include "unattended/adm_host_over_service.h"
#include "unattended/adm_sql_server_db.h"
#include "unattended/batch_codes.h"
#include "unattended/panel_adm_session.h"

namespace {

namespace fs = std::filesystem;

// Report lines, with the loop time of each; a finished task stops the run.
class StoppingReport : public CADMReport {
public:
    StoppingReport(platform::Loop& loop) : m_loop(loop) {}
    std::vector<std::pair<std::int64_t, std::string>> lines;
    CADM* engine = nullptr;

    void AddReportLine(const std::string& text) override {
        lines.emplace_back(m_loop.now(), text);
        if (text.find(" Finished") != std::string::npos && engine) engine->SetStop(true);
    }
    void StartProgress(const TaskProgress&, const std::string&, const std::string&) override {}
    int StepProgress(int) override { return 0; }
    int Count(const std::string& text) const {
        int n = 0;
        for (const auto& line : lines) n += line.second == text;
        return n;
    }
    std::int64_t FirstTime(const std::string& text) const {
        for (const auto& line : lines)
            if (line.second == text) return line.first;
        return -1;
    }

private:
    platform::Loop& m_loop;
};

class AdmSqlRoad : public ::testing::TestWithParam<TestServer> {
protected:
    static constexpr const char* kBusyNumber = "5550200";
    static constexpr const char* kSilentNumber = "5550300";

    void SetUp() override {
        ASSERT_TRUE(db.ready()) << db.error();
        std::string error;
        ASSERT_TRUE(db.createTables(&error)) << error;
        ASSERT_TRUE(CSQLConnection::StoreConnectionString(db.connectionString()));
        connection = std::make_unique<CSQLConnection>();
        ASSERT_EQ(connection->IsConnected(), 1);
        folder = fs::temp_directory_path() / ("adm_sql_road_" + std::to_string(::getpid()));
        fs::create_directories(folder);
        f.Start("classic30");
        f.UseMode(PSTN_Direct);
        // One call per connection attempt: a failed call is the account's
        // result. The first call waits longer than the modem's own wait for an
        // answer, so a number nobody answers ends in the modem's "NO ANSWER".
        f.Write(comm_settings::ModemCommonSection(0), "Dial Attempts Max", "1");
        f.Write(f.ModeSection(PSTN_Direct), "Three Rings Time", "60");
        f.modem->setReach(kBusyNumber, panelsim::Reach::Busy);
        f.modem->setReach(kSilentNumber, panelsim::Reach::NoAnswer);
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    std::string q(const char* name) const { return connection->Quote(name); }
    void Run(const std::string& sql, const std::vector<odbc::Value>& params) {
        ASSERT_EQ(connection->Execute(sql, params), 1) << sql;
    }
    long Number(const std::string& sql, const std::vector<odbc::Value>& params) {
        CADOResultset rs;
        EXPECT_EQ(connection->OpenResultset(sql, params, &rs), 1) << sql;
        return rs.IsEOF() ? -999 : static_cast<long>(rs.GetField(0).GetValue().GetInt());
    }

    // A site file of the panel's model dialling a number, listed in the sites table.
    void AddSite(const std::string& account, const std::string& number) {
        CTarvDoc& document = f.site.Document();
        document.NewFromTemplate();
        f.SetSiteNumbers(number);
        const std::string path = (folder / (account + ".tvx")).string();
        ASSERT_TRUE(document.OnSaveDocument(path));
        CTarvDoc::DeleteLockFile(path);
        Run("INSERT INTO " + q("PanelSite") + " (" + q("Account") + ", " + q("FilePath") + ") VALUES (?, ?)",
            {account, path});
    }

    long AddTask(const std::vector<std::string>& accounts) {
        Run("INSERT INTO " + q("BatchTask") + " (" + q("Description") + ", " + q("CreateBy") + ", " + q("Type") + ", " +
                q("Status") + ") VALUES (?, ?, ?, ?)",
            {"Night run", "operator", BatchTaskType::Immediate, BatchTaskStatus::Waiting});
        const long task = Number(odbc::lastIdentityQuery(connection->GetDialect()), {});
        for (const std::string& account : accounts)
            Run("INSERT INTO " + q("BatchAccount") + " (" + q("Account#") + ", " + q("Task#") + ", " + q("Status") +
                    ", " + q("Performer") + ") VALUES (?, ?, -1, 'NO')",
                {account, task});
        Run("INSERT INTO " + q("BatchTaskInformation") + " (" + q("Task#") + ", " + q("TableName") + ", " + q("Field") +
                ", " + q("Record") + ", " + q("Data") + ") VALUES (?, ?, ?, ?, ?)",
            {task, "Communication", "Telephone 2", "0", "5551"});
        return task;
    }

    std::map<std::string, long> AccountStatuses(long task) {
        std::map<std::string, long> statuses;
        CADOResultset rs;
        EXPECT_EQ(connection->OpenResultset("SELECT " + q("Account#") + ", " + q("Status") + " FROM " +
                                                q("BatchAccount") + " WHERE " + q("Task#") + " = ?",
                                            {task}, &rs),
                  1);
        for (; !rs.IsEOF(); rs.MoveNext())
            statuses[rs.GetField(0).GetValue().GetText()] = static_cast<long>(rs.GetField(1).GetValue().GetInt());
        return statuses;
    }

    ModemFixture f;
    TestDatabase db{GetParam()};
    std::unique_ptr<CSQLConnection> connection;
    fs::path folder;
};

TEST_P(AdmSqlRoad, ThreeAccountsReachedBusyAndSilentWithARetryInsideTheWorkingHours) {
    AddSite("SHOP1", ModemFixture::kPanelNumber);
    AddSite("SHOP2", kBusyNumber);
    AddSite("SHOP3", kSilentNumber);
    f.site.Document().NewFromTemplate();
    const long task = AddTask({"SHOP1", "SHOP2", "SHOP3"});

    CService& service = f.site.test.context().service();
    AppServices& services = f.site.test.context().services();
    AdmHostOverService host(service, service, f.site.test.context().app());
    PanelAdmSession link(f.session, f.com);
    // The working hours open two minutes after the run starts.
    service.SetWallClock(12 * 3600 + 30);
    const int now = host.MinuteOfDay();
    services.settings.WriteSetting("Advance", "StartOfWorkingTime", std::to_string((now + 2) % 1440));
    services.settings.WriteSetting("Advance", "EndOfWorkingTime", std::to_string((now + 600) % 1440));
    services.settings.WriteSetting("Advance", "WaitBetween2Jobs", "1");
    // The station's download code, kept protected in the profile: every account logs in with it.
    ASSERT_TRUE(services.settings.WriteProtectedSetting(kDownloadCodeSection, kDownloadCodeEntry, "5555"));
    // The first call of the run (SHOP1's) finds the line busy.
    f.modem->failNextCalls(panelsim::CallFault::Busy, 1);
    f.panel->memory().clearWrites();

    CClientsSqlDB sites(connection.get());
    CADM engine(services, f.loop, host, link, [&](int) -> std::unique_ptr<CADMDBInterface> {
        return std::make_unique<CADMSQLServerDB>(*connection, sites, host.InstanceTag());
    });
    StoppingReport report(f.loop);
    report.engine = &engine;
    engine.SetReportSink(&report);
    engine.SetDBType(CADM::SqlServer);
    engine.SetMaxRetries("1");
    const std::int64_t start = f.loop.now();
    std::size_t dialled_before_hours = 99;
    const auto check = f.loop.singleShot(60'000, [&] { dialled_before_hours = f.modem->dialled().size(); });
    const auto guard = f.loop.startTimer(4 * 3600 * 1000, [&] { engine.SetStop(true); });
    engine.Run();
    f.loop.killTimer(check);  // long fired; harmless
    f.loop.killTimer(guard);

    std::vector<std::string> lines;
    for (const auto& line : report.lines) lines.push_back(line.second);
    const std::string trace = testing::PrintToString(lines) + " connects " +
                              std::to_string(f.modem->counters().connects) + " logins " +
                              std::to_string(f.panel->counters().loginsAccepted) + " failure " + f.com.lastFailureAnswer;
    // Nothing was dialled while outside the hours; work began when they opened.
    EXPECT_EQ(dialled_before_hours, 0u);
    EXPECT_EQ(report.Count("Working Time Exception..."), 1) << trace;
    EXPECT_GE(report.FirstTime("Starting Task# " + std::to_string(task)) - start, 60'000);
    // Each account twice (the first pass, the retry), in account order.
    const std::vector<std::string> expected_calls{ModemFixture::kPanelNumber, kBusyNumber, kSilentNumber,
                                                  ModemFixture::kPanelNumber, kBusyNumber, kSilentNumber};
    EXPECT_EQ(f.modem->dialled(), expected_calls) << trace << f.com.lastModemLine;
    EXPECT_EQ(AccountStatuses(task), (std::map<std::string, long>{{"SHOP1", AccountDownloadStatus::Ok},
                                                                   {"SHOP2", AccountDownloadStatus::LineBusy},
                                                                   {"SHOP3", AccountDownloadStatus::NoAnswer}}))
        << trace;
    const std::string task_column = " FROM " + q("BatchTask") + " WHERE " + q("Task#") + " = ?";
    EXPECT_EQ(Number("SELECT " + q("Status") + task_column, {task}), BatchTaskStatus::FinishedWithErrors);
    EXPECT_EQ(Number("SELECT " + q("Retries") + task_column, {task}), 1);
    EXPECT_EQ(report.Count("Task# " + std::to_string(task) + " Finished"), 1);
    // The reached panel got the cell, and its site file keeps the value.
    bool written = false;
    for (const auto& write : f.panel->memory().writes()) written = written || write.address == 0x218;
    EXPECT_TRUE(written);
    EXPECT_FALSE(f.modem->callUp());
    CTarvDoc& document = f.site.Document();
    ASSERT_TRUE(document.OnOpenDocument((folder / "SHOP1.tvx").string()));
    const CTableDef* communication = document.GetTableByName("Communication");
    ASSERT_NE(communication, nullptr);
    const int phone_2 = communication->FindFieldByNameSuffix("Telephone 2");
    ASSERT_GE(phone_2, 0);
    EXPECT_EQ(communication->GetValue(0, phone_2), "5551");
}

INSTANTIATE_TEST_SUITE_P(Servers, AdmSqlRoad, ::testing::Values(TestServer::SQLite, TestServer::PostgreSQL),
                         [](const auto& info) { return TestServerName(info.param); });

}  // namespace
