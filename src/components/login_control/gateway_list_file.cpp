#include "components/login_control/gateway_list_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <limits>

#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/text.h"

namespace QorvTurnpike {

namespace {

constexpr const char* kListFileName = "GWList.txt";
// A list far beyond any user's gateways is no list of ours.
constexpr std::size_t kLargestListFile = 4u << 20;

// A folder of this user that no one else may enter or write.
bool IsPrivateFolder(const std::string& path) {
    struct stat info {};
    if (path.empty() || path[0] != '/' || ::lstat(path.c_str(), &info) != 0) return false;
    return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}

std::string WithSlash(std::string path) {
    if (path.empty() || path.back() != '/') path += '/';
    return path;
}

// <cache>/turnpike, made private when missing. A folder of ours that others
// may enter is closed to them; anything else (a link, another user's
// folder) is not used.
std::string PrivateCacheFolder() {
    std::string cache;
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && xdg[0] == '/')
        cache = xdg;
    else if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        cache = std::string(home) + "/.cache";
    if (cache.empty()) return {};
    ::mkdir(cache.c_str(), 0700);
    const std::string folder = WithSlash(cache) + "turnpike";
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return {};
    struct stat info {};
    if (::lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() &&
        (info.st_mode & 077) != 0)
        ::chmod(folder.c_str(), 0700);
    return IsPrivateFolder(folder) ? folder : std::string();
}

// One line's text: control characters (a line break above all) become blanks.
std::string OneLine(std::string_view text) {
    std::string line(text);
    for (char& c : line)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    return line;
}

}  // namespace

std::string GetTempFolder() {
    // Not the runtime folder: it is emptied when the user logs out, and the
    // list is to serve the next run too.
    const std::string cache = PrivateCacheFolder();
    return cache.empty() ? std::string() : WithSlash(cache);
}

std::string GatewayListPath() {
    const std::string folder = GetTempFolder();
    return folder.empty() ? std::string() : folder + kListFileName;
}

bool SaveGatewayList(const std::vector<GatewayListEntry>& gateways, int code_page) {
    const std::string path = GatewayListPath();
    if (path.empty()) return false;
    std::string utf8;
    for (const GatewayListEntry& gateway : gateways)
        utf8 += OneLine(platform::trim(gateway.id)) + "," + OneLine(gateway.description) + "\r\n";
    return platform::writeFileAtomicWithMode(path, platform::encodeCodePage(utf8, code_page), 0600);
}

std::optional<std::vector<GatewayListEntry>> ReadGatewayList(int code_page) {
    const std::string path = GatewayListPath();
    struct stat info {};
    if (path.empty() || ::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    std::optional<std::string> bytes = platform::readFile(path, kLargestListFile);
    if (!bytes) return std::nullopt;
    const std::string text = platform::decodeCodePage(*bytes, code_page);
    std::vector<GatewayListEntry> gateways;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) end = text.size();
        const std::string_view line(text.data() + start, end - start);
        start = end + 1;
        if (end < text.size() && text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
        if (platform::trim(line).empty()) continue;
        const std::size_t comma = line.find(',');
        GatewayListEntry gateway;
        gateway.id = platform::trim(line.substr(0, comma));
        if (comma != std::string_view::npos) gateway.description = std::string(line.substr(comma + 1));
        gateways.push_back(std::move(gateway));
    }
    return gateways;
}

std::int32_t GatewayNumber(const std::string& id) {
    const long number = platform::parseLeadingInt(id);
    if (number > std::numeric_limits<std::int32_t>::max() || number < std::numeric_limits<std::int32_t>::min())
        return 0;
    return static_cast<std::int32_t>(number);
}

}  // namespace QorvTurnpike
