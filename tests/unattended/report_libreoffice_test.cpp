// The three exports as LibreOffice reads them: converted headless to text
// (CSV for the spreadsheet, plain text for the document and the page) the
// cells are the sheet's, and converted to HTML the title is still merged
// over five columns, bold and italic. In CI a missing LibreOffice fails
// these tests; elsewhere they are skipped.
//
// With TARV_SCREENSHOT_DIR set, each export is also rendered to a PNG
// (LibreOffice's PDF, then pdftoppm) for a person to look at.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "office_reading.h"
#include "platform/files.h"
#include "sample_report.h"
#include "soffice_run.h"
#include "support/temp_folder.h"
#include "unattended/report_export.h"

using namespace reports;
using namespace office;

namespace {

class OfficeReading : public ::testing::Test {
protected:
    void SetUp() override {
        if (!FindOnPath("soffice")) {
            if (InCi()) FAIL() << "LibreOffice (soffice) is not installed; scripts/install-deps tests installs it";
            GTEST_SKIP() << "LibreOffice (soffice) is not installed";
        }
        std::string error;
        ASSERT_TRUE(ExportSheet(sheet, format(), exported(), &error)) << error;
    }

    virtual ExportFormat format() const = 0;
    std::filesystem::path exported() const { return folder / std::string(ExportFileName(format())); }

    // The export converted by LibreOffice, as text.
    std::string Converted(const std::string& to, const std::string& extension) {
        std::string log;
        const auto converted = ConvertWithOffice(exported(), to, extension, folder / "out", folder / "profile", &log);
        EXPECT_TRUE(converted) << "LibreOffice did not convert " << exported() << " to " << to << ":\n" << log;
        return converted ? platform::readFile(*converted).value_or("") : std::string{};
    }

    // The title row as LibreOffice's HTML writer gives it back: one cell
    // over five columns, bold and italic.
    void ExpectMergedBoldItalicTitle() {
        const std::string html = CollapseSpaces(Converted("html", "html"));
        const std::string title = CellUpTo(html, "Periodic Check Report");
        ASSERT_FALSE(title.empty()) << html;
        EXPECT_TRUE(title.find("colspan=5") != std::string::npos || title.find("colspan=\"5\"") != std::string::npos)
            << title;
        EXPECT_NE(title.find("<b>"), std::string::npos) << title;
        EXPECT_NE(title.find("<i>"), std::string::npos) << title;
    }

    void RenderForAPerson(const std::string& name) {
        const char* screenshots = std::getenv("TARV_SCREENSHOT_DIR");
        if (!screenshots || !*screenshots) return;
        const std::string pdf = Converted("pdf", "pdf");
        ASSERT_FALSE(pdf.empty());
        std::filesystem::create_directories(screenshots);
        const ProgramRun run = RunProgram(
            {"pdftoppm", "-png", "-r", "80", "-singlefile", (folder / "out" / exported().stem()).string() + ".pdf",
             (std::filesystem::path(screenshots) / name).string()},
            60);
        EXPECT_TRUE(run.finished && run.exit_status == 0) << run.output;
    }

    const ReportSheet sheet = SampleReport();
    TempFolder folder;
};

class SpreadsheetReading : public OfficeReading {
    ExportFormat format() const override { return ExportFormat::Excel; }
};
class DocumentReading : public OfficeReading {
    ExportFormat format() const override { return ExportFormat::Word; }
};
class WebPageReading : public OfficeReading {
    ExportFormat format() const override { return ExportFormat::Html; }
};

}  // namespace

TEST_F(SpreadsheetReading, OpensAsASpreadsheetWithTheSheetsCells) {
    // Comma-separated, "-quoted, UTF-8 (76), from the first row.
    EXPECT_EQ(ParseCsv(Converted("csv:Text - txt - csv (StarCalc):44,34,76,1", "csv")), ShownRows(sheet));
    ExpectMergedBoldItalicTitle();
    RenderForAPerson("report-export-xls");
}

TEST_F(DocumentReading, OpensAsATextDocumentWithTheSheetsCells) {
    EXPECT_EQ(NonEmptyLines(Converted("txt:Text (encoded):UTF8", "txt")), ShownLines(sheet));
    ExpectMergedBoldItalicTitle();
    RenderForAPerson("report-export-doc");
}

TEST_F(WebPageReading, OpensAsAWebPageWithTheSheetsCells) {
    EXPECT_EQ(NonEmptyLines(Converted("txt:Text (encoded):UTF8", "txt")), ShownLines(sheet));
    ExpectMergedBoldItalicTitle();
    RenderForAPerson("report-export-html");
}
