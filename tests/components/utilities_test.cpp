/*
 * Checks the helpers for addresses, numbers, bits, arrays, dates and log files, mostly by a call
 * and its result. A helper that refuses its input returns an empty or zero value and leaves the
 * reason in LastError, so the tests read LastError right after the refused call. Several helpers
 * take a position by reference and write it back; positions in texts count from 1, those in byte
 * arrays from 0. The log test gives its objects a clock of their own, so file names and ages
 * follow from the test alone.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "components/socket/automation_date.h"
#include "components/socket/utilities.h"
#include "socket_test_support.h"
#include "support/temp_folder.h"

using QorvSocket::ByteArray;
using QorvSocket::Utilities;
using QorvSocket::Variant;

TEST(Utilities, IpTexts) {
    Utilities u;
    struct Case {
        std::string ip;
        bool valid;
        std::string trimmed;
    };
    // The rows mark the limits: an empty part passes, while a part above 255, letters, or three
    // parts instead of four are refused.
    for (const Case& c : std::vector<Case>{{" 10.0.0.1 ", true, "10.0.0.1"},
                                           {"1..2.3", true, "1..2.3"},
                                           {"10.0.0.256", false, "10.0.0.256"},
                                           {"a.b.c.d", false, "a.b.c.d"},
                                           {"1.2.3", false, "1.2.3"},
                                           {"1234.5.6.7", false, "1234.5.6.7"}}) {
        // IsIP writes the trimmed text back into its argument, so it gets a copy of the constant
        // row.
        std::string ip = c.ip;
        EXPECT_EQ(u.IsIP(ip), c.valid) << c.ip;
        EXPECT_EQ(ip, c.trimmed);
    }
    EXPECT_EQ(u.TurnStringIPInto4Bytes("192.168.1.5"), bytesOf({0xC0, 0xA8, 1, 5}));
    // With fewer than four parts, the last one goes to the last byte and the gap is filled with
    // zeros: 1.2 becomes 1.0.0.2.
    EXPECT_EQ(u.TurnStringIPInto4Bytes("1.2"), bytesOf({1, 0, 0, 2}));
    EXPECT_TRUE(u.TurnStringIPInto4Bytes("1.2.300.4").empty());
    EXPECT_EQ(u.LastError().number, QorvSocket::ErrorNumber::Overflow);
    EXPECT_EQ(u.TurnStringIPInto4Chars("10.0.0.1"), charsOf({10, 0, 0, 1}));
    // A start of 0 is taken as the first character and comes back as 1.
    long start = 0;
    EXPECT_EQ(u.Turn4CharsIntoAStringIP(charsOf({0xC0, 0xA8, 1, 0xFE}), start), "192.168.1.254");
    EXPECT_EQ(start, 1);
    EXPECT_EQ(u.Turn4BytesIntoAStringIP(bytesOf({9, 10, 0, 0, 1}), 1), "10.0.0.1");
    // From index 1 only one byte is left of the four needed, so the result is empty and the error
    // says why.
    EXPECT_EQ(u.Turn4BytesIntoAStringIP(bytesOf({9, 10}), 1), "");
    EXPECT_EQ(u.LastError().number, QorvSocket::ErrorNumber::SubscriptOutOfRange);
}

TEST(Utilities, BigEndianNumbers) {
    Utilities u;
    // High byte first: 258 is 1 * 256 + 2. The value 65536 needs a third byte and is refused, as
    // is a negative one.
    EXPECT_EQ(u.TurnIntInto2Bytes(258), bytesOf({1, 2}));
    EXPECT_TRUE(u.TurnIntInto2Bytes(65536).empty());
    EXPECT_EQ(u.LastError().number, QorvSocket::ErrorNumber::InvalidCall);
    EXPECT_TRUE(u.TurnIntInto2Bytes(-1).empty());
    EXPECT_EQ(u.TurnIntInto2Chars(0x0105), charsOf({1, 5}));
    EXPECT_EQ(u.Turn2CharsIntoAnInt(charsOf({0, 5})), 5);
    EXPECT_EQ(u.Turn2CharsIntoAnInt(charsOf({1, 0})), 256);
    EXPECT_EQ(u.Turn2BytesIntoAnInt(bytesOf({9, 0x7F, 0xFF}), 1), 32767);
    // Two bytes are read as a signed number: 7F FF is the largest, 32767, and 80 00 wraps to
    // -32768.
    EXPECT_EQ(u.Turn2BytesIntoAnInt(bytesOf({0x80, 0x00})), -32768);
    EXPECT_EQ(u.TurnLongInto4Bytes(-2), bytesOf({0xFF, 0xFF, 0xFF, 0xFE}));
    EXPECT_EQ(u.TurnLongInto4Chars(258), charsOf({0, 0, 1, 2}));
    EXPECT_EQ(u.Turn4CharsIntoALong(charsOf({0xFF, 0xFF, 0xFF, 0xFE})), -2);
    // The sign comes from the top bit of the four bytes, so 80 in the third byte is plain 32768.
    EXPECT_EQ(u.Turn4BytesIntoALong(bytesOf({0, 0, 0x80, 0})), 32768);
    // One byte short gives 0, which is a valid number too. Only LastError tells the two apart.
    EXPECT_EQ(u.Turn4BytesIntoALong(bytesOf({0, 0, 1})), 0);
    EXPECT_EQ(u.LastError().procedure, "Turn4BytesIntoALong");
}

TEST(Utilities, Bits) {
    Utilities u;
    std::uint8_t value = 0x01;
    // Bits count from 1 at the low end, so bit 8 is 0x80 and 0x01 turns into 0x81. Positions 0 and
    // 9 lie outside: 0 leaves the byte unchanged, 9 reports an overflow.
    u.PaintBit(value, 8, true);
    EXPECT_EQ(value, 0x81);
    u.PaintBit(value, 1, false);
    EXPECT_EQ(value, 0x80);
    u.PaintBit(value, 0, true);
    EXPECT_EQ(value, 0x80);
    u.PaintBit(value, 9, true);
    EXPECT_EQ(u.LastError().number, QorvSocket::ErrorNumber::Overflow);
    EXPECT_EQ(u.GetBitValue(0x80, 8), 1);
    EXPECT_EQ(u.GetBitValue(0x80, 7), 0);
}

TEST(Utilities, ByteTextsAndArrays) {
    Utilities u;
    long start = 0;
    long length = 0;
    // Zero for start and length means the whole text; the values really used, 1 and 4, are written
    // back.
    EXPECT_EQ(u.TurnStringIntoByteArray("ABCD", start, length), bytesOf({'A', 'B', 'C', 'D'}));
    EXPECT_EQ(start, 1);
    EXPECT_EQ(length, 4);
    // Five characters from position 2 would run past the end of the four. The call is refused as a
    // whole and not cut short.
    start = 2;
    length = 5;
    EXPECT_TRUE(u.TurnStringIntoByteArray("ABCD", start, length).empty());
    EXPECT_EQ(u.LastError().number, QorvSocket::ErrorNumber::InvalidCall);
    EXPECT_EQ(u.TurnByteArrayIntoString(bytesOf({'x', 'y'})), "xy");

    start = 1;
    const std::string text = charsOf({'a', 'b', 'c', 0, 'd', 'e'});
    EXPECT_EQ(u.GetNullTerminatedString(text, start), "abc");
    // The position moves past the zero, to the d at 5. The next call finds no zero, returns the
    // rest and leaves the position where it was, so a loop cannot rely on the position moving to
    // know when to stop.
    EXPECT_EQ(start, 5);
    EXPECT_EQ(u.GetNullTerminatedString(text, start), "de");
    EXPECT_EQ(start, 5);
    start = 0;
    EXPECT_EQ(u.GetNullTerminatedStringFromByteArray(bytesOf({0x41, 0x42, 0, 0x43}), start), "AB");
    EXPECT_EQ(start, 3);

    ByteArray arr = bytesOf({0, 5, 0x41, 0x42});
    long to = 0;
    // Drops the bytes before index 2. The end given as 0 stands for the last byte and comes back
    // as its index, 3.
    u.ArrTrim(arr, 2, to);
    EXPECT_EQ(arr, bytesOf({0x41, 0x42}));
    EXPECT_EQ(to, 3);
    ByteArray dest;
    // The last argument counts the steps after the first byte: from index 2 with 3 gives indexes 2
    // to 5, four bytes.
    u.ArrCpy(dest, bytesOf({0, 1, 2, 3, 4, 5, 6}), 2, 3);
    EXPECT_EQ(dest, bytesOf({2, 3, 4, 5}));
    u.ArrCpy(dest, bytesOf({0, 1, 2}), 1);
    EXPECT_EQ(dest, bytesOf({1, 2}));
    u.ArrCat(dest, bytesOf({9}));
    EXPECT_EQ(dest, bytesOf({1, 2, 9}));
    ByteArray empty;
    // An empty target cannot be appended to and reports an error; the first piece has to be put
    // there by other means, such as ArrCpy.
    u.ArrCat(empty, bytesOf({1}));
    EXPECT_EQ(u.LastError().number, QorvSocket::ErrorNumber::SubscriptOutOfRange);
}

TEST(Utilities, SortSearchAndMerge) {
    Utilities u;
    std::vector<Variant> values = {Variant(5), Variant(1), Variant(4), Variant(2), Variant(3)};
    long start = 0;
    u.ArrBubbleSort(values, start);
    EXPECT_EQ(values, (std::vector<Variant>{1, 2, 3, 4, 5}));
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(u.ArrBinarySearchInASortedArray(values, Variant(i)), i - 1);
    // One value above the range and one below it, to show that the search ends with -1 on both
    // sides.
    EXPECT_EQ(u.ArrBinarySearchInASortedArray(values, Variant(9)), -1);
    EXPECT_EQ(u.ArrBinarySearchInASortedArray(values, Variant(0)), -1);

    std::vector<Variant> into = {1, 3, 5};
    // The final true drops duplicates: the 3 in both lists appears once. The second merge leaves
    // the argument out, with lists that share no value.
    u.MergeSortedArrays(into, {2, 3, 6}, 0, 0, true);
    EXPECT_EQ(into, (std::vector<Variant>{1, 2, 3, 5, 6}));
    std::vector<Variant> texts = {"b", "d"};
    u.MergeSortedArrays(texts, {"a", "c"});
    EXPECT_EQ(texts, (std::vector<Variant>{"a", "b", "c", "d"}));
}

TEST(Utilities, DatesAndLines) {
    Utilities u;
    QorvSocket::Date date = 0;
    ASSERT_TRUE(QorvSocket::DateFromParts({2023, 12, 31, 23, 59, 58}, date));
    // The year is kept in one byte as its last two digits, 2023 as 23, and read back as 2023. That
    // is why 1999, further below, is refused with an empty result.
    EXPECT_EQ(u.TurnDateInto6Bytes(date), bytesOf({23, 12, 31, 23, 59, 58}));
    // The leading 0 is skipped by the start index. Dates count in days, so 1e-9 is under a tenth
    // of a millisecond.
    EXPECT_NEAR(u.Turn6BytesIntoADate(bytesOf({0, 23, 12, 31, 23, 59, 58}), 1), date, 1e-9);
    EXPECT_NEAR(u.Turn6CharsIntoADate(u.TurnDateInto6Chars(date)), date, 1e-9);
    // Month 13 gives date 0, with the reason in LastError.
    EXPECT_EQ(u.Turn6CharsIntoADate(charsOf({23, 13, 1, 0, 0, 0})), 0.0);
    EXPECT_EQ(u.LastError().number, QorvSocket::ErrorNumber::TypeMismatch);
    ASSERT_TRUE(QorvSocket::DateFromParts({1999, 1, 1, 0, 0, 0}, date));
    EXPECT_TRUE(u.TurnDateInto6Bytes(date).empty());

    struct Case {
        std::string text;
        long max_lines;
        std::string expected;
    };
    // A line break at the end is dropped even when the limit is not reached, as in the row with 5.
    // A limit of 0 leaves the text as it is, break included.
    for (const Case& c : std::vector<Case>{{"a\r\nb\r\nc", 2, "a\r\nb"},
                                           {"a\r\nb\r\n", 2, "a\r\nb"},
                                           {"a\r\nb", 5, "a\r\nb"},
                                           {"a\r\nb\r\n", 5, "a\r\nb"},
                                           {"abc", 1, "abc"},
                                           {"a\r\n", 0, "a\r\n"}}) {
        std::string text = c.text;
        u.LimitStringLineNumber(text, c.max_lines);
        EXPECT_EQ(text, c.expected);
    }
}

TEST(Utilities, RollingLogStartsNewFilesByAgeAndSize) {
    TempFolder folder;
    QorvSocket::Date now = 0;
    ASSERT_TRUE(QorvSocket::DateFromParts({2024, 3, 5, 10, 20, 30}, now));
    // The clock reads the local variable by reference, so moving it on below ages the open log
    // file.
    Utilities u([&] { return now; });
    const std::string logs = (folder / "logs").string();

    // The folder does not exist yet and is made by the call. The file name holds hour, minute,
    // second, day and month of the file's start; without an age limit the start is still date 0,
    // 30 December 1899, hence 30,12.
    EXPECT_EQ(u.Log("first", "Trace", logs), QorvSocket::enLogOK);
    EXPECT_TRUE(std::filesystem::exists(folder / "logs" / "Trace00,00,00,30,12.txt"));

    // One hour per file: a call more than an hour after the start opens a new one.
    EXPECT_EQ(u.Log("second", "Trace", logs, 1), QorvSocket::enLogOK);
    EXPECT_TRUE(std::filesystem::exists(folder / "logs" / "Trace10,20,30,05,03.txt"));
    now += 2.0 / 24;
    // The empty name and folder and the 0 hours keep the earlier settings: two hours later the
    // one-hour limit still opens a new file. The 100 adds a size limit.
    EXPECT_EQ(u.Log("third", "", "", 0, 100), QorvSocket::enLogOK);
    const auto third = folder / "logs" / "Trace12,20,30,05,03.txt";
    ASSERT_TRUE(std::filesystem::exists(third));
    std::ifstream in(third);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "2024-03-05 12:20:30:third");

    // Past 100 bytes, the next call starts a new file.
    now += 1.0 / 86400;
    // Each line has 20 characters of time stamp and 30 of text. With the 25 already there, two
    // calls bring the file to at least 125, past 100, and the third one opens the next file.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(u.Log(std::string(30, 'x')), QorvSocket::enLogOK);
    EXPECT_TRUE(std::filesystem::exists(folder / "logs" / "Trace12,20,31,05,03.txt"));

    std::filesystem::remove(folder / "logs" / "Trace12,20,31,05,03.txt");
    // A log file removed from outside is reported, not silently made again.
    EXPECT_EQ(u.Log("gone"), QorvSocket::enCurrentLogFileNotFound);

    Utilities blocked([&] { return now; });
    // A plain file stands where a folder is needed, so the folder below it cannot be made.
    folder.write("plain-file", "x");
    EXPECT_EQ(blocked.Log("x", "T", (folder / "plain-file" / "below").string()), QorvSocket::enUnableToCreateFolder);
}
