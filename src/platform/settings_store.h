#pragma once
// The application profile: sections of named text values, in one UTF-8 INI
// file per user. Section paths keep their backslashes ("Communications\0\Serial");
// section and entry names compare ignoring case; a missing value is told apart
// from an empty one.
//
// Robustness: lines the reader does not understand are kept verbatim and
// written back, so a damaged file never loses what it held; every write
// re-reads the file under an exclusive lock and replaces it by rename, so two
// processes writing at once both keep their values.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class SettingsStore {
public:
    explicit SettingsStore(std::filesystem::path file);

    const std::filesystem::path& path() const { return file_; }

    std::optional<std::string> read(std::string_view section, std::string_view entry) const;
    std::string read(std::string_view section, std::string_view entry, std::string_view fallback) const;

    // False when the names are not storable or the file cannot be written;
    // a file that exists but cannot be read is never overwritten.
    bool write(std::string_view section, std::string_view entry, std::string_view value);
    bool remove(std::string_view section, std::string_view entry);
    // Removes the section, its values and every section below it.
    bool removeSection(std::string_view section);
    // Creates an empty section (a key without values).
    bool createSection(std::string_view section);

    // Whether a write could be stored: the folder exists or can be made and
    // takes new files, and no folder stands where the file goes. The
    // reason goes to error.
    bool checkWritable(std::string* error = nullptr) const;

    bool sectionExists(std::string_view section) const;
    std::vector<std::string> entries(std::string_view section) const;
    // Names of the sections one level below the given one.
    std::vector<std::string> subsections(std::string_view section) const;

    static bool isValidSectionName(std::string_view section);
    static bool isValidEntryName(std::string_view entry);

    struct Line {
        enum class Kind { Section, Entry, Other } kind = Kind::Other;
        std::string raw;      // as read, without the line end
        std::string section;  // Section: its name; Entry: the section it lies in
        std::string name;     // Entry: the entry name
        std::string value;    // Entry: the value, unescaped
    };

private:
    struct Snapshot {
        bool readable = true;  // false: exists but could not be read
        std::vector<Line> lines;
    };
    // What tells a changed file: asked at every read, so kept cheap to
    // compare.
    struct FileSignature {
        bool exists = false;
        unsigned long long device = 0, inode = 0;
        long long size = 0, modified_ns = 0;
        bool operator==(const FileSignature&) const = default;
    };

    static FileSignature signatureOf(const std::filesystem::path& file);
    const Snapshot& current() const;
    static Snapshot load(const std::filesystem::path& file);
    template <typename Change>
    bool modify(Change change);

    std::filesystem::path file_;
    mutable Snapshot cache_;
    mutable bool cacheValid_ = false;
    mutable FileSignature cacheSignature_;
};

}  // namespace platform
