#pragma once
// The list of recently used site files, kept in the profile (section
// "Recent File List", entries "File1" to "File5", newest first).

#include <string>
#include <vector>

class ProfileSettings;

class RecentFileList {
public:
    static constexpr int kSize = 5;
    static constexpr const char* kSection = "Recent File List";

    explicit RecentFileList(ProfileSettings& settings) : m_settings(settings) {}

    // Reads the list from the profile; empty entries end it.
    void Read();
    // Puts a path first (an entry equal to it moves up) and writes the list.
    void Add(const std::string& path);
    // Takes an entry out (a file that could not be opened) and writes the list.
    void Remove(int index);
    const std::vector<std::string>& Entries() const { return m_entries; }
    // The menu text of an entry: "&1 " and the path as stored.
    static std::string MenuText(int index, const std::string& path);

private:
    void Write() const;
    ProfileSettings& m_settings;
    std::vector<std::string> m_entries;
};
