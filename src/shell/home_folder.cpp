/*
 * Resolves the home folder by trying candidates in a fixed order and letting the first one present
 * decide. A candidate that is present but unusable ends the search with an error; later candidates
 * are not tried in its place. Accepted candidates pass through Named, which checks the folder and
 * records its source. On failure, folder stays empty and error holds the reason.
 */
#include "shell/home_folder.h"

#include <cstdlib>

#include "platform/files.h"
#include "platform/text.h"

namespace {

HomeFolder Named(const std::filesystem::path& folder, const std::string& source) {
    HomeFolder home;
    // The error_code overloads report failure through ec instead of throwing. A path that cannot
    // be examined therefore counts as not a folder.
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(folder, ec);
    if (!std::filesystem::is_directory(absolute, ec)) {
        home.error = source + " names " + folder.string() + ", which is not a folder";
        return home;
    }
    home.folder = std::filesystem::weakly_canonical(absolute, ec);
    // If links cannot be resolved, the absolute path, already known to be a folder, is used as it
    // is.
    if (ec) home.folder = absolute;
    home.source = source;
    return home;
}

}  // namespace

HomeFolder FindHomeFolder(const std::filesystem::path& option, const std::filesystem::path& program_file) {
    if (!option.empty()) return Named(option, "--home");
    // A variable set to an empty text counts as not set.
    if (const char* variable = std::getenv(kHomeVariable); variable && *variable) return Named(variable, kHomeVariable);
    HomeFolder home;
    if (program_file.empty()) {
        home.error = "the program's own location is unknown; give --home DIR or set TARV_HOME";
        return home;
    }
    const std::filesystem::path program_folder = program_file.parent_path();
    const std::filesystem::path pointer = program_folder / kHomePointerFileName;
    std::error_code ec;
    if (std::filesystem::exists(pointer, ec)) {
        auto text = platform::readFile(pointer, 4096);
        std::string named = text ? platform::trim(*text) : std::string();
        // An unreadable file and a blank one both arrive here as an empty name. Without this
        // check, joining the empty name to the program's folder would give that folder itself,
        // which Named would accept.
        if (named.empty()) {
            home.error = pointer.string() + " names no folder";
            return home;
        }
        // A relative name is taken from the program's folder.
        return Named(program_folder / named, pointer.string());
    }
    const std::filesystem::path installed = program_folder / ".." / "share" / "tarv" / "home";
    if (std::filesystem::is_directory(installed, ec)) return Named(installed, "the program's location");
    home.error = "no home folder beside the program (" + pointer.string() + " or " +
                 installed.lexically_normal().string() + "); give --home DIR or set TARV_HOME";
    return home;
}
