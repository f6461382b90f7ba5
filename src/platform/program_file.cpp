/*
 * Resolves the kernel's /proc/self/exe link, turning any read error into an empty path.
 */
#include "platform/program_file.h"

namespace platform {

std::filesystem::path programFile() {
    std::error_code ec;
    std::filesystem::path file = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : file;
}

}  // namespace platform
