#include "panel/panel_lookups.h"

#include "model/site_hooks.h"
#include "model/table_def.h"
#include "model/tarv_app.h"
#include "model/tarv_doc.h"
#include "panel/panel.h"
#include "panel/device_class.h"
#include "platform/text.h"
#include "registry/app_context.h"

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
    const CTableDef* zones = FindTableById(13);
    return zones ? zones->GetRowCount() : 30;
}

std::uint32_t GetMemoryMapSize() {
    CTarvDoc* document = GetOpenDocument();
    if (!document) return 3072;
    // Operators of login class 1 see up to the restricted end.
    AppContext* context = AppContext::currentOrNull();
    if (context && context->app().GetLoginClass() == 1) return document->GetRestrictedEndAddress();
    return document->GetTablesEndAddress();
}

int CountUsedZones() {
    AppContext* context = AppContext::currentOrNull();
    if (!context) return 0;
    int& counter = context->app().m_enrolledCounts[0];
    counter = 0;
    const CTableDef* zones = FindTableById(13);
    if (!zones) return 0;
    for (int r = 0; r < zones->GetRowCount(); ++r)
        if (zones->GetRowStatus(r) != 0) ++counter;
    return counter;
}

int CountEnrolledDevices(int table_id) {
    CTarvDoc* document = GetOpenDocument();
    if (!document) return 0;
    static const int kCountedTables[6] = {13, 17, 41, 6, 19, 25};
    auto& counters = theApp().m_enrolledCounts;
    counters.fill(0);
    int result_index = 0;
    for (std::size_t i = 0; i < 6; ++i) {
        if (kCountedTables[i] == table_id) result_index = static_cast<int>(i);
        const CTableDef* table = document->GetTableById(kCountedTables[i]);
        if (!table) continue;
        for (int r = 0; r < table->GetRowCount(); ++r)
            if (table->GetRowStatus(r) != 0) ++counters[i];
    }
    return counters[static_cast<std::size_t>(result_index)];
}

int GetConfigTableOfSubType(int sub_type) {
    static const int kPairs[][2] = {{0, -1},  {1, 5},   {2, 5},   {3, 5},   {4, 44},  {5, 5},   {6, 5},
                                    {7, 5},   {21, 36}, {22, 36}, {23, 57}, {24, 57}, {25, 55}, {26, 56},
                                    {27, 63}, {41, 35}, {42, 35}, {43, 35}, {254, 58}, {255, -1}};
    for (const auto& pair : kPairs)
        if (pair[0] == sub_type) return pair[1];
    return -1;
}

int DeviceBitToTableId(int bit) {
    switch (bit) {
    case 1: return 41;
    case 2: return 19;
    case 4: return 17;
    case 8: return 13;
    case 16: return 19;
    case 32: return 6;
    case 1024: return 25;
    default: return -1;
    }
}

int GetCompanionTableId(int table_id) {
    switch (table_id) {
    case 37: return 41;
    case 34: return 19;
    case 38: return 17;
    case 39: return 6;
    case 44: case 35: case 55: case 57: case 5: case 36: case 46: case 58: case 56: case 48: case 13: return 13;
    case 6: case 17: case 19: case 41: return table_id;
    case 62: return 25;
    default: return -1;
    }
}

int FrameKindOf(int frame_code, int frame_length) {
    if (frame_code >= 0x20 && frame_code <= 0x9F) return 0x20;
    if (frame_code >= 0xA0 && frame_code <= 0xAF) return 0x2000;
    if (frame_code == 0xB0) return 0x4000;
    if (frame_code >= 0x01 && frame_code <= 0x1F) return frame_length == 4 ? 0x10 : frame_length == 5 ? 0x1000 : 0;
    return 0;
}

bool GetZoneNameList(std::vector<std::string>* names) {
    const CTableDef* table = FindTableById(5);
    if (!names || !table) return false;
    names->clear();
    for (int i = 0; i < table->GetOptionCount(2); ++i) names->push_back(table->GetOptionText(2, i));
    return true;
}

int SetDocumentZoneName(int zone_index, const std::string& name) {
    CTarvDoc* document = GetOpenDocument();
    if (!document) return 0;
    document->GetZoneNames().SetName(zone_index, name);
    return 1;
}

std::string CPanel::ParseTableValueList(int table_id, const std::string& pattern) const {
    const CTableDef* table = FindTableById(table_id);
    if (!table || pattern.empty()) return {};
    std::string items = pattern;
    if (items.back() != '|') items += '|';
    // Items alternate: a label, then the column it goes with.
    std::vector<std::string> labels;
    std::vector<int> columns;
    std::size_t from = 0;
    for (std::size_t bar = items.find('|'); bar != std::string::npos; from = bar + 1, bar = items.find('|', from)) {
        const std::string item = items.substr(from, bar - from);
        if (labels.size() == columns.size()) labels.push_back(item);
        else columns.push_back(static_cast<int>(platform::parseLeadingInt(item)));
    }
    while (columns.size() < labels.size()) columns.push_back(0);
    while (labels.size() < columns.size()) labels.push_back(" ");
    std::string list;
    for (int r = 0; r < table->GetRowCount(); ++r) {
        for (std::size_t i = 0; i < labels.size(); ++i) list += labels[i] + table->GetValue(r, columns[i]);
        list += '|';
    }
    return list;
}
