#include "shell/user.h"

#include <system_error>

#include "model/multi_lang.h"
#include "model/service.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/presenter.h"
#include "shell/record_file.h"
#include "shell/tarv_app.h"
#include "shell/user_texts.h"

namespace {

constexpr const char* kFirstUserName = "gablern";
constexpr const char* kFirstUserPassword = "tindrelo";
constexpr const char* kNoUsersNote = "Note:\nThere are no Users in the system.";

bool FileExists(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::exists(path, error);
}

}  // namespace

CUser::CUser() = default;
CUser::~CUser() = default;

void CUser::Open() {
    m_opened = true;
    m_home = theApp().m_strHomeDir;
    m_storePath = FindHomeFile(m_home, kStoreFileName);
    m_backupPath = FindHomeFile(m_home, kBackupFileName);
    const CService::OperatorKey& key = theService().GetOperatorStoreKey();
    std::copy(key.begin(), key.end(), m_key.begin());
    int code_page = theMultiLang().GetAnsiCodePage();
    m_codePage = platform::isSupportedCodePage(code_page) ? code_page : 1252;
    m_userName.clear();
    m_level = CUserAccessLevel{};
    if (!IsUsableStoreKey(m_key)) {
        // Nothing can be read or written without the key; Login says so.
        return;
    }
    m_level.LoadLevels(FindHomeFile(m_home, CUserAccessLevel::kLevelsFileName), m_key, m_codePage);
    m_level.MigrateOldStore(m_home, m_storePath, m_key);
}

void CUser::EnsureOpen() {
    if (!m_opened) Open();
}

std::string CUser::GetStorePath() {
    EnsureOpen();
    return m_storePath.string();
}

bool CUser::StoreExists() {
    EnsureOpen();
    return FileExists(m_storePath);
}

int CUser::ShowMessage(int text_id) const { return theService().ShowMessageById(text_id); }

std::optional<OpenModelInfo> CUser::OpenModel() const { return m_openModel ? m_openModel() : std::nullopt; }

int CUser::GetModelPrivilege(int kind, int value) const {
    std::optional<OpenModelInfo> model = OpenModel();
    return m_level.GetModelPrivilege(kind, value, model ? &*model : nullptr);
}

std::vector<std::string> CUser::GetLevelComboTexts() const {
    std::optional<OpenModelInfo> model = OpenModel();
    return m_level.GetLevelComboTexts(model ? &*model : nullptr);
}

bool CUser::IsFirstAccount(const SecretBlock& name, const SecretBlock& password) const {
    std::string first_name = theService().GetSetting(kFirstUserSection, kFirstUserNameEntry, kFirstUserName);
    std::string first_password =
        theService().GetProtectedSetting(kFirstUserSection, kFirstUserPasswordEntry, kFirstUserPassword);
    bool match = MakeTextBlock(first_name, m_codePage) == name && MakeTextBlock(first_password, m_codePage) == password;
    WipeString(first_password);
    return match;
}

bool CUser::RestoreStoreFromBackup() {
    std::optional<std::string> backup = platform::readFile(m_backupPath);
    return backup && platform::writeFileAtomic(m_storePath, *backup, nullptr, 0600);
}

bool CUser::IsStoreDamaged() {
    EnsureOpen();
    if (!FileExists(m_storePath)) return false;
    std::optional<RecordFile> file = ReadRecordFile(m_storePath, OperatorRecord::kSize);
    if (!file || file->tailBytes) return true;
    for (const std::string& bytes : file->records)
        if (!DecipherOperatorRecord(bytes, m_key).IsWellFormed()) return true;
    return false;
}

bool CUser::InstallLevels(std::string_view levels_source) {
    EnsureOpen();
    std::optional<std::vector<AccessLevel>> levels = CUserAccessLevel::ParseLevelsSource(levels_source);
    if (!levels || !IsUsableStoreKey(m_key)) return false;
    std::filesystem::path path = FindHomeFile(m_home, CUserAccessLevel::kLevelsFileName);
    if (!CUserAccessLevel::WriteLevelsFile(path, *levels, m_key, m_codePage)) return false;
    m_level.LoadLevels(path, m_key, m_codePage);
    return true;
}

int CUser::CheckLogin(std::string_view name, std::string_view password, RightsBlock* rights, bool apply) {
    EnsureOpen();
    if (!IsUsableStoreKey(m_key)) return -1;
    SecretBlock name_block = MakeTextBlock(name, m_codePage);
    SecretBlock password_block = MakeTextBlock(password, m_codePage);
    if (!FileExists(m_storePath)) {
        if (FileExists(m_backupPath)) {
            // The backup holds the operators: bring them back before anything.
            if (!RestoreStoreFromBackup()) return -1;
        } else {
            if (!IsFirstAccount(name_block, password_block)) return -1;
            if (apply) {
                m_level.SelectLevel(static_cast<std::uint8_t>(std::max(m_level.GetTopLevelIndex(), 0)));
                m_level.SetLoginKind(2);
            }
            return 1;
        }
    }
    std::optional<RecordFile> file = ReadRecordFile(m_storePath, OperatorRecord::kSize);
    if (!file) return -1;
    int result = -2;
    RightsBlock found;
    for (std::size_t index = 0; index < file->records.size(); ++index) {
        OperatorRecord record = DecipherOperatorRecord(file->records[index], m_key);
        if (!(record.name == name_block)) continue;
        result = record.password == password_block ? static_cast<int>(index) : -5;
        found = record.rights;
        if (rights) *rights = found;
        break;
    }
    if (apply && result >= 0) m_level.SetRights(found);
    return result;
}

int CUser::Login() {
    EnsureOpen();
    if (!IsUsableStoreKey(m_key)) return kStoreKeyMissing;
    if (m_level.IsLevelFileMissing() || m_level.IsLevelFileDamaged()) return kLevelsUnusable;
    bool damage_reported = false;
    for (;;) {
        LoginEntry entry;
        if (!m_prompts || !m_prompts->AskLogin(entry)) return -10;
        int result = CheckLogin(entry.userName, entry.password.view(), nullptr, true);
        entry.password.Wipe();
        if (result >= 0) {
            m_userName = entry.userName;
            if (m_afterLogin) m_afterLogin();
            return 1;
        }
        if (!damage_reported && IsStoreDamaged()) {
            damage_reported = true;
            ShowMessage(user_text::kStoreDamagedAtLogin);
        }
        if (ShowMessage(user_text::kIllegalPasswordRetry) != platform::mb::IdOk) return -10;
    }
}

int CUser::Refuse(int text_id, int result) const {
    ShowMessage(text_id);
    return result;
}

int CUser::StartUserCommand(ModifyUserMode mode, ModifyUserEntry& entry) {
    EnsureOpen();
    if (!HasRight(kRightManageUsers)) return Refuse(user_text::kNotAllowedToManageUsers, -11);
    if (!m_prompts || !m_prompts->AskModifyUser(mode, entry)) return -10;
    return 0;
}

int CUser::BeginRewrite(RecordFile& store, int read_failed_text, int read_failed_result, int write_failed_text) {
    std::optional<RecordFile> file = ReadRecordFile(m_storePath, OperatorRecord::kSize);
    if (!file) return Refuse(read_failed_text, read_failed_result);
    // Rewriting would drop the partial record: leave the file for repair.
    if (file->tailBytes) return Refuse(user_text::kStoreDamagedUnchanged, -9);
    // The backup keeps the state before the change.
    if (!WriteRecordFile(m_backupPath, file->records)) return Refuse(write_failed_text, -9);
    store = std::move(*file);
    return 0;
}

int CUser::AddUser() {
    ModifyUserEntry entry;
    if (int refused = StartUserCommand(ModifyUserMode::Add, entry)) return refused;
    int found = CheckLogin(entry.userName, entry.password.view(), nullptr, false);
    if (found >= 0 || found == -5) return Refuse(user_text::kNameTaken, -3);
    bool store_exists = FileExists(m_storePath);
    // The backup could not be brought back: a new store would hide it.
    if (!store_exists && FileExists(m_backupPath)) return Refuse(user_text::kAddWriteFailed, -9);
    // The first operator always gets the top level.
    int level = store_exists ? entry.accessLevel : m_level.GetTopLevelIndex();
    if (!m_level.CanAssignLevel(level)) return Refuse(user_text::kLevelNotAllowed, -11);
    RecordFile store;
    if (store_exists) {
        if (int refused = BeginRewrite(store, user_text::kAddWriteFailed, -9, user_text::kAddWriteFailed))
            return refused;
    }
    OperatorRecord record;
    record.name = MakeTextBlock(entry.userName, m_codePage);
    record.password = MakeTextBlock(entry.password.view(), m_codePage);
    record.rights = m_level.GetLevelRights(static_cast<std::uint8_t>(level));
    entry.password.Wipe();
    entry.newPassword.Wipe();
    store.records.push_back(EncipherOperatorRecord(record, m_key));
    if (!WriteRecordFile(m_storePath, store.records)) return Refuse(user_text::kAddWriteFailed, -9);
    ShowMessage(user_text::kUserAdded);
    return 0;
}

int CUser::DeleteUser() {
    ModifyUserEntry entry;
    if (int refused = StartUserCommand(ModifyUserMode::Delete, entry)) return refused;
    RightsBlock target;
    int found = CheckLogin(entry.userName, entry.password.view(), &target, false);
    entry.password.Wipe();
    if (found < 0) return Refuse(user_text::kDeleteWrongPassword, -3);
    if (!m_level.CanDelete(target)) return Refuse(user_text::kCannotDeleteHigherLevel, -11);
    SecretBlock name_block = MakeTextBlock(entry.userName, m_codePage);
    // Names are unique in the store, so the name tells the logged-in operator.
    if (name_block == MakeTextBlock(m_userName, m_codePage)) return Refuse(user_text::kCannotDeleteCurrent, -6);
    RecordFile store;
    if (int refused = BeginRewrite(store, user_text::kStoreOpenFailed, -1, user_text::kStoreUpdateFailed))
        return refused;
    std::vector<std::string> kept;
    for (const std::string& bytes : store.records)
        if (!(DecipherOperatorRecord(bytes, m_key).name == name_block)) kept.push_back(bytes);
    if (kept.empty()) {
        // No operator left: both files go, so the first account works again.
        std::error_code store_error;
        std::error_code backup_error;
        std::filesystem::remove(m_storePath, store_error);
        std::filesystem::remove(m_backupPath, backup_error);
        if (store_error || backup_error) return Refuse(user_text::kStoreUpdateFailed, -9);
        theService().ShowPlainMessage(kNoUsersNote);
        return 0;
    }
    if (!WriteRecordFile(m_storePath, kept)) return Refuse(user_text::kStoreUpdateFailed, -9);
    ShowMessage(user_text::kUserDeleted);
    return 0;
}

int CUser::ChangePassword() {
    ModifyUserEntry entry;
    if (int refused = StartUserCommand(ModifyUserMode::ChangePassword, entry)) return refused;
    RightsBlock target;
    int found = CheckLogin(entry.userName, entry.password.view(), &target, false);
    entry.password.Wipe();
    if (found < 0) return Refuse(user_text::kChangeWrongPassword, -3);
    // A level changes only when one was chosen, by someone who outranks the
    // operator and may give that level.
    bool keep_level = entry.accessLevel < 0;
    if (!keep_level && !(m_level.CanAssignLevel(entry.accessLevel) && m_level.CanDelete(target)))
        return Refuse(user_text::kLevelNotAllowed, -11);
    RecordFile store;
    if (int refused = BeginRewrite(store, user_text::kStoreOpenFailed, -1, user_text::kStoreUpdateFailed))
        return refused;
    SecretBlock name_block = MakeTextBlock(entry.userName, m_codePage);
    SecretBlock new_password = MakeTextBlock(entry.newPassword.view(), m_codePage);
    entry.newPassword.Wipe();
    std::vector<std::string> records;
    for (const std::string& bytes : store.records) {
        OperatorRecord record = DecipherOperatorRecord(bytes, m_key);
        if (!(record.name == name_block)) {
            records.push_back(bytes);
            continue;
        }
        record.password = new_password;
        if (!keep_level) record.rights = m_level.GetLevelRights(static_cast<std::uint8_t>(entry.accessLevel));
        records.push_back(EncipherOperatorRecord(record, m_key));
    }
    if (!WriteRecordFile(m_storePath, records)) return Refuse(user_text::kStoreUpdateFailed, -9);
    ShowMessage(user_text::kPasswordChanged);
    return 0;
}
