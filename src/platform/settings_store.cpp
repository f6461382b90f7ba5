/*
 * Keeps settings in a text file of bracketed sections and name=value lines, holding each line's
 * raw text so that comments and unknown lines survive a rewrite. Readers go through current(),
 * which reparses the file when its signature changes. Writers go through modify(), which takes a
 * lock, loads the file afresh, lets a callback edit the lines and replaces the file atomically.
 * Section and entry names are compared without regard to case, and a backslash in a section name
 * marks nesting.
 */
#include "platform/settings_store.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/files.h"
#include "platform/text.h"

namespace platform {

namespace {

using Line = SettingsStore::Line;

// Fills in the meaning of one line beside its raw text. Blank lines, comments and lines without a
// name before '=' keep the kind of a fresh Line, but still record the section they stand in.
Line parseLine(std::string raw, const std::string& current_section) {
    Line line;
    line.raw = std::move(raw);
    std::string_view text = line.raw;
    // Only the view loses the carriage return; raw keeps it, so untouched lines of a CRLF file are
    // written back as they were.
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    if (text.size() >= 2 && text.front() == '[' && text.back() == ']') {
        line.kind = Line::Kind::Section;
        line.section = std::string(text.substr(1, text.size() - 2));
        return line;
    }
    line.section = current_section;
    if (text.empty() || text.front() == ';' || text.front() == '#') return line;
    // The first '=' divides the line, so "path=a=b" has the name "path" and the value "a=b".
    std::size_t eq = text.find('=');
    if (eq == std::string_view::npos || eq == 0) return line;
    line.kind = Line::Kind::Entry;
    line.name = std::string(text.substr(0, eq));
    line.value = unescapeText(text.substr(eq + 1));
    return line;
}

bool sectionMatches(const Line& line, std::string_view section) { return equalsIgnoringCase(line.section, section); }

// True for sections nested at any depth: "App\Window" is below "App", while "Application" and
// "App" itself are not.
bool isBelow(std::string_view candidate, std::string_view section) {
    return candidate.size() > section.size() + 1 && startsWithIgnoringCase(candidate, section) &&
           candidate[section.size()] == '\\';
}

std::string serialise(const std::vector<Line>& lines) {
    std::string out;
    for (const Line& line : lines) {
        out += line.raw;
        out += '\n';
    }
    return out;
}

// serialise() writes only raw, so raw and value have to be set together; an entry changed in value
// alone would not reach the file.
Line makeEntry(std::string_view section, std::string_view entry, std::string_view value) {
    Line line;
    line.kind = Line::Kind::Entry;
    line.section = std::string(section);
    line.name = std::string(entry);
    line.value = std::string(value);
    line.raw = line.name + "=" + escapeText(value);
    return line;
}

Line makeSection(std::string_view section) {
    Line line;
    line.kind = Line::Kind::Section;
    line.section = std::string(section);
    line.raw = "[" + line.section + "]";
    return line;
}

// Index of the section header line, or -1.
long findSection(const std::vector<Line>& lines, std::string_view section) {
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].kind == Line::Kind::Section && sectionMatches(lines[i], section)) return static_cast<long>(i);
    return -1;
}

}  // namespace

SettingsStore::SettingsStore(std::filesystem::path file) : file_(std::move(file)) {}

// A missing file is an empty, readable snapshot, so the first write can create it. A file that
// exists but cannot be read is marked unreadable, which stops modify() from replacing it with a
// nearly empty one.
SettingsStore::Snapshot SettingsStore::load(const std::filesystem::path& file) {
    Snapshot snapshot;
    std::error_code ec;
    // symlink_status looks at the link itself, so a link with a missing target does not count as a
    // missing file.
    if (std::filesystem::symlink_status(file, ec).type() == std::filesystem::file_type::not_found) return snapshot;
    auto read = readFile(file, 64u << 20);
    if (!read) {
        snapshot.readable = false;
        return snapshot;
    }
    const std::string& content = *read;
    std::string section;
    std::size_t start = 0;
    // A newline at the end of the file adds no empty line, and a last line without one is still
    // taken; serialise() then gives it its newline.
    while (start < content.size()) {
        std::size_t end = content.find('\n', start);
        if (end == std::string::npos) end = content.size();
        Line line = parseLine(content.substr(start, end - start), section);
        if (line.kind == Line::Kind::Section) section = line.section;
        snapshot.lines.push_back(std::move(line));
        start = end + 1;
    }
    return snapshot;
}

// Device, inode, size and modification time in nanoseconds. A replaced file usually shows by its
// inode even when size and time agree; a failed stat gives the default signature.
SettingsStore::FileSignature SettingsStore::signatureOf(const std::filesystem::path& file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) return {};
    return {true, static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino),
            static_cast<long long>(st.st_size),
            static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec};
}

const SettingsStore::Snapshot& SettingsStore::current() const {
    // Taken before the load: if the file changes in between, the stored signature is the older one
    // and the next call loads again.
    const FileSignature signature = signatureOf(file_);
    if (!cacheValid_ || signature != cacheSignature_) {
        cache_ = load(file_);
        cacheSignature_ = signature;
        cacheValid_ = true;
    }
    // The reference is to the shared cache, whose content a later call may replace.
    return cache_;
}

std::optional<std::string> SettingsStore::read(std::string_view section, std::string_view entry) const {
    const Snapshot& snapshot = current();
    // The first occurrence wins, as a reader of a hand-edited file expects.
    for (const Line& line : snapshot.lines)
        if (line.kind == Line::Kind::Entry && sectionMatches(line, section) && equalsIgnoringCase(line.name, entry))
            return line.value;
    return std::nullopt;
}

// The fallback also stands in when the file cannot be read, since such a snapshot has no lines.
std::string SettingsStore::read(std::string_view section, std::string_view entry, std::string_view fallback) const {
    auto value = read(section, entry);
    return value ? *value : std::string(fallback);
}

// Refuses names that would break the header line or the nesting: "App\Window" passes, "\App" and
// "App\" do not.
bool SettingsStore::isValidSectionName(std::string_view section) {
    if (section.empty() || section.front() == '\\' || section.back() == '\\') return false;
    for (char c : section)
        if (c == '\n' || c == '\r' || c == '\0' || c == ']') return false;
    return true;
}

// Refuses names that would read back differently: a leading '[', ';' or '#' can turn the line into
// a header or comment, and "a=b" with the value 1 would return as "a" with the value "b=1".
bool SettingsStore::isValidEntryName(std::string_view entry) {
    if (entry.empty() || entry.front() == '[' || entry.front() == ';' || entry.front() == '#') return false;
    for (char c : entry)
        if (c == '\n' || c == '\r' || c == '\0' || c == '=') return false;
    return true;
}

// The common path of all changes. The callback edits the lines and returns whether it changed
// them; false leaves the file alone and still counts as success.
template <typename Change>
bool SettingsStore::modify(Change change) {
    std::error_code ec;
    std::filesystem::create_directories(file_.parent_path(), ec);
    // The lock is a file of its own because each write puts a new file in place of the settings
    // file, and a lock on the old one would no longer keep others out.
    std::filesystem::path lock_file = file_;
    lock_file += ".lock";
    ExclusiveFileLock lock(lock_file);
    if (!lock.held()) return false;
    Snapshot snapshot = load(file_);  // fresh: another process may have written
    if (!snapshot.readable) return false;
    if (!change(snapshot.lines)) return true;  // nothing to change
    std::string error;
    if (!writeFileAtomic(file_, serialise(snapshot.lines), &error, 0600)) return false;
    // Forces a reload at the next read without relying on the signature to differ.
    cacheValid_ = false;
    return true;
}

// Tests the conditions of a write without writing settings, though it does create a missing
// folder. The reason names the path that failed.
bool SettingsStore::checkWritable(std::string* error) const {
    auto fail = [error](const std::filesystem::path& path, const std::string& reason) {
        if (error) *error = path.string() + ": " + reason;
        return false;
    };
    std::error_code ec;
    const std::filesystem::path folder = file_.parent_path();
    std::filesystem::create_directories(folder, ec);
    if (!std::filesystem::is_directory(folder, ec)) return fail(folder, ec ? ec.message() : "not a folder");
    if (std::filesystem::is_directory(file_, ec)) return fail(file_, "a folder stands where the settings file goes");
    // Every write makes a new file in the folder and renames it over the old one.
    if (::access(folder.c_str(), W_OK | X_OK) != 0) return fail(folder, std::strerror(errno));
    // Only reading is tested on the file itself: modify() must load it first, while replacing it
    // depends on the folder's permissions.
    if (std::filesystem::exists(file_, ec) && ::access(file_.c_str(), R_OK) != 0)
        return fail(file_, std::strerror(errno));
    return true;
}

bool SettingsStore::write(std::string_view section, std::string_view entry, std::string_view value) {
    if (!isValidSectionName(section) || !isValidEntryName(entry)) return false;
    return modify([&](std::vector<Line>& lines) {
        // Changes the first match, the same one read() returns, so a duplicate further down cannot
        // hide the new value.
        for (Line& line : lines) {
            if (line.kind == Line::Kind::Entry && sectionMatches(line, section) &&
                equalsIgnoringCase(line.name, entry)) {
                // An equal value ends here without rewriting the file.
                if (line.value == value) return false;
                std::string name = line.name;  // keep the stored spelling
                line = makeEntry(line.section, name, value);
                return true;
            }
        }
        long header = findSection(lines, section);
        if (header < 0) {
            lines.push_back(makeSection(section));
            lines.push_back(makeEntry(section, entry, value));
            return true;
        }
        // After the last entry of the section (before blank lines that follow it).
        std::size_t insert = static_cast<std::size_t>(header) + 1;
        // With the header at index 4, entries at 5 and 6, a blank at 7 and the next header at 8,
        // insert ends at 7. A section without entries gets its first one right below the header.
        for (std::size_t i = insert; i < lines.size() && lines[i].kind != Line::Kind::Section; ++i)
            if (lines[i].kind == Line::Kind::Entry) insert = i + 1;
        lines.insert(lines.begin() + static_cast<long>(insert),
                     makeEntry(lines[static_cast<std::size_t>(header)].section, entry, value));
        return true;
    });
}

// Removes every duplicate, or a later one would surface as the value at the next read. An entry
// that is not there still gives true.
bool SettingsStore::remove(std::string_view section, std::string_view entry) {
    return modify([&](std::vector<Line>& lines) {
        bool changed = false;
        for (auto it = lines.begin(); it != lines.end();) {
            if (it->kind == Line::Kind::Entry && sectionMatches(*it, section) && equalsIgnoringCase(it->name, entry)) {
                it = lines.erase(it);
                changed = true;
            } else {
                ++it;
            }
        }
        return changed;
    });
}

// Takes nested sections along: removing "App" also removes "App\Window" with its entries.
bool SettingsStore::removeSection(std::string_view section) {
    if (!isValidSectionName(section)) return false;
    return modify([&](std::vector<Line>& lines) {
        bool changed = false;
        for (auto it = lines.begin(); it != lines.end();) {
            // Only lines the reader understood belong to a section; anything
            // else is kept.
            bool inside =
                it->kind != Line::Kind::Other && (sectionMatches(*it, section) || isBelow(it->section, section));
            if (inside) {
                it = lines.erase(it);
                changed = true;
            } else {
                ++it;
            }
        }
        return changed;
    });
}

bool SettingsStore::createSection(std::string_view section) {
    if (!isValidSectionName(section)) return false;
    return modify([&](std::vector<Line>& lines) {
        // An existing section is left as it is, and the call still succeeds.
        if (findSection(lines, section) >= 0) return false;
        lines.push_back(makeSection(section));
        return true;
    });
}

// A parent exists through its children: with only "[App\Window]" in the file, "App" exists too.
bool SettingsStore::sectionExists(std::string_view section) const {
    for (const Line& line : current().lines)
        if (line.kind == Line::Kind::Section && (sectionMatches(line, section) || isBelow(line.section, section)))
            return true;
    return false;
}

// Names come in file order, and of duplicates that differ only in case the first spelling is kept.
std::vector<std::string> SettingsStore::entries(std::string_view section) const {
    std::vector<std::string> names;
    for (const Line& line : current().lines) {
        if (line.kind != Line::Kind::Entry || !sectionMatches(line, section)) continue;
        bool seen = false;
        for (const auto& name : names) seen = seen || equalsIgnoringCase(name, line.name);
        if (!seen) names.push_back(line.name);
    }
    return names;
}

std::vector<std::string> SettingsStore::subsections(std::string_view section) const {
    std::vector<std::string> names;
    for (const Line& line : current().lines) {
        if (line.kind != Line::Kind::Section || !isBelow(line.section, section)) continue;
        // Drops the parent and its backslash, then all after the next one: under "App", both
        // "App\Window" and "App\Window\Main" give "Window", listed once.
        std::string rest = line.section.substr(section.size() + 1);
        rest = rest.substr(0, rest.find('\\'));
        bool seen = false;
        for (const auto& name : names) seen = seen || equalsIgnoringCase(name, rest);
        if (!seen) names.push_back(rest);
    }
    return names;
}

}  // namespace platform
