#pragma once
// The access levels delivered in "alt.qdb" and the rights of the operator
// who is logged in. A level's position in the file is its number; the last
// level is the top level. Higher numbers rank higher: an operator may give
// or take away only levels up to their own, the top level any.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/record_cipher.h"
#include "shell/rights_block.h"

struct AccessLevel {
    std::string name;  // the default display name
    int textId = 0;    // its translated display text
    RightsBlock rights;
};

// What the rights rules need to know of the open site's panel model.
struct OpenModelInfo {
    std::string name;
    int familyWord = 0;
};

class Texts;

class CUserAccessLevel {
public:
    static constexpr const char* kLevelsFileName = "alt.qdb";
    static constexpr const char* kOlderStoreFileName = "tvdat.qdb";
    static constexpr const char* kOlderBackupFileName = "tvdat0.qdb";
    static constexpr std::size_t kRecordSize = 48;

    CUserAccessLevel() = default;
    virtual ~CUserAccessLevel() = default;

    bool HasRight(int right_id) const { return m_rights.HasRight(right_id); }
    // 1 for login kind 3, 0 above it, -1 below it.
    int GetLoginClass() const;
    void SetLoginKind(int kind) { m_loginKind = kind; }
    int GetLoginKind() const { return m_loginKind; }

    // Makes a level's rights the current ones; a number above the top
    // level counts as 0. Returns 1.
    int SelectLevel(std::uint8_t level);
    // A level's rights block; no rights for a number outside the list.
    RightsBlock GetLevelRights(std::uint8_t level) const;
    void SetRights(const RightsBlock& rights) { m_rights = rights; }
    const RightsBlock& GetRights() const { return m_rights; }
    int GetLevelCount() const { return static_cast<int>(m_levels.size()); }
    int GetTopLevelIndex() const { return GetLevelCount() - 1; }
    const std::vector<AccessLevel>& GetLevels() const { return m_levels; }

    // Whether the current operator may delete (or change the level of) an
    // operator with these rights: the top level any, others lower levels only.
    bool CanDelete(const RightsBlock& target) const;
    // Whether the current operator may give this level to someone: a level of
    // the list no higher than their own.
    bool CanAssignLevel(int level) const;

    bool IsLevelFileMissing() const { return m_levelFileMissing; }
    // The file opened but its records do not read as levels (damaged, or
    // enciphered under another installation's key).
    bool IsLevelFileDamaged() const { return m_levelFileDamaged; }

    // How many trailing columns the report leaves out; model null when no
    // site is open.
    int GetModelPrivilege(int kind, int value, const OpenModelInfo* model) const;
    // The display texts of the levels the current operator may choose from,
    // in level order (position is the level number).
    std::vector<std::string> GetLevelComboTexts(const OpenModelInfo* model, const Texts& texts) const;

    // Reads the levels; 1 when the file opened, else 0. A partial record at
    // the end is ignored.
    int LoadLevels(const std::filesystem::path& path, const StoreKey& key, int code_page);
    enum class Migration {
        NoOlderStore,
        Converted,
        NotNeeded,   // a current store or its backup exists, or the older store is empty
        NoLevels,    // nothing to give the operators yet
        Unreadable,  // a record does not decipher, or a partial one trails
        NotWritten,
    };
    // Turns records of the older store into current ones, once: only while
    // neither the current store nor its backup exists, only when every
    // record reads, and the older files go only after the new store was
    // written whole. Anything short of that converts and deletes nothing.
    Migration MigrateOldStore(const std::filesystem::path& home, const std::filesystem::path& store_path,
                              const std::filesystem::path& backup_path, const StoreKey& key);

    // Writing a levels file for an installation (its key is per installation).
    static bool WriteLevelsFile(const std::filesystem::path& path, const std::vector<AccessLevel>& levels,
                                const StoreKey& key, int code_page);
    // Levels from their readable form: one per line, lowest first, as
    // "name<TAB>text id<TAB>right ids separated by blanks"; '#' starts a
    // comment line. Nothing when a line is malformed.
    static std::optional<std::vector<AccessLevel>> ParseLevelsSource(std::string_view text);

private:
    bool IsTopLevelOperator() const;

    RightsBlock m_rights;
    std::vector<AccessLevel> m_levels;
    bool m_levelFileMissing = false;
    bool m_levelFileDamaged = false;
    int m_loginKind = 0;
};
