// The automatic download engine end to end on virtual time: a task file
// worked through the program's own link and panel session, dialling the
// simulated panel behind its modem and writing its memory.

#include <gtest/gtest.h>

#include <filesystem>

#include "modem_fixture.h"
#include "model/service.h"
#include "model/tarv_doc.h"
#include "platform/files.h"
#include "registry/link_types.h"
#include "unattended/adm.h"
#include "unattended/adm_file_db.h"
#include "unattended/adm_host_over_service.h"
#include "unattended/panel_adm_session.h"

namespace {

namespace fs = std::filesystem;

// Runs task files through the download engine against a simulated panel and modem, and judges each
// run by the account's status, the result file and the writes in the panel's memory. RunTaskFile
// builds a new engine for each run, while the host, the link and the modem belong to the fixture
// and last for the whole test, so a second run meets the state the first one left. A test has to
// start the panel and pick the link mode before its first run. The report lines are collected to
// be printed when a status is wrong.
class LineReport : public CADMReport {
public:
    std::vector<std::string> lines;
    void AddReportLine(const std::string& text) override { lines.push_back(text); }
    void StartProgress(const TaskProgress&, const std::string&, const std::string&) override {}
    int StepProgress(int) override { return 0; }
};

class AdmRoad : public ::testing::Test {
protected:
    // The process number in the folder's name keeps test programs that run side by side out of
    // each other's files.
    AdmRoad()
        : host(f.site.test.context().service(), f.site.test.context().service(), f.site.test.context().app()),
          link(f.session, f.com),
          folder(fs::temp_directory_path() / ("adm_road_" + std::to_string(::getpid()))) {
        fs::create_directories(folder);
    }
    ~AdmRoad() override {
        // With the error code given, a folder that cannot be removed does not throw out of the
        // destructor.
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    // Runs the engine over one task file, as the command line does.
    void RunTaskFile(const std::string& lines, const std::string& code = "5555") {
        const fs::path task = folder / "task.txt";
        // The file's head is four lines: a 1, the panel's code, its telephone number and the path
        // of the result file. The cell lines follow and must bring their own line ends. If writing
        // fails, the ASSERT leaves only this helper, and the test goes on with the old status.
        ASSERT_TRUE(platform::writeFileAtomic(task, "1\r\n" + code + "\r\n" + std::string(ModemFixture::kPanelNumber) +
                                                        "\r\n" + (folder / "result.txt").string() + "\r\n" + lines));
        AppServices& services = f.site.test.context().services();
        CService& service = f.site.test.context().service();
        // The engine makes its database through this function, which ignores the type it is passed
        // and returns the task file reader. Tables are looked up in the service's document when
        // asked for, so the service must outlive the engine.
        CADM engine(services, f.loop, host, link, [&](int) -> std::unique_ptr<CADMDBInterface> {
            TableFinder finder = [&service](const std::string& name) -> const CTableDef* {
                return service.GetDocument()->GetTableByName(name);
            };
            return std::make_unique<CADMFileDB>(services.texts, std::move(finder), 1252, folder);
        });
        // The sink, the type and the source have to be set before Run, which works with them.
        engine.SetReportSink(&report);
        engine.SetDBType(CADM::TaskFile);
        engine.SetSourceName(task.string());
        engine.Run();
        status = engine.GetAccountStatus();
    }

    std::string ResultFirstLine() {
        // A missing file gives an empty line, which matches no expected start.
        const std::string bytes = platform::readFile(folder / "result.txt").value_or("");
        return bytes.substr(0, bytes.find("\r\n"));
    }

    // Declared first because the host and the link are built from it; members are destroyed in
    // reverse, so both are gone before it.
    ModemFixture f;
    AdmHostOverService host;
    PanelAdmSession link;
    fs::path folder;
    // No test expects -1, so a run that never reached the engine cannot pass for a result.
    int status = -1;
    LineReport report;
};

TEST_F(AdmRoad, ATaskFileDialsWritesTheCellAndLogsOut) {
    f.Start("classic30");
    f.UseMode(PSTN_Direct);
    // Forgets what was written before the run, so the addresses found below come from the task
    // file.
    f.panel->memory().clearWrites();
    RunTaskFile("Communication|Telephone 2|5551\r\nCommunication|Report format|sia\r\n");
    EXPECT_EQ(status, 1) << testing::PrintToString(report.lines);
    EXPECT_EQ(ResultFirstLine().substr(0, 4), "1 OK");
    // The panel got both cells written, and the call ended.
    bool phone = false;
    bool format = false;
    // Goes by address alone, so neither the order of the writes nor further ones matter.
    for (const auto& write : f.panel->memory().writes()) {
        phone = phone || write.address == 0x218;
        format = format || write.address == 0x22B;
    }
    EXPECT_TRUE(phone);
    EXPECT_TRUE(format);
    // Run returns only after the work is over, so the line must be down without running the loop
    // again.
    EXPECT_FALSE(f.modem->callUp());
    EXPECT_EQ(f.modem->dialled().front(), ModemFixture::kPanelNumber);
}

// A panel that refused the code fails its account with 20; a later call
// that fails for another reason gets its own code, not 20 again.
TEST_F(AdmRoad, ARefusedCodeIsJudgedPerCall) {
    f.Start("classic30");
    f.UseMode(PSTN_Direct);
    // 1111 replaces the 5555 that the other runs use and the panel accepts.
    RunTaskFile("Communication|Telephone 2|5551\r\n", "1111");
    EXPECT_EQ(status, 20) << testing::PrintToString(report.lines);
    f.modem->failNextCalls(panelsim::CallFault::Busy, -1);
    RunTaskFile("Communication|Telephone 2|5551\r\n");
    EXPECT_EQ(status, 10) << testing::PrintToString(report.lines);
    // The busy fault has to be lifted before the last run. Its success shows that neither the
    // refusal nor the busy line sticks to the host and link the three runs share.
    f.modem->failNextCalls(panelsim::CallFault::None);
    RunTaskFile("Communication|Telephone 2|5551\r\n");
    EXPECT_EQ(status, 1) << testing::PrintToString(report.lines);
}

TEST_F(AdmRoad, ABusyPanelEndsWithTheBusyCode) {
    f.Start("classic30");
    f.UseMode(PSTN_Direct);
    f.modem->failNextCalls(panelsim::CallFault::Busy, -1);
    RunTaskFile("Communication|Telephone 2|5551\r\n");
    EXPECT_EQ(status, 10) << testing::PrintToString(report.lines) << f.com.lastModemAnswer << "|" << f.com.lastModemLine;
    // The space is part of the comparison, so a longer number that starts with 10 would not match.
    EXPECT_EQ(ResultFirstLine().substr(0, 3), "10 ");
}

}  // namespace
