// The answering server mode end to end on virtual time: the simulated
// panel calls the program's modem, the server answers, logs in, reads the
// account, opens or makes its site, programs the next periodic call,
// uploads, stores what it learned in the database (SQLite and PostgreSQL),
// reports the result byte, hangs up and waits for the next call.

#include <gtest/gtest.h>

#include <filesystem>

#include "model/communication_settings.h"
#include "model/service.h"
#include "model/tarv_app.h"
#include "model/tarv_doc.h"
#include "modem_fixture.h"
#include "platform/text.h"
#include "registry/link_types.h"
#include "sites/ado_resultset.h"
#include "sites/app_database.h"
#include "sites/clients_dlg.h"
#include "sites/clients_interface.h"
#include "sites/sql_connection.h"
#include "support/temp_folder.h"
#include "test_database.h"
#include "unattended/adm.h"
#include "unattended/adm_host_over_service.h"
#include "unattended/adm_sql_server_db.h"
#include "unattended/batch_store.h"
#include "unattended/com_dlg_server_link.h"
#include "unattended/panel_adm_session.h"
#include "unattended/periodic_call_schedule.h"
#include "unattended/server_mode.h"

namespace {

namespace fs = std::filesystem;

constexpr int kCallWait_ms = 1'500'000;
constexpr std::uint32_t kAccountAddress = 296;
constexpr std::uint32_t kClockAddress = 248;  // where the older panels keep their clock

class ServerRoad : public ::testing::TestWithParam<TestServer> {
protected:
    ServerRoad()
        : host(f.site.test.context().service(), f.site.test.context().service(), f.site.test.context().app()),
          session(f.session, f.com),
          link(f.com) {}

    void SetUp() override {
        ASSERT_TRUE(db.ready()) << db.error();
        std::string error;
        ASSERT_TRUE(db.createTables(&error)) << error;
        ASSERT_TRUE(CSQLConnection::StoreConnectionString(db.connectionString()));
        f.Start("classic30");
        // The panel's account number, where the model keeps it.
        f.panel->memory().poke(kAccountAddress, std::vector<std::uint8_t>{0x12, 0x34});
        connection = &OpenApplicationDatabase(f.site.test.context());
        ASSERT_EQ(connection->IsConnected(), 1);
        sites = MakeSitesStore(connection);
        f.Write(comm_settings::WorkingModeSection(0), "Mode", "8");
        f.Write("Advance\\Server", "ServerSaveToFolder", folder.path().string() + "/");
        // Both kinds of call upload the whole memory and its event log.
        f.Write("Advance\\Server\\On First Time", "CustomizeFullTransfer", "2");
        f.Write("Advance\\Server\\Periodic", "CustomizeFullTransfer", "2");
        app().commandBusyMask |= CPanel::kServerMode;
        f.panel->setTrace([this](panelsim::Direction direction, const panelsim::Bytes& frame) {
            if (direction == panelsim::Direction::FromPc && frame.size() > 3 && frame[1] == 0x25)
                results.push_back(frame[3]);
        });
    }

    void TearDown() override {
        if (server && !server->IsClosed() && server->GetState() != CServerMode::kIncoming) server->OnExit();
        server.reset();
        app().m_pServerMode = nullptr;
        app().commandBusyMask &= ~CPanel::kServerMode;
    }

    CTarvApp& app() { return f.site.test.context().app(); }
    int HourNow() { return CService::LocalFields(f.site.test.context().service().Now()).hour; }

    void Open() {
        AppContext& context = f.site.test.context();
        AppServices& services = context.services();
        ServerModeParts parts{services,
                              f.loop,
                              link,
                              f.session,
                              context.protocol(),
                              host,
                              sites.get(),
                              connection,
                              {},
                              [&context] { return context.service().Now(); },
                              folder.path().string(),
                              app().m_nInstance};
        parts.makeApplier = [this, &services]() -> std::unique_ptr<TaskApplier> {
            auto engine = std::make_unique<CADM>(services, f.loop, host, session, [this](int kind) {
                std::unique_ptr<CADMDBInterface> source;
                if (kind == CADM::SqlServer)
                    source = std::make_unique<CADMSQLServerDB>(*connection, *sites, host.InstanceTag());
                return source;
            });
            if (!engine->InitDB(CADM::SqlServer)) return nullptr;
            return engine;
        };
        server = std::make_unique<CServerMode>(std::move(parts));
        server->SetOnClosed([this] { ++closed; });
        app().m_pServerMode = server.get();
        server->OnInitDialog();
        ASSERT_TRUE(f.loop.runUntil([&] { return server->GetState() == CServerMode::kWaitRing; }, 60000))
            << server->GetState() << " " << server->StatusText();
    }

    // The panel calls; true once the call's line is there and the modem
    // waits for the next call.
    bool Call(std::size_t call_count) {
        f.modem->incomingCall(ModemFixture::kPanelNumber);
        return f.loop.runUntil(
            [&] { return server->Lines().size() >= call_count && server->GetState() == CServerMode::kWaitRing; },
            kCallWait_ms);
    }

    std::string Describe() const {
        return "state " + std::to_string(server->GetState()) + " " + server->StatusText() + " lines " +
               std::to_string(server->Lines().size()) +
               (server->Lines().empty() ? std::string() : " status " + server->Lines().front().status);
    }

    std::string q(const char* name) const { return connection->Quote(name); }
    long Number(const std::string& sql, const std::vector<odbc::Value>& params = {}) {
        CADOResultset rs;
        EXPECT_EQ(connection->OpenResultset(sql, params, &rs), 1) << sql;
        return rs.IsEOF() ? -999 : static_cast<long>(rs.GetField(0).GetValue().GetInt());
    }
    std::string Text(const std::string& sql, const std::vector<odbc::Value>& params = {}) {
        CADOResultset rs;
        EXPECT_EQ(connection->OpenResultset(sql, params, &rs), 1) << sql;
        return rs.IsEOF() ? "(none)" : rs.GetField(0).GetValue().GetText();
    }

    ModemFixture f;
    TestDatabase db{GetParam()};
    TempFolder folder;
    CSQLConnection* connection = nullptr;
    std::unique_ptr<CClientsInterface> sites;
    AdmHostOverService host;
    PanelAdmSession session;
    ComDlgServerLink link;
    std::unique_ptr<CServerMode> server;
    std::vector<std::uint8_t> results;
    int closed = 0;
};

TEST_P(ServerRoad, AFirstCallMakesTheSiteAndTheNextFindsIt) {
    Open();
    f.panel->memory().clearWrites();
    const int hour_before = HourNow();
    ASSERT_TRUE(Call(1)) << Describe();
    const ServerCallLine& first = server->Lines().front();
    EXPECT_EQ(first.number, 1);
    EXPECT_EQ(first.account, "1234");
    EXPECT_EQ(first.status, "OK") << Describe();
    EXPECT_GT(first.duration, 15);
    const fs::path site = folder / "1234.tvx";
    EXPECT_TRUE(fs::exists(site));
    // The result byte went to the panel, and the call ended.
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0], 0x00);
    EXPECT_FALSE(f.modem->callUp());
    // The next periodic call: hour, minute, days and the first call's days.
    bool programmed = false;
    for (const auto& write : f.panel->memory().writes()) {
        if (write.address != 0x1EB) continue;
        programmed = true;
        ASSERT_EQ(write.bytes.size(), 4u);
        EXPECT_LT(write.bytes[0], 24);
        EXPECT_EQ(write.bytes[1] % 10, 0);
        EXPECT_EQ(write.bytes[2], 14);
        // Days until the first call, by the hour of the call.
        const int first = write.bytes[3];
        EXPECT_TRUE(first == PeriodicCallSchedule::FirstCallDays(14, write.bytes[0], hour_before) ||
                    first == PeriodicCallSchedule::FirstCallDays(14, write.bytes[0], HourNow()))
            << first;
    }
    EXPECT_TRUE(programmed);
    EXPECT_EQ(f.panel->memory().read(0x1ED, 1).at(0), 14);
    // The site is in the sites store now: the second call finds it.
    EXPECT_EQ(sites->GetFilePath("1234", nullptr), site.string());
    ASSERT_TRUE(Call(2)) << Describe();
    EXPECT_EQ(server->Lines().front().number, 2);
    EXPECT_EQ(server->Lines().front().status, "OK") << Describe();
    EXPECT_EQ(results.size(), 2u);
}

TEST_P(ServerRoad, TheCallIsRecordedInTheDatabase) {
    Open();
    f.panel->logEvent(1, 2);
    f.panel->logEvent(3, 4);
    ASSERT_TRUE(Call(1)) << Describe();
    EXPECT_EQ(Text("SELECT " + q("LastPeriodicStatus") + " FROM " + q("PanelSite") + " WHERE " + q("Account") + " = ?",
                   {std::string("1234")}),
              "OK");
    EXPECT_NE(Text("SELECT " + q("NextPeriodicTime") + " FROM " + q("PanelSite") + " WHERE " + q("Account") + " = ?",
                   {std::string("1234")}),
              "(none)");
    const long events = Number("SELECT COUNT(*) FROM " + q("EventLogsTable") + " WHERE " + q("Account#") + " = ?",
                               {std::string("1234")});
    EXPECT_GT(events, 0);
    // A second call stores no event twice.
    ASSERT_TRUE(Call(2)) << Describe();
    EXPECT_EQ(Number("SELECT COUNT(*) FROM " + q("EventLogsTable") + " WHERE " + q("Account#") + " = ?",
                     {std::string("1234")}),
              events);
}

// With both options on, the call reads the panel's status into the
// status table and sets the panel's clock.
TEST_P(ServerRoad, TheStatusIsStoredAndTheClockSet) {
    f.Write("Advance\\Server\\On First Time", "Get System Status", "1");
    f.Write("Advance\\Server\\On First Time", "Update Time And Date", "1");
    Open();
    f.panel->memory().clearWrites();
    ASSERT_TRUE(Call(1)) << Describe();
    EXPECT_EQ(server->Lines().front().status, "OK") << Describe();
    EXPECT_GT(
        Number("SELECT COUNT(*) FROM " + q("StatusTable") + " WHERE " + q("Account#") + " = ?", {std::string("1234")}),
        0);
    bool clock = false;
    for (const auto& write : f.panel->memory().writes()) clock = clock || write.address == kClockAddress;
    EXPECT_TRUE(clock);
}

// A new account gets the newest On First Time task; a known one its
// waiting tasks, which are then finished for it.
TEST_P(ServerRoad, TheBatchTasksOfTheCallerAreWrittenIntoThePanel) {
    BatchStore store(*connection);
    BatchTaskDraft first_time;
    first_time.description = "first";
    first_time.type = 0;
    first_time.lines = {{"Communication", "Telephone 2", "0", "5551"}};
    ASSERT_GT(store.SaveTask(first_time), 0);
    Open();
    f.panel->memory().clearWrites();
    ASSERT_TRUE(Call(1)) << Describe();
    EXPECT_EQ(server->Lines().front().status, "OK") << Describe();
    const auto written = [&](std::uint32_t address) {
        for (const auto& write : f.panel->memory().writes())
            if (write.address == address) return true;
        return false;
    };
    EXPECT_TRUE(written(0x218));
    BatchTaskDraft pending;
    pending.description = "pending";
    pending.type = 2;
    pending.lines = {{"Communication", "Report format", "0", "sia"}};
    pending.accounts = {"1234"};
    const long task = store.SaveTask(pending);
    ASSERT_GT(task, 0);
    f.panel->memory().clearWrites();
    ASSERT_TRUE(Call(2)) << Describe();
    EXPECT_EQ(server->Lines().front().status, "OK") << Describe();
    EXPECT_TRUE(written(0x22B));
    EXPECT_FALSE(written(0x218));
    EXPECT_EQ(Number("SELECT " + q("Status") + " FROM " + q("BatchAccount") + " WHERE " + q("Task#") + " = ?", {task}),
              1);
}

// A file already at the new site's path is the account's site: it is
// opened, not replaced by a fresh one.
TEST_P(ServerRoad, AnExistingFileAtTheNewPathIsOpenedNotOverwritten) {
    Open();
    CTarvDoc& document = f.site.Document();
    CTableDef* account = document.GetTableById(0);
    const int client = 1;
    account->SetValue(0, client, "Kept client");
    // Saved under another name, then put where the caller's new site
    // would go: the sites store does not know it there, so the server
    // takes the caller for a new one.
    const fs::path other = folder / "other.tvx";
    const fs::path site = folder / "1234.tvx";
    ASSERT_TRUE(document.OnSaveDocument(other.string()));
    CTarvDoc::DeleteLockFile(other.string());
    fs::copy_file(other, site);
    ASSERT_EQ(sites->GetFilePath("1234", nullptr), "");
    document.NewFromTemplate();
    ASSERT_TRUE(Call(1)) << Describe();
    EXPECT_EQ(server->Lines().front().status, "OK") << Describe();
    ASSERT_TRUE(document.OnOpenDocument(site.string()));
    EXPECT_EQ(document.GetTableById(0)->GetValue(0, client), "Kept client");
}

// With caller identification on, the modem's number goes into the new
// site's empty phone cell, but only a number the cell takes as a phone
// number.
TEST_P(ServerRoad, TheCallerNumberFillsTheNewSitesPhoneOnlyWhenItIsANumber) {
    f.Write("Advance\\Server", "CallerID", "1");
    f.Write("Advance\\Server", "CallerIDModemString", "#CID=1");
    CTarvDoc& document = f.site.Document();
    const int phone = document.GetModel()->GetPrimaryPhoneField();
    document.GetTableById(0)->SetValue(0, phone, "");
    Open();
    const fs::path site = folder / "1234.tvx";
    f.modem->incomingCall("PRIVATE; rm");
    ASSERT_TRUE(f.loop.runUntil(
        [&] { return server->Lines().size() == 1 && server->GetState() == CServerMode::kWaitRing; }, kCallWait_ms))
        << Describe();
    EXPECT_EQ(server->Lines().front().callerId, "PRIVATE; rm");
    ASSERT_TRUE(document.OnOpenDocument(site.string()));
    EXPECT_EQ(platform::trim(document.GetTableById(0)->GetValue(0, phone)), "");
    CTarvDoc::DeleteLockFile(site.string());
    document.NewFromTemplate();
    // The site is known now and keeps its empty cell; a new account gets
    // the number.
    f.panel->memory().poke(kAccountAddress, std::vector<std::uint8_t>{0x56, 0x78});
    ASSERT_TRUE(Call(2)) << Describe();
    ASSERT_TRUE(document.OnOpenDocument((folder / "5678.tvx").string()));
    EXPECT_EQ(document.GetTableById(0)->GetValue(0, phone), ModemFixture::kPanelNumber);
}

// A panel that goes silent after it answered the ring: the call ends with
// C, no result byte, and the modem answers the next call.
TEST_P(ServerRoad, ASilentPanelEndsItsCallAndTheNextIsAnswered) {
    Open();
    f.panel->faults().goSilentAfter(0);
    ASSERT_TRUE(Call(1)) << Describe();
    EXPECT_NE(server->Lines().front().status.find('C'), std::string::npos) << Describe();
    EXPECT_TRUE(results.empty());
    EXPECT_FALSE(f.modem->callUp());
    f.panel->faults().resume();
    ASSERT_TRUE(Call(2)) << Describe();
    EXPECT_EQ(server->Lines().front().status, "OK") << Describe();
}

// A call that never gets its session going (the session starts only at a
// step the login count never reaches) is ended at its limit, the line is
// hung up, and the next call is answered.
TEST_P(ServerRoad, AHungCallIsEndedAtItsLimit) {
    f.Write("Communications\\" + std::to_string(app().m_nInstance) + "\\ModemCommon", "FirstMsgDelay", "85");
    Open();
    const std::int64_t start = f.loop.now();
    ASSERT_TRUE(Call(1)) << Describe();
    EXPECT_EQ(server->Lines().front().status, "C") << Describe();
    EXPECT_GE(server->Lines().front().duration, CServerMode::kCallLimit_s);
    EXPECT_GE(f.loop.now() - start, CServerMode::kCallLimit_s * 1000);
    EXPECT_FALSE(f.modem->callUp());
    f.Write("Communications\\" + std::to_string(app().m_nInstance) + "\\ModemCommon", "FirstMsgDelay", "10");
    ASSERT_TRUE(Call(2)) << Describe();
    EXPECT_EQ(server->Lines().front().status, "OK") << Describe();
}

TEST_P(ServerRoad, CallsBackToBack) {
    Open();
    for (std::size_t call = 1; call <= 4; ++call) {
        ASSERT_TRUE(Call(call)) << call << " " << Describe();
        EXPECT_EQ(server->Lines().front().status, "OK") << call << " " << Describe();
    }
    EXPECT_EQ(results, (std::vector<std::uint8_t>{0, 0, 0, 0}));
    // EXIT between calls ends the mode.
    server->OnExit();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(server->GetState(), CServerMode::kExit);
}

INSTANTIATE_TEST_SUITE_P(Servers, ServerRoad, ::testing::Values(TestServer::SQLite, TestServer::PostgreSQL),
                         [](const ::testing::TestParamInfo<TestServer>& info) { return TestServerName(info.param); });

}  // namespace
