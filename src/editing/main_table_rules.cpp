// The rules between panel options: partitions switched off make every
// partition choice of devices and users meaningless; the two screen-saver
// options share one place of panel memory; a panel flag switches the piezo
// beeps off; key-switch zones exist only in a range of zones. The fill greys
// what does not apply and forces what follows from other options; a list
// choice applies the same rules to the rows it affects. Forced values go
// into the table and the memory image unsent: the next download takes them.

#include <algorithm>

#include "editing/main_table.h"
#include "model/field_kind.h"
#include "model/multi_lang.h"
#include "model/table_def.h"
#include "model/tarv_app.h"
#include "model/tarv_doc.h"
#include "model/tarv_model.h"
#include "panel/panel.h"
#include "panel/panel_lookups.h"
#include "platform/text.h"

namespace {

// The tables that hold partition choices, in the order they are reset.
constexpr int kPartitionTables[] = {2, 6, 18, 19, 5, 34, 35, 36, 37, 38, 39, 62};
// Zones 1 to 20 can never be key switches, whatever range the option of table 3 names.
constexpr int kKeyOnOffFirstZone = 21;

std::string Text(const Texts& texts, int text_id, const char* english) { return texts.GetText(text_id, english); }
std::string Disable(const Texts& texts) { return Text(texts, 35033, "Disable"); }
std::string Enable(const Texts& texts) { return Text(texts, 35032, "Enable"); }

// The last table of the document with an id (the rules read that one).
CTableDef* LastTableWithId(CTarvDoc* document, int table_id) {
    if (!document) return nullptr;
    // The loop deliberately runs on after a match, so that of two tables with the same id the
    // later one wins. The result is null when no table has the id.
    CTableDef* found = nullptr;
    for (int i = 0; i < document->GetTableCount(); ++i)
        if (document->GetTable(i)->GetId() == table_id) found = document->GetTable(i);
    return found;
}

// The partition value of the account table: its "Partition" column in
// record 0, right-trimmed; false without the table or the column.
bool PartitionValue(const Texts& texts, const CTableDef* account, std::string& value) {
    int column = -1;
    if (!FindHeadingIndex(account, column, Text(texts, 35403, "Partition"))) return false;
    value = platform::trimRight(account->GetValue(0, column));
    return true;
}

// This test and IsKeptOnPanel are both false for a missing heading, so a false IsKeptOnPanel does
// not prove that the column is kept on the PC only.
bool IsOptionColumn(const CTableDef& table, int column) {
    const CTblHeading* heading = table.GetHeading(column);
    return heading && heading->valueType == FieldType::OptionList;
}

bool IsKeptOnPanel(const CTableDef& table, int column) {
    const CTblHeading* heading = table.GetHeading(column);
    return heading && !(heading->kindFlags & FK_PC_ONLY);
}

// The last argument keeps the value unsent. The result tells whether the value was taken, which
// the screen-saver rule uses to try a second spelling.
bool Store(CPanel& panel, CTableDef& table, int record, int column) {
    return panel.SetCellValue(&table, record, column, false);
}

// Partition 1 as a "Partition" column holds it: the number, or in an option
// list the option the panel keeps as 1 (an option named "1" where the list
// has no values). Empty when the list has no such option: the cell is then
// left as it is, so table and image still agree.
std::string PartitionOne(const CTableDef& table, int column) {
    if (!IsOptionColumn(table, column)) return "1";
    // With values, the option's number decides and its text does not matter: in a list where "A"
    // has the value 1, the result is "A". Without values, the text itself must be exactly "1".
    const bool values = table.HasOptionValues(column);
    for (int i = 0; i < table.GetOptionCount(column); ++i) {
        const std::string option = table.GetOptionText(column, i);
        if (values ? table.GetOptionValue(column, option) == 1 : option == "1") return option;
    }
    return {};
}

// The zone range of the key switch, by table 3's option.
bool KeyOnOffRange(const Texts& texts, CTarvDoc* document, bool after_edit, std::string& option, int& low, int& high) {
    CTableDef* codes = LastTableWithId(document, TableId::Codes);
    int column = -1;
    if (!FindHeadingIndex(codes, column, Text(texts, 35415, "Key On/Off Option"))) return false;
    option = platform::trimRight(codes->GetValue(0, column));
    // Any option text not recognised below, "Disable" included, leaves the range at 1 to 30.
    // Callers must therefore look at option as well as at the range.
    low = 1;
    high = 30;
    if (option == "Zone 21-28 Enable") {
        low = 21;
        high = 28;
    } else if (option == "Zone 29-30 Enable") {
        low = 29;
        high = 30;
    } else if (option == "Zone 21-30 Enable") {
        low = 21;
        // The two options that end at or consist of zone 29 count only during a fill. After an
        // edit they leave the full range, which ApplyKeyOnOffAfterEdit then starts at zone 21:
        // "Zone 29 Enable" gives 29 to 29 in a fill, but 21 to 30 after an edit.
        high = 30;
    } else if (option == "Zone 21-29 Enable" && !after_edit) {
        low = 21;
        high = 29;
    } else if (option == "Zone 29 Enable" && !after_edit) {
        low = 29;
        high = 29;
    }
    return true;
}

bool HasKeyOnOffColumn(const CTarvDoc& document) {
    const CTarvModel* model = document.GetModel();
    return document.IsDualSectorModel() || (model && (model->flags & 0x400));
}

}  // namespace

namespace {

bool ColumnNamed(const CTableDef& table, int column, const std::string& title) {
    // The cast to unsigned turns a negative id or kind into a huge number, so one comparison
    // rejects both ends of the range 0 to 63.
    if (table.GetName().empty() || static_cast<unsigned>(table.GetId()) > 63 ||
        static_cast<unsigned>(table.GetKind()) > 63)
        return false;
    const CTblHeading* heading = table.GetHeading(column);
    // Trailing blanks are ignored on both sides, since headings and translated titles may be
    // padded differently.
    return heading && platform::trimRight(heading->name) == platform::trimRight(title);
}

}  // namespace

bool CMainTable::IsCpFlagsColumn(const CTableDef& table, int column) const {
    return ColumnNamed(table, column, Text(m_texts, 43586, "CP 01 Flags"));
}

bool CMainTable::IsPiezoBeepsColumn(const CTableDef& table, int column) const {
    return ColumnNamed(table, column, Text(m_texts, 35045, "Piezo Beeps"));
}

// The column titled "Type" decides, and the last one if several carry that title. default_column
// is used only when none does.
bool CMainTable::IsNonAlarmZone(const CTableDef& table, int record, int default_column) const {
    int column = default_column;
    const std::string type = platform::trimRight(Text(m_texts, 33021, "Type"));
    for (int c = 0; c < table.GetHeadingCount(); ++c)
        if (platform::trimRight(table.GetHeading(c)->name) == type) column = c;
    return table.GetValue(record, column) == Text(m_texts, 35143, "Non-Alarm");
}

// ---- Partitions ----

void CMainTable::ApplyPartitionReset() {
    // Runs only while the account table is on show and its partition option is "Disable". It then
    // walks through the other tables, which are not in the grid, and so changes only their values
    // and the memory image. ApplyPartitionColumns brings the cells into line on screen when such a
    // table is filled.
    CTableDef* current = CurrentTable();
    std::string value;
    if (!current || current->GetId() != TableId::Account || !PartitionValue(m_texts, current, value)) return;
    if (value != Disable(m_texts)) return;
    CTarvDoc* document = m_app.GetDocument();
    for (int id : kPartitionTables) {
        for (int i = 0; i < document->GetTableCount(); ++i) {
            CTableDef& table = *document->GetTable(i);
            if (table.GetId() != id) continue;
            int column = -1;
            std::string forced;
            // A table holds its partitions either in one "Partition" column or in separate columns
            // starting at "P1". In the second form only P1 is set here. A table with neither is
            // passed over, and the search goes on to the next one with the same id.
            if (FindHeadingIndex(&table, column, Text(m_texts, 35403, "Partition")))
                forced = PartitionOne(table, column);
            else if (FindHeadingIndex(&table, column, "P1"))
                forced = Enable(m_texts);
            else
                continue;
            // An empty forced text means the list has no option for partition 1, and the rows keep
            // what they hold.
            for (int r = 0; r < table.GetRowCount() && !forced.empty(); ++r) {
                table.SetValue(r, column, forced);
                Store(m_panel, table, r, column);
            }
            // Only the first table of this id that has a partition column is reset.
            break;
        }
    }
}

// The fill's counterpart of ApplyPartitionReset, for the table on show. The account table's option
// decides. When it is "Disable", each row is greyed and set to partition 1; otherwise the
// partition cell is opened for editing, apart from the first user code.
void CMainTable::ApplyPartitionColumns() {
    CTableDef* current = CurrentTable();
    std::string value;
    if (!current || !PartitionValue(m_texts, LastTableWithId(m_app.GetDocument(), TableId::Account), value)) return;
    int first = -1;
    bool p1_mode = false;
    if (!FindHeadingIndex(current, first, Text(m_texts, 35403, "Partition"))) {
        if (!FindHeadingIndex(current, first, "P1")) return;
        p1_mode = true;
    }
    int p4 = -1;
    const bool has_p4 = FindHeadingIndex(current, p4, "P4");
    std::vector<std::uint8_t> selected;
    // From protocol version 3 on, rows without a selected device are left alone. User codes are
    // not devices, so all of their rows are treated.
    const bool filtered = m_app.panelProtocolVersion >= 3 && current->GetId() != TableId::UserCodes;
    if (filtered) {
        int type = 3;
        bool whole = false;
        m_panel.CollectSelectedDevices(type, selected, whole, true, true);
    }
    int device_type = 3;
    const bool device_table = GetTableDeviceType(device_type, current);
    const bool disabled = value == Disable(m_texts);
    for (int record = 0; record < current->GetRowCount(); ++record) {
        const int number = record + 1;
        // The collected numbers count from 1 and records from 0, so record 4 is looked up as 5.
        if (filtered && std::find(selected.begin(), selected.end(), number) == selected.end()) continue;
        const int row = GridRowOfRecord(record);
        const int col = GridColOf(*current, first);
        if (disabled) {
            GreyCell(row, col, true);
            if (p1_mode) {
                // Partition 1 alone stays on: P1 is enabled, P2 and P3 are disabled. The three
                // columns are addressed as first, first + 1 and first + 2, so they must stay next
                // to each other in the table.
                const std::string forced[3] = {Enable(m_texts), Disable(m_texts), Disable(m_texts)};
                for (int k = 0; k < 3; ++k) {
                    current->SetValue(record, first + k, forced[k]);
                    m_grid.SetTextMatrix(row, GridColOf(*current, first + k), forced[k]);
                    // The P1 cell has already been greyed above; this adds P2 and P3.
                    if (k > 0) GreyCell(row, GridColOf(*current, first + k), true);
                    Store(m_panel, *current, record, first + k);
                }
                if (has_p4)
                    for (int k = 3; k < 8; ++k) Store(m_panel, *current, record, first + k);
            } else if (const std::string one = PartitionOne(*current, first); !one.empty()) {
                current->SetValue(record, first, one);
                Store(m_panel, *current, record, first);
                SetShownText(*current, record, first);
            }
            continue;
        }
        // The first user code keeps its partition cell greyed even with partitions on. Its value
        // is not changed, only written to the memory image.
        if (current->GetId() == TableId::UserCodes && number == 1) {
            GreyCell(row, col, true);
            Store(m_panel, *current, 0, first);
            continue;
        }
        GreyCell(row, col, false);
        if (p1_mode && device_table) {
            // The device data is authoritative here, and the three cells are derived from its
            // bits, bit 0 being P1. A value of 5 gives Enable, Disable, Enable.
            const std::uint8_t partitions = m_panel.GetDeviceData().GetPartitions(
                static_cast<std::uint16_t>(device_type), static_cast<std::uint16_t>(record));
            for (int k = 0; k < 3; ++k)
                current->SetValue(record, first + k, (partitions & (1u << k)) ? Enable(m_texts) : Disable(m_texts));
        }
        Store(m_panel, *current, record, first);
    }
}

// ---- Table 3: screen saver, piezo beeps ----

void CMainTable::ApplyTable3Rules() {
    // Table 3 is shown turned on its side: each heading has a grid row, and the single record 0
    // supplies the values. lead is the grid column of the title and lead + 1 that of the value,
    // which is why cells are greyed in pairs.
    CTableDef* current = CurrentTable();
    std::string value;
    if (!current || current->GetId() != TableId::Codes ||
        !PartitionValue(m_texts, LastTableWithId(m_app.GetDocument(), TableId::Account), value))
        return;
    const int lead = static_cast<int>(current->GetWord2());
    for (int i = 0; i < current->GetHeadingCount(); ++i) {
        const int row = GridRowOfColumn(*current, i);
        // Row 0 or below and rows past the end of the grid are no cells of this table, so headings
        // that map there are skipped.
        if (row < 1 || row >= m_grid.Rows()) continue;
        if (IsOptionColumn(*current, i)) {
            // Both rules are offered each option row and pick out their own by the heading they
            // expect, so each does its work once in a fill.
            ApplyScreenSaverRule(*current, row, lead, value);
            ApplyPiezoPartitionRule(*current, row, lead, value);
        }
        if (IsOptionColumn(*current, i) && IsKeptOnPanel(*current, i) && IsCpFlagsColumn(*current, i)) {
            // The flag switches the beeps off, so the beeps row is open only while the flag is
            // disabled. Any other text greys it here, whereas ApplyPiezoBeepsAfterEdit greys it
            // only for "Enable".
            const bool off = platform::trimRight(current->GetValue(0, i)) == Disable(m_texts);
            for (int c = 0; c < current->GetHeadingCount(); ++c) {
                if (!IsPiezoBeepsColumn(*current, c)) continue;
                const int beeps = GridRowOfColumn(*current, c);
                GreyCell(beeps, lead, !off);
                GreyCell(beeps, lead + 1, !off);
            }
        }
    }
}

void CMainTable::ApplyPiezoPartitionRule(CTableDef& table, int grid_row, int grid_col, const std::string& value) {
    if (table.GetId() != TableId::Codes) return;
    int visited = -1;
    int record = 0;
    if (!CellOfGrid(grid_row, static_cast<int>(table.GetWord2()), record, visited)) return;
    const CTblHeading* heading = table.GetHeading(visited);
    if (!heading || !(heading->subKind & (0x01 | 0x02 | 0x10))) return;
    int second = -1;
    if (!FindHeadingIndex(&table, second, Text(m_texts, 35701, "Piezo Beeps 2nd Partition"))) return;
    // The rule is triggered by the row just before the second partition's column, so the other
    // rows of the fill pass through without effect.
    if (visited + 1 != second) return;
    const int row2 = GridRowOfColumn(table, second);
    // The third partition's option is taken to be the column right after the second's, without a
    // search by title.
    const int row3 = GridRowOfColumn(table, second + 1);
    const bool off = value == Disable(m_texts);
    for (int row : {row2, row3}) {
        GreyCell(row, grid_col, off);
        GreyCell(row, grid_col + 1, off);
    }
    if (off) {
        table.SetValue(0, second, Disable(m_texts));
        Store(m_panel, table, 0, second);
    }
}

// Column s holds the option for partitioned panels and s + 1 the plain one. Since both stand for
// one place in panel memory, exactly one of them may be kept on the panel. The rule sets
// FK_PC_ONLY on the other and greys it: with partitions disabled s + 1 counts, with partitions
// enabled s does. Any other account value changes nothing.
void CMainTable::ApplyScreenSaverRule(CTableDef& table, int grid_row, int grid_col, const std::string& value) {
    int visited = -1;
    int record = 0;
    if (!CellOfGrid(grid_row, static_cast<int>(table.GetWord2()), record, visited)) return;
    const CTblHeading* heading = table.GetHeading(visited);
    if (!heading || !(heading->subKind & (0x01 | 0x04 | 0x10))) return;
    CTableDef* codes = LastTableWithId(m_app.GetDocument(), TableId::Codes);
    int s = -1;
    if (!FindHeadingIndex(codes, s, "Screen Saver Part. Enabled") || visited != s) return;
    if (s + 1 >= table.GetHeadingCount()) return;
    CTblHeading* partitioned = table.GetHeading(s);
    CTblHeading* plain = table.GetHeading(s + 1);
    const int row_s = GridRowOfColumn(table, s);
    const int row_next = GridRowOfColumn(table, s + 1);
    if (value == Disable(m_texts)) {
        partitioned->kindFlags |= FK_PC_ONLY;
        plain->kindFlags &= ~FK_PC_ONLY;
        GreyCell(row_s, grid_col, true);
        GreyCell(row_s, grid_col + 1, true);
        GreyCell(row_next, grid_col, false);
        GreyCell(row_next, grid_col + 1, false);
        // Both texts are read before either is written, because the calls below overwrite the
        // cells they come from.
        const std::string x = table.GetValue(0, s);
        const std::string y = table.GetValue(0, s + 1);
        std::string last;
        // A model spells the option one way or the other; the one its list
        // has is the one stored.
        auto set_with_fallback = [&](int column, const std::string& text, const std::string& fallback) {
            table.SetValue(0, column, text);
            // The memory image refuses a text the option list does not know, and that refusal is
            // what selects the fallback spelling. last is read back from the table, so the grid
            // shows the text that was stored.
            if (!Store(m_panel, table, 0, column)) {
                table.SetValue(0, column, fallback);
                Store(m_panel, table, 0, column);
            }
            last = table.GetValue(0, column);
        };
        // When the two differ, the partitioned option wins, but only for the two older texts. With
        // "Clock clear by code" in s and "Text/Refresh By Key" in s + 1, both become "Text/Refresh
        // By Code". Other differing texts stay as they are, last remains empty and the grid is not
        // touched. Equal texts are written again to both columns.
        if (x != y) {
            if (x == "Clock clear by code") {
                set_with_fallback(s, "Text/Refresh By Code", "Text/Refersh By Code");
                set_with_fallback(s + 1, "Text/Refresh By Code", "Text/Refersh By Code");
            } else if (x == "Clock clear by key") {
                set_with_fallback(s, "Text/Refresh By Key", "Text/Refresh By Key");
                set_with_fallback(s + 1, "Text/Refresh By Key", "Text/Refresh By Key");
            }
        } else {
            set_with_fallback(s, y, y);
            set_with_fallback(s + 1, y, y);
        }
        if (!last.empty()) {
            m_grid.SetTextMatrix(row_s, grid_col + 1, last);
            m_grid.SetTextMatrix(row_next, grid_col + 1, last);
        }
    } else if (value == Enable(m_texts)) {
        GreyCell(row_s, grid_col, false);
        GreyCell(row_s, grid_col + 1, false);
        GreyCell(row_next, grid_col, true);
        GreyCell(row_next, grid_col + 1, true);
        partitioned->kindFlags &= ~FK_PC_ONLY;
        plain->kindFlags |= FK_PC_ONLY;
    }
}

void CMainTable::ApplyPiezoBeepsAfterEdit(const std::string& chosen) {
    if (!FindTableById(m_app.GetDocument(), TableId::Codes)) return;
    CTableDef* current = CurrentTable();
    int beeps = -1;
    int flags = -1;
    if (!current || !FindHeadingIndex(current, beeps, Text(m_texts, 35045, "Piezo Beeps")) ||
        !FindHeadingIndex(current, flags, Text(m_texts, 43586, "CP 01 Flags")))
        return;
    // Only an edit of the flag's own row matters; other edits in this table leave the beeps row as
    // it is. The new state comes from the chosen text, not from the table's cell.
    if (m_editor.gridRow != GridRowOfColumn(*current, flags)) return;
    const int lead = static_cast<int>(current->GetWord2());
    const int row = GridRowOfColumn(*current, beeps);
    const bool greyed = chosen == Enable(m_texts);
    GreyCell(row, lead, greyed);
    GreyCell(row, lead + 1, greyed);
}

// The same rule seen from the account table: partitions have just been disabled there while table
// 3 is not on show. So the values go into table 3 and the memory image, and nothing is drawn.
// ApplyPiezoPartitionRule greys the rows when table 3 is next filled.
void CMainTable::ApplyPiezoPartitionReset() {
    CTableDef* current = CurrentTable();
    std::string value;
    if (!current || current->GetId() != TableId::Account || !PartitionValue(m_texts, current, value)) return;
    CTableDef* codes = LastTableWithId(m_app.GetDocument(), TableId::Codes);
    if (!codes || value != Disable(m_texts)) return;
    if (!IsOptionColumn(*codes, 0) || !IsKeptOnPanel(*codes, 0)) return;
    bool marked = false;
    // The last heading is left out of this check, so a flag found only there does not count.
    for (int c = 0; c + 1 < codes->GetHeadingCount(); ++c)
        if (codes->GetHeading(c)->kindFlags & (0x01 | 0x02 | 0x10)) marked = true;
    if (!marked) return;
    for (const auto& [text_id, english] :
         {std::pair{35701, "Piezo Beeps 2nd Partition"}, std::pair{35702, "Piezo Beeps 3rd Partition"}}) {
        int column = -1;
        // A model without a third partition has no such column. Its absence skips that option and
        // does not undo the other.
        if (!FindHeadingIndex(codes, column, Text(m_texts, text_id, english))) continue;
        codes->SetValue(0, column, Disable(m_texts));
        Store(m_panel, *codes, 0, column);
    }
}

// ---- Key switch zones ----

void CMainTable::ApplyKeyOnOffRules() {
    CTableDef* current = CurrentTable();
    CTarvDoc* document = m_app.GetDocument();
    if (!current || !document || current->GetId() != TableId::ZoneNames) return;
    // Models with the key switch option in table 3 get the full treatment by range and zone type.
    // For the two models named below, only zones 1 to 20 are greyed, and their values stay as they
    // are.
    if (HasKeyOnOffColumn(*document)) {
        ApplyKeyOnOffColumn();
        return;
    }
    int column = -1;
    const CTarvModel* model = document->GetModel();
    if (!model || !FindHeadingIndex(current, column, Text(m_texts, 35413, "KeyOnOff"))) return;
    if (model->name != "Tarvos+ KeyOnOff" && model->name != "Tarvos+ KeyOnOff_M") return;
    for (int zone = 1; zone < kKeyOnOffFirstZone; ++zone)
        GreyCell(GridRowOfRecord(zone - 1), GridColOf(*current, column), true);
}

// Each zone falls into one of three cases. With "Zone 21-28 Enable", zone 29 is outside the range
// and is greyed with its value kept. Zone 22, if its type is "Non-Alarm", is opened for editing.
// Zone 23 with another type is greyed and set to "Disable".
void CMainTable::ApplyKeyOnOffColumn() {
    CTableDef* current = CurrentTable();
    std::string option;
    int low = 1;
    int high = 30;
    int column = -1;
    if (!current || current->GetId() != TableId::ZoneNames ||
        !KeyOnOffRange(m_texts, m_app.GetDocument(), false, option, low, high) ||
        !FindHeadingIndex(current, column, Text(m_texts, 35413, "KeyOnOff")))
        return;
    const int col = GridColOf(*current, column);
    // Grid row 0 is the heading, so the zone number must stay below Rows() as well as within the
    // table's records.
    for (int zone = 1; zone < m_grid.Rows() && zone <= current->GetRowCount(); ++zone) {
        const int record = zone - 1;
        const int row = GridRowOfRecord(record);
        // The test against 21 is needed in addition to the range, because an unrecognised option
        // leaves low at 1.
        if (zone < kKeyOnOffFirstZone || zone < low || zone > high) {
            GreyCell(row, col, true);
        } else if (option != Disable(m_texts) && IsNonAlarmZone(*current, record, 1)) {
            GreyCell(row, col, false);
            Store(m_panel, *current, record, column);
        } else {
            GreyCell(row, col, true);
            // A zone that can no longer be a key switch must not keep an old "Enable", so the
            // value is forced in the table, the memory image and the grid together.
            current->SetValue(record, column, Disable(m_texts));
            Store(m_panel, *current, record, column);
            m_grid.SetTextMatrix(row, col, Disable(m_texts));
        }
    }
}

// Repeats the in-range part of ApplyKeyOnOffColumn after a choice in the zone table, for instance
// when a zone's type becomes or stops being "Non-Alarm". Zones outside the range are not visited
// and keep the shading of the last fill.
void CMainTable::ApplyKeyOnOffAfterEdit() {
    CTableDef* current = CurrentTable();
    CTarvDoc* document = m_app.GetDocument();
    std::string option;
    int low = 1;
    int high = 30;
    int column = -1;
    if (!current || !document || current->GetId() != TableId::ZoneNames || !HasKeyOnOffColumn(*document) ||
        !KeyOnOffRange(m_texts, m_app.GetDocument(), true, option, low, high) ||
        !FindHeadingIndex(current, column, Text(m_texts, 35413, "KeyOnOff")))
        return;
    const int col = GridColOf(*current, column);
    // Starts at 21 even when the range begins at 1. With "Zone 29-30 Enable" it visits zones 29
    // and 30, which are records 28 and 29, provided the table has that many rows.
    for (int zone = std::max(low, kKeyOnOffFirstZone); zone <= high && zone <= current->GetRowCount(); ++zone) {
        const int record = zone - 1;
        const int row = GridRowOfRecord(record);
        if (option != Disable(m_texts) && IsNonAlarmZone(*current, record, 1)) {
            GreyCell(row, col, false);
            Store(m_panel, *current, record, column);
        } else {
            GreyCell(row, col, true);
            current->SetValue(record, column, Disable(m_texts));
            Store(m_panel, *current, record, column);
            m_grid.SetTextMatrix(row, col, Disable(m_texts));
        }
    }
}
