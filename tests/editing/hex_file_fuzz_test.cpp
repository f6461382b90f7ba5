// Seeded mutation of HEX files: the reader gives records or a fault with a
// line of the file, never a crash or a hang, and never records outside the
// memory it was given.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "editing/hex_file_reader.h"
#include "hex_file_fixture.h"
#include "platform/test/recording_presenter.h"
#include "support/mutation_fuzz.h"
#include "support/temp_folder.h"

namespace {

constexpr std::uint64_t kMemory = 0x20000;

std::vector<std::string> Samples(const TempFolder& folder) {
    std::vector<std::string> samples;
    // Runs from 0xFFF8 to 0x10028, so the data crosses the 64 KiB border after 8 bytes and needs
    // an upper address.
    EXPECT_TRUE(WriteImage(folder / "small.hex", SampleImage(0x30, 3), 0xFFF8));
    samples.push_back(ReadText(folder / "small.hex"));
    // Ends at 0x1FF00 + 0x100 = 0x20000, exactly the end of kMemory, so a mutated address or
    // length easily runs past it.
    EXPECT_TRUE(WriteImage(folder / "upper.hex", SampleImage(0x100, 4), 0x1FF00, 0x100));
    samples.push_back(ReadText(folder / "upper.hex"));
    // Written by hand to bring in a segment base and a start address record: segment 0x1000 times
    // 16 plus offset 0x0010 puts the two data bytes at 0x10010.
    samples.push_back(":020000021000EC\r\n:020010000102EB\r\n:0400000500000100F6\r\n:00000001FF\r\n");
    return samples;
}

// Mutations mostly break checksums; fixing them lets the rest reach the
// checks behind the checksum (types, lengths, addresses).
std::string WithChecksumsMended(const std::string& text) {
    std::string mended;
    for (const std::string& line : Lines(text)) {
        std::string fixed = line;
        // A colon and whole digit pairs make an odd size; other lines pass through unchanged.
        if (fixed.size() >= 3 && fixed[0] == ':' && fixed.size() % 2 == 1) {
            unsigned sum = 0;
            bool digits = true;
            // Stops before the last pair, the old checksum, which is replaced whatever it holds.
            for (std::size_t i = 1; i + 2 < fixed.size(); i += 2) {
                const std::string pair = fixed.substr(i, 2);
                digits = digits &&
                         std::all_of(pair.begin(), pair.end(), [](unsigned char c) { return std::isxdigit(c) != 0; });
                // Once a pair fails, digits stays false, which keeps stoul from throwing on a text
                // that is no number.
                if (digits) sum += static_cast<unsigned>(std::stoul(pair, nullptr, 16));
            }
            if (digits) {
                char checksum[3];
                // For ":00000001FF" the sum is 1 and the result FF. The outer mask turns 0x100
                // into 00 when the sum's low byte is zero; three digits would not fit the buffer.
                std::snprintf(checksum, sizeof checksum, "%02X", (0x100 - (sum & 0xFF)) & 0xFF);
                fixed.replace(fixed.size() - 2, 2, checksum);
            }
        }
        mended += fixed + "\n";
    }
    return mended;
}

void CheckRead(const std::string& text) {
    std::vector<HexRecord> records;
    const HexReadResult result = ParseHexText(text, kMemory, records);
    if (!result) {
        ASSERT_TRUE(records.empty());
        ASSERT_GE(result.line, 1);
        // Lines counts the empty piece after a final newline too, so a fault reported there is
        // still within the file.
        ASSERT_LE(static_cast<std::size_t>(result.line), Lines(text).size());
        return;
    }
    for (const HexRecord& record : records) {
        ASSERT_FALSE(record.bytes.empty());
        ASSERT_LE(record.bytes.size(), hex_format::kMaxRecordBytes);
        ASSERT_LE(record.address + record.bytes.size(), kMemory);
    }
}

}  // namespace

TEST(HexFileFuzz, MutatedFilesGiveRecordsOrAFaultWithItsLine) {
    TempFolder folder;
    const std::vector<std::string> samples = Samples(folder);
    // Each text is read as mutated, where a bad checksum may end the reading, and again with its
    // checksums mended.
    const int seen = RunMutationFuzz(samples, [](const std::string& bytes) {
        CheckRead(bytes);
        CheckRead(WithChecksumsMended(bytes));
    });
    EXPECT_GT(seen, 2000);
}

TEST(HexFileFuzz, MutatedFilesThroughTheReader) {
    TempFolder folder;
    const std::vector<std::string> samples = Samples(folder);
    const auto file = folder / "fuzz.hex";
    platform::RecordingPresenter presenter;
    MutationFuzzOptions options;
    options.seed = 271828;
    options.rounds = 300;
    RunMutationFuzz(
        samples,
        [&](const std::string& bytes) {
            folder.write("fuzz.hex", WithChecksumsMended(bytes));
            HexFileReader reader(file.string(), presenter);
            // The limit has to be set before Open, which does the reading.
            reader.LimitToMemory(kMemory);
            const HexReadResult result = reader.Open();
            ASSERT_EQ(reader.IsLoaded(), result.ok());
            if (!result) {
                ASSERT_EQ(reader.ReadRecord(0), nullptr);
            }
        },
        options);
    // Faults come back through the result alone: no round may have shown a message.
    EXPECT_TRUE(presenter.shown.empty());
}
