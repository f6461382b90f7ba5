// The site report as a document: which tables it takes, its page headers,
// the text tables of both layouts, right-to-left languages, the event log,
// and that building it leaves the site as it was.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "model/multi_lang.h"
#include "model/service.h"
#include "model/table_def.h"
#include "model/tarv_doc.h"
#include "panel/panel.h"
#include "panel/panel_lookups.h"
#include "registry/app_context.h"
#include "report_fixture.h"
#include "shell/site_report.h"
#include "shell/tarv_view.h"
#include "site_fixture.h"

namespace {

using report::ReportBlock;
using report::ReportSection;

// Walks the tables by position but writes the setting by id, since the two differ as soon as a
// model leaves gaps between its ids.
void ChooseAllTables(const CTarvDoc& document) {
    for (int index = 0; index < document.GetTableCount(); ++index)
        theService().WriteSetting("Report", std::to_string(document.GetTable(index)->GetId()), "1");
}

// Takes its sources from the current application context instead of a parameter, so the test's
// site has to be open first. The fixed-pitch measure behind NewReport makes the widths exact.
std::shared_ptr<report::ReportDocument> Build() {
    auto report = NewReport();
    SiteReport::Build(SiteReportSourcesOf(AppContext::current()), theService().Now(), *report);
    return report;
}

// Turns a section into strings that can be compared. A row reads as its column formats, then its
// cells, as in "<250|<550;1|1234;", where ^ is centred, < is left and > is right, followed by the
// column width in twips. A logo block has no row to show, so it gets a fixed word.
std::vector<std::string> RowTexts(const ReportSection& section) {
    std::vector<std::string> texts;
    for (const ReportBlock& block : section.blocks)
        texts.push_back(block.kind == ReportBlock::Kind::Logo ? "(logo)" : block.row.TableText());
    return texts;
}

// A model with zone names and a table whose name column shows them.
std::string ZoneNamesModel() {
    // Tables 5 and 13 are a pair: the third column of table 5 holds the names that the Name column
    // of table 13 shows. Table 20 carries both the single and the multi flag and table 21 carries
    // neither, so these two fit no single layout.
    return TinyModel(0, 21,
                     "table: id = 5; name = Zone names; flags = multi; kind = 29; rows = 3\n"
                     "column: name = #; type = row-number\n"
                     "column: name = Number; type = panel-value\n"
                     "column: name = Description; type = panel-value\n"
                     "table: id = 13; name = Zones; flags = multi; kind = 29; rows = 3\n"
                     "column: name = #; type = row-number\n"
                     "column: name = Name; type = panel-value; kind = hex-display\n"
                     "table: id = 20; name = Both shapes; flags = single|multi; kind = 20; rows = 1\n"
                     "column: name = Value; type = panel-value\n"
                     "table: id = 21; name = Heading click; flags = heading-click; kind = 21; rows = 1\n"
                     "column: name = Value; type = panel-value\n");
}

// The setting is read like C's atoi: leading blanks and a sign are accepted and reading stops at
// the first character that is no digit. So "12abc" counts as 12 and is taken, while "abc", "" and
// "+0x" count as 0 and are not.
TEST(SiteReport, TakesATableWhenItsReportValueReadsAsANumberOtherThanZero) {
    SiteFixture site;
    site.WriteModel("tiny", TinyModel());
    site.Open("tiny");
    struct Case {
        const char* value;
        bool chosen;
    };
    for (const Case& c : std::vector<Case>{{"1", true},
                                           {"2", true},
                                           {"12abc", true},
                                           {" 3", true},
                                           {"-1", true},
                                           {"abc", false},
                                           {"", false},
                                           {"0", false},
                                           {"00", false},
                                           {"+0x", false}}) {
        // Overwrites the same setting in each round and builds a new report, so no case sees the
        // result of the one before.
        theService().WriteSetting("Report", "2", c.value);
        const auto report = Build();
        EXPECT_EQ(report->Sections().size(), c.chosen ? 1u : 0u) << '"' << c.value << '"';
    }
}

// An empty report is still ended but was not started, which lets a caller tell "nothing chosen"
// from a report that is still being built.
TEST(SiteReport, NothingChosenEndsADocumentThatNeverStarted) {
    SiteFixture site;
    site.WriteModel("tiny", TinyModel());
    site.Open("tiny");
    const auto report = Build();
    EXPECT_FALSE(report->IsStarted());
    EXPECT_TRUE(report->IsEnded());
    EXPECT_TRUE(report->Sections().empty());
}

// The expected order is taken from the tree, so the test holds for both samples although their
// trees are ordered differently from each other.
TEST(SiteReport, SampleSitesGetOnePagePerTableInTreeOrder) {
    for (const char* stem : {"classic30", "harbour64"}) {
        SCOPED_TRACE(stem);
        SiteFixture site;
        site.BuildSample(stem);
        CTarvDoc& document = site.Open(stem);
        CTarvView tree(site.test.context().app(), site.test.context().service());
        tree.FillTree();  // the older model's fixed order
        ChooseAllTables(document);
        theService().WriteSetting("Report", "2", "0");  // the user codes stay out
        // The title contains the page field's own letters on purpose. The header has to escape it,
        // or page 7 would print "Harbour 1007" in place of "Harbour 100%d".
        document.SetTitle("Harbour 100%d");

        const auto report = Build();
        std::vector<std::string> expected;
        // ChooseAllTables switched on every table, also those that are not navigable. Leaving them
        // out here asserts that the report skips them whatever their setting says.
        for (const CTarvView::Item& item : tree.GetItems()) {
            const CTableDef* table = document.GetTable(item.tableIndex);
            if (table->IsNavigable() && table->GetId() != 2) expected.push_back(table->GetName());
        }
        ASSERT_EQ(report->Sections().size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const report::PageHeader& header = report->Sections()[i].header;
            // Page 7 is an arbitrary number put in for the page field. The left side has no field
            // of its own, so it must come out unchanged.
            EXPECT_EQ(report::ExpandPageField(header.left, 7),
                      "Keyvane Setwright - Harbour 100%d\nTable: " + expected[i]);
            EXPECT_EQ(header.centre, "");
            const std::string right = report::ExpandPageField(header.right, 7);
            // The right side holds two lines, split here at the first line break: the page number,
            // then the moment of the report.
            EXPECT_EQ(right.substr(0, right.find('\n')), "Page 7");
            EXPECT_EQ(right.substr(right.find('\n') + 1), SiteReport::FormatMoment(theService().Now()));
            EXPECT_EQ(report->Sections()[i].blocks.back().kind, ReportBlock::Kind::Logo);
        }
    }
}

// Checks the two layouts. A single-record table prints a row for each field with its name and
// value, and a multi-record table prints a row for each record under the column titles.
TEST(SiteReport, SingleAndMultiRecordTablesAsTextTables) {
    SiteFixture site;
    site.WriteModel("tiny", TinyModel());
    CTarvDoc& document = site.Open("tiny");
    CTableDef& account = site.Table(0);
    account.SetValue(0, 0, "A-1");
    account.SetValue(0, 1, "Harbour Caf\xC3\xA9");
    CTableDef& codes = site.Table(2);
    // The comments try trailing blanks, an empty text, the separator of the row's text form, and a
    // short text.
    const char* comments[] = {"Front door   ", "", "Manager|Night", "x"};
    for (int r = 0; r < 4; ++r) {
        codes.SetValue(r, 0, std::to_string(r + 1));
        codes.SetValue(r, 1, "1234");
        codes.SetValue(r, 2, comments[r]);
    }
    theService().WriteSetting("Report", "0", "1");
    theService().WriteSetting("Report", "2", "1");
    ASSERT_EQ(document.GetTableIndexById(0), 0);

    const auto report = Build();
    // Traced for table 0: "Account number:  " has 17 characters, 17 x 80 + 150 = 1510, and
    // "Harbour Caf\xC3\xA9" has 12, as the accented letter counts once, 12 x 80 + 150 = 1110.
    ASSERT_EQ(report->Sections().size(), 2u);
    // Widths: the widest text (100 twips a character in the 10-point titles,
    // 80 in the 8-point cells; names measured with ":  ") plus 150.
    EXPECT_EQ(RowTexts(report->Sections()[0]),
              (std::vector<std::string>{"^1510|^1110;Description|Value;", "<1510|<1110;Account number|A-1;",
                                        "<1510|<1110;Client|Harbour Caf\xC3\xA9;", "(logo)"}));
    const auto& rows = report->Sections()[1].blocks;
    // One title row, four records and the logo. The record with the empty comment keeps its row.
    ASSERT_EQ(rows.size(), 6u);
    // The titles set the first two widths: "#" gives 100 + 150 = 250 and "Code" gives 400 + 150 =
    // 550. In the last column a cell wins: "Manager|Night" has 13 characters, 13 x 80 + 150 =
    // 1190, against 950 for the title "Comments".
    EXPECT_EQ(rows[0].row.TableText(), "^250|^550|^1190;#|Code|Comments;");
    EXPECT_EQ(rows[0].row.font, report::FontRole::Text);
    // The blanks after "Front door" are cut off in the printed cell.
    EXPECT_EQ(rows[1].row.TableText(), "<250|<550|<1190;1|1234|Front door;");
    EXPECT_EQ(rows[1].row.font, report::FontRole::Small);
    // A separator inside a text stays in its cell.
    EXPECT_EQ(rows[3].row.cells, (std::vector<std::string>{"3", "1234", "Manager|Night"}));
}

// A table that is flagged both single and multi, or neither, has no rows to lay out, yet it keeps
// its place in the report as a page of its own.
TEST(SiteReport, TablesWithoutALayoutGetTheirHeaderAndTheLogoOnly) {
    SiteFixture site;
    site.WriteModel("zones", ZoneNamesModel());
    site.Open("zones");
    theService().WriteSetting("Report", "20", "1");
    theService().WriteSetting("Report", "21", "1");
    const auto report = Build();
    ASSERT_EQ(report->Sections().size(), 2u);
    for (const ReportSection& section : report->Sections())
        EXPECT_EQ(RowTexts(section), std::vector<std::string>{"(logo)"});
}

// In a right-to-left language the two sides of the header change places, the columns run in
// reverse, and each cell starts with the direction mark.
TEST(SiteReport, RightToLeftLanguagesTurnTheRowsAndTheHeader) {
    SiteFixture site;
    // The language file has to exist before it is loaded. It holds a text number, a tab and the
    // text. The two entries replace the titles "Description" and "Value" by D and V, and names
    // that it does not list, such as "Account number", stay as they are.
    site.test.folder.write("home/UI_Hebrew.txt", "33066\tD\n33067\tV\n");
    ASSERT_TRUE(theMultiLang().LoadLanguageDll(theMultiLang().GetLanguageDllName("Hebrew")));
    site.WriteModel("tiny", TinyModel());
    site.Open("tiny");
    site.Table(0).SetValue(0, 0, "A-1");
    theService().WriteSetting("Report", "0", "1");

    const auto report = Build();
    ASSERT_EQ(report->Sections().size(), 1u);
    const std::string mark(report::kRightToLeftMark);
    const ReportSection& section = report->Sections()[0];
    // Finding the text at position 0 means "starts with". The page number now stands on the left,
    // still as an unexpanded field.
    EXPECT_EQ(section.header.left.rfind(mark + "Page %d\n", 0), 0u);
    EXPECT_EQ(section.header.right.rfind(mark + "Keyvane Setwright", 0), 0u);
    // Titles stay centred; cells go right; the columns change places.
    EXPECT_EQ(RowTexts(section)[0], "^390|^1510;" + mark + "V|" + mark + "D;");
    // The value column comes first and is 3 x 80 + 150 = 390 wide for "A-1". The direction mark is
    // not measured, or the width would be 470.
    EXPECT_EQ(RowTexts(section)[1], ">390|>1510;" + mark + "A-1|" + mark + "Account number;");
}

// The log is printed in the reverse of its stored order, and making it must not depend on the
// current table or change it.
TEST(SiteReport, EventLogListsTheNewestRecordFirstWhicheverTableIsCurrent) {
    SiteFixture site;
    site.views.grid = true;  // the log is decoded for the grid's table
    site.BuildSample("classic30");
    CTarvDoc& document = site.Open("classic30");
    CTableDef& log = site.Table(7);
    const char* rows[2][6] = {{"1", "01", "", "Alarm", "03-04-2024", "10:15"},
                              {"2", "02", "", "Arm", "03-05-2024", "11:30"}};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 6; ++c) log.SetValue(r, c, rows[r][c]);
    thePanel().Image().Write(0x4DF, {2});  // two records in the ring
    // Makes another table current and notes the position in the table order, so that the checks at
    // the end can show that the report left both alone.
    document.SelectTable(document.GetTableIndexById(2));
    const int position = document.m_orderPosition;
    theService().WriteSetting("Report", "7", "1");

    const auto report = Build();
    ASSERT_EQ(report->Sections().size(), 1u);
    const auto& blocks = report->Sections()[0].blocks;
    ASSERT_EQ(blocks.size(), 4u);  // titles, two records, logo
    const CService& service = theService();
    // The record stored second is printed first and numbered 1, so the numbers count printed rows
    // and are not the stored ones. Date and time come out in the form that ConvertFieldValue gives
    // for the kinds 5 and 4.
    EXPECT_EQ(blocks[1].row.cells,
              (std::vector<std::string>{"1", "02", "", "Arm", service.ConvertFieldValue("03-05-2024", 5, 0, 0),
                                        service.ConvertFieldValue("11:30", 4, 0, 0)}));
    EXPECT_EQ(blocks[2].row.cells[0], "2");
    EXPECT_EQ(blocks[2].row.cells[3], "Alarm");
    EXPECT_EQ(document.GetCurrentTableIndex(), document.GetTableIndexById(2));
    EXPECT_EQ(document.m_orderPosition, position);
}

// A time or date that does not exist prints as an empty cell and not as the stored text.
TEST(SiteReport, TimesAndDatesPrintConvertedAndABadOneEmpty) {
    SiteFixture site;
    site.BuildSample("classic30");
    site.Open("classic30");
    CTableDef& timers = site.Table(1);  // column 3 a time, column 4 a date
    theService().WriteSetting("Report", "1", "1");
    struct Case {
        const char* time;
        const char* date;
    };
    // "31-02-2024" is no date whichever of the first two parts is the month: there is no month 31
    // and no 31 February.
    for (const Case& c : std::vector<Case>{{"7:05", "3-4-2024"}, {"25:99", "31-02-2024"}}) {
        timers.SetValue(0, 3, c.time);
        timers.SetValue(0, 4, c.date);
        const auto report = Build();
        const auto& blocks = report->Sections().at(0).blocks;
        // Block 0 holds the titles, so column 3 is in block 4 and column 4 in block 5. Cell 0 is
        // the field's name and cell 1 its value.
        EXPECT_EQ(blocks.at(4).row.cells.at(1), theService().ConvertFieldValue(c.time, 4, 0, 0));
        EXPECT_EQ(blocks.at(5).row.cells.at(1), theService().ConvertFieldValue(c.date, 5, 0, 0));
    }
    // Pins the converter itself. Without these two lines the comparisons above would also pass if
    // it returned an empty text for everything.
    EXPECT_EQ(theService().ConvertFieldValue("25:99", 4, 0, 0), "");
    EXPECT_NE(theService().ConvertFieldValue("7:05", 4, 0, 0), "");
}

// The names are looked up for printing while the cells keep what they stored. Everything the
// operator could notice afterwards is compared: the values, the file, both change marks, the
// current table and the order.
TEST(SiteReport, ZoneNameColumnsShowTheNamesAndTheSiteStaysAsItWas) {
    SiteFixture site;
    site.WriteModel("zones", ZoneNamesModel());
    CTarvDoc& document = site.Open("zones");
    CTableDef& names = site.Table(5);
    CTableDef& zones = site.Table(13);
    const char* zone_names[] = {"Front door", "Kitchen", "Garage"};
    for (int r = 0; r < 3; ++r) {
        names.SetValue(r, 2, zone_names[r]);
        zones.SetValue(r, 0, std::to_string(r + 1));
        // A stored text that differs from the zone's name shows whether the report printed the
        // looked-up name, and later whether it wrote that name back.
        zones.SetValue(r, 1, "old");
    }
    ChooseAllTables(document);
    document.SelectTable(document.GetTableIndexById(2));
    // Cleared after the last write of the test, so a mark found set afterwards can only come from
    // building the report.
    document.SetModifiedFlag(false);
    thePanel().ClearSiteChanged();
    const std::string before = document.StoreSiteFile();
    const int current = document.GetCurrentTableIndex();
    const int position = document.m_orderPosition;
    // A copy and not a reference, or it would be compared with itself at the end.
    const auto order = document.m_tableOrder;

    const auto report = Build();
    // The section is found by its header because every table was chosen. "Table: Zones" does not
    // match the header of "Zone names", which has a blank where this has the s.
    const ReportSection* printed = nullptr;
    for (const ReportSection& section : report->Sections())
        if (section.header.left.find("Table: Zones") != std::string::npos) printed = &section;
    ASSERT_NE(printed, nullptr);
    // The column is as wide as the longest name ("Front door", 10 x 80 + 150).
    EXPECT_EQ(RowTexts(*printed)[0], "^250|^950;#|Name;");
    EXPECT_EQ(RowTexts(*printed)[1], "<250|<950;1|Front door;");
    EXPECT_EQ(RowTexts(*printed)[3], "<250|<950;3|Garage;");

    EXPECT_EQ(zones.GetValue(0, 1), "old");
    EXPECT_EQ(document.StoreSiteFile(), before);
    EXPECT_FALSE(document.IsModified());
    EXPECT_FALSE(thePanel().IsSiteChanged());
    EXPECT_EQ(document.GetCurrentTableIndex(), current);
    EXPECT_EQ(document.m_orderPosition, position);
    EXPECT_EQ(document.m_tableOrder, order);
}

// Each value prints as the grid shows it, not in the form the site stores
// (before: "B44" for "+44", "1B2C" for "1*2#", "4" for "IP"); building
// the report still writes nothing into the site.
TEST(SiteReport, ValuesPrintAsTheGridShowsThem) {
    SiteFixture site;
    site.BuildSample("harbour64");
    CTarvDoc& document = site.Open("harbour64");
    CTableDef& account = site.Table(0);
    CTableDef& comm = site.Table(4);
    // Finds a column by its title, so the test does not rely on the sample's column positions. A
    // title that is not found is reported and gives -1.
    auto column = [](const CTableDef& table, const char* title) {
        int index = -1;
        EXPECT_TRUE(FindColumnByName(&table, index, title)) << title;
        return index;
    };
    // As an upload leaves them: the panel's dial marks, option numbers.
    comm.SetValue(0, column(comm, "Phone"), "B44");
    // The panel's B stands for two signs: it prints as + at the start of "B44" and as * inside
    // "1B2C", where C prints as #.
    comm.SetValue(0, column(comm, "SMS number"), "1B2C");
    account.SetValue(0, column(account, "Primary Communication Mode"), "4");
    account.SetValue(0, column(account, "Secondary Communication Mode"), "2");
    theService().WriteSetting("Report", "0", "1");
    theService().WriteSetting("Report", "4", "1");
    document.SetModifiedFlag(false);
    thePanel().ClearSiteChanged();
    const std::string before = document.StoreSiteFile();

    const auto report = Build();
    // Collects the rows of two cells as title and value. A title that was not printed reads as an
    // empty text from the map, so the checks below fail with a message instead of stopping the
    // test.
    std::map<std::string, std::string> printed;
    for (const ReportSection& section : report->Sections())
        for (const ReportBlock& block : section.blocks)
            if (block.kind != ReportBlock::Kind::Logo && block.row.cells.size() == 2)
                printed[block.row.cells[0]] = block.row.cells[1];
    EXPECT_EQ(printed["Phone"], "+44");
    EXPECT_EQ(printed["SMS number"], "1*2#");
    EXPECT_EQ(printed["Primary Communication Mode"], "IP");
    EXPECT_EQ(printed["Secondary Communication Mode"], "GSM");

    // The stored forms are still there, so the conversion was done on the way to the report.
    EXPECT_EQ(comm.GetValue(0, column(comm, "Phone")), "B44");
    EXPECT_EQ(account.GetValue(0, column(account, "Primary Communication Mode")), "4");
    EXPECT_EQ(document.StoreSiteFile(), before);
    EXPECT_FALSE(document.IsModified());
    EXPECT_FALSE(thePanel().IsSiteChanged());
}

// A multi-record option column without memory prints its option text too,
// "None" for its value 0.
TEST(SiteReport, OptionNumbersOfRecordsPrintAsTheirText) {
    SiteFixture site;
    site.WriteModel("options",
                    TinyModel(0, 21,
                              "table: id = 20; name = Links; flags = multi; kind = 20; rows = 2\n"
                              "column: name = #; type = row-number\n"
                              "column: name = Zone; type = option-list; options = None@0|Mains@1|Battery@2\n"));
    CTarvDoc& document = site.Open("options");
    CTableDef& links = site.Table(20);
    // Value 0 matters here: it is a real option, None, and must not print as a blank or as "0".
    links.SetValue(0, 1, "0");
    links.SetValue(1, 1, "2");
    theService().WriteSetting("Report", "20", "1");
    const auto report = Build();
    const std::vector<std::string> rows = RowTexts(report->Sections().at(0));
    ASSERT_GE(rows.size(), 3u);
    // Row 0 holds the titles, so records start at 1. The separator before the text and the
    // semicolon after it make the match cover the whole last cell.
    EXPECT_NE(rows[1].find("|None;"), std::string::npos) << rows[1];
    EXPECT_NE(rows[2].find("|Battery;"), std::string::npos) << rows[2];
    EXPECT_EQ(links.GetValue(0, 1), "0");
    EXPECT_FALSE(document.IsModified());
}

// %d becomes the page number, a doubled percent sign becomes one, and any other percent sign
// stays. In "a%%%d" the first two signs give one and the remaining %d gives 12, so it reads
// "a%12". In "100%%d" the pair is used up first and the d is plain text.
TEST(ReportDocument, PageFieldOfAHeader) {
    struct Case {
        const char* text;
        int page;
        const char* shown;
    };
    for (const Case& c : std::vector<Case>{{"Page %d", 3, "Page 3"},
                                           {"100%%d", 3, "100%d"},
                                           {"50%", 1, "50%"},
                                           {"a%%%d", 12, "a%12"},
                                           {"%s %x", 1, "%s %x"}})
        EXPECT_EQ(report::ExpandPageField(c.text, c.page), c.shown) << c.text;
    // Escaping and then expanding gives back the same text, so page 4 appears nowhere in it.
    EXPECT_EQ(report::ExpandPageField(report::EscapePageField("100%d %% %"), 4), "100%d %% %");
}

}  // namespace
