#pragma once
// One configuration table of the site document: its columns (CTblHeading),
// its rows (CTblRecord) and the lookups every subsystem uses to read and
// write panel settings. Indexes out of range get a neutral answer.

#include <cstdint>
#include <string>
#include <vector>

#include "model/tbl_heading.h"
#include "model/tbl_record.h"

class ByteReader;
class ByteWriter;
struct TdfColumnRecord;
struct TdfTableRecord;

class CTableDef {
public:
    CTableDef() = default;

    // The number of tables of the open site document (temporary copies of
    // tables never count); 0 without one.
    static int GetTableCount();

    // Takes the words of a model-file table record (the name translated).
    void InitFromRecord(const TdfTableRecord& record);
    // Creates one column from a model-file column record and appends it.
    void AddHeading(const TdfColumnRecord& record);
    // Appends one row with default cell texts; nothing for a negative count.
    void AddRow(int column_count);
    bool SetRecordLayout(CTblRecord* row, int row_number);

    const std::string& GetName() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    std::uint32_t GetFlags() const { return m_flags; }
    void SetFlags(std::uint32_t flags) { m_flags = flags; }
    std::uint32_t GetWord2() const { return m_word2; }
    int GetId() const { return static_cast<int>(m_id); }
    void SetId(std::uint32_t id) { m_id = id; }
    int GetKind() const { return static_cast<int>(m_kind); }
    void SetKind(std::uint32_t kind) { m_kind = kind; }
    std::uint32_t GetNameTextId() const { return m_nameTextId; }
    std::uint32_t GetDisplayWord(int which) const { return which == 0 || which == 1 ? m_displayWords[which] : 0; }
    std::uintptr_t GetTreeItem() const { return m_treeItem; }
    void SetTreeItem(std::uintptr_t item) { m_treeItem = item; }
    bool IsSingleRecord() const { return (m_flags & 0x01) != 0; }
    bool IsMultiRecord() const { return (m_flags & 0x02) != 0; }
    // Shown in the tree and offered by the next/previous commands.
    bool IsNavigable() const { return m_flags != 0 && (m_flags & 0x10) == 0; }

    int GetHeadingCount() const { return static_cast<int>(m_headings.size()); }
    int GetRowCount() const { return static_cast<int>(m_records.size()); }
    CTblHeading* GetHeading(int column);
    const CTblHeading* GetHeading(int column) const;
    CTblRecord* GetRow(int row);
    const CTblRecord* GetRow(int row) const;
    void RemoveAllHeadings() { m_headings.clear(); }
    std::uint32_t GetMaxAddress() const { return m_highestAddress; }
    std::uint32_t GetMinAddress() const { return m_lowestAddress; }
    void ClearAddressRange();  // a table without panel memory
    int GetFieldSize(int column, bool in_bits) const;

    std::string GetValue(int row, int column) const;
    bool SetValue(int row, int column, const std::string& text);
    std::uint32_t GetFieldAddress(int row, int column) const;
    std::uint8_t GetFieldState(int row, int column) const;
    COLORREF GetCellColor(int row, int column) const;
    bool SetCellColor(int row, int column, COLORREF color);
    int GetRowState(int row) const;
    bool SetRowState(int row, int value);
    int GetRowMark(int row) const;
    bool SetRowMark(int row, int value);
    int GetRowStatus(int row) const;  // 4 out of range
    bool SetRowStatus(int row, int value);

    int GetOptionCount(int column) const;
    std::string GetOptionText(int column, int option) const;
    bool SetOptionText(int column, int option, const std::string& text);
    int FindOption(int column, const std::string& text) const;
    int GetOptionValue(int column, const std::string& text) const;
    // The text of the first option with the value; empty when none has it.
    std::string GetOptionTextByValue(int column, int value) const;
    bool HasOptionValues(int column) const;

    int FindFieldByNameSuffix(const std::string& text) const;
    void CopyFrom(const CTableDef& other);

    // Transfer address lists (sorted panel addresses).
    bool AddTransferAddresses(std::vector<std::uint32_t>& addresses) const;
    // The addresses a write of the table's cells covers: every byte that is
    // free of the restricted areas and that the panel can address; those it
    // cannot go to `unreachable` when given.
    bool BuildTransferLists(std::vector<std::uint32_t>& bytes, std::vector<std::uint32_t>& bit_addresses,
                            std::vector<std::uint8_t>& bit_masks, bool reset,
                            std::vector<std::uint32_t>* unreachable = nullptr) const;

    // The values of the table in a site file; reading follows the site file
    // version. Texts travel in the code page.
    void WriteValues(ByteWriter& out, int code_page) const;
    void ReadValues(ByteReader& in, int site_version, int code_page);
    // A cell whose access code the site file keeps scrambled.
    bool IsCodeCell(int row, int column) const;

private:
    std::string m_name;
    std::uint32_t m_flags = 0;
    std::uint32_t m_word2 = 0;
    std::uint32_t m_id = 0;
    std::uint32_t m_kind = 0;
    std::uint32_t m_nameTextId = 0;
    std::uintptr_t m_treeItem = 0;
    std::uint32_t m_displayWords[2] = {0, 0};
    std::vector<CTblHeading> m_headings;
    std::vector<CTblRecord> m_records;
    std::uint32_t m_lowestAddress = 1000000;
    std::uint32_t m_highestAddress = 0;
};

// Inserts address .. address + count - 1 into a sorted list (nothing when
// the address is already listed); returns the insertion position.
std::size_t InsertAddressRun(std::vector<std::uint32_t>& list, std::uint32_t address, std::uint32_t count);
// Inserts one address with its bit mask, or merges the mask into its entry.
void InsertBitAddress(std::vector<std::uint32_t>& addresses, std::vector<std::uint8_t>& masks, std::uint32_t address,
                      std::uint8_t mask);
