/*
 * Encodes and decodes values byte by byte with shifts, so the stored order stays little-endian
 * whatever the host's own order. The readers go through Take, the one place that moves the
 * position, and return zero or empty text once it refuses. The writers append to one buffer in the
 * layouts the readers expect.
 */
#include "model/byte_stream.h"

#include <cstring>

bool ByteReader::Take(std::size_t count, const char*& at) {
    // The position never passes the size, so this subtraction cannot wrap; adding a huge count to
    // the position could.
    if (m_failed || count > m_bytes.size() - m_position) {
        m_failed = true;
        return false;
    }
    at = m_bytes.data() + m_position;
    m_position += count;
    return true;
}

std::uint8_t ByteReader::ReadU8() {
    const char* at = nullptr;
    return Take(1, at) ? static_cast<std::uint8_t>(at[0]) : 0;
}

std::uint32_t ByteReader::ReadU32() {
    const char* at = nullptr;
    if (!Take(4, at)) return 0;
    std::uint32_t value = 0;
    // Runs from the highest byte down: the bytes 78 56 34 12 give 0x12345678.
    for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<std::uint8_t>(at[i]);
    return value;
}

double ByteReader::ReadDouble() {
    const char* at = nullptr;
    if (!Take(8, at)) return 0.0;
    std::uint64_t bits = 0;
    for (int i = 7; i >= 0; --i) bits = (bits << 8) | static_cast<std::uint8_t>(at[i]);
    double value = 0.0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

bool ByteReader::ReadBytes(std::size_t count, std::string& out) {
    const char* at = nullptr;
    if (!Take(count, at)) return false;
    out.assign(at, count);
    return true;
}

std::string ByteReader::ReadText32() {
    std::uint32_t length = ReadU32();
    std::string text;
    ReadBytes(length, text);  // a count beyond the input fails the reader
    return text;
}

std::string ByteReader::ReadArchiveText() {
    std::uint32_t length = ReadU8();
    if (length == 0xFF) {
        // The low byte comes first: FF 2C 01 stands for 0x012C, a text of 300 bytes.
        length = ReadU8();
        length |= static_cast<std::uint32_t>(ReadU8()) << 8;
        if (length == 0xFFFE) {  // a wide-character marker: not a form these files use
            m_failed = true;
            return {};
        }
        if (length == 0xFFFF) length = ReadU32();
    }
    std::string text;
    ReadBytes(length, text);
    return text;
}

void ByteWriter::WriteU32(std::uint32_t value) {
    for (int i = 0; i < 4; ++i) m_bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

void ByteWriter::WriteDouble(double value) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    for (int i = 0; i < 8; ++i) m_bytes.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
}

void ByteWriter::WriteText32(std::string_view text) {
    WriteU32(static_cast<std::uint32_t>(text.size()));
    m_bytes.append(text);
}

void ByteWriter::WriteArchiveText(std::string_view text) {
    const std::size_t length = text.size();
    // A length of 255 already needs the longer form, because a first byte of 0xFF is the marker;
    // it is written FF FF 00.
    if (length < 0xFF) {
        WriteU8(static_cast<std::uint8_t>(length));
    } else if (length < 0xFFFE) {
        WriteU8(0xFF);
        WriteU8(static_cast<std::uint8_t>(length & 0xFF));
        WriteU8(static_cast<std::uint8_t>(length >> 8));
    } else {
        // 0xFFFE also goes here, since ReadArchiveText refuses that value as a 16-bit length.
        WriteU8(0xFF);
        WriteU8(0xFF);
        WriteU8(0xFF);
        WriteU32(static_cast<std::uint32_t>(length));
    }
    m_bytes.append(text);
}
