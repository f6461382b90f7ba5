// The three exports of the report sheet as written (LibreOffice's reading
// of them is in report_libreoffice_test.cpp), their escaping, whole-file
// replacement, and the export run that writes and opens them.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/files.h"
#include "sample_report.h"
#include "support/temp_folder.h"
#include "unattended/html_export.h"
#include "unattended/report_export.h"
#include "unattended/rtf_export.h"
#include "unattended/xlsx_export.h"
#include "unattended/xlsx_library.h"
#include "zip_entries.h"

using namespace reports;

namespace {

// Counts matches that do not overlap, since each search resumes behind the part just found. The
// part must not be empty: the search would then stay at the same position forever.
std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

// An environment variable for the time of a test.
class EnvScope {
public:
    // Only the pointer to the name is kept, so the name has to outlive the scope; the tests pass
    // string literals.
    EnvScope(const char* name, const std::string& value) : m_name(name) {
        // The old value is copied before setenv, because the text getenv points to may change once
        // the variable is set again.
        if (const char* old = std::getenv(name)) m_old = old;
        ::setenv(name, value.c_str(), 1);
    }
    // A variable that was not set before is removed again rather than left empty, as programs may
    // treat the two differently.
    ~EnvScope() {
        if (m_old)
            ::setenv(m_name, m_old->c_str(), 1);
        else
            ::unsetenv(m_name);
    }

private:
    const char* m_name;
    // Empty when the variable was not set at all, which is distinct from set to an empty text.
    std::optional<std::string> m_old;
};

// Cells a reader sees: every cell but those a merge covers.
std::size_t ShownCellCount(const ReportSheet& sheet) {
    // For example, a sheet of 2 rows and 3 columns with A1:B2 merged has 6 cells, of which the
    // merge covers 3 and leaves 3 shown.
    std::size_t count = 0;
    for (int row = 1; row <= sheet.RowCount(); ++row)
        for (int column = 1; column <= sheet.ColumnCount(); ++column) count += !sheet.IsCoveredByMerge(row, column);
    return count;
}

// The \cellx edges of an RTF text, in order.
std::vector<int> CellEdges(const std::string& rtf) {
    std::vector<int> edges;
    // The number starts 6 characters on, behind "\cellx", and atoi stops at the first character
    // that is no digit.
    for (std::size_t at = rtf.find("\\cellx"); at != std::string::npos; at = rtf.find("\\cellx", at + 1))
        edges.push_back(std::atoi(rtf.c_str() + at + 6));
    return edges;
}

// The names are sorted because a directory iterator gives entries in no set order, and the tests
// compare the whole list.
std::vector<std::string> FolderNames(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

TEST(HtmlExport, TextsAreEscapedAndLineBreaksBecomeBreaks) {
    EXPECT_EQ(EscapeHtml("<b>Smith & Sons</b> \"q\" 'a'"),
              "&lt;b&gt;Smith &amp; Sons&lt;/b&gt; &quot;q&quot; &#39;a&#39;");
    EXPECT_EQ(EscapeHtml("line1\nline2"), "line1<br>line2");
    // Letters outside ASCII pass through as UTF-8 bytes, which a browser reads rightly only
    // because the page declares its charset.
    EXPECT_EQ(EscapeHtml("שלום İ"), "שלום İ");
}

TEST(HtmlExport, ThePageHoldsTheSheetsRowsCellsMergesAndFonts) {
    const ReportSheet sheet = SampleReport();
    // The title has angle brackets of its own, so that its escaping is tested apart from that of
    // the cells.
    const std::string html = SheetToHtml(sheet, "Report <1>");
    EXPECT_NE(html.find("<meta charset=\"utf-8\">"), std::string::npos);
    EXPECT_NE(html.find("<title>Report &lt;1&gt;</title>"), std::string::npos);
    // Every row and every shown cell once: a site name with "<" or "&" in it
    // opens no element of its own.
    EXPECT_EQ(Count(html, "<tr>"), static_cast<std::size_t>(sheet.RowCount()));
    // The tag is left open in the search, since cells carry attributes such as colspan, style and
    // dir.
    EXPECT_EQ(Count(html, "<td"), ShownCellCount(sheet)) << html;
    EXPECT_EQ(Count(html, "<b>"), Count(html, "</b>"));
    EXPECT_NE(html.find("<td colspan=\"5\" style=\"font-size:13pt\" dir=\"auto\"><b><i>Periodic Check Report</i></b>"),
              std::string::npos);
    EXPECT_NE(html.find("<td colspan=\"5\" dir=\"auto\"><b>Report Date:01/02/2024,Report Time:10:30</b></td>"),
              std::string::npos)
        << "10 points is the page's own size";
    EXPECT_NE(html.find(">Site &lt;A&amp;B&gt; &quot;north&quot; &amp; &#39;south&#39;</td>"), std::string::npos);
    EXPECT_NE(html.find(">&lt;&amp;&gt; שלום עולם</td>"), std::string::npos);
    EXPECT_NE(html.find(">a|b</td>"), std::string::npos);
    EXPECT_NE(html.find(">line1<br>line2</td>"), std::string::npos);
    // A number is aligned right and has no dir, while the text 42 in the next check has dir="auto"
    // and no alignment. The two checks together show that the page keeps the cell's kind and not
    // just its characters.
    EXPECT_NE(html.find("<td style=\"text-align:right\">-3.5</td>"), std::string::npos);
    EXPECT_NE(html.find("<td dir=\"auto\">42</td>"), std::string::npos) << "42 kept as text";
    EXPECT_NE(html.find(">Ayşe Yılmaz — İstanbul ğüşıöç</td>"), std::string::npos);
    EXPECT_EQ(html.find("<&>"), std::string::npos);
}

TEST(RtfExport, TextsAreEscapedAsRtfAndUnicode) {
    struct Case {
        const char* text;
        const char* rtf;
    };
    const Case cases[] = {
        {"plain ASCII 1.5", "plain ASCII 1.5"},
        {"{\\rtf1}", "\\{\\\\rtf1\\}"},
        {"a\nb\tc", "a\\line b\\tab c"},
        {"<&>|", "<&>|"},
        {"ş İ", "\\u351? \\u304?"},
        {"שלום", "\\u1513?\\u1500?\\u1493?\\u1501?"},
        {"€", "\\u8364?"},
        {"\xEF\xBF\xBD", "\\u-3?"},
        {"\xF0\x9F\x98\x80", "\\u-10179?\\u-8704?"},
        {"bad\xFF", "bad\\u-3?"},
    };
    for (const Case& c : cases) EXPECT_EQ(EscapeRtf(c.text), c.rtf) << c.text;
}

TEST(RtfExport, TheDocumentIsOneTableOfTheSheetsRows) {
    const ReportSheet sheet = SampleReport();
    const std::string rtf = SheetToRtf(sheet);
    EXPECT_TRUE(std::all_of(rtf.begin(), rtf.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }));
    // rfind with position 0 can match only at the very start, so this is a prefix test.
    EXPECT_EQ(rtf.rfind("{\\rtf1\\ansi", 0), 0u);
    int depth = 0;
    for (std::size_t i = 0; i < rtf.size(); ++i) {
        // A backslash and the character behind it are skipped together, so the escaped \{ and \}
        // of a text do not count as groups.
        if (rtf[i] == '\\') {
            ++i;
            continue;
        }
        if (rtf[i] == '{') ++depth;
        if (rtf[i] == '}') {
            // Checked before each step down, because a closing brace ahead of its opening one
            // would still end at depth 0.
            ASSERT_GT(depth, 0);
            --depth;
        }
    }
    EXPECT_EQ(depth, 0) << "braces in texts are escaped";
    EXPECT_EQ(Count(rtf, "\\row\n"), static_cast<std::size_t>(sheet.RowCount()));
    // The line break in the search keeps \cellx, which defines an edge, from being counted as the
    // end of a cell.
    EXPECT_EQ(Count(rtf, "\\cell\n"), ShownCellCount(sheet));
    // The merged title is one cell as wide as columns A to E together.
    const std::size_t title = rtf.find("Periodic Check Report");
    ASSERT_NE(title, std::string::npos);
    // The last \trowd before the title begins the title's own row, so the piece cut out holds that
    // row's definition and the formatting up to the text.
    const std::size_t row_start = rtf.rfind("\\trowd", title);
    const std::string row = rtf.substr(row_start, title - row_start);
    EXPECT_EQ(Count(row, "\\cellx"), 1u) << row;
    // RTF gives font sizes in half points, so 13 points are written as 26. Size, bold and italic
    // appear twice, once for right-to-left and once for left-to-right characters, so that a Hebrew
    // text would be formatted alike.
    EXPECT_NE(row.find("\\ql{\\rtlch\\af0\\afs26\\ab\\ai\\ltrch\\f0\\fs26\\b\\i "), std::string::npos) << row;
    const std::vector<int> edges = CellEdges(rtf);
    // The row has a single edge, and it must equal the largest edge in the document. A title cell
    // only as wide as column A would fail here.
    EXPECT_EQ(CellEdges(row), std::vector<int>{*std::max_element(edges.begin(), edges.end())})
        << "the title ends where the last column ends";
    EXPECT_NE(rtf.find("\\ql line1\\line line2\\cell"), std::string::npos);
    EXPECT_NE(rtf.find("\\ql a|b\\cell"), std::string::npos);
    EXPECT_NE(rtf.find("\\pard\\intbl\\qr -3.5\\cell"), std::string::npos) << "numbers align right";
    EXPECT_NE(rtf.find("\\{\\\\rtf1 x\\}"), std::string::npos);
}

TEST(RtfExport, AMergeOverRowsContinuesInTheRowsBelow) {
    ReportSheet sheet;
    sheet.SetValue(1, 1, "tall");
    sheet.SetValue(1, 3, "right");
    sheet.SetValue(2, 3, "below");
    // The range reads first row, first column, last row, last column: A1 to B2.
    sheet.Merge({1, 1, 2, 2});
    const std::string rtf = SheetToRtf(sheet);
    // The search for \trowd starts at the end of the first row, which makes it find the second
    // row's definition.
    const std::size_t second_row = rtf.find("\\trowd", rtf.find("\\row\n"));
    ASSERT_NE(second_row, std::string::npos);
    // \clvmgf marks the first cell of a vertical merge and \clvmrg a cell that continues it, so
    // each must be in its own row.
    EXPECT_NE(rtf.substr(0, second_row).find("\\clvmgf"), std::string::npos);
    EXPECT_NE(rtf.substr(second_row).find("\\clvmrg"), std::string::npos);
    // Two cells in each row: the merged one and column C. Unlike in HTML, the covered part of row
    // 2 still needs a cell that continues the merge, so this is one more than the 3 cells shown.
    EXPECT_EQ(Count(rtf, "\\cell\n"), 4u);
    EXPECT_EQ(Count(SheetToHtml(sheet, "t"), "rowspan=\"2\""), 1u);
}

TEST(WorkbookExport, TheWorkbookHoldsTheCellsMergesFontsAndNumbers) {
    TempFolder folder;
    const auto file = folder / "ReportOut.xls";
    std::string error;
    ASSERT_TRUE(WriteWorkbookFile(SampleReport(), file, &error)) << error;
    // A file that cannot be read becomes an empty text, which the signature check below refuses.
    const std::string archive = platform::readFile(file).value_or("");
    // The signature of a ZIP archive: the content is a zipped XML workbook although the file name
    // ends in .xls.
    ASSERT_EQ(archive.rfind("PK\x03\x04", 0), 0u);
    const std::string worksheet = ZipEntry(archive, "xl/worksheets/sheet1.xml").value_or("");
    const std::string strings = ZipEntry(archive, "xl/sharedStrings.xml").value_or("");
    const std::string styles = ZipEntry(archive, "xl/styles.xml").value_or("");
    ASSERT_FALSE(worksheet.empty());
    EXPECT_NE(worksheet.find("<mergeCell ref=\"A1:E1\"/>"), std::string::npos);
    EXPECT_NE(worksheet.find("<mergeCell ref=\"A3:E3\"/>"), std::string::npos);
    EXPECT_NE(worksheet.find("<mergeCell ref=\"A7:E7\"/>"), std::string::npos);
    // Numbers stand in the worksheet itself, while texts are looked up in the shared strings;
    // where a value is found shows which kind it was written as.
    EXPECT_NE(worksheet.find("<v>-3.5</v>"), std::string::npos) << "a number stays a number";
    EXPECT_NE(strings.find("<t>0012</t>"), std::string::npos) << "an account number stays text";
    EXPECT_NE(strings.find("<t>42</t>"), std::string::npos);
    EXPECT_NE(strings.find("<t>a|b</t>"), std::string::npos);
    EXPECT_NE(strings.find("<t>line1\nline2</t>"), std::string::npos);
    EXPECT_NE(strings.find("&lt;&amp;&gt; שלום עולם"), std::string::npos);
    EXPECT_NE(strings.find("Site &lt;A&amp;B&gt;"), std::string::npos);
    EXPECT_NE(strings.find("Ayşe Yılmaz — İstanbul ğüşıöç"), std::string::npos);
    EXPECT_EQ(strings.find("<&>"), std::string::npos);
    EXPECT_NE(styles.find("<sz val=\"13\"/>"), std::string::npos);
    EXPECT_NE(styles.find("<b/><i/><sz val=\"13\"/>"), std::string::npos) << styles;
    EXPECT_NE(styles.find("<name val=\"Arial\"/>"), std::string::npos);
    EXPECT_NE(styles.find("wrapText=\"1\""), std::string::npos) << "a cell with a line break wraps";
}

TEST(WorkbookExport, ATextLongerThanACellHoldsIsCutNotRefused) {
    ReportSheet sheet;
    sheet.SetValue(1, 1, std::string(kMaxWorkbookCellText + 10, 'x'));
    TempFolder folder;
    std::string error;
    ASSERT_TRUE(WriteWorkbookFile(sheet, folder / "long.xls", &error)) << error;
    const std::string strings =
        ZipEntry(platform::readFile(folder / "long.xls").value_or(""), "xl/sharedStrings.xml").value_or("");
    // The tags on both sides pin the length: one character more or less than the limit would not
    // match.
    EXPECT_NE(strings.find("<t>" + std::string(kMaxWorkbookCellText, 'x') + "</t>"), std::string::npos);
}

TEST(ReportExport, EachFormatReplacesItsFileWholeAndLeavesNoTemporaryFile) {
    TempFolder folder;
    for (ExportFormat format : {ExportFormat::Excel, ExportFormat::Word, ExportFormat::Html}) {
        const auto file = folder / std::string(ExportFileName(format));
        platform::writeFileAtomic(file, "old report");
        std::string error;
        ASSERT_TRUE(ExportSheet(SampleReport(), format, file, &error)) << error;
        // The fallback is the old text, so a file that is missing or unreadable fails as well as
        // one that was not replaced.
        EXPECT_NE(platform::readFile(file).value_or("old report"), "old report");
    }
    // The whole listing is compared, so a temporary file left behind by one of the exports would
    // show up as an extra name.
    EXPECT_EQ(FolderNames(folder.path()),
              (std::vector<std::string>{"ReportOut.doc", "ReportOut.html", "ReportOut.xls"}));
}

// The spreadsheet writer is opened at the first export: a library that is
// missing, or lacks a function the export calls, is refused with a reason
// that names it, and nothing is half loaded.
TEST(SpreadsheetLibrary, LoadsWholeOrSaysWhatIsMissing) {
    struct Case {
        std::string library;
        bool loads;
        std::string reason;
    };
    // The second library does not exist, which tests the loading itself. The third one is real but
    // has no workbook functions, so it is refused only when the functions are looked up.
    const Case cases[] = {
        {kXlsxLibraryName, true, ""},
        {"libtarv-no-such-spreadsheet.so.4", false, "libtarv-no-such-spreadsheet.so.4 could not be loaded"},
        {"libz.so.1", false, "libz.so.1 has no workbook_new_opt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.library);
        std::string error;
        const std::optional<XlsxLibrary> library = LoadXlsxLibrary(c.library, &error);
        EXPECT_EQ(library.has_value(), c.loads);
        if (c.loads) {
            EXPECT_NE(library->functions.worksheet_write_string, nullptr);
        } else {
            EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        }
    }
}

TEST(ReportExport, AWorkbookThatCannotBeMadeLeavesTheOldFileWhole) {
    TempFolder folder;
    const auto file = folder / "ReportOut.xls";
    platform::writeFileAtomic(file, "old report");
    std::string error;
    {
        // The workbook is built in the temporary folder first.
        EnvScope tmpdir("TMPDIR", (folder / "missing").string());
        // The folder named by TMPDIR is never created, so the export fails before it can touch the
        // target. The block restores TMPDIR before the results are checked.
        EXPECT_FALSE(ExportSheet(SampleReport(), ExportFormat::Excel, file, &error));
    }
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(platform::readFile(file).value_or(""), "old report");
    EXPECT_EQ(FolderNames(folder.path()), (std::vector<std::string>{"ReportOut.xls"}));
}

TEST(ReportExport, WritesAndOpensTheChosenFilesInOrderAndNeverOpensAFileItCouldNotWrite) {
    TempFolder folder;
    std::vector<std::filesystem::path> opened;
    // Stands in for the desktop: it only notes each file, so the order of opening can be compared
    // and no program starts.
    const FileOpener open = [&opened](const std::filesystem::path& file, std::string*) {
        opened.push_back(file);
        return true;
    };
    auto outcomes = ExportReport(SampleReport(), folder.path(), {true, true, true}, open);
    ASSERT_EQ(outcomes.size(), 3u);
    EXPECT_EQ(opened, (std::vector<std::filesystem::path>{folder / "ReportOut.xls", folder / "ReportOut.doc",
                                                          folder / "ReportOut.html"}));
    for (const ExportOutcome& outcome : outcomes) EXPECT_TRUE(outcome.written && outcome.opened) << outcome.error;

    // A "ReportOut.doc" that cannot be replaced (here a folder with a file
    // in it) is told and not opened; the others are still written.
    std::filesystem::remove(folder / "ReportOut.doc");
    // The folder holds a file because a rename can replace an empty folder on some calls but never
    // a filled one.
    folder.write("ReportOut.doc/keep", "x");
    opened.clear();
    outcomes = ExportReport(SampleReport(), folder.path(), {false, true, true}, open);
    ASSERT_EQ(outcomes.size(), 2u);
    // Formats that were not chosen get no outcome, so with Excel off the first entry is Word's.
    EXPECT_EQ(outcomes[0].format, ExportFormat::Word);
    EXPECT_FALSE(outcomes[0].written);
    EXPECT_FALSE(outcomes[0].opened);
    EXPECT_FALSE(outcomes[0].error.empty());
    EXPECT_TRUE(outcomes[1].written);
    EXPECT_EQ(opened, (std::vector<std::filesystem::path>{folder / "ReportOut.html"}));

    EXPECT_TRUE(ExportReport(SampleReport(), folder.path(), {}, open).empty());
}

TEST(ReportExport, TheDesktopProgramGetsTheFilesFullPath) {
    TempFolder folder;
    const auto seen = folder / "seen.txt";
    const auto opener =
        folder.write("bin/xdg-open", "#!/bin/sh\nprintf '%s' \"$1\" > \"" + seen.string() + ".tmp\"\nmv \"" +
                                         seen.string() + ".tmp\" \"" + seen.string() + "\"\n");
    ::chmod(opener.c_str(), 0755);
    const auto old_folder = std::filesystem::current_path();
    // The file is named relative to the current folder, so the full path expected below can come
    // only from resolving it there.
    std::filesystem::current_path(folder.path());
    std::string error;
    bool started = false;
    {
        EnvScope path("PATH", (folder / "bin").string() + ":/usr/bin:/bin");
        // The leading dash matters: passed on as it is, the name would look like an option to the
        // program.
        started = OpenWithDesktopProgram("-ReportOut.html", &error);
    }
    // Put back before the ASSERT, which leaves the test at once on failure and would keep later
    // tests in this folder.
    std::filesystem::current_path(old_folder);
    ASSERT_TRUE(started) << error;
    // The opener runs on its own, so its result is awaited for up to 500 times 10 ms, about 5
    // seconds, and less when it is quicker.
    for (int i = 0; i < 500 && !std::filesystem::exists(seen); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(platform::readFile(seen).value_or("<not opened>"), (folder / "-ReportOut.html").string());
}
