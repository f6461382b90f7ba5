/*
 * Exercises the file helpers on real files and the catalogue parser on a string in memory. Each
 * file test that touches the disk works in its own TempFolder, so the entry counts and lookups see
 * nothing but what that test put there. Writes are checked by reading back through readFile, and
 * refusals by an empty result or a filled error text.
 */
#include <gtest/gtest.h>

#include "platform/catalogue.h"
#include "platform/files.h"
#include "support/temp_folder.h"

TEST(Files, AtomicWriteReplacesWholeOrNothing) {
    TempFolder folder;
    auto file = folder.write("site.tvx", "old contents");
    std::string error;
    ASSERT_TRUE(platform::writeFileAtomic(file, "new contents", &error)) << error;
    EXPECT_EQ(platform::readFile(file), "new contents");
    // A folder that cannot take the file: the write fails and says why.
    EXPECT_FALSE(platform::writeFileAtomic(folder / "missing" / "x.tvx", "data", &error));
    EXPECT_FALSE(error.empty());
    // No temporary files are left behind.
    int entries = 0;
    for ([[maybe_unused]] auto& entry : std::filesystem::directory_iterator(folder.path())) ++entries;
    // The one entry is site.tvx. The failed write must not create its target folder either: a new
    // "missing" would make the count 2.
    EXPECT_EQ(entries, 1);
}

TEST(Files, ReadFileRefusesOversizedFiles) {
    TempFolder folder;
    auto file = folder.write("big", std::string(100, 'x'));
    // The limit is inclusive: 100 bytes are refused at 99 and read at 100.
    EXPECT_FALSE(platform::readFile(file, 99));
    EXPECT_TRUE(platform::readFile(file, 100));
    EXPECT_FALSE(platform::readFile(folder / "none"));
}

TEST(Files, NamesMatchIgnoringCaseExactFirst) {
    TempFolder folder;
    folder.write("Template/Defaults.TVX", "");
    auto found = platform::findEntryIgnoringCase(folder / "Template", "defaults.tvx");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->filename(), "Defaults.TVX");
    // Where file names are case-sensitive, this puts a second file beside Defaults.TVX. Both now
    // match when case is ignored, and the exact spelling has to win.
    folder.write("Template/defaults.tvx", "");
    EXPECT_EQ(platform::findEntryIgnoringCase(folder / "Template", "defaults.tvx")->filename(), "defaults.tvx");
    EXPECT_FALSE(platform::findEntryIgnoringCase(folder / "Template", "other.tvx"));
    EXPECT_FALSE(platform::findEntryIgnoringCase(folder / "nowhere", "x"));
}

TEST(Files, PatternsAndPlainNames) {
    EXPECT_TRUE(platform::matchesPattern("Model7.TDF", "*.tdf"));
    EXPECT_TRUE(platform::matchesPattern("a.b.tdf", "*.tdf"));
    // The pattern has to cover the whole name, so the text after ".tdf" spoils the match.
    EXPECT_FALSE(platform::matchesPattern("model.tdf.bak", "*.tdf"));
    EXPECT_TRUE(platform::matchesPattern("UI_x.txt", "UI_?.txt"));
    for (const char* bad : {"", ".", "..", "a/b", "a\\b", "../x", "a\nb"})
        EXPECT_FALSE(platform::isPlainFileName(bad)) << bad;
    EXPECT_TRUE(platform::isPlainFileName("UI_Hebrew.txt"));
}

TEST(Catalogue, ParsesTextsAndReportsBadLines) {
    std::vector<platform::CatalogueProblem> problems;
    auto texts = platform::parseCatalogue(
        "\xEF\xBB\xBF# comment\r\n32812\tError:\\n\\nCannot delete.\r\n\nx\tbad\n33048\t\n32812\tagain\nnotab\n",
        &problems);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[32812], "Error:\n\nCannot delete.");
    EXPECT_EQ(texts[33048], "");
    ASSERT_EQ(problems.size(), 3u);
    EXPECT_EQ(problems[0].line, 4);
}
