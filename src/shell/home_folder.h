#pragma once
// Which folder is the program's home folder (panel models, site templates,
// language catalogues, the operator store). It is named by the --home
// option, else by the variable TARV_HOME, else found from the program's own
// location: a file "tarv.home" beside the program that names it (the build
// writes one), else "../share/tarv/home" from the program's folder (where
// "cmake --install" puts it). The current folder is never taken: a program
// started from elsewhere would read and write another folder's files.

#include <filesystem>
#include <string>

struct HomeFolder {
    std::filesystem::path folder;  // empty when none was found
    std::string source;            // where the choice came from, for messages
    std::string error;             // why none was found
};

// option: the --home value (empty when not given); program_file: the
// running program's file.
HomeFolder FindHomeFolder(const std::filesystem::path& option, const std::filesystem::path& program_file);

// The file beside a program that names its home folder.
inline constexpr const char* kHomePointerFileName = "tarv.home";
// The variable that names the home folder.
inline constexpr const char* kHomeVariable = "TARV_HOME";
