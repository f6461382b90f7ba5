// The newer sample model (harbour64) end to end: identification with large
// blocks, the address-list upload and download of all tables and of one
// table, the 1000-record event log, the extended addresses, and the status
// table's trouble refresh while a whole upload runs.

#include <algorithm>
#include <ostream>

#include "editing/main_table.h"
#include "link/progress_dlg.h"
#include "model/service.h"
#include "model/table_def.h"
#include "model/tarv_app.h"
#include "model/tarv_doc.h"
#include "panel/panel_lookups.h"
#include "platform/text.h"
#include "session_fixture.h"
#include "site_fixture.h"

namespace {

class NewerPanel : public SessionFixture {
protected:
    void SetUp() override { StartPanel("harbour64"); }

    // Every cell address of a table, as the upload reads it.
    std::vector<std::uint32_t> TableAddresses(int table_id) {
        std::vector<std::uint32_t> addresses;
        FindTableById(table_id)->AddTransferAddresses(addresses);
        return addresses;
    }

    void FillPanelMemory() {
        std::vector<std::uint8_t> bytes(0x8000);
        for (std::uint32_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>((i * 13 + 5) & 0xFF);
        for (std::uint32_t i = 240; i < 256; ++i) bytes[i] = PanelRange(i, 1)[0];
        for (std::uint32_t i = 522; i < 530; ++i) bytes[i] = PanelRange(i, 1)[0];
        panel->memory().poke(0, bytes);
    }
};

TEST_F(NewerPanel, IdentifiesForLargeBlocks) {
    ASSERT_TRUE(LogIn());
    EXPECT_EQ(session.BlockSize(), 176);
    EXPECT_EQ(site.Document().GetModel()->name, "Tarvos Harbour PS64");
}

TEST_F(NewerPanel, UploadReadsEveryTableAndTheEventLog) {
    FillPanelMemory();
    for (int i = 0; i < 30; ++i)
        panel->logEvent(static_cast<std::uint8_t>(65 + i % 3), static_cast<std::uint8_t>('A' + i % 4));
    ASSERT_TRUE(LogIn());
    ASSERT_TRUE(session.CustomizedFullUpload(2));
    EXPECT_EQ(session.GetSessionFlags(), CPanel::kLoggedIn);
    EXPECT_TRUE(session.IsUploaded());
    EXPECT_TRUE(Shown(32841));
    for (int id : {1, 2, 4, 5, 13}) {
        for (std::uint32_t a : TableAddresses(id))
            ASSERT_EQ(session.Image().Byte(a), PanelRange(a, 1)[0]) << id << " @" << a;
    }
    EXPECT_EQ(ImageRange(0x8005, 3 + 30 * 8), PanelRange(0x8005, 3 + 30 * 8));
    // Every read asked for whole runs in one request each.
    EXPECT_GT(panel->counters().seenByOpcode[0x3E], 0u);
    EXPECT_EQ(panel->counters().seenByOpcode[0x5A], 0u);

    ShowTable(7);
    std::vector<std::string> texts;
    ASSERT_EQ(session.DecodeEventLog(texts), 30);
    EXPECT_EQ(texts[1], "065");
    EXPECT_EQ(texts[3], "Alarm");
    EXPECT_EQ(texts[29 * 6], "30");
}

TEST_F(NewerPanel, DownloadWritesAllTablesThenOneTable) {
    FillPanelMemory();
    ASSERT_TRUE(LogIn());
    ASSERT_TRUE(session.CustomizedFullUpload(2));
    CTableDef& system = site.Table(1);
    system.SetValue(0, 0, "077");
    ASSERT_TRUE(session.SetCellValue(&system, 0, 0, false));
    panel->memory().clearWrites();
    ASSERT_TRUE(session.FullDownload());
    EXPECT_TRUE(Shown(32842));
    EXPECT_EQ(PanelRange(0x320, 1)[0], 77);
    bool counted_write = false;
    for (const auto& write : panel->memory().writes()) {
        counted_write = counted_write || write.opcode == 0x3D;
        EXPECT_LE(write.bytes.size(), 176u);
    }
    EXPECT_TRUE(counted_write);
    EXPECT_EQ(session.GetSessionFlags(), CPanel::kLoggedIn);

    CTableDef& comm = site.Table(4);
    const int port_column = Column(4, "Receiver port");
    comm.SetValue(0, port_column, "6002");
    ASSERT_TRUE(session.SetCellValue(&comm, 0, port_column, false));
    panel->memory().clearWrites();
    ASSERT_TRUE(session.DownloadTable(&comm));
    EXPECT_EQ(PanelRange(0x226, 3), ImageRange(0x226, 3));
    for (const auto& write : panel->memory().writes()) {
        const std::uint32_t end = write.address + static_cast<std::uint32_t>(write.bytes.size());
        EXPECT_TRUE(write.address >= 0x118 && end <= 0x270) << write.address;
    }
}

// The weekly timetables come with the whole upload as the panel keeps them:
// device 1's times, and "not set" wherever the panel has none.
TEST_F(NewerPanel, UploadBringsTheDevicesWeeklyTimetables) {
    ASSERT_TRUE(LogIn());
    ASSERT_TRUE(session.CustomizedFullUpload(2));
    EXPECT_TRUE(Shown(32841));
    CTableDef& schedules = site.Table(11);
    const bool clock_24 = site.test.context().service().Is24HourClock();
    const auto time = [&](const char* hh_mm, const char* twelve) { return std::string(clock_24 ? hh_mm : twelve); };
    EXPECT_EQ(session.GetSchedulerCellText(&schedules, 0, 1, 1), time("07:00", "07:00 AM"));
    EXPECT_EQ(session.GetSchedulerCellText(&schedules, 0, 1, 2), time("19:30", "07:30 PM"));
    EXPECT_EQ(session.GetSchedulerCellText(&schedules, 0, 8, 2), time("13:00", "01:00 PM"));
    EXPECT_EQ(session.GetSchedulerCellText(&schedules, 0, 2, 1), "--:--");
    EXPECT_EQ(session.GetSchedulerCellText(&schedules, 6, 8, 8), "--:--");
    for (std::uint32_t a : TableAddresses(11)) ASSERT_EQ(session.Image().Byte(a), PanelRange(a, 1)[0]) << a;
}

// A table-transfer map stored shorter than the table ids moves the tables it
// names; the tables past its end are left out, not a reason to stop.
TEST_F(NewerPanel, AShortTransferMapMovesTheTablesItNames) {
    CService& service = site.test.context().service();
    service.WriteSetting("Settings", "CustomizeFullTransfer", "1");
    service.WriteSetting("Settings", "TableTransferMap", "00001");
    FillPanelMemory();
    ASSERT_TRUE(LogIn());
    ASSERT_TRUE(session.CustomizedFullUpload(2));
    EXPECT_TRUE(Shown(32841));
    EXPECT_EQ(PanelRange(0x226, 3), ImageRange(0x226, 3));
    panel->memory().clearWrites();
    ASSERT_TRUE(session.FullDownload());
    EXPECT_TRUE(Shown(32842));
    EXPECT_FALSE(panel->memory().writes().empty());
    for (const auto& write : panel->memory().writes()) {
        const std::uint32_t end = write.address + static_cast<std::uint32_t>(write.bytes.size());
        EXPECT_TRUE(write.address >= 0x118 && end <= 0x270) << write.address;
    }
    for (const auto& request : site.test.presenter.shown)
        EXPECT_EQ(request.text.find("Bad Table ID"), std::string::npos) << request.text;
    EXPECT_EQ(session.GetSessionFlags(), CPanel::kLoggedIn);
}

TEST_F(NewerPanel, AnUploadWithoutAnyPreviousAsksBeforeDownloading) {
    ASSERT_TRUE(LogIn());
    site.test.presenter.answers.push_back(platform::mb::IdCancel);
    EXPECT_FALSE(session.FullDownload());
    EXPECT_TRUE(Shown(32846));
    EXPECT_EQ(panel->counters().seenByOpcode[0x3D], 0u);
}

TEST_F(NewerPanel, ALostReadRequestIsSentAgain) {
    FillPanelMemory();
    ASSERT_TRUE(LogIn());
    loop.runFor(100);
    panel->faults().dropNext(panelsim::Direction::FromPc, 1);
    ASSERT_TRUE(session.CustomizedFullUpload(2));
    EXPECT_TRUE(Shown(32841));
    for (std::uint32_t a : TableAddresses(1)) ASSERT_EQ(session.Image().Byte(a), PanelRange(a, 1)[0]);
}

TEST_F(NewerPanel, ALineGoingDeadMidUploadLeavesTheSiteAsItWas) {
    FillPanelMemory();
    ASSERT_TRUE(LogIn());
    site.Document().SetModifiedFlag(false);
    const std::vector<std::uint8_t> image_before = session.Image().Read(0, SitePanel::kImageSize);
    const std::string value_before = site.Table(1).GetValue(0, 0);
    panel->faults().goSilentAfter(6);
    EXPECT_FALSE(session.CustomizedFullUpload(2));
    EXPECT_FALSE(Shown(32841));
    EXPECT_TRUE(Shown(32838) || Shown(32837));
    EXPECT_EQ(session.GetSessionFlags(), 0u);
    EXPECT_FALSE(session.IsUploaded());
    EXPECT_TRUE(session.Image().Read(0, SitePanel::kImageSize) == image_before);
    EXPECT_EQ(site.Table(1).GetValue(0, 0), value_before);
    EXPECT_FALSE(site.Document().IsModified());
}

TEST_F(NewerPanel, AReadWhosePanelRepeatsFramesEndsOnlyWhenAllItsBytesAreIn) {
    FillPanelMemory();
    ASSERT_TRUE(LogIn());
    loop.runFor(100);
    // Every third acknowledge is lost: the panel sends that frame again.
    panel->faults().dropEvery(panelsim::Direction::FromPc, 3, 0x02);
    ASSERT_TRUE(session.ReadMemory(0x5000, 1000));
    EXPECT_GT(panel->counters().resends, 0u);
    EXPECT_EQ(ImageRange(0x5000, 1000), PanelRange(0x5000, 1000));
}

TEST_F(NewerPanel, AFullThousandRecordEventRingIsReadToItsLastByte) {
    for (int i = 0; i < 1000; ++i)
        panel->logEvent(static_cast<std::uint8_t>(1 + i % 64), static_cast<std::uint8_t>('A' + i % 4));
    ASSERT_TRUE(LogIn());
    ASSERT_TRUE(session.CustomizedFullUpload(2));
    // Three position bytes below the records, then 1000 records of eight.
    EXPECT_EQ(ImageRange(0x8005, 8003), PanelRange(0x8005, 8003));
    EXPECT_NE(session.Image().Byte(0x8005 + 8002), 0);
    ShowTable(7);
    std::vector<std::string> texts;
    EXPECT_EQ(session.DecodeEventLog(texts), 1000);
}

// A site of the newer family whose zones carry the signal levels a
// diagnostic read fills in; its panel answers as the larger sample does.
class NewerPanelWithSignalLevels : public SessionFixture {
protected:
    void SetUp() override {
        site.WriteModel("levels", TinyModel(7, 77,
                                            "table: id = 13; name = Zones; flags = multi; kind = 29; rows = 4\n"
                                            "column: name = Zone type; type = option-list; address = 0x600; bits = 8; "
                                            "step = 1; options = Off@0|On@1\n"
                                            "column: name = Last RF Level; type = panel-value\n"
                                            "column: name = Current RF Level; type = panel-value\n"));
        site.LoadCatalogue();
        site.Open("levels");
        auto config = panelsim::PanelConfig::preset("harbour64");
        ASSERT_TRUE(config);
        config->identity.subtype = 77;
        AttachPanel(*config);
    }
};

TEST_F(NewerPanelWithSignalLevels, AFailedUploadPutsTheSignalLevelsBack) {
    ASSERT_TRUE(LogIn());
    loop.runFor(100);
    CTableDef& zones = site.Table(13);
    const int last = Column(13, "Last RF Level");
    const int current = Column(13, "Current RF Level");
    zones.SetValue(0, last, "Weak");
    zones.SetValue(0, current, "Strong");
    panel->faults().goSilentAfter(0);
    EXPECT_FALSE(session.CustomizedFullUpload(2));
    EXPECT_EQ(session.GetSessionFlags(), 0u);
    EXPECT_EQ(zones.GetValue(0, last), "Weak");
    EXPECT_EQ(zones.GetValue(0, current), "Strong");
    EXPECT_FALSE(session.IsUploaded());
}

class NewerPanelBeyond64K : public SessionFixture {
protected:
    void SetUp() override {
        auto config = panelsim::PanelConfig::preset("harbour64");
        ASSERT_TRUE(config);
        StartPanel("harbour64");
        config->protocolGeneration = 3;
        panel = std::make_unique<panelsim::SimulatedPanel>(loop, *config);
        panel->attach(pipe->b());
        site.test.context().app().panelProtocolVersion = 3;
    }
};

TEST_F(NewerPanelBeyond64K, ExtendedAddressesTravelInTheFrameNotInTheData) {
    ASSERT_TRUE(LogIn());
    session.SetUploaded(true);
    CTableDef& history = site.Table(60);
    for (std::uint32_t i = 0; i < 40; ++i) session.Image().Write(0x10000 + i, {static_cast<std::uint8_t>(0xA0 + i)});
    panel->memory().clearWrites();
    ASSERT_TRUE(session.DownloadTable(&history));
    ASSERT_FALSE(panel->memory().writes().empty());
    for (const auto& write : panel->memory().writes()) {
        EXPECT_EQ(write.opcode, 0x3B);
        EXPECT_GE(write.address, 0x10000u);
        EXPECT_EQ(write.bytes, ImageRange(write.address, write.bytes.size())) << write.address;
    }
    // Each record's cells (its eighth byte belongs to no cell).
    for (std::uint32_t record = 0x10000; record < 0x10028; record += 8)
        EXPECT_EQ(PanelRange(record, 7), ImageRange(record, 7)) << record;

    // Reading back beyond 64 KiB uses the extended request.
    for (std::uint32_t i = 0; i < 40; ++i) session.Image().Write(0x10000 + i, {0});
    EXPECT_TRUE(session.ReadCell(&history, 1, 0));
    EXPECT_EQ(ImageRange(0x10000, 4), PanelRange(0x10000, 4));
}

TEST_F(NewerPanelBeyond64K, AWriteAcrossTheExtendedMarkerLandsWhereItBelongs) {
    ASSERT_TRUE(LogIn());
    const std::vector<std::uint32_t> addresses = {0xFFFE, 0xFFFF, 0x10000, 0x10001};
    for (std::uint32_t a : addresses) session.Image().Write(a, {static_cast<std::uint8_t>(0xC0 + (a & 0x0F))});
    ASSERT_TRUE(session.DownloadAddressLists(addresses, {}, {}, "edge"));
    EXPECT_EQ(PanelRange(0xFFFE, 4), ImageRange(0xFFFE, 4));
    EXPECT_FALSE(Shown(32837));
}

// The newer preset as the main window logs in to it (protocol generation 3,
// the versions and devices asked through the enrollment library), with the
// panel status table shown and its trouble refresh on. A refresh that asked
// the panel's state between the reads of a whole upload (an address-list
// upload at generation 3) took over the progress window, and the request's
// end closed it, which cancels the upload: the upload failed about a quarter
// of the way in, once the refresh's 30 s and its pause had passed.
struct RefreshCase {
    const char* name;
    bool tickBeforeUpload;  // else the periodic refresh ticks during the upload
    friend void PrintTo(const RefreshCase& c, std::ostream* out) { *out << c.name; }
};

class NewerPanelWithStatusRefresh : public SessionFixture, public ::testing::WithParamInterface<RefreshCase> {
protected:
    static constexpr int kNoDeviceQuery = 66;

    void SetUp() override {
        StartPanel("harbour64");
        site.test.context().progressDlg().Create();
        for (int i = 0; i < 1000; ++i)
            panel->logEvent(static_cast<std::uint8_t>(1 + i % 64), static_cast<std::uint8_t>('A' + i % 4));
    }
    bool LogInAtGenerationThree() {
        if (!LogIn()) return false;
        CTarvApp& app = site.test.context().app();
        app.panelProtocolVersion = 3;
        session.RequestProtocolVersion();
        return loop.runUntil([&] { return app.commandBusyMask == 0 && session.Queries().ActiveQuery() == kNoDeviceQuery; }, 60000);
    }
    std::uint64_t StatusRequestsSeen() { return panel->counters().seenByOpcode[0xB0]; }
};

TEST_P(NewerPanelWithStatusRefresh, AWholeUploadIsNotCutByTheRefresh) {
    ASSERT_TRUE(LogInAtGenerationThree());
    site.test.context().app().m_loginOptions.troubleRefresh = true;
    CMainTable grid(loop, MainTableServicesOf(site.test.context()));
    grid.SetWindowCreated(true);
    ShowTable(49);
    if (GetParam().tickBeforeUpload) {
        grid.OnTimer(CMainTable::kRefreshTimerId);
        loop.runFor(1000);
    } else {
        grid.RestartRefreshTimer(0);
    }
    const std::uint64_t asked_before = StatusRequestsSeen();
    EXPECT_TRUE(session.CustomizedFullUpload(2));
    EXPECT_EQ(session.GetSessionFlags(), CPanel::kLoggedIn);
    EXPECT_TRUE(Shown(32841));
    EXPECT_EQ(StatusRequestsSeen(), asked_before);
    EXPECT_TRUE(ImageRange(0x8005, 3 + 1000 * 8) == PanelRange(0x8005, 3 + 1000 * 8));
    // Once the upload is over the refresh asks again.
    grid.StopRefreshTimer();
    grid.OnTimer(CMainTable::kRefreshTimerId);
    loop.runFor(4000);
    EXPECT_GT(StatusRequestsSeen(), asked_before);
}

INSTANTIATE_TEST_SUITE_P(Refresh, NewerPanelWithStatusRefresh,
                         ::testing::Values(RefreshCase{"TickDuringTheUpload", false},
                                           RefreshCase{"PauseOfATickJustBefore", true}),
                         [](const ::testing::TestParamInfo<RefreshCase>& info) { return info.param.name; });

}  // namespace
