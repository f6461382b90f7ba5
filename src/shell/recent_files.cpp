/*
 * Holds the list in memory and mirrors it to the profile after each change. Read has to come
 * before the first Add or Remove, since both write the whole list from memory over the stored one.
 */
#include "shell/recent_files.h"

#include <algorithm>

#include "model/profile_settings.h"
#include "platform/text.h"

namespace {
std::string EntryName(int index) { return platform::format("File%d", index + 1); }
}  // namespace

void RecentFileList::Read() {
    m_entries.clear();
    for (int i = 0; i < kSize; ++i) {
        std::string path = m_settings.GetSetting(kSection, EntryName(i), "");
        // Stops at the first gap, so a "File4" behind an empty "File3" is not read.
        if (path.empty()) break;
        m_entries.push_back(std::move(path));
    }
}

void RecentFileList::Add(const std::string& path) {
    if (path.empty()) return;
    // Equality is exact, including case. Adding C to A, B, C gives C, A, B.
    m_entries.erase(std::remove(m_entries.begin(), m_entries.end(), path), m_entries.end());
    m_entries.insert(m_entries.begin(), path);
    if (m_entries.size() > static_cast<std::size_t>(kSize)) m_entries.resize(kSize);
    Write();
}

void RecentFileList::Remove(int index) {
    if (index < 0 || index >= static_cast<int>(m_entries.size())) return;
    m_entries.erase(m_entries.begin() + index);
    Write();
}

std::string RecentFileList::MenuText(int index, const std::string& path) {
    return platform::format("&%d ", (index + 1) % 10) + path;
}

void RecentFileList::Write() const {
    // Writes all five entries, blanking the unused ones; otherwise a removed path would return on
    // the next Read.
    for (int i = 0; i < kSize; ++i)
        m_settings.WriteSetting(kSection, EntryName(i),
                                  i < static_cast<int>(m_entries.size()) ? m_entries[static_cast<std::size_t>(i)] : "");
}
