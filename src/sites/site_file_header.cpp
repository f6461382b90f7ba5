#include "sites/site_file_header.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "model/byte_stream.h"
#include "model/tarv_doc.h"
#include "platform/codepage.h"

namespace {

// Room for the version, four texts, the model bytes and the first values
// of a usual site; longer heads are read on.
constexpr std::size_t kFirstRead = 2048;
// No head of a real site comes near this: anything longer is no site file.
constexpr std::size_t kMaxHeadBytes = 1u << 20;

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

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
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) return std::nullopt;
    std::string bytes;
    std::size_t want = kFirstRead;
    bool at_end = false;
    for (;;) {
        const std::size_t had = bytes.size();
        bytes.resize(want);
        const std::size_t got = std::fread(bytes.data() + had, 1, want - had, file.get());
        bytes.resize(had + got);
        at_end = got < want - had;
        bool needs_more = false;
        auto header = ParseSiteFileHeader(bytes, code_page, counts, at_end ? nullptr : &needs_more);
        if (header || !needs_more) return header;
        if (want >= kMaxHeadBytes) return std::nullopt;
        want *= 4;
    }
}
