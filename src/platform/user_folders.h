#pragma once
// The per-user base folders of the XDG base directory rules, and private
// folders below them made on first use. The program's home folder holds
// delivered files only; what a run writes goes to the user's data folder.

#include <filesystem>
#include <string>

namespace platform {

// $XDG_DATA_HOME when it is an absolute path, else ~/.local/share; without
// a home, a folder of this user in the temporary folder.
std::filesystem::path userDataRoot();

// Makes the folder and every missing folder above it, each new one with
// mode 0700 (folders that are there keep their mode). False, with the
// reason, when it is not a folder afterwards.
bool makePrivateFolder(const std::filesystem::path& folder, std::string* error = nullptr);

// The mode of a file that holds secrets in this folder: 0600, or 0660 when
// the folder lets its group write (a folder several accounts share through
// their group).
unsigned privateFileModeIn(const std::filesystem::path& folder);

// Whether this user owns the file (the real user id).
bool ownedByThisUser(const std::filesystem::path& file);

}  // namespace platform
