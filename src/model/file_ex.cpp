/*
 * Rebuilds paths with the names the file system stores, and reads and writes CR LF text through a
 * C stream. Both path methods rest on resolveStoredNames, which walks the path one component at a
 * time and gives up at the first that is missing. The stream methods share one handle: without a
 * successful Open, ReadLine and WriteLine answer false.
 */
#include "model/file_ex.h"

#include <filesystem>
#include <vector>

#include "platform/files.h"

namespace fs = std::filesystem;

namespace {

// The path with each component replaced by its stored name; empty when a
// component cannot be found.
std::optional<std::string> resolveStoredNames(const std::string& path, std::string* last_name) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    // Empty pieces are skipped, so "/a//b/" gives the parts "a" and "b". The last step sets start
    // one past path.size(), which ends the loop.
    while (start <= path.size()) {
        std::size_t slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        if (slash > start) parts.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    if (parts.empty()) return std::nullopt;
    const bool absolute = !path.empty() && path.front() == '/';
    fs::path current = absolute ? fs::path("/") : fs::path(".");
    std::string result = absolute ? "/" : "";
    for (std::size_t i = 0; i < parts.size(); ++i) {
        std::string name = parts[i];
        if (name != "." && name != "..") {
            auto found = platform::findEntryIgnoringCase(current, name);
            if (!found) return std::nullopt;
            name = found->filename().string();
        }
        // The next search starts from the folder's stored name, so a path given in another case
        // still resolves on a case-sensitive file system.
        current /= name;
        if (i > 0) result += '/';
        result += name;
    }
    if (last_name)
        *last_name = parts.back() == "." || parts.back() == ".." ? parts.back() : current.filename().string();
    return result;
}

}  // namespace

CFileEx::CFileEx() = default;
CFileEx::~CFileEx() = default;

// The name comes from the disk, but the folder is cut from the path as given: "/x" leaves it
// empty, as does a path without a slash.
bool CFileEx::SplitPath(const std::string& path, std::string& folder, std::string& name) {
    folder.clear();
    name.clear();
    std::string stored;
    if (!resolveStoredNames(path, &stored)) return false;
    name = stored;
    std::size_t slash = path.find_last_of('/');
    if (slash != std::string::npos) folder = path.substr(0, slash);
    return true;
}

void CFileEx::ExpandLongPath(const std::string& path) {
    m_directory.clear();
    m_fileName.clear();
    m_longPath.clear();
    if (path.find_first_not_of('/') == std::string::npos) return;  // the root, or nothing
    std::string trimmed = path;
    // Noted before trimming, because resolveStoredNames drops a closing slash; it goes back on the
    // long path but not on the file name.
    const bool trailing = trimmed.back() == '/';
    while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
    std::string name;
    auto resolved = resolveStoredNames(trimmed, &name);
    if (!resolved) return;
    m_fileName = name;
    m_longPath = *resolved + (trailing ? "/" : "");
}

bool CFileEx::Open(const std::string& path, const char* mode) {
    Close();
    m_fileHolder.reset(std::fopen(path.c_str(), mode));
    m_file = m_fileHolder.get();
    return m_file != nullptr;
}

bool CFileEx::OpenForAppend(const std::string& path) { return Open(path, "ab+"); }

void CFileEx::Close() {
    m_fileHolder.reset();
    m_file = nullptr;
}

bool CFileEx::ReadLine(std::string& text) {
    text.clear();
    if (!m_file) return false;
    for (;;) {
        int c = std::fgetc(m_file);
        if (c == EOF) return !text.empty();
        if (c == '\r') {
            std::fgetc(m_file);  // the line feed
            return true;
        }
        text += static_cast<char>(c);
    }
}

bool CFileEx::WriteLine(const std::string& text) {
    if (!m_file) return false;
    // The line end is tried only after the whole text went out, and the flush must succeed too
    // before the line counts as written.
    bool ok = std::fwrite(text.data(), 1, text.size(), m_file) == text.size() && std::fwrite("\r\n", 1, 2, m_file) == 2;
    return ok && std::fflush(m_file) == 0;
}
