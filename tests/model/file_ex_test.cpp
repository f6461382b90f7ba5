/*
 * Checks line reading and writing through CFileEx and its recovery of the names a path has on
 * disk. The files are made in a temporary folder, and paths are looked up in the wrong case to
 * show that matching ignores it.
 */
#include <gtest/gtest.h>

#include "model/file_ex.h"
#include "platform/files.h"
#include "support/temp_folder.h"

TEST(FileEx, ReadLineSplitsAtCarriageReturns) {
    TempFolder folder;
    // The empty line in the middle must be reported as a line, and the last one counts although
    // nothing ends it. Only then does ReadLine return false.
    auto file = folder.write("lines.txt", std::string("a\r\n\r\nb"));
    CFileEx reader;
    ASSERT_TRUE(reader.Open(file.string(), "rb"));
    std::string line;
    EXPECT_TRUE(reader.ReadLine(line));
    EXPECT_EQ(line, "a");
    EXPECT_TRUE(reader.ReadLine(line));
    EXPECT_EQ(line, "");
    EXPECT_TRUE(reader.ReadLine(line));
    EXPECT_EQ(line, "b");
    EXPECT_FALSE(reader.ReadLine(line));

    auto lf = folder.write("lf.txt", "x\ny\r\n");
    // The same reader is opened again on another file with no explicit close between.
    ASSERT_TRUE(reader.Open(lf.string(), "rb"));
    EXPECT_TRUE(reader.ReadLine(line));
    EXPECT_EQ(line, "x\ny");  // a lone line feed belongs to the line
}

TEST(FileEx, WriteLineAppendsCrLf) {
    TempFolder folder;
    auto file = folder.write("log.txt", "old\r\n");
    {
        // The inner block ends the writer's life before the file is read back below.
        CFileEx writer;
        ASSERT_TRUE(writer.OpenForAppend(file.string()));
        EXPECT_TRUE(writer.WriteLine(""));
        EXPECT_TRUE(writer.WriteLine("new"));
    }
    EXPECT_EQ(platform::readFile(file), "old\r\n\r\nnew\r\n");
    CFileEx closed;
    EXPECT_FALSE(closed.WriteLine("x"));
    EXPECT_FALSE(closed.OpenForAppend((folder / "no" / "such" / "file").string()));
}

TEST(FileEx, ExpandLongPathGivesStoredNames) {
    TempFolder folder;
    folder.write("Program Files/MyApp/Boot.ini", "");
    const std::string base = folder.path().string();
    CFileEx file;
    file.ExpandLongPath(base + "/program files/myapp");
    EXPECT_EQ(file.GetLongPath(), base + "/Program Files/MyApp");
    EXPECT_EQ(file.GetFileName(), "MyApp");
    file.ExpandLongPath(base + "/PROGRAM FILES/myapp/boot.INI");
    EXPECT_EQ(file.GetLongPath(), base + "/Program Files/MyApp/Boot.ini");
    file.ExpandLongPath(base + "/program files/myapp/");
    EXPECT_EQ(file.GetLongPath(), base + "/Program Files/MyApp/");
    file.ExpandLongPath("/");
    EXPECT_EQ(file.GetLongPath(), "");  // the caller adds the separator again
    // A path that is not found also clears the results of the lookup before it.
    file.ExpandLongPath(base + "/program files/missing");
    EXPECT_EQ(file.GetLongPath(), "");
    EXPECT_EQ(file.GetFileName(), "");

    std::string dir, name;
    // Only the last name is given as stored; the folder part keeps the case it was passed in.
    EXPECT_TRUE(CFileEx::SplitPath(base + "/program files/MYAPP", dir, name));
    EXPECT_EQ(dir, base + "/program files");
    EXPECT_EQ(name, "MyApp");
    EXPECT_FALSE(CFileEx::SplitPath(base + "/nothing", dir, name));
}
