#pragma once
// Little-endian reading and writing of the legacy binary files (model
// definition files, site files, lock files). The reader never reads past
// its input: a short read sets the failure mark, gives zero, and every later
// read fails too, so a parser can check once at the end of a step.

#include <cstdint>
#include <string>
#include <string_view>

class ByteReader {
public:
    explicit ByteReader(std::string_view bytes) : m_bytes(bytes) {}

    std::uint8_t ReadU8();
    std::uint32_t ReadU32();
    std::int32_t ReadI32() { return static_cast<std::int32_t>(ReadU32()); }
    double ReadDouble();
    // Raw bytes; false (and nothing taken) when fewer remain.
    bool ReadBytes(std::size_t count, std::string& out);
    // A text with a 32-bit byte count (model definition files).
    std::string ReadText32();
    // A text in the archive form of site and lock files: a 1-byte length
    // below 255, else 0xFF and a 16-bit length, else 0xFF 0xFFFF and a
    // 32-bit length.
    std::string ReadArchiveText();

    bool Failed() const { return m_failed; }
    // The input turned out unusable: every later read fails.
    void MarkFailed() { m_failed = true; }
    std::size_t Position() const { return m_position; }
    std::size_t Remaining() const { return m_failed ? 0 : m_bytes.size() - m_position; }
    bool AtEnd() const { return Remaining() == 0; }

private:
    bool Take(std::size_t count, const char*& at);

    std::string_view m_bytes;
    std::size_t m_position = 0;
    bool m_failed = false;
};

class ByteWriter {
public:
    void WriteU8(std::uint8_t value) { m_bytes.push_back(static_cast<char>(value)); }
    void WriteU32(std::uint32_t value);
    void WriteI32(std::int32_t value) { WriteU32(static_cast<std::uint32_t>(value)); }
    void WriteDouble(double value);
    void WriteBytes(std::string_view bytes) { m_bytes.append(bytes); }
    void WriteText32(std::string_view text);
    void WriteArchiveText(std::string_view text);

    const std::string& Bytes() const { return m_bytes; }
    std::string Take() { return std::move(m_bytes); }

private:
    std::string m_bytes;
};
