#pragma once
// The operator store and the operator who is logged in. Operators live in
// "tvdatex.qdb" in the store's folder (with its backup "tvdatex0.qdb"), each a
// record enciphered under the installation's store key; their rights come
// from the access levels of "alt.qdb". One lives in the application object.
//
// While neither the store nor its backup exists, the first account of the
// settings ("Settings" / "FirstUserName", protected "FirstUserPassword")
// logs in with the top level, so the first operator can be added. A stored
// password that cannot be read admits nobody (it never falls back to the
// delivered one).
// Typed passwords are compared and wiped; only the operator's name is kept.
//
// The factory tools (login class 1: the Debug menu, the memory map) are off
// unless the profile's "Advance" / "FactoryTools" is set, and then go only to
// an operator of the store who holds the top level. The first account never
// gets them: its password may be the delivered one.
//
// Instances sharing the store's folder take turns on the operator files: each
// read-modify-write holds their lock, waits for it at most
// kFilesLockWait_ms, and never keeps it while a message is shown.

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/current_operator.h"
#include "model/profile_settings.h"
#include "platform/files.h"
#include "shell/operator_prompts.h"
#include "shell/operator_record.h"
#include "shell/record_cipher.h"
#include "shell/record_file.h"
#include "shell/user_access_level.h"

class CTarvApp;
class PanelTextEncoding;
class Texts;
class UserMessages;
namespace platform {
class Loop;
class SecretStore;
}  // namespace platform

// What the operator store uses of the program.
struct OperatorStoreServices {
    // The store's code page, the first account's name, the factory tools.
    ProfileSettings& settings;
    UserMessages& messages;
    // The forms' texts and the access levels' names in the run's language.
    const Texts& texts;
    // The code page a store starts with when the profile names none.
    const PanelTextEncoding& encoding;
    // The store's folder, the home folder, the open site's model and the
    // profile that holds the first account's protected password.
    const CTarvApp& app;
    // The installation's store key, as the composition found it.
    const std::array<std::uint8_t, 32>& storeKey;
    platform::SecretStore& secrets;
    // The waits for another instance's turn on the files.
    platform::Loop& loop;
};

class CUser : public CurrentOperator {
public:
    static constexpr const char* kStoreFileName = "tvdatex.qdb";
    static constexpr const char* kBackupFileName = "tvdatex0.qdb";
    static constexpr const char* kFirstUserSection = "Settings";
    static constexpr const char* kFirstUserNameEntry = "FirstUserName";
    static constexpr const char* kFirstUserPasswordEntry = "FirstUserPassword";
    // The code page of the store's names and passwords, fixed per
    // installation the first time it is needed.
    static constexpr const char* kCodePageSection = "Settings";
    static constexpr const char* kCodePageEntry = "OperatorStoreCodePage";
    static constexpr const char* kFactoryToolsSection = "Advance";
    static constexpr const char* kFactoryToolsEntry = "FactoryTools";
    // The login kind of the factory tools (login class 1).
    static constexpr int kFactoryToolsLoginKind = 3;

    // Results of Login besides 1 (logged in) and -10 (cancelled).
    static constexpr int kLevelsUnusable = -12;   // "alt.qdb" missing or unreadable
    static constexpr int kStoreKeyMissing = -13;  // the installation key could not be had
    // Of CheckLogin and the user commands: another instance kept the operator
    // files past the wait; nothing was read or changed.
    static constexpr int kStoreBusy = -14;
    // How long a check or a command waits for another instance's turn on the
    // operator files (each turn is a few file operations).
    static constexpr int kFilesLockWait_ms = 5000;

    explicit CUser(OperatorStoreServices services);
    ~CUser() override;
    CUser(const CUser&) = delete;
    CUser& operator=(const CUser&) = delete;

    // Reads the levels of the operator store's folder (the application's
    // choice: this user's data folder or a shared one) and converts an older
    // store, with the installation's key. Every operation below opens on
    // first use, once the folder is known.
    void Open();

    // 1 logged in, -10 cancelled, -12 levels missing or unreadable, -13 no key.
    int Login();
    // The index of the matching record, 1 for the first account, -2 no such
    // name, -5 another password, -1 no store (and none restored, or the first
    // account's password unreadable), -14 busy. With rights, the matching
    // name's rights are copied out; with apply, success makes them the
    // current rights.
    int CheckLogin(std::string_view name, std::string_view password, RightsBlock* rights, bool apply);
    // 0 done, -10 cancelled, -3 name taken, -4 a text the store's code page
    // cannot hold, -11 level not allowed, -9 not written, -14 busy.
    int AddUser();
    // 0 done, -10 cancelled, -3 wrong name or password, -11 level too high,
    // -6 current operator, -7 the last operator the store can read while
    // unreadable records remain, -1 store unreadable, -9 not written, -14 busy.
    int DeleteUser();
    // 0 done, -10 cancelled, -3 wrong name or password, -4 a text the
    // store's code page cannot hold, -11 level not allowed, -1 store
    // unreadable, -9 not written, -14 busy.
    int ChangePassword();

    int HasRight(int right_id) const override { return m_level.HasRight(right_id) ? 1 : 0; }
    int GetLoginClass() const override { return m_level.GetLoginClass(); }
    int GetModelPrivilege(int kind, int value) const override;
    // The texts of the access level list of the maintenance dialog.
    std::vector<std::string> GetLevelComboTexts() const;
    // The texts of the operator forms, in the run's language.
    const Texts& GetTexts() const { return m_services.texts; }
    const std::string& GetUserName() const { return m_userName; }
    std::string GetOperatorName() const override { return m_userName; }
    std::string GetStorePath();
    // The folder of the store, its backup and the levels.
    std::filesystem::path GetStoreFolder();
    // The installation's key was had (without it nothing can be read).
    bool KeyIsUsable();
    // The store or its backup exists (the backup comes back at the next check).
    bool HasOperators();
    // The code page of the store's names and passwords.
    int GetCodePage();
    // The store exists but holds a partial record or records that do not
    // decipher (damage, or another installation's key).
    bool IsStoreDamaged();

    // Writes "alt.qdb" of the store's folder from the levels' readable form
    // (access_levels.txt) under this installation's key, reads it, and
    // converts an older store now that its operators can be given levels.
    // False when the text is malformed or the file cannot be written.
    bool InstallLevels(std::string_view levels_source);

    CUserAccessLevel& GetAccessLevel() { return m_level; }
    const CUserAccessLevel& GetAccessLevel() const { return m_level; }

    // Wiring to the rest of the program.
    void SetPrompts(std::unique_ptr<COperatorPrompts> prompts) { m_prompts = std::move(prompts); }
    bool HasPrompts() const { return m_prompts != nullptr; }
    // Runs after every successful login (the panel session reloads the site
    // tables from its memory image).
    void SetAfterLogin(std::function<void()> action) { m_afterLogin = std::move(action); }

private:
    // Holds the lock of the operator files for its lifetime; scopes nest
    // (a check inside a command shares the command's lock). No message is
    // shown while one lives.
    class FilesLockScope {
    public:
        explicit FilesLockScope(CUser& user);
        ~FilesLockScope();
        FilesLockScope(const FilesLockScope&) = delete;
        FilesLockScope& operator=(const FilesLockScope&) = delete;
        // Another instance kept the files past the wait: leave them alone.
        bool busy() const;

    private:
        CUser& m_user;
    };

    // What a user command ends with, said once the files are free again.
    struct Outcome {
        int result = 0;
        int textId = 0;            // the message by id; 0 for none
        bool noUsersNote = false;  // the plain note that no operator is left
    };

    enum class FirstAccount { Matches, Differs, PasswordUnreadable };

    void EnsureOpen();
    int ReadStoreCodePage() const;
    void MigrateOlderStore();
    std::optional<OpenModelInfo> OpenModel() const;
    FirstAccount CheckFirstAccount(const SecretBlock& name, const SecretBlock& password) const;
    // Makes a login's rights the current ones and decides its login kind.
    void ApplyLogin(const RightsBlock& rights, bool first_account);
    bool RestoreStoreFromBackup();
    int ShowMessage(int text_id) const;
    int Refuse(int text_id, int result) const;
    int Tell(const Outcome& outcome) const;
    // The common start of the user commands: the right, then the dialog.
    // 0 to go on, else the command's result.
    int StartUserCommand(ModifyUserMode mode, ModifyUserEntry& entry);
    // The store work of the user commands, under the files' lock.
    Outcome AddRecord(ModifyUserEntry& entry);
    Outcome DeleteRecord(ModifyUserEntry& entry);
    Outcome ChangeRecord(ModifyUserEntry& entry);
    // Reads the store for a rewrite; an outcome when it cannot be.
    std::optional<Outcome> ReadForRewrite(RecordFile& store, Outcome read_failed);
    // Keeps the state before the change as the backup, then writes the change.
    bool WriteRewrite(const RecordFile& before, const std::vector<std::string>& after);

    OperatorStoreServices m_services;
    ProfileSettings& m_settings;
    bool m_opened = false;
    std::filesystem::path m_home;
    std::filesystem::path m_storePath;
    std::filesystem::path m_backupPath;
    StoreKey m_key{};
    int m_codePage = 1252;
    std::string m_userName;
    CUserAccessLevel m_level;
    std::unique_ptr<COperatorPrompts> m_prompts;
    std::function<void()> m_afterLogin;
    int m_lockDepth = 0;
    std::optional<platform::ExclusiveFileLock> m_filesLock;
    bool m_restoreFailed = false;            // the last check could not bring the backup back
    bool m_firstPasswordUnreadable = false;  // the last check met an unreadable first password
    bool m_olderStorePending = false;        // conversion put off while the files were busy
    bool m_olderStoreReported = false;       // an unreadable older store is reported once a run
};
