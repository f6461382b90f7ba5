#pragma once
// Where the operator store lives. The home folder is delivered data that the
// program never writes, so the store (with its backup, the access levels and
// their lock) lies in this user's data folder, each account with its own
// store and first account. A station whose accounts share one store names a
// folder in the profile ("Settings" / "OperatorStoreFolder", an absolute
// path); the store's key then lies in that folder too, and its files are
// shared with the folder's group when the folder lets its group write.
//
// Before this, the store lay in the home folder. A store found there that
// belongs to this user is moved into the data folder once, while the data
// folder holds none.

#include <filesystem>
#include <string>

namespace platform {
class Loop;
}

struct OperatorStoreLocation {
    std::filesystem::path folder;
    // Empty: the key is this user's own ("operator-store" beside the profile).
    std::filesystem::path keyFile;
    bool shared = false;  // a folder the profile named
    std::string problem;  // why a named folder was not taken
};

inline constexpr const char* kOperatorStoreSection = "Settings";
inline constexpr const char* kOperatorStoreFolderEntry = "OperatorStoreFolder";
inline constexpr const char* kSharedStoreKeyFileName = "operator-store.key";

// named_folder: the profile's value (empty: none).
OperatorStoreLocation ChooseOperatorStore(const std::filesystem::path& data_folder, const std::string& named_folder);

struct OperatorFilesMove {
    enum class Outcome { NothingToMove, Moved, Failed };
    Outcome outcome = Outcome::NothingToMove;
    std::string error;
};

// Moves the operator files of the home folder into the store folder when
// the home folder holds some, every one of them is this user's, and the
// store folder holds none. The levels file goes last, so a move cut short
// never leaves levels without the store (which would let the first account
// in). On failure nothing is removed from the home folder and what was
// copied is taken back.
OperatorFilesMove MoveOperatorFilesFromHome(const std::filesystem::path& home,
                                            const std::filesystem::path& store_folder, platform::Loop* loop);
