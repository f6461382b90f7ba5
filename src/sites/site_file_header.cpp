#include "sites/site_file_header.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "model/byte_stream.h"
#include "model/tarv_doc.h"
#include "platform/codepage.h"

namespace {

// Room for the version, four texts, the model bytes and the first values
// of a usual site; longer heads are read on.
constexpr std::size_t kFirstRead = 2048;
// No head of a real site comes near this: anything longer is no site file.
constexpr std::size_t kMaxHeadBytes = 1u << 20;

// A descriptor closed when it goes.
class ReadOnlyFile {
public:
    explicit ReadOnlyFile(const std::filesystem::path& path) : m_fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
    ~ReadOnlyFile() {
        if (m_fd >= 0) ::close(m_fd);
    }
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd;
};

// Up to `size` bytes at `offset`, fewer only at the end of the file; -1 on
// an error.
long ReadAt(int fd, char* into, std::size_t size, std::size_t offset) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = ::pread(fd, into + done, size - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return -1;
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    return static_cast<long>(done);
}

}  // namespace

std::optional<SiteFileHeader> ParseSiteFileHeader(std::string_view bytes, int code_page,
                                                  const HeaderValueCountsFor& counts, bool* needs_more) {
    if (needs_more) *needs_more = false;
    ByteReader in(bytes);
    auto ran_out = [&] {
        if (needs_more) *needs_more = true;
        return std::nullopt;
    };
    SiteFileHeader header;
    header.version = static_cast<std::int32_t>(in.ReadU32());
    if (in.Failed()) return ran_out();
    if (header.version < 1 || header.version > static_cast<std::int32_t>(CTarvDoc::kSiteFileVersion))
        return std::nullopt;
    for (int i = 0; i < 4; ++i) in.ReadArchiveText();
    if (header.version >= 4) {
        header.type = in.ReadU8();
        header.subtype = in.ReadU8();
    }
    if (in.Failed()) return ran_out();
    const HeaderValueCounts count = counts(header.type, header.subtype);
    const int required_values = count.required;
    const int wanted = std::max(count.required, count.wanted);
    for (int i = 0; i < wanted; ++i) {
        std::string text = in.ReadArchiveText();
        if (in.Failed()) {
            if (i < required_values) return ran_out();
            // A value beyond the required ones that the bytes do not hold
            // may still be in the file.
            if (needs_more && bytes.size() < kMaxHeadBytes) {
                *needs_more = true;
                return std::nullopt;
            }
            break;
        }
        header.values.push_back(platform::decodeCodePage(text, code_page));
    }
    return header;
}

std::optional<SiteFileHeader> ReadSiteFileHeader(const std::filesystem::path& path, int code_page,
                                                 const HeaderValueCountsFor& counts) {
    // Open, one pread for a usual head, close: a list of many files makes
    // as few calls per file as it can.
    const ReadOnlyFile file(path);
    if (file.fd() < 0) return std::nullopt;
    std::string bytes;
    std::size_t want = kFirstRead;
    for (;;) {
        const std::size_t had = bytes.size();
        bytes.resize(want);
        const long got = ReadAt(file.fd(), bytes.data() + had, want - had, had);
        if (got < 0) return std::nullopt;
        bytes.resize(had + static_cast<std::size_t>(got));
        const bool at_end = static_cast<std::size_t>(got) < want - had;
        bool needs_more = false;
        auto header = ParseSiteFileHeader(bytes, code_page, counts, at_end ? nullptr : &needs_more);
        if (header || !needs_more) return header;
        if (want >= kMaxHeadBytes) return std::nullopt;
        want *= 4;
    }
}
