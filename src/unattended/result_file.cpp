/*
 * Writes a file whose fixed-width first line can be replaced while lines are added behind it.
 * Create must succeed before writes do; m_end then tracks where the next line goes, in encoded
 * bytes.
 */
#include "unattended/result_file.h"

#include <algorithm>

#include "platform/codepage.h"

namespace {
constexpr const char* kLineEnd = "\r\n";
}

bool ResultFile::Create(const std::filesystem::path& path, bool owner_only, std::string* error) {
    Close();
    m_file.open(path, std::ios::in | std::ios::out | std::ios::binary | std::ios::trunc);
    if (!m_file.is_open()) {
        if (error) *error = "cannot create " + path.string();
        return false;
    }
    if (owner_only) {
        // Made before anything is written into it.
        namespace fs = std::filesystem;
        std::error_code ec;
        // Replace sets exactly these permissions, whatever an existing file had.
        fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace, ec);
        if (ec) {
            Close();
            if (error) *error = "cannot make " + path.string() + " private: " + ec.message();
            return false;
        }
    }
    m_end = 0;
    return true;
}

void ResultFile::Close() {
    if (m_file.is_open()) m_file.close();
    m_file.clear();
    m_end = 0;
}

bool ResultFile::WriteAt(std::streamoff offset, const std::string& bytes) {
    if (!m_file.is_open()) return false;
    // Error flags left by a failed write would make every later one fail too.
    m_file.clear();
    m_file.seekp(offset);
    m_file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    m_file.flush();
    return static_cast<bool>(m_file);
}

bool ResultFile::WriteStatusLine(const std::string& text) {
    std::string line = platform::encodeCodePage(text, m_codePage);
    // A longer text would run into the result lines: the line keeps its width.
    line.resize(kStatusWidth, ' ');
    line += kLineEnd;
    if (!WriteAt(0, line)) return false;
    // The first status line moves the end to 256 + 2 = 258; a later rewrite must not pull it back
    // over the result lines.
    m_end = std::max<std::streamoff>(m_end, static_cast<std::streamoff>(line.size()));
    return true;
}

bool ResultFile::AppendLine(const std::string& text) {
    if (m_end == 0 && !WriteStatusLine("")) return false;
    const std::string line = platform::encodeCodePage(text, m_codePage) + kLineEnd;
    if (!WriteAt(m_end, line)) return false;
    // Moves only after a successful write, so the next line overwrites a failed one.
    m_end += static_cast<std::streamoff>(line.size());
    return true;
}
