/*
 * Writes settings to an INI-style file and reads them back, often through a second store object or
 * another process, which share nothing with the writer but the file. Missing and empty values are
 * kept apart, and section and key names ignore case. The later tests check that a write does not
 * destroy what the store cannot understand, cannot read or did not write itself.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/files.h"
#include "platform/settings_store.h"
#include "support/temp_folder.h"

using platform::SettingsStore;

TEST(SettingsStore, MissingIsApartFromEmptyAndNamesIgnoreCase) {
    TempFolder folder;
    SettingsStore store(folder / "profile.ini");
    EXPECT_FALSE(store.read("Settings", "Language"));
    EXPECT_EQ(store.read("Settings", "Language", "English"), "English");
    ASSERT_TRUE(store.write("Settings", "Language", "Turkish"));
    ASSERT_TRUE(store.write("Settings", "Empty", ""));
    EXPECT_EQ(store.read("SETTINGS", "language"), "Turkish");
    ASSERT_TRUE(store.read("Settings", "Empty"));
    EXPECT_EQ(*store.read("Settings", "Empty"), "");
    // The fallback stands in for a missing value only; a stored empty one is returned as it is.
    EXPECT_EQ(store.read("Settings", "Empty", "fallback"), "");
    ASSERT_TRUE(store.remove("settings", "EMPTY"));
    EXPECT_FALSE(store.read("Settings", "Empty"));
}

TEST(SettingsStore, ValuesRoundTripThroughANewReader) {
    TempFolder folder;
    // Holds what could break a line-based file: outer blanks, real line breaks, "=", brackets and
    // ";". Near its end it also has a backslash followed by the letter n, which must not come back
    // as a line break.
    const std::string awkward = "  line one\nline two\r\n C:\\Sites\\ a=b [x] ;not a comment\t\\n ";
    {
        SettingsStore store(folder / "profile.ini");
        // In these literals "\\0" is a backslash and the digit 0, not a zero byte. Backslashes
        // divide a section name into levels.
        ASSERT_TRUE(store.write("Communications\\0\\Serial", "Port", "COM 1"));
        ASSERT_TRUE(store.write("Communications\\0\\Tcp-IP", "Address", "10.0.0.1"));
        ASSERT_TRUE(store.write("Advance", "Awkward", awkward));
    }
    SettingsStore reader(folder / "profile.ini");
    EXPECT_EQ(reader.read("communications\\0\\serial", "port"), "COM 1");
    EXPECT_EQ(reader.read("Advance", "Awkward"), awkward);
    // Only the next part of each name is returned, without the parent's path.
    EXPECT_EQ(reader.subsections("Communications\\0"), (std::vector<std::string>{"Serial", "Tcp-IP"}));
    // Nothing was written to Communications itself; it exists through the sections below it, and
    // removing it takes them along.
    EXPECT_TRUE(reader.sectionExists("Communications"));
    ASSERT_TRUE(reader.removeSection("Communications"));
    EXPECT_FALSE(reader.read("Communications\\0\\Serial", "Port"));
    EXPECT_EQ(reader.read("Advance", "Awkward"), awkward);
}

TEST(SettingsStore, RefusesNamesItCouldNotStore) {
    TempFolder folder;
    SettingsStore store(folder / "profile.ini");
    // Each of these would damage the file's layout or could not be found again: a "]" ends the
    // section header early, a "=" in a key shifts the split from its value, and a line break
    // starts a new line.
    EXPECT_FALSE(store.write("", "a", "b"));
    EXPECT_FALSE(store.write("Bad]Section", "a", "b"));
    EXPECT_FALSE(store.write("Settings", "a=b", "c"));
    EXPECT_FALSE(store.write("Settings", "line\nbreak", "c"));
    EXPECT_FALSE(store.write("Settings", "", "c"));
}

TEST(SettingsStore, DamagedFileReadsWhatItCanAndKeepsTheRest) {
    TempFolder folder;
    // The zero bytes are added with an explicit length, since a plain literal would end at the
    // first of them. The final header has neither a closing bracket nor a line end.
    std::string damaged = std::string("[Settings]\nLanguage=Hebrew\n\x01\x02garbage without equals\n") +
                          std::string("\0\0\0", 3) + "\n[Half";  // cut off mid-write
    auto file = folder.write("profile.ini", damaged);
    SettingsStore store(file);
    EXPECT_EQ(store.read("Settings", "Language"), "Hebrew");
    ASSERT_TRUE(store.write("Settings", "Auto Send", "1"));
    auto content = platform::readFile(file);
    ASSERT_TRUE(content);
    // Everything the damaged file held is still there.
    EXPECT_NE(content->find("\x01\x02garbage without equals"), std::string::npos);
    EXPECT_NE(content->find(std::string("\0\0\0", 3)), std::string::npos);
    EXPECT_NE(content->find("[Half"), std::string::npos);
    // The new value must be readable from the file again, so it may not run into the unfinished
    // "[Half" line.
    EXPECT_EQ(SettingsStore(file).read("Settings", "Auto Send"), "1");
    EXPECT_EQ(SettingsStore(file).read("Settings", "Language"), "Hebrew");
}

TEST(SettingsStore, UnreadableFileReadsAsMissingAndIsNeverOverwritten) {
    // Permission bits do not stop root, so the file would stay readable and the test would prove
    // nothing.
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
    TempFolder folder;
    auto file = folder.write("profile.ini", "[Settings]\nLanguage=Greek\n");
    ::chmod(file.c_str(), 0);
    SettingsStore store(file);
    EXPECT_FALSE(store.read("Settings", "Language"));
    // Taking an unreadable file for an empty one would replace it and lose its contents, so the
    // write has to fail.
    EXPECT_FALSE(store.write("Settings", "Language", "English"));
    ::chmod(file.c_str(), 0600);
    // The same store object reads the value now, so the earlier failure must not be remembered.
    EXPECT_EQ(store.read("Settings", "Language"), "Greek");
}

TEST(SettingsStore, UnreadableFolderIsNeverOverwritten) {
    TempFolder folder;
    // A folder where the file should be cannot be read as a file.
    std::filesystem::create_directories(folder / "profile.ini");
    SettingsStore store(folder / "profile.ini");
    EXPECT_FALSE(store.read("Settings", "Language"));
    EXPECT_FALSE(store.write("Settings", "Language", "English"));
    EXPECT_TRUE(std::filesystem::is_directory(folder / "profile.ini"));
}

TEST(SettingsStore, TwoProcessesWritingAtOnceKeepEachOthersValues) {
    TempFolder folder;
    const auto file = folder / "profile.ini";
    constexpr int kWrites = 60;
    pid_t children[2];
    for (int child = 0; child < 2; ++child) {
        children[child] = ::fork();
        ASSERT_GE(children[child], 0);
        if (children[child] == 0) {
            // Each child makes its own store after the fork, as separate programs would.
            SettingsStore store(file);
            bool ok = true;
            // The write stands to the left of &&, so the remaining values are still written after
            // a failure, while ok keeps that failure for the exit status. The parent sees the
            // status, not a gtest failure made in the child.
            for (int i = 0; i < kWrites; ++i)
                ok = store.write("Process" + std::to_string(child), "Value" + std::to_string(i), std::to_string(i)) &&
                     ok;
            ::_exit(ok ? 0 : 1);
        }
    }
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        // The exit code means something only if the child ended normally, so one killed by a
        // signal fails here too.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    SettingsStore reader(file);
    for (int child = 0; child < 2; ++child) {
        // Had a write put back a copy of the file read before the other process's last change,
        // that value would be gone. The count finds losses and strays, and the loop below checks
        // each value.
        EXPECT_EQ(reader.entries("Process" + std::to_string(child)).size(), static_cast<std::size_t>(kWrites));
        for (int i = 0; i < kWrites; ++i)
            EXPECT_EQ(reader.read("Process" + std::to_string(child), "Value" + std::to_string(i)), std::to_string(i));
    }
}

TEST(SettingsStore, SeesAnotherWritersChange) {
    TempFolder folder;
    SettingsStore first(folder / "profile.ini");
    SettingsStore second(folder / "profile.ini");
    ASSERT_TRUE(first.write("Settings", "A", "1"));
    // The second store was made before the file had anything in it, so it has to look at the file
    // again.
    EXPECT_EQ(second.read("Settings", "A"), "1");
    ASSERT_TRUE(second.write("Settings", "A", "2"));
    // "1" and "2" are equally long, so the file keeps its size; a store that noticed changes by
    // size alone would return the old value.
    EXPECT_EQ(first.read("Settings", "A"), "2");
}
