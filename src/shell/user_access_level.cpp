/*
 * Keeps the list of access levels and answers, from it and the rights block of the logged-in
 * operator, what that operator may do, delete, assign or choose. Levels travel from readable text
 * through ParseLevelsSource and WriteLevelsFile into the enciphered file, and LoadLevels brings
 * them back into m_levels. Load before selecting a level or converting an older operator store,
 * because both take their rights from that list. The current rights are a copy, so reloading the
 * list leaves them as they were.
 */
#include "shell/user_access_level.h"

#include <algorithm>
#include <cstring>
#include <system_error>

#include "model/multi_lang.h"
#include "platform/codepage.h"
#include "platform/debug_output.h"
#include "platform/secret_text.h"
#include "platform/text.h"
#include "shell/operator_record.h"
#include "shell/record_file.h"

namespace {

// A level record is three of these blocks: name, text id as digits, rights. That makes the 48
// bytes of kRecordSize, and it is why the cipher calls pass 3.
constexpr std::size_t kBlock = 16;

// Text of a block up to its zero byte; false when there is none.
bool ReadTerminatedText(const std::uint8_t* block, std::string& text) {
    // The search stays inside the block, so bytes deciphered under a wrong key cannot lead it past
    // the end. The longest text that reads back is 15 bytes.
    const auto* end = std::find(block, block + kBlock, std::uint8_t{0});
    if (end == block + kBlock) return false;
    text.assign(reinterpret_cast<const char*>(block), static_cast<std::size_t>(end - block));
    return true;
}

// An empty text passes too, which is why ParseLevelsSource tests the id for emptiness separately.
bool IsDigits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool ContainsPs(const OpenModelInfo* model) { return model && model->name.find("PS") != std::string::npos; }

}  // namespace

int CUserAccessLevel::GetLoginClass() const {
    if (m_loginKind == 3) return 1;
    return m_loginKind > 3 ? 0 : -1;
}

int CUserAccessLevel::SelectLevel(std::uint8_t level) {
    // With no levels loaded the top index is -1, so even level 0 lands here, and GetLevelRights
    // then hands back an empty block.
    if (level > GetTopLevelIndex()) level = 0;
    m_rights = GetLevelRights(level);
    return 1;
}

RightsBlock CUserAccessLevel::GetLevelRights(std::uint8_t level) const {
    if (level >= m_levels.size()) return RightsBlock{};
    return m_levels[level].rights;
}

bool CUserAccessLevel::IsTopLevelOperator() const {
    // Without the emptiness test an unloaded list, whose top index is -1, would make every
    // operator top level.
    return !m_levels.empty() && m_rights.LevelNumber() >= GetTopLevelIndex();
}

bool CUserAccessLevel::CanDelete(const RightsBlock& target) const {
    if (IsTopLevelOperator()) return true;
    // Strictly lower: with five levels, an operator of level 2 may delete levels 0 and 1 but not
    // another level 2, while level 4 may delete another level 4.
    return target.LevelNumber() < m_rights.LevelNumber();
}

bool CUserAccessLevel::CanAssignLevel(int level) const {
    // The range holds for the top level as well, and an empty list refuses every number. Unlike
    // CanDelete, the operator's own level is allowed below.
    if (level < 0 || level > GetTopLevelIndex()) return false;
    return IsTopLevelOperator() || level <= m_rights.LevelNumber();
}

int CUserAccessLevel::GetModelPrivilege(int kind, int value, const OpenModelInfo* model) const {
    // -1 stands for no open site, 0 for a model name without "PS", 2 for one with it and family
    // word 1, 1 for the other "PS" models.
    int test = !model ? -1 : !ContainsPs(model) ? 0 : model->familyWord == 1 ? 2 : 1;
    if (test == 0) return 0;
    if (kind == 0) {
        if (value == 0 && m_rights.LevelNumber() == 0) return test == 1 || test == 2 ? test : 0;
        return 0;
    }
    // No open site (-1) gets this far and counts like a "PS" model: level 2 gets 3 in both cases.
    if (kind == 1) return m_rights.LevelNumber() == 2 ? 3 : 0;
    return 0;
}

std::vector<std::string> CUserAccessLevel::GetLevelComboTexts(const OpenModelInfo* model, const Texts& texts) const {
    int count = GetLevelCount();
    // Same condition as the 3 of GetModelPrivilege for kind 1. Of six levels, 0 to 2 remain; with
    // three or fewer the count drops to zero or below and the loop adds nothing.
    if (m_rights.LevelNumber() == 2 && (!model || ContainsPs(model))) count -= 3;
    // Nobody is offered a level above their own.
    if (!IsTopLevelOperator()) count = std::min(count, m_rights.LevelNumber() + 1);
    std::vector<std::string> names;
    for (int level = 0; level < count; ++level)
        names.push_back(texts.GetText(m_levels[level].textId, m_levels[level].name));
    return names;
}

// A result of 1 only says that the file was read: a damaged one returns 1 as well, with an empty
// list, so callers must also ask IsLevelFileDamaged.
int CUserAccessLevel::LoadLevels(const std::filesystem::path& path, const StoreKey& key, int code_page) {
    m_levels.clear();
    m_levelFileMissing = false;
    m_levelFileDamaged = false;
    std::optional<RecordFile> file = ReadRecordFile(path, kRecordSize);
    if (!file) {
        m_levelFileMissing = true;
        return 0;
    }
    for (const std::string& record : file->records) {
        std::uint8_t plain[kRecordSize] = {};
        std::memcpy(plain, record.data(), kRecordSize);
        DecipherBlocks(key, plain, plain, 3);
        AccessLevel level;
        std::string name_bytes;
        std::string id_text;
        bool readable =
            ReadTerminatedText(plain, name_bytes) && ReadTerminatedText(plain + kBlock, id_text) && IsDigits(id_text);
        std::memcpy(level.rights.bytes.data(), plain + 2 * kBlock, kBlock);
        // Each level carries its own position: anything else means the
        // records were not enciphered under this key.
        if (!readable || level.rights.LevelNumber() != m_levels.size()) {
            m_levelFileDamaged = true;
            // Levels already accepted go too, so the list is either complete or empty, never cut
            // short at the bad record.
            m_levels.clear();
            platform::debugOutput("The access level file does not read as access levels\n");
            return 1;
        }
        level.name = platform::decodeCodePage(name_bytes, code_page);
        level.textId = static_cast<int>(platform::parseLeadingInt(id_text));
        m_levels.push_back(std::move(level));
    }
    return 1;
}

// Every record is converted in memory before anything is written, so a bad last record leaves the
// disk untouched. NoLevels keeps the older store in place, and a later call can convert it once
// levels are loaded.
CUserAccessLevel::Migration CUserAccessLevel::MigrateOldStore(const std::filesystem::path& home,
                                                              const std::filesystem::path& store_path,
                                                              const std::filesystem::path& backup_path,
                                                              const StoreKey& key) {
    std::filesystem::path old_store = FindHomeFile(home, kOlderStoreFileName);
    std::error_code error;
    if (!std::filesystem::exists(old_store, error)) return Migration::NoOlderStore;
    // The current operators (or their backup, restored at the next login)
    // win over the older ones.
    if (std::filesystem::exists(store_path, error) || std::filesystem::exists(backup_path, error)) {
        platform::debugOutput("An older user file lies beside the current one; it is left alone\n");
        return Migration::NotNeeded;
    }
    if (m_levels.empty()) return Migration::NoLevels;
    std::optional<RecordFile> old_file = ReadRecordFile(old_store, OperatorRecord::kOlderSize);
    if (!old_file || old_file->tailBytes) return Migration::Unreadable;
    // An empty older store holds nobody: a store of no records would lock
    // everyone out, so none is written.
    if (old_file->records.empty()) return Migration::NotNeeded;
    std::vector<std::string> records;
    for (const std::string& old_record : old_file->records) {
        OperatorRecord record = DecipherOlderRecord(old_record, key);
        // Another key (or damage): converting would turn every operator into
        // garbage, so nothing is converted.
        if (!record.IsWellFormed()) return Migration::Unreadable;
        // Levels counted from 1; one the list lacks gets the lowest level.
        int level = static_cast<std::uint8_t>(old_record[32]) - 1;
        if (level < 0 || level > GetTopLevelIndex()) level = 0;
        record.rights = m_levels[static_cast<std::size_t>(level)].rights;
        records.push_back(EncipherOperatorRecord(record, key));
    }
    std::string message;
    if (!WriteRecordFile(store_path, records, &message)) {
        platform::debugOutput("The older user file was not converted: " + message + "\n");
        return Migration::NotWritten;
    }
    // Failures to remove are ignored: the new store now exists, so a leftover older file only
    // yields NotNeeded next time.
    std::filesystem::remove(old_store, error);
    std::filesystem::remove(FindHomeFile(home, kOlderBackupFileName), error);
    return Migration::Converted;
}

bool CUserAccessLevel::WriteLevelsFile(const std::filesystem::path& path, const std::vector<AccessLevel>& levels,
                                       const StoreKey& key, int code_page) {
    std::vector<std::string> records;
    for (std::size_t position = 0; position < levels.size(); ++position) {
        std::uint8_t plain[kRecordSize] = {};
        // Cut after encoding, since the limit is in bytes. At most 15 are kept, so the zeroed
        // block still ends in the zero byte that ReadTerminatedText requires.
        std::string name = platform::encodeCodePage(levels[position].name, code_page).substr(0, kBlock - 1);
        std::string id = std::to_string(levels[position].textId).substr(0, kBlock - 1);
        std::memcpy(plain, name.data(), name.size());
        std::memcpy(plain + kBlock, id.data(), id.size());
        RightsBlock rights = levels[position].rights;
        // The position overrides whatever number the caller's rights carry, because LoadLevels
        // rejects a file whose numbers do not run 0, 1, 2 in order.
        rights.SetLevelNumber(static_cast<std::uint8_t>(position));
        std::memcpy(plain + 2 * kBlock, rights.bytes.data(), kBlock);
        EncipherBlocks(key, plain, plain, 3);
        records.emplace_back(reinterpret_cast<const char*>(plain), kRecordSize);
    }
    return WriteRecordFile(path, records);
}

std::optional<std::vector<AccessLevel>> CUserAccessLevel::ParseLevelsSource(std::string_view text) {
    std::vector<AccessLevel> levels;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string line = platform::trim(text.substr(start, end - start));
        start = end + 1;
        if (line.empty() || line[0] == '#') continue;
        std::size_t tab1 = line.find('\t');
        // A missing first tab carries over into tab2, so the one test below covers both.
        std::size_t tab2 = tab1 == std::string::npos ? tab1 : line.find('\t', tab1 + 1);
        if (tab2 == std::string::npos) return std::nullopt;
        AccessLevel level;
        level.name = line.substr(0, tab1);
        std::string id = platform::trim(line.substr(tab1 + 1, tab2 - tab1 - 1));
        if (level.name.empty() || id.empty() || !IsDigits(id)) return std::nullopt;
        level.textId = static_cast<int>(platform::parseLeadingInt(id));
        std::string rights = line.substr(tab2 + 1);
        for (std::size_t pos = 0; pos < rights.size();) {
            std::size_t next = rights.find_first_of(" \t", pos);
            if (next == std::string::npos) next = rights.size();
            std::string right = rights.substr(pos, next - pos);
            pos = next + 1;
            // Two blanks in a row give an empty piece: "1  33" splits into "1", "" and "33".
            if (right.empty()) continue;
            if (!IsDigits(right)) return std::nullopt;
            int right_id = static_cast<int>(platform::parseLeadingInt(right));
            // Ids 0 to 12 and 32 to 36 are accepted. A single 13 discards the whole text, not just
            // its line.
            if (!(right_id <= 12 || (right_id >= 32 && right_id <= 36))) return std::nullopt;
            level.rights.SetRight(right_id, true);
        }
        // Counts accepted levels, not lines, so comments and blank lines do not shift the numbers.
        level.rights.SetLevelNumber(static_cast<std::uint8_t>(levels.size()));
        levels.push_back(std::move(level));
    }
    // A text of nothing but comments gives an empty list, which is distinct from the empty
    // optional of a malformed one.
    return levels;
}
