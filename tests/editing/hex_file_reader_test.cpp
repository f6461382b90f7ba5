// The Intel HEX reader: what it loads, the files it refuses with the line of
// the fault (and then hands out nothing), the question before "test.hex",
// and readers that keep their records apart.

#include "editing/hex_file_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "hex_file_fixture.h"
#include "platform/debug_output.h"
#include "platform/test/recording_presenter.h"
#include "support/temp_folder.h"

namespace {

// Parses text in memory and checks on every call that a refused text left the record vector empty,
// so the tests below need not repeat that check. The default memory size is 2^32 bytes, which lets
// through data that stays within 32-bit addresses; a case that tests the memory limit passes a
// smaller size. The result is copied out only when the caller gives a pointer for it.
std::vector<HexRecord> Parse(const std::string& text, HexReadResult* result = nullptr,
                             std::uint64_t memory_size = 0x1'0000'0000ull) {
    std::vector<HexRecord> records;
    const HexReadResult parsed = ParseHexText(text, memory_size, records);
    if (result) *result = parsed;
    EXPECT_TRUE(parsed.ok() || records.empty()) << "records handed out from a refused file";
    return records;
}

// Replaces each occurrence and resumes the search behind the inserted text. This matters when `to`
// contains `from`: for "\n" to "\r\n" the next search starts two characters on, past the new line
// feed, whereas a search from `at` itself would find that line feed again and not end.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Three data records at 0x0000, 0x0010 and 0x1FFF0 (after an extended
// linear address record), then the end record.
const std::string kSample =
    ":10000000000102030405060708090A0B0C0D0E0F78\n"
    ":10001000101112131415161718191A1B1C1D1E1F68\n"
    ":020000040001F9\n"
    ":04FFF000DEADBEEFD5\n"
    ":00000001FF";

}  // namespace

TEST(HexFileReader, LoadsWhatTheWriterWrote) {
    TempFolder folder;
    const Bytes image = SampleImage(0x20000);
    ASSERT_TRUE(WriteImage(folder / "image.hex", image));
    platform::RecordingPresenter presenter;
    HexFileReader reader((folder / "image.hex").string(), presenter);
    const HexReadResult result = reader.Open();
    ASSERT_TRUE(result) << result.Describe();
    EXPECT_TRUE(reader.IsLoaded());
    // ReadRecord gives null for the first index past the last record, so the loop counts the
    // records without asking for their number.
    std::size_t count = 0;
    while (reader.ReadRecord(count)) ++count;
    // 0x20000 bytes in records of 16 are 131072 / 16 = 8192. The extended address record in the
    // middle of the file only moves the base and is not counted. Record 4096 therefore starts at
    // 4096 * 16 = 0x10000, the first address that needs the new base.
    EXPECT_EQ(count, 8192u);
    EXPECT_EQ(reader.ReadRecord(4096)->address, 0x10000u);
    // The count and one address would not notice a wrong data byte; rebuilding the image from all
    // the records compares the contents too.
    EXPECT_EQ(ImageOf(reader.Records(), image.size()), image);
    // A reader that was given a name opens its file without putting a question or a message to the
    // user.
    EXPECT_TRUE(presenter.shown.empty());
}

TEST(HexFileReader, ReadsLowerCaseDigitsCrlfLineEndsAndFilesWithoutEndRecord) {
    HexReadResult result;
    const auto expected = Parse(kSample, &result);
    ASSERT_TRUE(result);
    ASSERT_EQ(expected.size(), 3u);
    // The extended address 0x0001 is the upper half and the record's own 0xFFF0 the lower: 0x0001
    // * 0x10000 + 0xFFF0 = 0x1FFF0.
    EXPECT_EQ(expected[2], (HexRecord{0x1FFF0, {0xDE, 0xAD, 0xBE, 0xEF}}));

    std::string lower = kSample;
    // The parameter is unsigned char because std::tolower is undefined for negative values other
    // than EOF, which a plain char may hold.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    const std::string variants[] = {
        lower,
        Replace(kSample, "\n", "\r\n"),
        kSample.substr(0, kSample.rfind(":00000001FF")),                 // no end record
        kSample.substr(0, kSample.rfind("\n:00000001FF")),               // nor a last line end
        "\n" + Replace(kSample, "\n", "\n\n") + "\nleft after the end",  // empty lines; the rest is not read
    };
    // Each variant has to give the same three records as the sample, so neither letter case nor
    // line ends may leak into addresses or data. The trace prints the variant's text when one of
    // them fails.
    for (const std::string& text : variants) {
        SCOPED_TRACE(text);
        EXPECT_EQ(Parse(text, &result), expected);
        EXPECT_TRUE(result) << result.Describe();
    }
}

TEST(HexFileReader, SegmentAddressesPlaceDataAndStartAddressesArePassedOver) {
    HexReadResult result;
    const auto records = Parse(
        ":020000021000EC\n"      // segment 0x1000: the base is 0x10000
        ":020010000102EB\n"      // two bytes at 0x10010
        ":0400000300001000E9\n"  // start segment address
        ":0400000500000100F6\n"  // start linear address
        ":020000040002F8\n"      // the base is 0x20000
        ":0100000003FC\n"
        ":0000000000\n"  // a data record without data
        ":00000001FF",
        &result);
    ASSERT_TRUE(result) << result.Describe();
    // Two entries remain from eight lines: the empty data record and both start addresses leave
    // none. The linear base replaces the segment base and is not added to it, so the last byte
    // lies at 0x20000 and not at 0x30000.
    EXPECT_EQ(records, (std::vector<HexRecord>{{0x10010, {1, 2}}, {0x20000, {3}}}));
}

TEST(HexFileReader, RefusesAFaultyFileWithTheLineOfItsFirstFault) {
    struct Case {
        const char* what;
        std::string text;
        HexReadFault fault;
        int line;
        std::uint64_t memory = 0x1'0000'0000ull;
    };
    // One byte 01 at address 0. The bytes of a record add up to zero modulo 256: 01 + 00 + 00 + 00
    // + 01 + FE = 0x100. Put before a faulty line, it moves the fault to a later line and supplies
    // a record that must not be handed out.
    const std::string good = ":0100000001FE\n";
    // A new case should have one fault, or rely knowingly on the order of the checks.
    // ":0200000001FD" adds up to 0x100, so only its count of 2 against one data byte is wrong. The
    // line cut in the middle has neither the right length nor a matching sum, and LengthMismatch
    // is expected, so the length is judged before the checksum. For the memory limit, two bytes at
    // 0x7F end at 0x81, past 0x80; at 0xFFFFFFFF they end at 0x100000001, which takes 64-bit
    // arithmetic to notice.
    const Case cases[] = {
        {"wrong checksum", good + good + ":0100000001FF\n:00000001FF", HexReadFault::BadChecksum, 3},
        {"wrong end record checksum", good + ":00000001FE", HexReadFault::BadChecksum, 2},
        {"record type 06", good + ":00000006FA\n", HexReadFault::BadRecordType, 2},
        {"record type FF", ":000000FF01\n", HexReadFault::BadRecordType, 1},
        {"count larger than the data", ":0200000001FD\n", HexReadFault::LengthMismatch, 1},
        {"count smaller than the data", ":000000000100FF\n", HexReadFault::LengthMismatch, 1},
        {"end record with data", ":01000001FFFF\n", HexReadFault::LengthMismatch, 1},
        {"extended address of one byte", ":0100000401FA\n", HexReadFault::LengthMismatch, 1},
        {"odd number of digits", ":0100000001FE0\n", HexReadFault::NotARecord, 1},
        {"no colon", good + "0100000001FE\n", HexReadFault::NotARecord, 2},
        {"a letter that is no digit", ":01000000G1FE\n", HexReadFault::NotARecord, 1},
        {"too short", ":000001\n", HexReadFault::NotARecord, 1},
        {"a colon alone", ":\n", HexReadFault::NotARecord, 1},
        {"cut in the middle", good + ":10000000000102030405", HexReadFault::LengthMismatch, 2},
        {"a carriage return inside", ":01000000\r01FE\n", HexReadFault::NotARecord, 1},
        {"trailing blank", ":0100000001FE \n", HexReadFault::NotARecord, 1},
        {"longer than a record may be", ":29000000" + std::string(82, '0') + "D7\n", HexReadFault::RecordTooLong, 1},
        {"last byte past the memory", good + ":02007F0001027C\n", HexReadFault::OutsideMemory, 2, 0x80},
        {"past the memory after an extended address", ":020000040001F9\n:0100000001FE\n", HexReadFault::OutsideMemory,
         2, 0x10000},
        {"past the 32-bit address space", ":02000004FFFFFC\n:02FFFF000102FD\n", HexReadFault::OutsideMemory, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HexReadResult result;
        EXPECT_TRUE(Parse(c.text, &result, c.memory).empty());
        EXPECT_EQ(result.fault, c.fault);
        EXPECT_EQ(result.line, c.line);
    }
    // Data that ends exactly at the memory's end is in it.
    HexReadResult result;
    // Two bytes at 0x7E fill 0x7E and 0x7F, so their end equals the size 0x80. Together with the
    // case at 0x7F this fixes the comparison: an end equal to the size is accepted, one more is
    // refused.
    EXPECT_EQ(Parse(":02007E0001027D\n", &result, 0x80).size(), 1u);
    EXPECT_TRUE(result) << result.Describe();
}

TEST(HexFileReader, ARefusedFileHandsOutNothingAndTellsItsLine) {
    TempFolder folder;
    std::string text = kSample;
    // "D5" occurs in the sample only as the checksum of the fourth line, so the three lines before
    // it stay valid and two records have been parsed when the fault is found.
    text.replace(text.find("D5"), 2, "D6");
    const auto file = folder.write("bad.hex", text);
    platform::RecordingPresenter presenter;
    HexFileReader reader(file.string(), presenter);
    // The sample's last byte is at 0x1FFF3, inside this limit, so the checksum is the one reason
    // for the refusal.
    reader.LimitToMemory(0x20000);
    const HexReadResult result = reader.Open();
    EXPECT_FALSE(result);
    EXPECT_EQ(result.fault, HexReadFault::BadChecksum);
    EXPECT_EQ(result.Describe(), "line 4: wrong checksum");
    EXPECT_FALSE(reader.IsLoaded());
    EXPECT_EQ(reader.ReadRecord(0), nullptr) << "the records before the fault are not handed out";

    HexFileReader small(folder.write("good.hex", kSample).string(), presenter);
    // The last record covers 0x1FFF0 to 0x1FFF3, so this limit cuts it in half. The record is
    // refused as a whole and not shortened. The limit is set before Open, which applies it while
    // parsing.
    small.LimitToMemory(0x1FFF2);
    EXPECT_EQ(small.Open().Describe(), "line 4: data outside the memory");
    EXPECT_EQ(small.ReadRecord(0), nullptr);

    HexFileReader missing((folder / "none.hex").string(), presenter);
    // A file that is not there has a fault of its own, apart from NoFile, which is the result when
    // the user declines the default file.
    EXPECT_EQ(missing.Open().fault, HexReadFault::CannotRead);
    EXPECT_EQ(missing.ReadRecord(0), nullptr);
}

TEST(HexFileReader, EachReaderKeepsItsOwnRecords) {
    TempFolder folder;
    platform::RecordingPresenter presenter;
    HexFileReader first(folder.write("first.hex", kSample).string(), presenter);
    HexFileReader second(folder.write("second.hex", ":01002000429D\n:00000001FF").string(), presenter);
    ASSERT_TRUE(first.Open());
    ASSERT_TRUE(second.Open());
    // Stops the test before the pointer is dereferenced on the next line.
    ASSERT_NE(first.ReadRecord(2), nullptr);
    EXPECT_EQ(first.ReadRecord(2)->address, 0x1FFF0u);
    EXPECT_EQ(first.ReadRecord(3), nullptr);
    ASSERT_NE(second.ReadRecord(0), nullptr);
    EXPECT_EQ(*second.ReadRecord(0), (HexRecord{0x20, {0x42}}));
    EXPECT_EQ(second.ReadRecord(1), nullptr);
    // Opening one again leaves the other as it was.
    ASSERT_TRUE(second.Open());
    EXPECT_EQ(first.Records().size(), 3u);
}

TEST(HexFileReader, WithoutANameAsksBeforeReadingTestHex) {
    TempFolder folder;
    folder.write("test.hex", kSample);
    const auto previous = std::filesystem::current_path();
    // The default name has no folder, so it is looked up in the process's current folder; the test
    // moves there and goes back at the end.
    std::filesystem::current_path(folder.path());
    for (int answer : {platform::mb::IdNo, platform::mb::IdYes}) {
        platform::RecordingPresenter presenter;
        // The answer has to be queued before Open, which asks the question and takes the reply
        // from the presenter.
        presenter.answers.push_back(answer);
        HexFileReader reader("", presenter, "Keyvane Setwright");
        const HexReadResult result = reader.Open();
        ASSERT_EQ(presenter.shown.size(), 1u);
        EXPECT_EQ(presenter.shown[0].text, "Load default test.hex -> Are you sure?");
        EXPECT_EQ(presenter.shown[0].caption, "Keyvane Setwright");
        // The mask leaves the button choice of the style word, so other style bits do not affect
        // the comparison.
        EXPECT_EQ(presenter.shown[0].style & platform::mb::ButtonMask, platform::mb::YesNo);
        if (answer == platform::mb::IdNo) {
            EXPECT_EQ(result.fault, HexReadFault::NoFile);
            EXPECT_EQ(reader.ReadRecord(0), nullptr);
        } else {
            EXPECT_TRUE(result) << result.Describe();
            EXPECT_EQ(reader.FileName(), "test.hex");
            EXPECT_EQ(reader.Records().size(), 3u);
            reader.Close();
            EXPECT_EQ(reader.FileName(), "");
            EXPECT_EQ(reader.Records().size(), 3u) << "the records stay after Close";
        }
    }
    std::filesystem::current_path(previous);
}

TEST(HexFileReader, DiagnosticsGoToTheDebugOutputOnly) {
    TempFolder folder;
    std::string diagnostics;
    // Collects the debug output for as long as the sink object lives, so it is set up before the
    // first reader opens a file.
    const platform::ScopedDebugSink sink([&](std::string_view text) { diagnostics.append(text); });
    platform::RecordingPresenter presenter;
    testing::internal::CaptureStdout();
    HexFileReader good(folder.write("good.hex", kSample).string(), presenter);
    ASSERT_TRUE(good.Open());
    // The right checksum is FE. This gives the diagnostics a known sentence to be searched for
    // below.
    HexFileReader bad(folder.write("bad.hex", ":0100000001FF\n").string(), presenter);
    EXPECT_FALSE(bad.Open());
    const std::string standard_output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(standard_output, "");
    EXPECT_NE(diagnostics.find("line 1: wrong checksum"), std::string::npos) << diagnostics;
    EXPECT_EQ(diagnostics.find("enter key"), std::string::npos) << diagnostics;
}
