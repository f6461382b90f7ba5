// The report sheet: how a typed value becomes a cell, fonts over ranges,
// merges, and the sheet's limits.

#include <gtest/gtest.h>

#include "unattended/report_sheet.h"

using reports::ReportSheet;
using reports::SheetFont;
using reports::SheetRange;

namespace {

// One typed entry, the text the cell must then hold, and whether the cell counts as a number.
struct EntryCase {
    const char* entry;
    const char* shown;
    bool number;
};

}  // namespace

TEST(ReportSheet, AValueIsTakenAsASpreadsheetTakesTypedInput) {
    // An entry is a number only if the number would be shown exactly as typed, so "1.50", "+5" and
    // "0012" stay texts. The limit is 15 digits: 123456789012345 is a number, and with one digit
    // more it is a text. One leading apostrophe forces text and is dropped, so "''x" keeps its
    // second one.
    const EntryCase cases[] = {
        {"42", "42", true},
        {"-3.5", "-3.5", true},
        {"0", "0", true},
        {"0.25", "0.25", true},
        {"123456789012345", "123456789012345", true},
        // Kept as text: an apostrophe, or a number that would not show as typed.
        {"'42", "42", false},
        {"'0012", "0012", false},
        {"0012", "0012", false},
        {"1.50", "1.50", false},
        {"1.", "1.", false},
        {"+5", "+5", false},
        {"-0", "-0", false},
        {"1e5", "1e5", false},
        {"1234567890123456", "1234567890123456", false},
        {" 7", " 7", false},
        {"", "", false},
        {"'", "", false},
        {"''x", "'x", false},
        {"'=1+1", "=1+1", false},
        // Texts stay whole: no delimiter splits them.
        {"a|b", "a|b", false},
        {"line1\nline2", "line1\nline2", false},
        {"dos\r\nmac\rend", "dos\nmac\nend", false},
        {"tab\tkept", "tab\tkept", false},
        {"<&> \"q\"", "<&> \"q\"", false},
        {"שלום İstanbul ğüşıöç", "שלום İstanbul ğüşıöç", false},
        // What no cell can show becomes U+FFFD.
        {"bell\x07", "bell\xEF\xBF\xBD", false},
        {"bad\xFF byte", "bad\xEF\xBF\xBD byte", false},
        {"\xC2\x85next line", "\xEF\xBF\xBDnext line", false},
    };
    for (const EntryCase& c : cases) {
        // A fresh sheet for each entry, so no value or kind is left over from the entry before.
        ReportSheet sheet;
        ASSERT_TRUE(sheet.SetValue(2, 3, c.entry));
        EXPECT_EQ(sheet.Cell(2, 3).text, c.shown) << c.entry;
        EXPECT_EQ(sheet.Cell(2, 3).number, c.number) << c.entry;
    }
}

TEST(ReportSheet, FontsApplyToRangesAndStayWhenAValueIsSet) {
    ReportSheet sheet;
    // Ranges read first row, first column, last row, last column, so this one is A1 to C2.
    ASSERT_TRUE(sheet.SetFontSize({1, 1, 2, 3}, 13));
    ASSERT_TRUE(sheet.SetBold({1, 1, 1, 3}, true));
    ASSERT_TRUE(sheet.SetItalic({2, 2, 2, 2}, true));
    sheet.SetValue(1, 2, "title");
    // The cell lies in both the size and the bold range: each call changes its own property and
    // keeps the others, and setting the value keeps them all.
    EXPECT_EQ(sheet.Cell(1, 2).font, (SheetFont{13, true, false}));
    EXPECT_EQ(sheet.Cell(2, 2).font, (SheetFont{13, false, true}));
    EXPECT_EQ(sheet.Cell(2, 1).font, (SheetFont{13, false, false}));
    EXPECT_EQ(sheet.Cell(3, 1).font, SheetFont{}) << "outside every range";
    // Still 2 although row 3 was read just above: reading a cell does not grow the sheet.
    EXPECT_EQ(sheet.RowCount(), 2);
    EXPECT_EQ(sheet.ColumnCount(), 3) << "formatted cells count, also empty ones";
    EXPECT_FALSE(sheet.SetFontSize({1, 1, 1, 1}, 0));
    EXPECT_FALSE(sheet.SetFontSize({1, 1, 1, 1}, 410));
    // A refused size leaves the earlier one in place.
    EXPECT_EQ(sheet.Cell(1, 1).font.size_pt, 13);
}

TEST(ReportSheet, MergesShowTheirFirstCellAndReplaceTheMergesTheyOverlap) {
    ReportSheet sheet;
    ASSERT_TRUE(sheet.Merge({3, 1, 3, 5}));
    // A merge extends the sheet to its last row and column even though no cell has a value.
    EXPECT_EQ(sheet.ColumnCount(), 5);
    EXPECT_EQ(sheet.RowCount(), 3);
    ASSERT_NE(sheet.MergeStartingAt(3, 1), nullptr);
    EXPECT_EQ(*sheet.MergeStartingAt(3, 1), (SheetRange{3, 1, 3, 5}));
    EXPECT_EQ(sheet.MergeStartingAt(3, 2), nullptr);
    // The first cell is the one shown, so it does not count as covered.
    EXPECT_FALSE(sheet.IsCoveredByMerge(3, 1));
    EXPECT_TRUE(sheet.IsCoveredByMerge(3, 5));
    EXPECT_FALSE(sheet.IsCoveredByMerge(4, 2));

    ASSERT_TRUE(sheet.Merge({5, 1, 6, 2}));
    ASSERT_TRUE(sheet.Merge({3, 4, 4, 6}));  // overlaps the first one only
    // The untouched merge keeps its place and the new one is added behind it, so the order is part
    // of what is compared.
    EXPECT_EQ(sheet.Merges(), (std::vector<SheetRange>{{5, 1, 6, 2}, {3, 4, 4, 6}}));
    EXPECT_FALSE(sheet.IsCoveredByMerge(3, 2)) << "the replaced merge covers nothing any more";
    EXPECT_TRUE(sheet.IsCoveredByMerge(6, 1));
    EXPECT_TRUE(sheet.IsCoveredByMerge(4, 6));

    // Accepted as a valid range but not stored.
    ASSERT_TRUE(sheet.Merge({8, 8, 8, 8}));
    EXPECT_EQ(sheet.Merges().size(), 2u) << "one cell is no merge";

    sheet.SetValue(1, 1, "x");
    sheet.Clear();
    EXPECT_EQ(sheet.RowCount(), 0);
    EXPECT_EQ(sheet.ColumnCount(), 0);
    EXPECT_TRUE(sheet.Merges().empty());
    // This cell was covered before Clear, so the check shows that the covering goes along with the
    // list of merges.
    EXPECT_FALSE(sheet.IsCoveredByMerge(6, 1));
    EXPECT_EQ(sheet.Cell(1, 1).text, "");
}

TEST(ReportSheet, CellsOutsideTheLimitsAreRefusedAndDoNotGrowTheSheet) {
    ReportSheet sheet;
    // Rows and columns count from 1, so 0 is outside, as is one past each limit.
    const SheetRange outside[] = {{0, 1, 0, 1},
                                  {1, 0, 1, 0},
                                  {ReportSheet::kMaxRows + 1, 1, ReportSheet::kMaxRows + 1, 1},
                                  {1, ReportSheet::kMaxColumns + 1, 1, ReportSheet::kMaxColumns + 1}};
    for (const SheetRange& range : outside) {
        EXPECT_FALSE(sheet.SetValue(range.first_row, range.first_column, "x"));
        EXPECT_FALSE(sheet.SetBold(range, true));
        EXPECT_FALSE(sheet.Merge(range));
    }
    // The last row or column lies before the first, although each number is valid by itself.
    const SheetRange backwards[] = {{2, 1, 1, 1}, {1, 2, 1, 1}};
    for (const SheetRange& range : backwards) {
        EXPECT_FALSE(sheet.SetItalic(range, true));
        EXPECT_FALSE(sheet.Merge(range));
    }
    EXPECT_EQ(sheet.RowCount(), 0);
    EXPECT_EQ(sheet.ColumnCount(), 0);
    // Reading outside the sheet gives an empty cell, where writing is refused.
    EXPECT_EQ(sheet.Cell(-1, -1).text, "");
    // The limit itself is still allowed, which fixes the border exactly.
    EXPECT_TRUE(sheet.SetValue(ReportSheet::kMaxRows, 1, "last"));
    EXPECT_EQ(sheet.RowCount(), ReportSheet::kMaxRows);
}
