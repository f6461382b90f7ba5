/*
 * Answers questions about the open document's tables, and maps device ids and frame codes to one
 * another. The table lookups fetch the document or table anew on each call and fall back to a
 * fixed answer when it is missing; the id and frame mappings are constant and need no document.
 * CountUsedZones and CountEnrolledDevices also store their results in the application's
 * m_enrolledCounts, so calling them changes shared state.
 */
#include "panel/panel_lookups.h"

#include "model/field_kind.h"
#include "model/site_hooks.h"
#include "model/table_def.h"
#include "model/tarv_app.h"
#include "model/tarv_doc.h"
#include "panel/device_class.h"
#include "panel/panel.h"
#include "panel/panel_frame.h"
#include "platform/text.h"
#include "registry/app_context.h"

bool EnrolledMarkNamesDevice(const std::string& mark, const std::string& unregistered) {
    // Trimming serves only the blank test; the two comparisons take the mark exactly as it stands,
    // case and spaces included.
    return !platform::trim(mark).empty() && mark != unregistered && mark != "Unregistered";
}

// Matches only the first address of a cell: a two-byte cell at 100 is not found through 101. The
// record and column arguments are written only on a match, so callers set them beforehand.
CTableDef* FindCellByAddress(std::uint32_t address, int& record, int& column) {
    CTarvDoc* document = GetOpenDocument();
    if (!document) return nullptr;
    for (int t = 0; t < document->GetTableCount(); ++t) {
        CTableDef* table = document->GetTable(t);
        if (table->GetRowCount() == 0) continue;
        for (int c = 0; c < table->GetHeadingCount(); ++c) {
            // A column without memory lives in the site file only: no panel
            // address is one of its cells'.
            if (table->GetHeading(c)->address == 0) continue;
            for (int r = 0; r < table->GetRowCount(); ++r)
                if (table->GetFieldAddress(r, c) == address) {
                    record = r;
                    column = c;
                    return table;
                }
        }
    }
    return nullptr;
}

int GetCurrentTableDeviceClasses() { return DeviceClassMaskForTable(GetCurrentTableId()); }

int GetZoneCount() {
    CTarvDoc* document = GetOpenDocument();
    if (!document) return 0;
    const CTableDef* zones = FindTableById(TableId::Zones);
    // The 30 applies when a document is open but has no zones table; without a document the answer
    // above is 0.
    return zones ? zones->GetRowCount() : 30;
}

std::uint32_t GetMemoryMapSize() {
    CTarvDoc* document = GetOpenDocument();
    if (!document) return 3072;
    // Operators of login class 1 see up to the restricted end.
    AppContext* context = AppContext::currentOrNull();
    // Without an application context the login class is unknown, and the full extent below is
    // returned.
    if (context && context->app().GetLoginClass() == 1) return document->GetRestrictedEndAddress();
    return document->GetTablesEndAddress();
}

int CountUsedZones() {
    AppContext* context = AppContext::currentOrNull();
    if (!context) return 0;
    // The count is kept in the application's slot 0 through this reference. It is zeroed before
    // the table is looked up, so a missing table leaves 0 there and not an old count.
    int& counter = context->app().m_enrolledCounts[0];
    counter = 0;
    const CTableDef* zones = FindTableById(TableId::Zones);
    if (!zones) return 0;
    for (int r = 0; r < zones->GetRowCount(); ++r)
        if (zones->GetRowStatus(r) != 0) ++counter;
    return counter;
}

// Recounts all six device tables whichever one is asked for, so every slot of m_enrolledCounts is
// fresh afterwards. The slot order is that of kCountedTables: sirens, for example, are in slot 1.
int CountEnrolledDevices(int table_id) {
    CTarvDoc* document = GetOpenDocument();
    if (!document) return 0;
    static const int kCountedTables[6] = {TableId::Zones,   TableId::Sirens,  TableId::Repeaters,
                                          TableId::Keyfobs, TableId::Keypads, TableId::ProxyTags};
    auto& counters = theApp().m_enrolledCounts;
    counters.fill(0);
    int result_index = 0;
    for (std::size_t i = 0; i < 6; ++i) {
        // The index starts at 0, so an id that is not in the list gets the zones' count.
        if (kCountedTables[i] == table_id) result_index = static_cast<int>(i);
        const CTableDef* table = document->GetTableById(kCountedTables[i]);
        if (!table) continue;
        for (int r = 0; r < table->GetRowCount(); ++r)
            if (table->GetRowStatus(r) != 0) ++counters[i];
    }
    return counters[static_cast<std::size_t>(result_index)];
}

// Finds the sub-type by a linear search of the pairs: 23 gives table 57. Sub-types 0 and 255 are
// listed with -1, the same answer an unlisted one gets.
int GetConfigTableOfSubType(int sub_type) {
    static const int kPairs[][2] = {{0, -1},  {1, 5},   {2, 5},   {3, 5},   {4, 44},   {5, 5},   {6, 5},
                                    {7, 5},   {21, 36}, {22, 36}, {23, 57}, {24, 57},  {25, 55}, {26, 56},
                                    {27, 63}, {41, 35}, {42, 35}, {43, 35}, {254, 58}, {255, -1}};
    for (const auto& pair : kPairs)
        if (pair[0] == sub_type) return pair[1];
    return -1;
}

// Expects a single bit: a combined mask such as 3 matches no case and gives -1. Bits 2 and 16 both
// lead to the keypads table.
int DeviceBitToTableId(int bit) {
    switch (bit) {
    case 1: return TableId::Repeaters;
    case 2: return TableId::Keypads;
    case 4: return TableId::Sirens;
    case 8: return TableId::Zones;
    case 16: return TableId::Keypads;
    case 32: return TableId::Keyfobs;
    case 1024: return TableId::ProxyTags;
    default: return -1;
    }
}

int GetCompanionTableId(int table_id) {
    switch (table_id) {
    case TableId::RepeaterCompanion: return TableId::Repeaters;
    case TableId::KeypadCompanion: return TableId::Keypads;
    case TableId::SirenCompanion: return TableId::Sirens;
    case TableId::KeyfobCompanion: return TableId::Keyfobs;
    case 44:
    case TableId::ZoneSettings35:
    case 55:
    case 57:
    case TableId::ZoneNames:
    case 36:
    case 46:
    case 58:
    case 56:
    case TableId::Zones48:
    case TableId::Zones: return TableId::Zones;
    // These device tables are their own answer, so a caller may pass either a companion's id or
    // the device table's.
    case TableId::Keyfobs:
    case TableId::Sirens:
    case TableId::Keypads:
    case TableId::Repeaters: return table_id;
    case TableId::ProxyCompanion: return TableId::ProxyTags;
    default: return -1;
    }
}

// The length matters only for codes 0x01 to 0x1F: there 4 bytes make a Short frame, 5 a StartAck,
// and any other length has no class. From 0x20 up the code alone decides.
int FrameKindOf(int frame_code, int frame_length) {
    if (frame_code >= panel_op::DataRequest8 && frame_code < message_op::FirstFixed) return frame_kind::Long;
    if (frame_code >= message_op::FirstFixed && frame_code <= message_op::LastFixed) return frame_kind::MessageFixed;
    if (frame_code == message_op::Extended) return frame_kind::MessageVariable;
    if (frame_code >= 0x01 && frame_code < panel_op::DataRequest8)
        return frame_length == 4 ? frame_kind::Short : frame_length == 5 ? frame_kind::StartAck : frame_kind::None;
    return frame_kind::None;
}

bool GetZoneNameList(std::vector<std::string>* names) {
    const CTableDef* table = FindTableById(TableId::ZoneNames);
    if (!names || !table) return false;
    // Cleared only after both checks, so a caller that gets false still has its old list.
    names->clear();
    for (int i = 0; i < table->GetOptionCount(2); ++i) names->push_back(table->GetOptionText(2, i));
    return true;
}

int SetDocumentZoneName(int zone_index, const std::string& name) {
    CTarvDoc* document = GetOpenDocument();
    if (!document) return 0;
    document->GetZoneNames().SetName(zone_index, name);
    // The 1 says only that a document was open; the outcome of SetName for this index is not
    // looked at.
    return 1;
}

std::string BuildTableValueList(int table_id, const std::string& pattern) {
    const CTableDef* table = FindTableById(table_id);
    if (!table || pattern.empty()) return {};
    std::string items = pattern;
    // The search below ends each item at a bar, so without this one the last item would be lost.
    if (items.back() != '|') items += '|';
    // Items alternate: a label, then the column it goes with.
    std::vector<std::string> labels;
    std::vector<int> columns;
    std::size_t from = 0;
    for (std::size_t bar = items.find('|'); bar != std::string::npos; from = bar + 1, bar = items.find('|', from)) {
        const std::string item = items.substr(from, bar - from);
        // Equal counts mean that a label is due, otherwise its column: "Zone |1|" gives the label
        // "Zone " and column 1.
        if (labels.size() == columns.size()) {
            labels.push_back(item);
        } else {
            // A pattern whose column items are not numbers is an option
            // list of its own, not a pattern.
            const std::string number = platform::trim(item);
            // One bad column item gives up the whole pattern, not just its pair. Signs fail this
            // test too, so no column number is negative.
            if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) return {};
            columns.push_back(static_cast<int>(platform::parseLeadingInt(number)));
        }
    }
    while (columns.size() < labels.size()) columns.push_back(0);
    while (labels.size() < columns.size()) labels.push_back(" ");
    // A label left without a column has been given column 0 by now, so both lists have the same
    // length and can share one index.
    std::string list;
    for (int r = 0; r < table->GetRowCount(); ++r) {
        // Labels keep their spaces: with "Zone |1|", a row whose column 1 reads Hall adds "Zone
        // Hall|".
        for (std::size_t i = 0; i < labels.size(); ++i) list += labels[i] + table->GetValue(r, columns[i]);
        list += '|';
    }
    return list;
}
