// Writing the report into the sheet: where titles, key/value blocks and
// tables land, their fonts, and values that stay in their own cells.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sample_report.h"
#include "unattended/report_sheet_writer.h"

using reports::ReportSheet;
using reports::ReportSheetWriter;
using reports::SheetFont;
using reports::SheetRange;

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Each test gets its own empty sheet and a writer on it, since gtest builds a new fixture object
// per test. The tests look at two things that can differ: the writer's cursor, read with
// LastRow(), and the cells held by the sheet. A blank row at the end moves the cursor but adds
// nothing to the sheet's row count.
class SheetWriting : public ::testing::Test {
protected:
    ReportSheet sheet;
    // Built from sheet, so it has to stay declared below it: members are initialised in
    // declaration order.
    ReportSheetWriter writer{sheet};
};

}  // namespace

TEST_F(SheetWriting, TheHeaderIsRowOneAndEveryLaterTitleHasABlankRowAbove) {
    writer.StartReport();
    // The cursor starts at -1 here, not at 0 as on a fresh writer, because a title moves it two
    // rows down: -1 becomes 1, then 3, then 5. That keeps a blank row off the top of the report.
    EXPECT_EQ(writer.LastRow(), -1);
    writer.WriteTitleLine("Report Date:01/02/2024,Report Time:10:30", 10, true, false);
    EXPECT_EQ(writer.LastRow(), 1);
    writer.WriteTitleLine("Periodic Check Report", 13, true, true);
    EXPECT_EQ(writer.LastRow(), 3);
    writer.WriteTitleLine("No problem found", 12, false, true);
    EXPECT_EQ(writer.LastRow(), 5);
    EXPECT_EQ(
        ShownRows(sheet),
        (Rows{{"Report Date:01/02/2024,Report Time:10:30"}, {}, {"Periodic Check Report"}, {}, {"No problem found"}}));
    // A title is merged over columns 1 to 5 of its own row. The blank rows 2 and 4 get no range.
    EXPECT_EQ(sheet.Merges(), (std::vector<SheetRange>{{1, 1, 1, 5}, {3, 1, 3, 5}, {5, 1, 5, 5}}));
    // The font has to be on each of the five merged cells, not just on the first one, which holds
    // the text.
    for (int column = 1; column <= 5; ++column) {
        EXPECT_EQ(sheet.Cell(1, column).font, (SheetFont{10, true, false}));
        EXPECT_EQ(sheet.Cell(3, column).font, (SheetFont{13, true, true}));
        EXPECT_EQ(sheet.Cell(5, column).font, (SheetFont{12, false, true}));
    }
}

TEST_F(SheetWriting, ATitleEntersItsTextAsTyped) {
    writer.StartReport();
    // A leading apostrophe marks the value as text, as when typing into a spreadsheet. It is
    // dropped from the cell, and the zeros of 0012 stay because the cell is no number.
    writer.WriteTitleLine("'0012", 12, true, true);
    EXPECT_EQ(sheet.Cell(1, 1).text, "0012");
    EXPECT_FALSE(sheet.Cell(1, 1).number);
}

TEST_F(SheetWriting, AKeyValueBlockPutsBoldLabelsInAAndValuesInB) {
    writer.StartReport();
    writer.WriteTitleLine("1024", 12, true, true);
    // A block starts directly under the cursor, without a blank row: the title is in row 1, so the
    // pairs take rows 2 and 3.
    writer.WriteKeyValueBlock({"Description", "Retries"}, {"north|south", "'3"});
    EXPECT_EQ(writer.LastRow(), 3) << "the cursor ends on the last pair";
    EXPECT_EQ(ShownRows(sheet), (Rows{{"1024"}, {"Description", "north|south"}, {"Retries", "3"}}));
    EXPECT_EQ(sheet.Cell(2, 1).font, (SheetFont{10, true, false}));
    EXPECT_EQ(sheet.Cell(3, 2).font, (SheetFont{10, false, false}));
    EXPECT_FALSE(sheet.Cell(3, 2).number);

    // The cursor goes from 3 to 4 although no cell is written, which is why RowCount() is still 3
    // at the end.
    writer.WriteKeyValueBlock({}, {});
    EXPECT_EQ(writer.LastRow(), 4) << "no labels: one blank row";
    writer.WriteKeyValueBlock({"a", "b"}, {"1"});
    EXPECT_EQ(writer.LastRow(), 4) << "lists of different lengths write nothing";
    EXPECT_EQ(sheet.RowCount(), 3);
}

TEST_F(SheetWriting, ATableFollowsATitleDirectlyWithABoldHeaderRow) {
    writer.StartReport();
    writer.WriteTitleLine("Batch Report", 13, true, true);
    // Cells come as one flat list, cut into rows by the number of headers. Three headers and three
    // cells make one data row, so the cursor goes from 1 to 3.
    writer.WriteTable({"Successes", "Fails", "Unfinished"}, {"2", "0", "'1"});
    EXPECT_EQ(writer.LastRow(), 3);
    EXPECT_EQ(ShownRows(sheet), (Rows{{"Batch Report"}, {"Successes", "Fails", "Unfinished"}, {"2", "0", "1"}}));
    EXPECT_EQ(sheet.Cell(2, 3).font, (SheetFont{10, true, false}));
    EXPECT_EQ(sheet.Cell(3, 1).font, (SheetFont{10, false, false}));
    // "2" was entered plainly and became a number; "'1" in the third column stays text.
    EXPECT_TRUE(sheet.Cell(3, 1).number);
    EXPECT_FALSE(sheet.Cell(3, 3).number);
}

TEST_F(SheetWriting, ATableWithoutCellsIsABlankRowAndOneWithBrokenRowsIsNothing) {
    EXPECT_EQ(writer.LastRow(), 0);
    // Without cells the header is not written either; the cursor just moves down one row.
    writer.WriteTable({"Status"}, {});
    EXPECT_EQ(writer.LastRow(), 1);
    // Three cells do not fill rows of two, and without headers there is no row width. Both calls
    // leave the cursor on row 1.
    writer.WriteTable({"Account", "Status"}, {"a", "b", "c"});
    writer.WriteTable({}, {"a"});
    EXPECT_EQ(writer.LastRow(), 1);
    EXPECT_EQ(sheet.RowCount(), 0);
    writer.SkipRow();
    EXPECT_EQ(writer.LastRow(), 2);
}

// The values once went to the sheet as one text split at "|" and at line
// breaks: a status with a "|" took two columns, a line break a row of its
// own, and every later row moved.
TEST_F(SheetWriting, ValuesWithBarsAndLineBreaksStayInTheirOwnCells) {
    // Line breaks inside a value end up as a single "\n": the "\r\n" here and the "\r" in the
    // block below are both converted. StartReport was not called, so the cursor is at 0 and the
    // table header lands in row 1.
    writer.WriteTable({"Account", "Status"}, {"'a|b", "x|y|z", "'c", "first\nsecond", "'d", "\r\n"});
    writer.WriteKeyValueBlock({"key|1", "key\n2"}, {"v|1", "v\r2"});
    EXPECT_EQ(ShownRows(sheet), (Rows{{"Account", "Status"},
                                      {"a|b", "x|y|z"},
                                      {"c", "first\nsecond"},
                                      {"d", "\n"},
                                      {"key|1", "v|1"},
                                      {"key\n2", "v\n2"}}));
    EXPECT_EQ(sheet.ColumnCount(), 2);
}

TEST_F(SheetWriting, ALongTableKeepsEveryRowInPlace) {
    writer.StartReport();
    std::vector<std::string> cells;
    for (int i = 0; i < 500; ++i) {
        // Cells go in as account and status pairs. With the title in row 1 and the header in row
        // 2, pair i lands in row i + 3, so the last one, 499, is in row 502.
        cells.push_back("'" + std::to_string(100000 + i));
        // The letter repeats every 26 rows and the number after the bar is unique, so a shifted
        // row shows up. For 499 the letter is 'f', as 499 % 26 is 5.
        cells.push_back(std::string(20, 'a' + i % 26) + "|" + std::to_string(i));
    }
    writer.WriteTitleLine("Periodic check problems", 12, false, true);
    writer.WriteTable({"Account", "Status"}, cells);
    EXPECT_EQ(writer.LastRow(), 502);
    EXPECT_EQ(sheet.Cell(3, 1).text, "100000");
    EXPECT_EQ(sheet.Cell(502, 1).text, "100499");
    EXPECT_EQ(sheet.Cell(502, 2).text, std::string(20, 'a' + 499 % 26) + "|499");
    EXPECT_TRUE(sheet.Cell(2, 1).font.bold);
    EXPECT_FALSE(sheet.Cell(3, 1).font.bold);
    EXPECT_EQ(sheet.Cell(502, 2).font.size_pt, 10);
}

TEST_F(SheetWriting, StartingAgainEmptiesTheSheet) {
    writer.WriteTitleLine("old", 12, true, true);
    writer.WriteTable({"a"}, {"1", "2"});
    // Rows and merged ranges go, and the cursor is set back too: the next title lands in row 1
    // again.
    writer.StartReport();
    EXPECT_EQ(sheet.RowCount(), 0);
    EXPECT_TRUE(sheet.Merges().empty());
    writer.WriteTitleLine("new", 10, true, false);
    EXPECT_EQ(writer.LastRow(), 1);
}

// Fixes the content of the shared sample row by row. Markup characters, Hebrew and Turkish
// letters, a line break and a piece of RTF must be in the cells just as given, without escaping.
TEST(SampleReport, IsLaidOutAsTheBlocksWriteIt) {
    EXPECT_EQ(ShownRows(SampleReport()), (Rows{{"Report Date:01/02/2024,Report Time:10:30"},
                                               {},
                                               {"Periodic Check Report"},
                                               {"Description", "Site <A&B> \"north\" & 'south'"},
                                               {"Creator", "Ayşe Yılmaz — İstanbul ğüşıöç"},
                                               {},
                                               {"1024"},
                                               {"Account", "Status", "Count"},
                                               {"0012", "a|b", "3"},
                                               {"אבג-17", "line1\nline2", "-3.5"},
                                               {"{\\rtf1 x}", "<&> שלום עולם", "42"}}));
}
