/*
 * Sets up a throwaway user's folders and composes the whole environment a child process gets. The
 * constructor creates the configuration and runtime folders; the data and cache folders are just
 * named in the environment.
 */
#include "program_user.h"

#include <cstdlib>

ProgramUser::ProgramUser() {
    std::filesystem::create_directories(root() / "config");
    std::filesystem::create_directories(runtimeFolder());
    // The program refuses a runtime folder others could enter.
    std::filesystem::permissions(runtimeFolder(), std::filesystem::perms::owner_all);
}

void ProgramUser::WriteProfile(std::string_view text) const {
    m_folder.write("config/Corvell Ltd./Keyvane Setwright/profile.ini", text);
}

std::vector<std::string> ProgramUser::Environment(const std::vector<std::string>& extra) const {
    std::vector<std::string> environment{
        "HOME=" + root().string(),
        "XDG_CONFIG_HOME=" + (root() / "config").string(),
        "XDG_DATA_HOME=" + (root() / "data").string(),
        "XDG_CACHE_HOME=" + (root() / "cache").string(),
        "XDG_RUNTIME_DIR=" + runtimeFolder().string(),
        "LANG=C.UTF-8",
    };
    // A variable this process lacks is left out rather than passed on empty.
    for (const char* name : {"PATH", "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
        if (const char* value = std::getenv(name)) environment.push_back(std::string(name) + "=" + value);
    // Extra entries are appended without merging, so a name already listed above would appear
    // twice.
    environment.insert(environment.end(), extra.begin(), extra.end());
    return environment;
}
