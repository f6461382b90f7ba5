// A batch report and a periodic check report built from a seeded database
// through the report dialog, exported in all three formats, as LibreOffice
// reads them: converted headless to text, each file holds the sheet's cells,
// values with "|", line breaks, "<" and "&" each in their own cell. In CI a
// missing LibreOffice fails these tests; elsewhere they are skipped.
//
// With TARV_SCREENSHOT_DIR set, each export is also rendered to a PNG for a
// person to look at.

#include <cstdlib>

#include "office_reading.h"
#include "platform/files.h"
#include "reports_fixture.h"
#include "sample_report.h"
#include "soffice_run.h"

namespace {

using Kind = CSQLEnterpriseManager::ReportKind;

class ReportsInOffice : public ReportDialogTest {
protected:
    void SetUp() override {
        ReportDialogTest::SetUp();
        if (!FindOnPath("soffice")) {
            if (office::InCi()) FAIL() << "LibreOffice (soffice) is not installed";
            GTEST_SKIP() << "LibreOffice (soffice) is not installed";
        }
        Dialog();
        Dialog().OnOption(CSQLEnterpriseManager::kWord);
        Dialog().OnOption(CSQLEnterpriseManager::kHtml);
    }

    std::string Converted(const std::string& file, const std::string& to, const std::string& extension) {
        std::string log;
        const auto converted =
            ConvertWithOffice(exports / file, to, extension, exports / "out", exports / "profile", &log);
        EXPECT_TRUE(converted) << "LibreOffice did not convert " << file << " to " << to << ":\n" << log;
        return converted ? platform::readFile(*converted).value_or("") : std::string{};
    }

    // Each of the three files as LibreOffice reads it holds the sheet.
    void ExpectEveryExportHoldsTheSheet(const std::string& picture) {
        ASSERT_EQ(opened.size(), 3u);
        const reports::ReportSheet& sheet = Dialog().Sheet();
        EXPECT_EQ(office::ParseCsv(Converted("ReportOut.xls", "csv:Text - txt - csv (StarCalc):44,34,76,1", "csv")),
                  ShownRows(sheet));
        EXPECT_EQ(office::NonEmptyLines(Converted("ReportOut.doc", "txt:Text (encoded):UTF8", "txt")),
                  ShownLines(sheet));
        EXPECT_EQ(office::NonEmptyLines(Converted("ReportOut.html", "txt:Text (encoded):UTF8", "txt")),
                  ShownLines(sheet));
        Render("ReportOut.xls", picture + "-xls");
        Render("ReportOut.doc", picture + "-doc");
        Render("ReportOut.html", picture + "-html");
    }

    void Render(const std::string& file, const std::string& name) {
        const char* screenshots = std::getenv("TARV_SCREENSHOT_DIR");
        if (!screenshots || !*screenshots) return;
        const std::string pdf = Converted(file, "pdf", "pdf");
        ASSERT_FALSE(pdf.empty());
        std::filesystem::create_directories(screenshots);
        const ProgramRun run = RunProgram({"pdftoppm", "-png", "-r", "80", "-singlefile",
                                           (exports / "out" / std::filesystem::path(file).stem()).string() + ".pdf",
                                           (std::filesystem::path(screenshots) / name).string()},
                                          60);
        EXPECT_TRUE(run.finished && run.exit_status == 0) << run.output;
    }
};

TEST_P(ReportsInOffice, ABatchReportReadsBackCellForCell) {
    const long task =
        db.AddTask("Shop <north> & co | night", 1, 2, At("2026-03-01 09:30:00"), At("2026-03-02 06:00:00"), 1);
    db.AddChange(task, "Zones", "Name", "3", "Kitchen | back door\nupstairs");
    db.AddChange(task, "Communication", "Phone", "0", "<04&5>");
    db.AddAccount(task, "B200", 1, At("2026-03-02 05:00:00"));
    db.AddAccount(task, "A100", 10, At("2026-03-02 04:00:00"));
    db.AddAccount(task, "C&<300>", -1);
    Dialog().SetKind(Kind::kBatchStatus);
    tasks_chosen = std::vector<std::string>{std::to_string(task)};
    Dialog().OnSelectBatches();
    Dialog().OnRun();
    // The page's own text is escaped.
    const std::string page = platform::readFile(exports / "ReportOut.html").value_or("");
    EXPECT_NE(page.find("&lt;04&amp;5&gt;"), std::string::npos);
    EXPECT_EQ(page.find("<04&5>"), std::string::npos);
    ExpectEveryExportHoldsTheSheet("reports-batch");
}

TEST_P(ReportsInOffice, APeriodicCheckReportReadsBackCellForCell) {
    db.AddStatus("A", "Tamper | lid", "2026-03-09 12:00:00");
    db.AddStatus("A", "Low battery\nzone 2", "2026-03-09 10:00:00");
    db.AddStatus("B&<1>", "Zone 4 alarm", "2026-03-09 08:00:00");
    db.AddSite("S1", "UC", At("2026-03-09 10:00:00"), At("2026-03-23 10:00:00"));
    db.AddSite("S2", "OK", odbc::Value::null(), odbc::Value::null());
    Dialog().SetStartDate(2026, 3, 9);
    Dialog().OnRun();
    ExpectEveryExportHoldsTheSheet("reports-periodic");
}

INSTANTIATE_TEST_SUITE_P(Servers, ReportsInOffice, ::testing::Values(TestServer::SQLite), ServerName);

}  // namespace
