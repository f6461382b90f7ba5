/*
 * Keeps the operators in an enciphered record file with a backup beside it, checks logins against
 * it, and adds, deletes and changes operators. Open settles the folder, key, code page and levels
 * that the rest depends on, and EnsureOpen runs it on first need. CheckLogin is the shared core:
 * Login has it apply the operator's rights, while the record changes use it just to look an
 * operator up. Work on the files runs under a lock that nests, and the record changes return an
 * Outcome, told once that lock is gone. Names and passwords are compared as blocks encoded in the
 * store's code page.
 */
#include "shell/user.h"

#include <algorithm>
#include <system_error>
#include <type_traits>

#include "model/panel_text_encoding.h"
#include "model/service.h"
#include "model/tarv_app.h"
#include "model/tarv_doc.h"
#include "model/tarv_model.h"
#include "platform/codepage.h"
#include "platform/debug_output.h"
#include "platform/files.h"
#include "platform/presenter.h"
#include "platform/secret_store.h"
#include "platform/settings_store.h"
#include "platform/text.h"
#include "platform/user_folders.h"
#include "model/user_messages.h"
#include "shell/record_file.h"
#include "shell/user_texts.h"

namespace {

constexpr const char* kFirstUserName = "gablern";
constexpr const char* kFirstUserPassword = "tindrelo";
constexpr const char* kNoUsersNote = "Note:\nThere are no Users in the system.";
constexpr int kFallbackCodePage = 1252;
// Open copies the service's key into m_key, so a key of another type or size has to stop the build
// here.
static_assert(std::is_same_v<CService::OperatorKey, std::array<std::uint8_t, 32>>);

// The form with an error code does not throw; a path that cannot be examined counts as absent.
bool FileExists(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::exists(path, error);
}

}  // namespace

CUser::CUser(OperatorStoreServices services) : m_services(services), m_settings(services.settings) {}
CUser::~CUser() = default;

// Scopes nest: the outermost one takes the lock and inner ones just count. AddRecord can therefore
// hold the files while CheckLogin opens a scope of its own, and busy() gives the same answer in
// both.
CUser::FilesLockScope::FilesLockScope(CUser& user) : m_user(user) {
    // A lock file that cannot be opened (a read-only folder) leaves the writes to fail.
    if (m_user.m_lockDepth++ == 0) {
        m_user.m_filesLock.emplace(
            LockRecordFile(m_user.m_home / kStoreFileName, &m_user.m_services.loop, kFilesLockWait_ms));
    }
}

// In AddRecord the depth goes to 1, to 2 inside CheckLogin, back to 1 and then to 0. The lock is
// given up at 0, so no other instance gets in between the check of a name and the write.
CUser::FilesLockScope::~FilesLockScope() {
    if (--m_user.m_lockDepth == 0) m_user.m_filesLock.reset();
}

bool CUser::FilesLockScope::busy() const { return m_user.m_filesLock && m_user.m_filesLock->busy(); }

// m_opened is set first, so an EnsureOpen reached while this runs returns at once. A second call
// finds the folder, files, code page and levels anew and drops the logged-in operator's name and
// rights.
void CUser::Open() {
    m_opened = true;
    const CTarvApp& app = m_services.app;
    m_home = app.m_operatorStoreFolder.empty() ? std::filesystem::path(app.m_strHomeDir) : app.m_operatorStoreFolder;
    // This user's own data folder is made on first use; a shared folder the
    // profile names is the station's to make (a missing one is told at the
    // first start, not replaced by a private one).
    if (m_home == app.GetDataFolder()) {
        std::string error;
        if (!platform::makePrivateFolder(m_home, &error)) platform::debugOutput("operator store: " + error);
    }
    m_storePath = FindHomeFile(m_home, kStoreFileName);
    m_backupPath = FindHomeFile(m_home, kBackupFileName);
    const std::array<std::uint8_t, 32>& key = m_services.storeKey;
    std::copy(key.begin(), key.end(), m_key.begin());
    m_codePage = ReadStoreCodePage();
    m_userName.clear();
    m_level = CUserAccessLevel{};
    m_olderStorePending = false;
    if (!IsUsableStoreKey(m_key)) {
        // Nothing can be read or written without the key; Login says so.
        return;
    }
    // LoadLevels takes both the key and the code page, so this has to come after they are settled.
    m_level.LoadLevels(FindHomeFile(m_home, CUserAccessLevel::kLevelsFileName), m_key, m_codePage);
    MigrateOlderStore();
}

void CUser::EnsureOpen() {
    if (!m_opened) Open();
}

// The first call writes the current legacy code page into the settings, and later calls use the
// stored one. A blank entry counts as none. A stored number the platform does not support gives
// 1252 for this run, and the entry is left as it is.
int CUser::ReadStoreCodePage() const {
    // The names and passwords were encoded in one code page; a later change
    // of language or locale must not turn them into other bytes.
    std::string stored = m_settings.GetSetting(kCodePageSection, kCodePageEntry, "");
    if (platform::trim(stored).empty()) {
        int code_page = m_services.encoding.GetLegacyCodePage();
        m_settings.WriteSetting(kCodePageSection, kCodePageEntry, std::to_string(code_page));
        return code_page;
    }
    int code_page = static_cast<int>(platform::parseLeadingInt(stored));
    return platform::isSupportedCodePage(code_page) ? code_page : kFallbackCodePage;
}

int CUser::GetCodePage() {
    EnsureOpen();
    return m_codePage;
}

// The inner block gives the lock back before the message, so an open box holds up no other
// instance. An unreadable older store is told once in the life of this object, even if Open or a
// login comes here again.
void CUser::MigrateOlderStore() {
    CUserAccessLevel::Migration result = CUserAccessLevel::Migration::NotNeeded;
    {
        FilesLockScope lock(*this);
        // Another instance has the files: the next login tries again.
        m_olderStorePending = lock.busy();
        if (m_olderStorePending) return;
        result = m_level.MigrateOldStore(m_home, m_storePath, m_backupPath, m_key);
    }
    if (result == CUserAccessLevel::Migration::Unreadable && !m_olderStoreReported) {
        m_olderStoreReported = true;
        ShowMessage(user_text::kOlderStoreUnreadable);
    }
}

std::string CUser::GetStorePath() {
    EnsureOpen();
    return m_storePath.string();
}

std::filesystem::path CUser::GetStoreFolder() {
    EnsureOpen();
    return m_home;
}

bool CUser::KeyIsUsable() {
    EnsureOpen();
    return IsUsableStoreKey(m_key);
}

// The backup counts as well: when the store is gone, CheckLogin brings the operators back from it.
bool CUser::HasOperators() {
    EnsureOpen();
    return FileExists(m_storePath) || FileExists(m_backupPath);
}

int CUser::ShowMessage(int text_id) const { return m_services.messages.ShowMessageById(text_id); }

// No document, or a document without a model, gives an empty result; the callers then pass a null
// model on to the levels.
std::optional<OpenModelInfo> CUser::OpenModel() const {
    const CTarvDoc* document = m_services.app.GetDocument();
    const CTarvModel* model = document ? document->GetModel() : nullptr;
    if (!model) return std::nullopt;
    return OpenModelInfo{model->name, static_cast<int>(model->family)};
}

int CUser::GetModelPrivilege(int kind, int value) const {
    std::optional<OpenModelInfo> model = OpenModel();
    return m_level.GetModelPrivilege(kind, value, model ? &*model : nullptr);
}

std::vector<std::string> CUser::GetLevelComboTexts() const {
    std::optional<OpenModelInfo> model = OpenModel();
    return m_level.GetLevelComboTexts(model ? &*model : nullptr, m_services.texts);
}

// Compares the typed blocks with the first account, whose name and password come from the settings
// or, where an entry is missing, from the constants above. PasswordUnreadable is kept apart from
// Differs so that Login can name the cause.
CUser::FirstAccount CUser::CheckFirstAccount(const SecretBlock& name, const SecretBlock& password) const {
    std::string first_name = m_settings.GetSetting(kFirstUserSection, kFirstUserNameEntry, kFirstUserName);
    // Only a missing value means the delivered password: one that is stored
    // but does not open (settings copied to another user or machine, a key
    // made anew) admits nobody.
    std::string first_password = kFirstUserPassword;
    const platform::SettingsStore* profile = m_services.app.GetProfile();
    if (std::optional<std::string> stored =
            profile ? profile->read(kFirstUserSection, kFirstUserPasswordEntry) : std::nullopt) {
        std::optional<std::string> plain = m_services.secrets.unprotect(*stored);
        WipeString(*stored);
        if (!plain) return FirstAccount::PasswordUnreadable;
        first_password = std::move(*plain);
        WipeString(*plain);
    }
    bool name_lossless = false;
    bool password_lossless = false;
    // A lossy conversion could make two different texts equal, so a match counts only when both
    // conversions kept every character. If the names differ, the password is not encoded and its
    // flag stays false, which does no harm as match is false already.
    bool match = MakeTextBlock(first_name, m_codePage, &name_lossless) == name &&
                 MakeTextBlock(first_password, m_codePage, &password_lossless) == password;
    WipeString(first_password);
    return match && name_lossless && password_lossless ? FirstAccount::Matches : FirstAccount::Differs;
}

// Copies the backup over the store's path and leaves the backup in place. False means the read or
// the write failed, and CheckLogin then refuses the login without falling back to the first
// account.
bool CUser::RestoreStoreFromBackup() {
    std::optional<std::string> backup = platform::readFile(m_backupPath);
    return backup && WriteStoreFile(m_storePath, *backup);
}

// A missing store is not damaged. One that cannot be read is, and so is one with bytes after its
// last whole record (two and a half records, say) or with a record that does not decipher to a
// well-formed one.
bool CUser::IsStoreDamaged() {
    EnsureOpen();
    if (!FileExists(m_storePath)) return false;
    std::optional<RecordFile> file = ReadRecordFile(m_storePath, OperatorRecord::kSize);
    if (!file || file->tailBytes) return true;
    for (const std::string& bytes : file->records)
        if (!DecipherOperatorRecord(bytes, m_key).IsWellFormed()) return true;
    return false;
}

// The source is parsed before the lock is taken, so a bad one touches no file. The levels are then
// loaded from the file just written, so memory holds what the next start will read. On each false
// return m_level keeps the levels it had.
bool CUser::InstallLevels(std::string_view levels_source) {
    EnsureOpen();
    std::optional<std::vector<AccessLevel>> levels = CUserAccessLevel::ParseLevelsSource(levels_source);
    if (!levels || !IsUsableStoreKey(m_key)) return false;
    {
        FilesLockScope lock(*this);
        if (lock.busy()) return false;
        std::filesystem::path path = FindHomeFile(m_home, CUserAccessLevel::kLevelsFileName);
        if (!CUserAccessLevel::WriteLevelsFile(path, *levels, m_key, m_codePage)) return false;
        m_level.LoadLevels(path, m_key, m_codePage);
    }
    // Under a lock of its own, which it gives up before saying anything.
    MigrateOlderStore();
    return true;
}

// Returns the record's index when name and password match, or 1 for the first account. Failures
// are -2 for a name not found, -5 for a known name with another password, kStoreBusy when the
// files are held, and -1 when the store or key cannot be used or the first account is refused.
// rights is filled for -5 too, so look at the result before using it. The two flags reset here
// tell Login the reason behind a -1.
int CUser::CheckLogin(std::string_view name, std::string_view password, RightsBlock* rights, bool apply) {
    EnsureOpen();
    m_restoreFailed = false;
    m_firstPasswordUnreadable = false;
    if (!IsUsableStoreKey(m_key)) return -1;
    FilesLockScope lock(*this);
    if (lock.busy()) return kStoreBusy;
    // A text the code page cannot hold matches nothing: its '?' stand-ins
    // would let different texts meet.
    bool name_lossless = false;
    bool password_lossless = false;
    SecretBlock name_block = MakeTextBlock(name, m_codePage, &name_lossless);
    SecretBlock password_block = MakeTextBlock(password, m_codePage, &password_lossless);
    if (!FileExists(m_storePath)) {
        if (FileExists(m_backupPath)) {
            // The backup holds the operators: bring them back before anything.
            if (!RestoreStoreFromBackup()) {
                m_restoreFailed = true;
                return -1;
            }
        } else {
            // Neither file exists, so the first account alone can come in. The 1 returned for it
            // below is no record index; callers test for 0 or more.
            FirstAccount first = CheckFirstAccount(name_block, password_block);
            if (first == FirstAccount::PasswordUnreadable) {
                m_firstPasswordUnreadable = true;
                return -1;
            }
            if (!name_lossless || !password_lossless || first != FirstAccount::Matches) return -1;
            // Applied rights replace those of the current operator, so the record changes pass
            // false. The index is held at 0 or above because it is cast to an unsigned byte.
            if (apply)
                ApplyLogin(m_level.GetLevelRights(static_cast<std::uint8_t>(std::max(m_level.GetTopLevelIndex(), 0))),
                           true);
            return 1;
        }
    }
    std::optional<RecordFile> file = ReadRecordFile(m_storePath, OperatorRecord::kSize);
    if (!file) return -1;
    if (!name_lossless) return -2;
    int result = -2;
    RightsBlock found;
    // The search ends at the first record with the name. With three operators, the second one's
    // name gives 1 with the right password and -5 with a wrong one, and the third record is not
    // deciphered.
    for (std::size_t index = 0; index < file->records.size(); ++index) {
        OperatorRecord record = DecipherOperatorRecord(file->records[index], m_key);
        if (!(record.name == name_block)) continue;
        result = password_lossless && record.password == password_block ? static_cast<int>(index) : -5;
        found = record.rights;
        if (rights) *rights = found;
        break;
    }
    if (apply && result >= 0) ApplyLogin(found, false);
    return result;
}

// Sets the rights, then the login kind. The factory tools need the setting to be non-zero, an
// operator from the store and the top level: with a top index of 3, level number 3 gets them and 2
// does not. Otherwise the first account gets kind 2, a kind left by a factory tools login goes
// back to 0, and other kinds stay.
void CUser::ApplyLogin(const RightsBlock& rights, bool first_account) {
    m_level.SetRights(rights);
    const bool tools_on =
        platform::parseLeadingInt(m_settings.GetSetting(kFactoryToolsSection, kFactoryToolsEntry, "0")) != 0;
    // The count is tested first, so that with no levels loaded no level number can pass for the
    // top one.
    const bool top_level = m_level.GetLevelCount() > 0 && rights.LevelNumber() == m_level.GetTopLevelIndex();
    if (tools_on && top_level && !first_account) {
        m_level.SetLoginKind(kFactoryToolsLoginKind);
        return;
    }
    if (tools_on) platform::debugOutput("factory tools: only an operator of the store at the top level gets them\n");
    // Another operator takes over: the factory tools go with the one who had them.
    if (first_account)
        m_level.SetLoginKind(2);
    else if (m_level.GetLoginKind() == kFactoryToolsLoginKind)
        m_level.SetLoginKind(0);
}

// Returns 1 once an operator is in and -10 when the operator gives up or there are no prompts to
// ask with. An unusable key or levels file ends it before anything is asked. The loop goes on for
// as long as its boxes are answered with OK.
int CUser::Login() {
    EnsureOpen();
    if (!IsUsableStoreKey(m_key)) return kStoreKeyMissing;
    if (m_level.IsLevelFileMissing() || m_level.IsLevelFileDamaged()) return kLevelsUnusable;
    if (m_olderStorePending) MigrateOlderStore();
    bool store_error_reported = false;
    for (;;) {
        LoginEntry entry;
        if (!m_prompts || !m_prompts->AskLogin(entry)) return -10;
        int result = CheckLogin(entry.userName, entry.password.view(), nullptr, true);
        // Wiped ahead of the message boxes below, which may stay open for a long time.
        entry.password.Wipe();
        if (result >= 0) {
            // CheckLogin has applied the rights already; with the name set too, the callback finds
            // the new operator complete.
            m_userName = entry.userName;
            if (m_afterLogin) m_afterLogin();
            return 1;
        }
        // Nothing was checked: the operator may try again or give up.
        if (result == kStoreBusy) {
            if (ShowMessage(user_text::kStoreBusyAtLogin) != platform::mb::IdOk) return -10;
            continue;
        }
        // A store the program cannot use is said once, not as a wrong password.
        if (!store_error_reported) {
            // The first cause that holds picks the text. The two flags come from the CheckLogin
            // just made; IsStoreDamaged reads and deciphers the store, so it is asked last.
            // Without a cause this stays 0 and a later try looks again.
            int store_error = m_restoreFailed             ? user_text::kStoreNotRestored
                              : m_firstPasswordUnreadable ? user_text::kFirstPasswordUnreadable
                              : IsStoreDamaged()          ? user_text::kStoreDamagedAtLogin
                                                          : 0;
            if (store_error) {
                store_error_reported = true;
                ShowMessage(store_error);
            }
        }
        if (ShowMessage(user_text::kIllegalPasswordRetry) != platform::mb::IdOk) return -10;
    }
}

int CUser::Refuse(int text_id, int result) const {
    ShowMessage(text_id);
    return result;
}

// The note that no users are left takes the place of the text, as in the {0, 0, true} of
// DeleteRecord. An outcome with neither shows nothing.
int CUser::Tell(const Outcome& outcome) const {
    if (outcome.noUsersNote)
        m_services.messages.ShowMessage(kNoUsersNote, 0);
    else if (outcome.textId)
        ShowMessage(outcome.textId);
    return outcome.result;
}

// The right is checked before the form opens, so an operator without it is not asked for anything.
// 0 means go on; the callers return other values as they are, -11 after its message and -10
// without one.
int CUser::StartUserCommand(ModifyUserMode mode, ModifyUserEntry& entry) {
    EnsureOpen();
    if (!HasRight(kRightManageUsers)) return Refuse(user_text::kNotAllowedToManageUsers, -11);
    if (!m_prompts || !m_prompts->AskModifyUser(mode, entry)) return -10;
    return 0;
}

// An empty result means store now holds the records; otherwise the command must end with the
// outcome returned, and store is untouched. The caller gives the outcome for a failed read, as
// adding reports it differently from deleting and changing.
std::optional<CUser::Outcome> CUser::ReadForRewrite(RecordFile& store, Outcome read_failed) {
    std::optional<RecordFile> file = ReadRecordFile(m_storePath, OperatorRecord::kSize);
    if (!file) return read_failed;
    // Rewriting would drop the partial record: leave the file for repair.
    if (file->tailBytes) return Outcome{-9, user_text::kStoreDamagedUnchanged};
    store = std::move(*file);
    return std::nullopt;
}

// The order matters: the records from before the change go to the backup, and the store is written
// only if that worked. Should the second write fail, the backup still holds the former operators.
bool CUser::WriteRewrite(const RecordFile& before, const std::vector<std::string>& after) {
    return WriteRecordFile(m_backupPath, before.records) && WriteRecordFile(m_storePath, after);
}

// Each command says its outcome only after its store work has given the
// files back, so an open message box never holds up another instance.

int CUser::AddUser() {
    ModifyUserEntry entry;
    if (int refused = StartUserCommand(ModifyUserMode::Add, entry)) return refused;
    return Tell(AddRecord(entry));
}

int CUser::DeleteUser() {
    ModifyUserEntry entry;
    if (int refused = StartUserCommand(ModifyUserMode::Delete, entry)) return refused;
    return Tell(DeleteRecord(entry));
}

int CUser::ChangePassword() {
    ModifyUserEntry entry;
    if (int refused = StartUserCommand(ModifyUserMode::ChangePassword, entry)) return refused;
    return Tell(ChangeRecord(entry));
}

CUser::Outcome CUser::AddRecord(ModifyUserEntry& entry) {
    bool name_lossless = false;
    bool password_lossless = false;
    OperatorRecord record;
    record.name = MakeTextBlock(entry.userName, m_codePage, &name_lossless);
    record.password = MakeTextBlock(entry.password.view(), m_codePage, &password_lossless);
    if (!name_lossless || !password_lossless) return {-4, user_text::kTextNotInCodePage};
    // Held from here to the end, so no other instance can add the same name between the check and
    // the write.
    FilesLockScope lock(*this);
    if (lock.busy()) return {kStoreBusy, user_text::kStoreBusy};
    int found = CheckLogin(entry.userName, entry.password.view(), nullptr, false);
    entry.password.Wipe();
    entry.newPassword.Wipe();
    // -5 is a name in use with another password, so it is taken as well. While there is no store,
    // the first account's own name and password also count as a match and are refused.
    if (found >= 0 || found == -5) return {-3, user_text::kNameTaken};
    // Looked at after CheckLogin, which may just have brought the store back from its backup.
    bool store_exists = FileExists(m_storePath);
    // The backup could not be brought back: a new store would hide it.
    if (!store_exists && FileExists(m_backupPath)) return {-9, user_text::kAddWriteFailed};
    // The first operator always gets the top level.
    int level = store_exists ? entry.accessLevel : m_level.GetTopLevelIndex();
    if (!m_level.CanAssignLevel(level)) return {-11, user_text::kLevelNotAllowed};
    record.rights = m_level.GetLevelRights(static_cast<std::uint8_t>(level));
    RecordFile before;
    if (store_exists) {
        if (std::optional<Outcome> refused = ReadForRewrite(before, {-9, user_text::kAddWriteFailed})) return *refused;
    }
    std::vector<std::string> after = before.records;
    after.push_back(EncipherOperatorRecord(record, m_key));
    // A new store has no former records to save, so the store file alone is written; a backup is
    // made at the next change.
    bool written = store_exists ? WriteRewrite(before, after) : WriteRecordFile(m_storePath, after);
    if (!written) return {-9, user_text::kAddWriteFailed};
    return {0, user_text::kUserAdded};
}

// Asks for the password of the operator to be deleted, not just the name. CheckLogin fills target
// with that operator's rights, which decide whether the current operator may delete the record.
CUser::Outcome CUser::DeleteRecord(ModifyUserEntry& entry) {
    FilesLockScope lock(*this);
    if (lock.busy()) return {kStoreBusy, user_text::kStoreBusy};
    RightsBlock target;
    int found = CheckLogin(entry.userName, entry.password.view(), &target, false);
    entry.password.Wipe();
    if (found < 0) return {-3, user_text::kDeleteWrongPassword};
    if (!m_level.CanDelete(target)) return {-11, user_text::kCannotDeleteHigherLevel};
    SecretBlock name_block = MakeTextBlock(entry.userName, m_codePage);
    // Names are unique in the store, so the name tells the logged-in operator.
    if (name_block == MakeTextBlock(m_userName, m_codePage)) return {-6, user_text::kCannotDeleteCurrent};
    RecordFile before;
    if (std::optional<Outcome> refused = ReadForRewrite(before, {-1, user_text::kStoreOpenFailed})) return *refused;
    std::vector<std::string> kept;
    // If one of two operators is deleted and the other's record cannot be read, kept has one entry
    // and this stays false, so the command ends with -7 and both files stay as they were.
    bool keeps_readable = false;
    for (const std::string& bytes : before.records) {
        OperatorRecord record = DecipherOperatorRecord(bytes, m_key);
        if (record.name == name_block) continue;
        // The enciphered bytes are kept as they are, so a record that cannot be read survives the
        // rewrite unchanged.
        kept.push_back(bytes);
        keeps_readable = keeps_readable || record.IsWellFormed();
    }
    if (kept.empty()) {
        // No operator left: both files go, so the first account works again.
        std::error_code store_error;
        std::error_code backup_error;
        std::filesystem::remove(m_storePath, store_error);
        std::filesystem::remove(m_backupPath, backup_error);
        // Removing a file that is not there is no error, so a store that never had a backup
        // passes.
        if (store_error || backup_error) return {-9, user_text::kStoreUpdateFailed};
        return {0, 0, true};
    }
    // Only records nobody can read would remain: no operator could log in,
    // and the first account stays shut out while the store exists.
    if (!keeps_readable) return {-7, user_text::kLastReadableOperator};
    if (!WriteRewrite(before, kept)) return {-9, user_text::kStoreUpdateFailed};
    return {0, user_text::kUserDeleted};
}

// Gives one operator a new password and, if a level was chosen, new rights. The present password
// must match first. The stored record alone changes: rights already applied to a logged-in
// operator stay until the next login.
CUser::Outcome CUser::ChangeRecord(ModifyUserEntry& entry) {
    bool name_lossless = false;
    bool password_lossless = false;
    SecretBlock name_block = MakeTextBlock(entry.userName, m_codePage, &name_lossless);
    SecretBlock new_password = MakeTextBlock(entry.newPassword.view(), m_codePage, &password_lossless);
    entry.newPassword.Wipe();
    if (!name_lossless || !password_lossless) return {-4, user_text::kTextNotInCodePage};
    FilesLockScope lock(*this);
    if (lock.busy()) return {kStoreBusy, user_text::kStoreBusy};
    RightsBlock target;
    int found = CheckLogin(entry.userName, entry.password.view(), &target, false);
    entry.password.Wipe();
    if (found < 0) return {-3, user_text::kChangeWrongPassword};
    // A level changes only when one was chosen, by someone who outranks the
    // operator and may give that level.
    bool keep_level = entry.accessLevel < 0;
    // With accessLevel -1 both tests are skipped and the rights stay; with 2, CanAssignLevel(2)
    // and CanDelete(target) must both hold.
    if (!keep_level && !(m_level.CanAssignLevel(entry.accessLevel) && m_level.CanDelete(target)))
        return {-11, user_text::kLevelNotAllowed};
    RecordFile before;
    if (std::optional<Outcome> refused = ReadForRewrite(before, {-1, user_text::kStoreOpenFailed})) return *refused;
    std::vector<std::string> after;
    for (const std::string& bytes : before.records) {
        OperatorRecord record = DecipherOperatorRecord(bytes, m_key);
        // Other records are copied as bytes and the changed one goes back in its place, so the
        // order of the store, and with it each index CheckLogin returns, stays the same.
        if (!(record.name == name_block)) {
            after.push_back(bytes);
            continue;
        }
        record.password = new_password;
        if (!keep_level) record.rights = m_level.GetLevelRights(static_cast<std::uint8_t>(entry.accessLevel));
        after.push_back(EncipherOperatorRecord(record, m_key));
    }
    if (!WriteRewrite(before, after)) return {-9, user_text::kStoreUpdateFailed};
    return {0, user_text::kPasswordChanged};
}
