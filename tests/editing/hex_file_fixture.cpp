/*
 * Makes repeatable byte images, writes them out as HEX files and lays records back into a flat
 * image, so that a test can compare what went in with what came out.
 */
#include "hex_file_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <span>

#include "editing/hex_file_writer.h"
#include "platform/files.h"

Bytes SampleImage(std::size_t size, std::uint32_t seed) {
    std::mt19937 random(seed);
    Bytes image(size);
    for (std::uint8_t& byte : image) byte = static_cast<std::uint8_t>(random());
    return image;
}

bool WriteImage(const std::filesystem::path& file, const Bytes& image, std::uint32_t start, std::size_t step) {
    HexFileWriter writer(file.string());
    bool ok = writer.Open();
    const std::span<const std::uint8_t> all(image);
    // With 48 bytes and a step of 20 the calls carry 20, 20 and 8 bytes. The step must be above
    // zero, or the offset never moves.
    for (std::size_t offset = 0; ok && offset < image.size(); offset += step)
        ok = writer.WriteData(all.subspan(offset, std::min(step, image.size() - offset)),
                              start + static_cast<std::uint32_t>(offset));
    // Close stands first so that it also runs after a failed write.
    return writer.Close() && ok;
}

Bytes ImageOf(const std::vector<HexRecord>& records, std::size_t size, std::uint8_t fill) {
    Bytes image(size, fill);
    for (const HexRecord& record : records) {
        EXPECT_LE(record.address + record.bytes.size(), size) << "record at " << record.address;
        if (record.address + record.bytes.size() > size) continue;
        std::copy(record.bytes.begin(), record.bytes.end(), image.begin() + record.address);
    }
    return image;
}

std::string ReadText(const std::filesystem::path& file) { return platform::readFile(file).value_or(""); }

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // The <= gives a last, empty line after a final newline: "a\n" yields "a" and "", and an empty
    // text yields one empty line.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}
