#pragma once
// Where the running program's own file lies (its folder locates the files
// delivered with it).

#include <filesystem>

namespace platform {

// The running program's file, symbolic links resolved; empty when the
// system does not tell.
std::filesystem::path programFile();

}  // namespace platform
