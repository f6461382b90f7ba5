/*
 * Looks an entry up by name in the central directory, which it finds from the record at the end of
 * the archive, and returns the entry's bytes. Sizes and the packing method come from the central
 * directory; the local header is read just to learn where the data begins. A signature that does
 * not match, data running past the end or an unknown method gives nothing.
 */
#include "zip_entries.h"

#include <zlib.h>

#include <cstdint>

namespace {

// Little-endian, low byte first: 50 4B reads as 0x4B50. Past the end it yields 0, so a cut-off
// header fails the signature check.
std::uint32_t Read16(std::string_view bytes, std::size_t at) {
    if (at + 2 > bytes.size()) return 0;
    return static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8;
}

std::uint32_t Read32(std::string_view bytes, std::size_t at) { return Read16(bytes, at) | Read16(bytes, at + 2) << 16; }

// The size must be the unpacked size, because the output is allocated once and a single Z_FINISH
// call has to reach the end of the stream. Data that needs more room does not end with
// Z_STREAM_END and gives nothing.
std::optional<std::string> Inflate(std::string_view data, std::size_t size) {
    std::string out(size, '\0');
    z_stream stream{};
    // Negative window bits select raw deflate: zip entries carry no zlib header or trailer.
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return std::nullopt;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = inflate(&stream, Z_FINISH);
    inflateEnd(&stream);
    if (result != Z_STREAM_END) return std::nullopt;
    return out;
}

}  // namespace

std::optional<std::string> ZipEntry(std::string_view archive, std::string_view name) {
    // The end-of-central-directory record, then the central directory.
    const std::size_t end = archive.rfind(std::string_view("PK\x05\x06", 4));
    if (end == std::string_view::npos) return std::nullopt;
    const std::uint32_t entries = Read16(archive, end + 10);
    std::size_t at = Read32(archive, end + 16);
    for (std::uint32_t i = 0; i < entries; ++i) {
        if (Read32(archive, at) != 0x02014b50) return std::nullopt;
        const std::uint32_t method = Read16(archive, at + 10);
        const std::uint32_t packed = Read32(archive, at + 20);
        const std::uint32_t size = Read32(archive, at + 24);
        const std::uint32_t name_length = Read16(archive, at + 28);
        const std::uint32_t extra_length = Read16(archive, at + 30);
        const std::uint32_t comment_length = Read16(archive, at + 32);
        const std::uint32_t local = Read32(archive, at + 42);
        if (archive.substr(at + 46, name_length) == name) {
            // The local header has its own name and extra lengths, and its extra field may differ
            // from the central one. With the header at 0, a five-byte name and no extra field, the
            // data starts at 35.
            const std::size_t data = local + 30 + Read16(archive, local + 26) + Read16(archive, local + 28);
            if (data + packed > archive.size()) return std::nullopt;
            const std::string_view bytes = archive.substr(data, packed);
            if (method == 0) return std::string(bytes);
            if (method == 8) return Inflate(bytes, size);
            return std::nullopt;
        }
        at += 46 + name_length + extra_length + comment_length;
    }
    return std::nullopt;
}
