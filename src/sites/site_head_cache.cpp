/*
 * Keeps the list rows of site files in a map by path and carries them between runs in one binary
 * file. The first Entry call loads that file, callers fill the entries and report fresh ones
 * through Changed, and Save drops what is gone and writes the rest. Writer and Reader must stay
 * mirror images: numbers are eight raw bytes and texts follow their length, with nothing in the
 * file to name a field.
 */
#include "sites/site_head_cache.h"

#include <cstring>
#include <string_view>
#include <system_error>

#include "platform/files.h"

namespace {

constexpr std::string_view kMagic = "TARV-SITE-HEADS-1";
// Bounds that no real entry reaches: anything beyond is a damaged file.
constexpr std::uint32_t kMostTexts = 64;
constexpr std::uint32_t kLongestText = 1u << 20;

class Writer {
public:
    // The bytes go out in the machine's own order, and Reader copies them back the same way.
    void Number(std::uint64_t value) { m_bytes.append(reinterpret_cast<const char*>(&value), sizeof value); }
    void Text(std::string_view text) {
        Number(text.size());
        m_bytes.append(text);
    }
    std::string& Bytes() { return m_bytes; }

private:
    std::string m_bytes;
};

class Reader {
public:
    explicit Reader(std::string_view bytes) : m_bytes(bytes) {}
    bool Number(std::uint64_t& value) {
        // m_at never passes the end, so this subtraction cannot wrap below zero.
        if (m_bytes.size() - m_at < sizeof value) return false;
        std::memcpy(&value, m_bytes.data() + m_at, sizeof value);
        m_at += sizeof value;
        return true;
    }
    bool Text(std::string& text, std::uint64_t longest = kLongestText) {
        std::uint64_t size = 0;
        // The length is checked against the limit and the bytes left before anything is allocated,
        // so a damaged length costs nothing.
        if (!Number(size) || size > longest || m_bytes.size() - m_at < size) return false;
        text.assign(m_bytes.data() + m_at, static_cast<std::size_t>(size));
        m_at += static_cast<std::size_t>(size);
        return true;
    }
    bool AtEnd() const { return m_at == m_bytes.size(); }

private:
    std::string_view m_bytes;
    std::size_t m_at = 0;
};

bool ReadEntry(Reader& in, std::string& path, CachedSiteHead& head) {
    std::uint64_t inode = 0, modified = 0, size = 0, code_page = 0, flags = 0, count = 0;
    if (!in.Text(path) || !in.Number(inode) || !in.Number(modified) || !in.Number(size) || !in.Number(code_page) ||
        !in.Number(flags) || !in.Number(count) || count > kMostTexts)
        return false;
    head.key = SiteHeadKey{inode, static_cast<long long>(modified), static_cast<long long>(size),
                           static_cast<int>(code_page), (flags & 1) != 0};
    head.isSite = (flags & 2) != 0;
    head.type = static_cast<std::uint8_t>(flags >> 8);
    head.subtype = static_cast<std::uint8_t>(flags >> 16);
    head.row.texts.resize(static_cast<std::size_t>(count));
    for (std::string& text : head.row.texts)
        if (!in.Text(text)) return false;
    // Save writes only entries with read set, so a loaded one must carry it to be kept for the
    // next run.
    head.read = true;
    head.fromDisk = true;
    return true;
}

}  // namespace

void SiteHeadCache::Load() {
    // Set before any return, so a missing or damaged file is tried only once.
    m_loaded = true;
    if (m_file.empty()) return;
    const std::optional<std::string> bytes = platform::readFile(m_file);
    if (!bytes) return;
    Reader in(*bytes);
    std::string magic;
    std::uint64_t count = 0;
    if (!in.Text(magic, kMagic.size()) || magic != kMagic || !in.Number(count)) return;
    std::unordered_map<std::string, CachedSiteHead> heads;
    for (std::uint64_t i = 0; i < count; ++i) {
        std::string path;
        CachedSiteHead head;
        if (!ReadEntry(in, path, head)) return;
        heads[std::move(path)] = std::move(head);
    }
    // The entries are taken over only when all were read and no byte is left; a file cut short
    // gives none at all.
    if (in.AtEnd()) m_heads = std::move(heads);
}

CachedSiteHead& SiteHeadCache::Entry(const std::string& path) {
    if (!m_loaded) Load();
    // The reference stays good while other entries are added, since unordered_map does not move
    // its elements, but Save may erase the entry.
    CachedSiteHead& head = m_heads[path];
    head.seen = true;
    return head;
}

void SiteHeadCache::Save() {
    if (m_file.empty()) return;
    // Files that went from a folder listed whole are left out.
    for (auto it = m_heads.begin(); it != m_heads.end();) {
        // The folder must be given as parent_path writes it: /data/a.x belongs to "/data", not to
        // "/data/". Unseen entries of other folders are kept.
        const bool gone =
            !it->second.seen && m_listedFolders.count(std::filesystem::path(it->first).parent_path().string()) != 0;
        if (it->second.read && !gone) {
            ++it;
            continue;
        }
        it = m_heads.erase(it);
        m_changed = true;
    }
    if (!m_changed) return;
    Writer out;
    out.Text(kMagic);
    out.Number(m_heads.size());
    for (const auto& [path, head] : m_heads) {
        out.Text(path);
        out.Number(head.key.inode);
        out.Number(static_cast<std::uint64_t>(head.key.modified_ns));
        out.Number(static_cast<std::uint64_t>(head.key.size));
        out.Number(static_cast<std::uint64_t>(head.key.codePage));
        // Contract mode, a site file, type 4 and subtype 2 give 1 + 2 + 1024 + 131072 = 132099;
        // ReadEntry shifts by 8 and 16 and cuts to a byte to get 4 and 2 back.
        out.Number((head.key.contract ? 1u : 0u) | (head.isSite ? 2u : 0u) | (std::uint64_t{head.type} << 8) |
                   (std::uint64_t{head.subtype} << 16));
        out.Number(head.row.texts.size());
        for (const std::string& text : head.row.texts) out.Text(text);
    }
    std::error_code ignored;
    std::filesystem::create_directories(m_file.parent_path(), ignored);
    // After a failed write m_changed stays set, so a later Save tries again.
    if (platform::writeFileAtomic(m_file, out.Bytes(), nullptr, 0600)) m_changed = false;
}
