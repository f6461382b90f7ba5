/*
 * Builds the text of a HEX file in m_text and writes it out in one go. Open resets the state and
 * checks the target folder, WriteData cuts bytes into records, and Close adds the end record and
 * hands the text to the atomic write. WriteData and Close do nothing but return false unless Open
 * succeeded before. The upper address half last written is kept between WriteData calls, so
 * consecutive blocks share it.
 */
#include "editing/hex_file_writer.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "editing/hex_record.h"
#include "platform/debug_output.h"
#include "platform/files.h"
#include "platform/text.h"

namespace {

constexpr char kDigits[] = "0123456789ABCDEF";

void AppendByte(std::string& text, std::uint8_t byte) {
    text += kDigits[byte >> 4];
    text += kDigits[byte & 0x0F];
}

}  // namespace

HexFileWriter::HexFileWriter(std::string file_name) : m_fileName(std::move(file_name)) {}

bool HexFileWriter::Open() {
    if (m_fileName.empty()) m_fileName = "test2.hex";
    m_text.clear();
    m_open = false;
    m_upperAddress = 0;
    m_recordCounter = 1;
    const std::filesystem::path target(m_fileName);
    std::filesystem::path folder = target.parent_path();
    // A bare file name has an empty parent path, which is_directory would not accept as the
    // current folder.
    if (folder.empty()) folder = ".";
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error) || std::filesystem::is_directory(target, error) ||
        target.filename().empty()) {
        platform::debugOutput(platform::format("Cound not open %s file\n", m_fileName.c_str()));
        return false;
    }
    m_open = true;
    return true;
}

bool HexFileWriter::WriteData(std::span<const std::uint8_t> bytes, std::uint32_t address) {
    if (!m_open || bytes.empty()) return false;
    // The room left is computed in 64 bits, so the test cannot wrap: at address 0xFFFFFFF0 it is
    // 16, and 17 bytes are refused.
    if (bytes.size() > 0x1'0000'0000ull - address) return false;
    if (bytes.size() > 256)
        platform::debugOutput(platform::format(
            "Warnning: in address = %04x dataLength is %d but length can be only 255=0xff \n  problem happened in "
            "line %d\n",
            static_cast<unsigned>(address), static_cast<int>(bytes.size()), m_recordCounter));
    for (std::size_t offset = 0; offset < bytes.size(); offset += hex_format::kBytesPerRecord) {
        const std::uint32_t start = address + static_cast<std::uint32_t>(offset);
        const auto upper = static_cast<std::uint16_t>(start >> 16);
        // m_upperAddress starts at 0, so data below 0x10000 needs no address record. A start of
        // 0x00010000 gives upper 1 and the line ":020000040001F9" ahead of its data.
        if (upper != m_upperAddress) {
            const std::uint8_t upper_bytes[] = {static_cast<std::uint8_t>(upper >> 8),
                                                static_cast<std::uint8_t>(upper & 0xFF)};
            AppendRecord(hex_format::kExtendedLinearAddress, 0, upper_bytes);
            m_upperAddress = upper;
        }
        const std::size_t count = std::min(hex_format::kBytesPerRecord, bytes.size() - offset);
        AppendRecord(hex_format::kData, static_cast<std::uint16_t>(start & 0xFFFF), bytes.subspan(offset, count));
        ++m_recordCounter;
    }
    return true;
}

bool HexFileWriter::Close() {
    if (!m_open) return false;
    // Closed before the write, so after a failure a second Close returns false; the caller has to
    // Open and write the data again.
    m_open = false;
    m_text += hex_format::kEndRecord;
    std::string error;
    const bool written = platform::writeFileAtomic(m_fileName, m_text, &error);
    if (!written) platform::debugOutput("error writting\n" + error + "\n");
    m_text.clear();
    m_text.shrink_to_fit();
    return written;
}

void HexFileWriter::AppendRecord(std::uint8_t type, std::uint16_t address, std::span<const std::uint8_t> data) {
    std::vector<std::uint8_t> record;
    record.reserve(4 + data.size());
    // The byte order here is the order in the line, and the checksum is taken over exactly these
    // bytes, without the ':'.
    record.push_back(static_cast<std::uint8_t>(data.size()));
    record.push_back(static_cast<std::uint8_t>(address >> 8));
    record.push_back(static_cast<std::uint8_t>(address & 0xFF));
    record.push_back(type);
    record.insert(record.end(), data.begin(), data.end());
    m_text += ':';
    for (std::uint8_t byte : record) AppendByte(m_text, byte);
    AppendByte(m_text, hex_format::Checksum(record));
    m_text += '\n';
}
