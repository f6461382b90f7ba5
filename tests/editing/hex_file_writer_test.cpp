// The Intel HEX writer: record layout, extended addresses, the end record,
// and saves that fail without harming the file they would replace.

#include "editing/hex_file_writer.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include "hex_file_fixture.h"
#include "support/temp_folder.h"

namespace {

// Runs in the folder for the object's life (the writer's default name is
// relative to the current folder).
class InFolder {
public:
    // The old folder is stored by the initializer, before the body changes it; in the other order
    // the destructor would go back to the wrong place.
    explicit InFolder(const std::filesystem::path& folder) : m_previous(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    // Being in a destructor, this also runs when a failed ASSERT returns from the test early, so
    // later tests start in the folder they expect.
    ~InFolder() { std::filesystem::current_path(m_previous); }

private:
    std::filesystem::path m_previous;
};

// Lets files of this process grow to `bytes` at most; writes past it fail
// with EFBIG instead of raising SIGXFSZ.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &m_previous);
        // The signal is ignored before the limit is lowered. Its default action ends the process,
        // so with the steps reversed there would be a moment in which a write could stop the whole
        // test run.
        m_previousHandler = ::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_previous;
        // Only the soft limit changes. A process without privileges cannot raise a hard limit
        // again once it is lowered, and the destructor has to put the old value back.
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Undoes the constructor in reverse: first the limit goes, then the signal gets its old
    // handler, so the default action is not in force while the small limit is.
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &m_previous);
        ::signal(SIGXFSZ, m_previousHandler);
    }

private:
    rlimit m_previous{};
    sighandler_t m_previousHandler = SIG_DFL;
};

}  // namespace

TEST(HexFileWriter, SixteenBytesMakeOneRecordAndTheEndRecordClosesTheFileWithoutLineEnd) {
    TempFolder folder;
    Bytes bytes(16);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i);
    ASSERT_TRUE(WriteImage(folder / "one.hex", bytes, 0x0010));
    // The checksum brings the sum to zero modulo 256: count 0x10, address 0x00 and 0x10, type 0x00
    // and data 0 to 15 (0x78) add up to 0x98, and 0x98 + 0x68 = 0x100.
    EXPECT_EQ(ReadText(folder / "one.hex"), ":10001000000102030405060708090A0B0C0D0E0F68\n:00000001FF");
}

TEST(HexFileWriter, TwentyBytesMakeARecordOfSixteenAndOneOfFour) {
    TempFolder folder;
    ASSERT_TRUE(WriteImage(folder / "two.hex", Bytes(20, 0xAB), 0x0100, 20));
    const auto lines = Lines(ReadText(folder / "two.hex"));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], ":10010000ABABABABABABABABABABABABABABABAB3F");
    // The second record starts sixteen bytes on, at 0x0110, and its count is the remaining four.
    // Both records end in 3F because both sums, 0xAC1 and 0x2C1, have the low byte C1.
    EXPECT_EQ(lines[1], ":04011000ABABABAB3F");
    EXPECT_EQ(lines[2], ":00000001FF");
}

TEST(HexFileWriter, TheWholeImageSwitchesTheUpperAddressOnceInOneCallOrInRecordSizedCalls) {
    TempFolder folder;
    const Bytes image = SampleImage(0x20000);
    // A step of 16 makes 8192 calls and the full size makes one. Both must give the same lines, so
    // the upper address in force has to be remembered from call to call and not written anew for
    // each.
    for (std::size_t step : {std::size_t{16}, image.size()}) {
        SCOPED_TRACE(step);
        ASSERT_TRUE(WriteImage(folder / "image.hex", image, 0, step));
        const auto lines = Lines(ReadText(folder / "image.hex"));
        // 4096 data records for each 64 KB half, one extended address record between them and the
        // end record. Index 4096 is thus the switch, with the record for 0xFFF0 before it and the
        // one for 0x10000, written as 0000, after it.
        ASSERT_EQ(lines.size(), 4096u + 1 + 4096 + 1);
        EXPECT_EQ(lines[4095].substr(0, 9), ":10FFF000");
        EXPECT_EQ(lines[4096], ":020000040001F9");
        EXPECT_EQ(lines[4097].substr(0, 9), ":10000000");
        EXPECT_EQ(lines[8192].substr(0, 9), ":10FFF000");
        EXPECT_EQ(lines.back(), ":00000001FF");
        for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
            ASSERT_EQ(lines[i].find_first_not_of(":0123456789ABCDEF"), std::string::npos) << lines[i];
            // A full record is the colon and 21 bytes in two digits each (count, two of address,
            // type, 16 of data, checksum): 1 + 42 = 43. The address record carries two data bytes:
            // 1 + 14 = 15. The loop stops before the end record, which is shorter.
            ASSERT_EQ(lines[i].size(), i == 4096 ? 15u : 43u) << i;
        }
    }
}

TEST(HexFileWriter, AWriteBelowTheUpperAddressInForceSwitchesBack) {
    TempFolder folder;
    HexFileWriter writer((folder / "back.hex").string());
    ASSERT_TRUE(writer.Open());
    ASSERT_TRUE(writer.WriteData(Bytes{1}, 0x10000));
    ASSERT_TRUE(writer.WriteData(Bytes{2}, 0x0020));
    ASSERT_TRUE(writer.Close());
    EXPECT_EQ(ReadText(folder / "back.hex"),
              ":020000040001F9\n:0100000001FE\n:020000040000FA\n:0100200002DD\n:00000001FF");
}

TEST(HexFileWriter, RefusesWritesThatCannotBeMade) {
    TempFolder folder;
    HexFileWriter writer((folder / "refused.hex").string());
    EXPECT_FALSE(writer.WriteData(Bytes{1}, 0)) << "not open";
    ASSERT_TRUE(writer.Open());
    EXPECT_FALSE(writer.WriteData({}, 0)) << "no bytes";
    // Two bytes from 0xFFFFFFFF would end one past 2^32, while the single byte on the next line
    // ends exactly there and is accepted. The text compared below shows that the refused calls
    // left nothing in the file.
    EXPECT_FALSE(writer.WriteData(Bytes(2), 0xFFFFFFFF)) << "past the address space";
    EXPECT_TRUE(writer.WriteData(Bytes(1), 0xFFFFFFFF));
    ASSERT_TRUE(writer.Close());
    EXPECT_EQ(ReadText(folder / "refused.hex"), ":02000004FFFFFC\n:01FFFF000001\n:00000001FF");
    EXPECT_FALSE(writer.Close()) << "nothing open";

    EXPECT_FALSE(HexFileWriter((folder / "missing" / "x.hex").string()).Open());
    EXPECT_FALSE(HexFileWriter(folder.path().string()).Open()) << "a folder";
}

TEST(HexFileWriter, WithoutANameWritesTest2InTheCurrentFolder) {
    TempFolder folder;
    InFolder here(folder.path());
    HexFileWriter writer("");
    ASSERT_TRUE(writer.Open());
    EXPECT_EQ(writer.FileName(), "test2.hex");
    ASSERT_TRUE(writer.WriteData(Bytes{0x5A}, 0));
    ASSERT_TRUE(writer.Close());
    EXPECT_EQ(ReadText(folder / "test2.hex"), ":010000005AA5\n:00000001FF");
}

TEST(HexFileWriter, TheOldFileStaysWholeUntilCloseAndWhenTheSaveFails) {
    TempFolder folder;
    const auto file = folder.write("image.hex", "old contents");
    const Bytes image = SampleImage(0x20000);
    {
        HexFileWriter writer(file.string());
        ASSERT_TRUE(writer.Open());
        ASSERT_TRUE(writer.WriteData(image, 0));
        EXPECT_EQ(ReadText(file), "old contents");
        // Dropped without Close: nothing replaces the old file.
    }
    EXPECT_EQ(ReadText(file), "old contents");
    {
        HexFileWriter writer(file.string());
        ASSERT_TRUE(writer.Open());
        ASSERT_TRUE(writer.WriteData(image, 0));
        // Set after WriteData has succeeded, so the failure falls into Close. The 8192 records
        // need over 360000 characters, far beyond 4096. The limit is declared after the writer and
        // ends first, before the old file is read again.
        FileSizeLimit limit(4096);
        EXPECT_FALSE(writer.Close()) << "the file could not be written";
    }
    EXPECT_EQ(ReadText(file), "old contents");
    // Counts the folder's entries: the old file is the one that remains after both the dropped and
    // the failed save.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1) << "no temporary file left";

    HexFileWriter writer((folder / "gone" / "image.hex").string());
    // The writer was constructed while the folder did not exist; the folder is needed from Open
    // on.
    std::filesystem::create_directory(folder / "gone");
    ASSERT_TRUE(writer.Open());
    ASSERT_TRUE(writer.WriteData(image, 0));
    // std::filesystem::remove throws for a folder that is not empty, so this also requires that
    // Open and WriteData have put no file there before Close.
    std::filesystem::remove(folder / "gone");
    EXPECT_FALSE(writer.Close()) << "the folder went away";
}
