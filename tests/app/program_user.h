#pragma once
// A user of the program of its own for one test: a temporary HOME with its
// configuration, data and cache folders, and a private runtime folder, so a
// started program reads and leaves nothing of the machine's real user.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "support/temp_folder.h"

class ProgramUser {
public:
    ProgramUser();

    const std::filesystem::path& root() const { return m_folder.path(); }
    std::filesystem::path runtimeFolder() const { return root() / "run"; }
    // Writes the program's settings file with the given text.
    void WriteProfile(std::string_view text) const;
    // The environment of a program this user starts: the folders above, a
    // fixed language, this process's search path and sanitizer options, and
    // the given entries ("NAME=value"). Nothing else reaches the child (no
    // display, no DESTDIR, no TARV_HOME).
    std::vector<std::string> Environment(const std::vector<std::string>& extra = {}) const;

private:
    TempFolder m_folder;
};
