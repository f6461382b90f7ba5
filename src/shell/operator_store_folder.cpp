/*
 * Chooses the folder that holds the operator store and brings older operator files over from the
 * home folder. ChooseOperatorStore only works out paths and never touches the disk.
 * MoveOperatorFilesFromHome checks the sources first, copies them while holding the store's file
 * lock, and deletes them only once each copy has been written. An error part way removes the
 * finished copies, so the home folder still has its full set.
 */
#include "shell/operator_store_folder.h"

#include <array>
#include <optional>
#include <vector>

#include "platform/files.h"
#include "platform/text.h"
#include "platform/user_folders.h"
#include "shell/first_start.h"
#include "shell/record_file.h"
#include "shell/user.h"
#include "shell/user_access_level.h"

namespace {

// The operator files in the order a move writes them: the levels last.
constexpr std::array<const char*, 5> kMoveOrder = {
    CUser::kStoreFileName, CUser::kBackupFileName, CUserAccessLevel::kOlderStoreFileName,
    CUserAccessLevel::kOlderBackupFileName, CUserAccessLevel::kLevelsFileName};

// equivalent compares the folders themselves, so two spellings or a symbolic link match, but it
// needs both to exist. For a store folder that is not made yet, the resolved paths are compared
// instead.
bool SameFolder(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code ec;
    if (std::filesystem::equivalent(a, b, ec)) return true;
    return std::filesystem::weakly_canonical(a, ec) == std::filesystem::weakly_canonical(b, ec);
}

}  // namespace

// The name is trimmed and normalised as text alone: " /srv/a/../ops " gives the folder /srv/ops
// and the key file /srv/ops/operator-store.key.
OperatorStoreLocation ChooseOperatorStore(const std::filesystem::path& data_folder, const std::string& named_folder) {
    OperatorStoreLocation location;
    const std::string named = platform::trim(named_folder);
    if (!named.empty() && named.front() == '/') {
        location.folder = std::filesystem::path(named).lexically_normal();
        location.keyFile = location.folder / kSharedStoreKeyFileName;
        location.shared = true;
        return location;
    }
    // A relative name such as "ops" is reported through problem, yet the result is still usable:
    // the data folder, with keyFile empty and shared false.
    if (!named.empty())
        location.problem = std::string(kOperatorStoreFolderEntry) + " is not an absolute path: " + named;
    location.folder = data_folder;
    return location;
}

OperatorFilesMove MoveOperatorFilesFromHome(const std::filesystem::path& home,
                                            const std::filesystem::path& store_folder, platform::Loop* loop) {
    OperatorFilesMove result;
    if (home.empty() || store_folder.empty() || !HasOperatorFiles(home) || SameFolder(home, store_folder))
        return result;
    struct Found {
        std::filesystem::path from;
        std::filesystem::path to;
    };
    std::vector<Found> files;
    // Files are found in any letter case but written under their exact names. Nothing has been
    // created yet, so returning from this loop leaves both folders as they were.
    for (const char* name : kMoveOrder) {
        auto from = platform::findEntryIgnoringCase(home, name);
        if (!from) continue;
        std::error_code ec;
        // Another account's store (an installation root started) stays where it is.
        if (!std::filesystem::is_regular_file(*from, ec) || !platform::ownedByThisUser(*from)) return result;
        files.push_back({*from, store_folder / name});
    }
    auto fail = [&](std::string error) {
        result.outcome = OperatorFilesMove::Outcome::Failed;
        result.error = std::move(error);
        return result;
    };
    std::string error;
    if (!platform::makePrivateFolder(store_folder, &error)) return fail(error);
    // Instances starting together move once: the second finds the files moved.
    platform::ExclusiveFileLock lock =
        LockRecordFile(store_folder / CUser::kStoreFileName, loop, CUser::kFilesLockWait_ms);
    if (lock.busy()) return fail("the operator store is busy");
    // Asked again under the lock, because another instance may have finished its move while this
    // one waited. The outcome then stays NothingToMove.
    if (HasOperatorFiles(store_folder)) return result;
    std::vector<std::filesystem::path> written;
    for (const Found& file : files) {
        std::optional<std::string> bytes = platform::readFile(file.from, 4u << 20, &error);
        if (!bytes || !WriteStoreFile(file.to, *bytes, &error)) {
            std::error_code ignored;
            // Going backwards takes the store file, first in kMoveOrder, away last.
            for (auto it = written.rbegin(); it != written.rend(); ++it) std::filesystem::remove(*it, ignored);
            return fail(file.from.string() + ": " + error);
        }
        written.push_back(file.to);
    }
    std::error_code ignored;
    // A source that cannot be deleted does not undo the move. At the next start the store folder
    // already holds files, so the leftover is not copied over them.
    for (const Found& file : files) std::filesystem::remove(file.from, ignored);
    const std::filesystem::path old_lock = home / (std::string(CUser::kStoreFileName) + ".lock");
    if (platform::ownedByThisUser(old_lock)) std::filesystem::remove(old_lock, ignored);
    result.outcome = OperatorFilesMove::Outcome::Moved;
    return result;
}
