// Smaller rules of the grid: the row labels of one-record tables, the zone
// names shown in the zones table, which settings apply to which device
// sub types, the device-id cells, the settings table of a device's type
// text, and the panel session's refresh of one cell.

#include <algorithm>
#include <cmath>

#include "editing/main_table.h"
#include "model/field_kind.h"
#include "model/field_kind_table.h"
#include "model/multi_lang.h"
#include "model/table_def.h"
#include "model/tarv_app.h"
#include "model/tarv_doc.h"
#include "model/tarv_model.h"
#include "panel/panel.h"
#include "panel/panel_lookups.h"
#include "platform/text.h"

namespace {

// Keeps grid texts and colours in step with the device data. Bit masks in the headings are decoded
// into device numbers, and ApplyApplicability compares these with each row's device to colour a
// setting normal or disabled. FormatDeviceIdCell and SyncZoneNameColumns build shown text from the
// panel image and the zone names table, while GetConfigTableOfDeviceText maps a type text to its
// settings table. OnTableValueChanged redraws one cell after a change and withholds the values of
// devices that are not enrolled.
std::string Text(const Texts& texts, int text_id, const char* english) { return texts.GetText(text_id, english); }

// A negative index is raised to 0 first; cast directly, -1 would become 65535.
bool EnrolledOrPre(const CPanel& panel, int type, int index) {
    const auto t = static_cast<std::uint16_t>(type);
    const auto i = static_cast<std::uint16_t>(std::max(index, 0));
    return panel.IsDeviceEnrolled(t, i) || panel.IsDevicePreEnrolled(t, i);
}

}  // namespace

std::string CMainTable::FormatHeadingLabel(const CTblHeading& column) {
    std::string name = column.name;
    const double x = column.itemNumber;
    // Zero, a negative number and NaN fail this test and keep the name with its own prefix.
    if (!(x > 0)) return name;
    const std::size_t dot = name.find('.');
    // An old "N." prefix gives way to the menu number.
    if (dot != std::string::npos && dot >= 1 && dot <= 3) name = platform::trim(name.substr(dot + 1));
    const double whole = std::floor(x);
    if (x == whole) return platform::format("%d.  %s", static_cast<int>(whole), name.c_str());
    std::string label = platform::format("%.1f.  %s", x, name.c_str());
    const std::size_t first = label.find('.');
    if (first != std::string::npos) label[first] = '-';
    // Three decimals tell a one-digit item from a longer one. 2.1 gives the fraction 100, a
    // multiple of 100, and stays "2-1."; 2.012 gives 12 and becomes "2-12.".
    const std::string three = platform::format("%.3f.", x);
    const std::size_t point = three.find('.');
    const long fraction = point == std::string::npos ? 0 : platform::parseLeadingInt(three.substr(point + 1));
    if (fraction % 100 != 0) label = platform::format("%d-%ld.  %s", static_cast<int>(whole), fraction, name.c_str());
    return label;
}

void CMainTable::SyncZoneNameColumns() {
    CTarvDoc* document = m_app.GetDocument();
    if (!document || document->GetTableCount() == 0) return;
    const int saved_row = m_grid.Row();
    const int saved_col = m_grid.Col();
    for (int r = 1; r < m_grid.Rows(); ++r)
        if (m_grid.RowHeight(r) < m_minRowHeight_twips) m_grid.SetRowHeight(r, m_minRowHeight_twips);
    const CTableDef* current = CurrentTable();
    const CTableDef* zones = FindTableById(m_app.GetDocument(), TableId::Zones);
    const CTableDef* names = FindTableById(m_app.GetDocument(), TableId::ZoneNames);
    if (current && zones && current == zones && names) {
        const CTarvModel* model = document->GetModel();
        // With this flag the two columns are found by their translated headings and filled from
        // columns 2 and 1 of the names table. Just the grid text changes; the zones table keeps
        // its own values.
        if (model && (model->flags & 0x800)) {
            int description = -1;
            int type = -1;
            const bool has_description = FindHeadingIndex(zones, description, Text(m_texts, 35337, "Description"));
            const bool has_type = FindHeadingIndex(zones, type, Text(m_texts, 35135, "Type"));
            for (int i = 0; i < zones->GetRowCount(); ++i) {
                const int row = GridRowOfRecord(i);
                if (has_description) m_grid.SetTextMatrix(row, GridColOf(*zones, description), names->GetValue(i, 2));
                if (has_type) m_grid.SetTextMatrix(row, GridColOf(*zones, type), names->GetValue(i, 1));
            }
        } else {
            // The names go into the zones table's display column; a column
            // that holds a setting of its own keeps showing it.
            int record = 0;
            int column = -1;
            const bool display_only = CellOfGrid(1, 1, record, column) && zones->GetHeading(column)->address == 0;
            for (int i = 0; display_only && i < zones->GetRowCount(); ++i)
                m_grid.SetTextMatrix(GridRowOfRecord(i), 1, names->GetValue(i, 2));
        }
    }
    m_grid.SetCurrentCell(saved_row, saved_col);
}

// ---- Which settings apply to which devices ----

std::vector<int> CMainTable::DecodeZoneSubTypes(std::uint32_t bits) {
    std::vector<int> types;
    // Bits 0 to 10 map to 120 to 130, then two bits leave the run: 0x1805 has bits 0, 2, 11 and 12
    // and gives 120, 122, 135 and 150.
    for (int k = 0; k <= 10; ++k)
        if (bits & (1u << k)) types.push_back(120 + k);
    if (bits & (1u << 11)) types.push_back(135);
    if (bits & (1u << 12)) types.push_back(150);
    return types;
}

// Bits 0 to 10 stand for 100 to 110 and higher bits are ignored: 0x9 gives 100 and 103.
std::vector<int> CMainTable::DecodeContactSubTypes(std::uint32_t bits) {
    std::vector<int> types;
    for (int k = 0; k <= 10; ++k)
        if (bits & (1u << k)) types.push_back(100 + k);
    return types;
}

std::vector<int> CMainTable::DecodeKeypadSubTypes(std::uint32_t bits) {
    std::vector<int> types;
    for (int k = 0; k <= 5; ++k)
        if (bits & (1u << k)) types.push_back(370 + k);
    return types;
}

// Bit 0 covers two numbers, so the later ones are shifted by one: 0x3 gives 400, 401 and 402, and
// bit 10 gives 411.
std::vector<int> CMainTable::DecodeSirenSubTypes(std::uint32_t bits) {
    std::vector<int> types;
    if (bits & 1u) {
        types.push_back(400);
        types.push_back(401);
    }
    for (int k = 1; k <= 10; ++k)
        if (bits & (1u << k)) types.push_back(401 + k);
    return types;
}

// Row i of the settings table and device i + 1 of the device table are the same device; its number
// must be in the decoded list for the setting to apply. The colour is more than looks: OnGridClick
// opens nothing on a cell whose grid text has the disabled colour.
void CMainTable::ApplyApplicability(CTableDef& table, int column, int settings_table, int device_table,
                                    std::uint32_t threshold, std::uint32_t base,
                                    std::vector<int> (*decode)(std::uint32_t)) {
    if (table.GetId() != settings_table) return;
    const CTblHeading* heading = table.GetHeading(column);
    if (!heading) return;
    const auto link = static_cast<std::uint32_t>(heading->subKind);
    // At or below the threshold the column carries no list of devices, and its colours stay as
    // they are.
    if (link <= threshold) return;
    // Taking off the base leaves the bits: a zone column with 0x200005 leaves 0x5, so it applies
    // to 120 and 122.
    const std::vector<int> applies = decode(link - base);
    const CTableDef* devices = FindTableById(m_app.GetDocument(), device_table);
    if (!devices) return;
    const std::uint32_t normal = PaletteColour(GridPalette::kNormalText);
    const std::uint32_t disabled = PaletteColour(GridPalette::kDisabled);
    for (int i = 0; i < table.GetRowCount(); ++i) {
        const int number = m_panel.GetDeviceTypeEntry(devices, i + 1, nullptr, nullptr);
        const bool applies_here = std::find(applies.begin(), applies.end(), number) != applies.end();
        table.SetCellColor(i, column, applies_here ? normal : disabled);
    }
}

void CMainTable::ApplyZoneApplicability(CTableDef& table, int column) {
    ApplyApplicability(table, column, TableId::ZoneNames, TableId::Zones, 0x100000, 0x200000, &DecodeZoneSubTypes);
}

void CMainTable::ApplyContactApplicability(CTableDef& table, int column) {
    ApplyApplicability(table, column, TableId::ZoneSettings35, TableId::Zones, 0x100000, 0x100000,
                       &DecodeContactSubTypes);
}

void CMainTable::ApplyKeypadApplicability(CTableDef& table, int column) {
    ApplyApplicability(table, column, TableId::KeypadCompanion, TableId::Keypads, 0x8000000, 0x8000000,
                       &DecodeKeypadSubTypes);
}

// A heading value of 0x8000001 leaves bit 0 and so applies to both 400 and 401.
void CMainTable::ApplySirenApplicability(CTableDef& table, int column) {
    ApplyApplicability(table, column, TableId::SirenCompanion, TableId::Sirens, 0x8000000, 0x8000000,
                       &DecodeSirenSubTypes);
}

// ---- Device-id cells and type texts ----

void CMainTable::FormatDeviceIdCell(CTableDef& table, int grid_row, int column) {
    CTarvDoc* document = m_app.GetDocument();
    if (document && document->GetModel() && document->GetModel()->type < 7) return;
    const CTblHeading* heading = table.GetHeading(column);
    if (!heading || FieldKindOf(*heading, GetOpenModel()).id != FieldKindId::DeviceNumber) return;
    const CPanel& panel = m_panel;
    // The grid row is taken as record plus one, so row 3 reads 20 bytes past the heading's
    // address. Row 0 would reach before it, so the caller must pass 1 or more.
    const std::uint32_t at = heading->address + static_cast<std::uint32_t>(grid_row - 1) * 10;
    const int b0 = panel.ImageByte(at);
    const int b1 = panel.ImageByte(at + 1);
    int id = ((b1 << 8) | b0) & 0x1FFF;
    std::string text;
    if (table.GetId() == TableId::Zones) {
        const int number = panel.GetDeviceTypeEntry(&table, grid_row, nullptr, nullptr);
        // For number 50 the id is the first byte alone: bytes 0x2A and 0x01 show "050 - 0042",
        // where number 120 shows "120 - 0298".
        if (number == 50) id = b0;
        text = platform::format("%03d - %04d", number, id);
    } else if (table.GetKind() == TableKind::Devices) {
        const int number = panel.GetDeviceTypeEntry(&table, grid_row, nullptr, nullptr);
        text = platform::format("%03d - %04d", number, id);
        int type = 3;
        // Formatting has a side effect here: a device with both a number and an id becomes
        // pre-enrolled, so its row can be edited. A zero in either leaves the list alone.
        if (number != 0 && id != 0 && GetTableDeviceType(type, &table))
            m_panel.GetDeviceData().AddPreEnrolled(static_cast<std::uint16_t>(type),
                                                   static_cast<std::uint16_t>(grid_row - 1));
    }
    table.SetValue(grid_row - 1, column, text);
}

// The first keyword found in the text wins, in table order and with exact case: with the English
// words, "Motion Camera" gives 5, not 44. The word with text id 0 is matched in English whatever
// the language. No match gives -1.
int CMainTable::GetConfigTableOfDeviceText(const Texts& texts, const std::string& text) {
    struct Keyword {
        int textId;
        const char* english;
        int tableId;
    };
    static const Keyword kKeywords[] = {
        {35487, "Motion", 5},      {35488, "Contact", 35},   {47620, "Glass", 5},        {43337, "Smoke", 36},
        {35489, "Camera", 44},     {43339, "Flood", 55},     {35424, "Temperature", 56}, {43338, "Gas", 57},
        {43600, "Hard Wired", 58}, {0, "Keypad", 34},        {35315, "Keyfob", 39},      {35493, "Repeater", 37},
        {47621, "Siren", 38},      {47622, "Proxy Tag", 62},
    };
    for (const Keyword& keyword : kKeywords) {
        const std::string word = keyword.textId ? Text(texts, keyword.textId, keyword.english) : keyword.english;
        if (text.find(word) != std::string::npos) return keyword.tableId;
    }
    return -1;
}

// ---- The panel session's refresh of one cell ----

int CMainTable::OnTableValueChanged(int table_id, std::uint32_t packed) {
    ApplyPartitionReset();
    CTableDef* table = CurrentTable();
    if (!table || table->GetId() != table_id) return 0;
    if (table->GetKind() == kEventLogKind) {
        // Many log changes in a row share one refill: a nonzero handle means one is waiting. It is
        // reset before OnUpdate, so a change made during the refill can queue another.
        if (!m_eventLogRefill)
            m_eventLogRefill = m_loop.singleShot(0, [this] {
                m_eventLogRefill = 0;
                OnUpdate(1);
            });
        return 0;
    }
    // The low half is the record, the high half the column: 0x00050002 is record 2, column 5.
    const int record = static_cast<int>(packed & 0xFFFF);
    const int column = static_cast<int>(packed >> 16);
    int row = 0;
    int col = 0;
    // One-record tables run their columns down the rows, with the value right after the lead
    // columns; the others have records as rows. A table of neither form keeps row 0, which the
    // check below turns away.
    if (table->IsSingleRecord()) {
        row = GridRowOfColumn(*table, column);
        col = static_cast<int>(table->GetWord2()) + 1;
    } else if (table->IsMultiRecord()) {
        row = GridRowOfRecord(record);
        col = GridColOf(*table, column);
    }
    if (table_id == TableId::Account) return 0;
    if (m_grid.IsInside(row, col) && row > 0) {
        bool write = false;
        const int kind = table->GetKind();
        if (m_app.panelProtocolVersion < 3) {
            if (IsDeviceKind(kind) || kind == TableKind::Status) {
                std::string filter;
                write = IsDeviceRowEnrolled(record, col, filter, false);
            } else {
                write = true;
            }
        } else {
            int type = 3;
            if (GetTableDeviceType(type, table)) {
                if (type == DeviceType::Zone) {
                    const int sub_type = m_panel.GetDeviceData().GetSubType(3, static_cast<std::uint16_t>(record));
                    // A settings table shows a zone's values if the zone's sub type points to that
                    // table. Device and status tables show the zone whatever its sub type, and
                    // both cases still need enrollment.
                    if (GetConfigTableOfSubType(sub_type) == table_id)
                        write = EnrolledOrPre(m_panel, type, record);
                    else if (kind == TableKind::Devices || kind == TableKind::Status)
                        write = EnrolledOrPre(m_panel, type, record);
                } else if (type == 0 || type == 2 || type == 4 || type == 5 || type == 10) {
                    write = (kind == TableKind::Devices || kind == TableKind::DeviceSettings) &&
                            EnrolledOrPre(m_panel, type, record);
                } else {
                    std::string filter;
                    write = IsDeviceRowEnrolled(record, col, filter, false);
                }
            } else {
                write = table->IsSingleRecord();
            }
        }
        if (write) m_grid.SetTextMatrix(row, col, table->GetValue(record, column));
        // The colour is refreshed even where the text was withheld. For a one-record table the two
        // indexes swap places, as its columns are the rows.
        RefreshCellColor(table->IsSingleRecord() ? column : record, table->IsSingleRecord() ? record : column);
    }
    // Showing a value changes nothing in the site: whoever changed the value
    // marked the site.
    return 0;
}
