// The device tables' rows: which sub type and device number a row holds,
// and whether its device is enrolled.

#include "model/multi_lang.h"
#include "model/site_hooks.h"
#include "model/table_def.h"
#include "model/tarv_doc.h"
#include "panel/panel.h"
#include "panel/panel_lookups.h"
#include "platform/text.h"
#include "shell/app_context.h"
#include "shell/tarv_app.h"

namespace {

struct DeviceTypeEntry {
    const char* name;
    int subType;
    int deviceNumber;
};

constexpr DeviceTypeEntry kZoneTypes[] = {
    {"N/A", 0, 0},           {"Motion", 1, 120},      {"Motion Curtain", 3, 122}, {"Motion Spire-50", 6, 123},
    {"Motion Spire-52", 7, 150}, {"Contact", 41, 100}, {"Contact+1in", 42, 101},  {"Camera", 4, 140},
    {"Glass Break", 5, 160}, {"Smoke", 21, 200},       {"Smoke & Heat", 22, 201}, {"Hard Wired", 254, 50},
    {"Gas", 23, 230},        {"Gas 2", 23, 231},       {"Gas CO", 24, 220},       {"Temperature", 26, 250},
};
constexpr DeviceTypeEntry kKeyfobTypes[] = {
    {"Keyfob 234", 1, 300}, {"Keyfob 235", 2, 301}, {"Keyfob Arming Station", 3, 302}};
constexpr DeviceTypeEntry kKeypadTypes[] = {
    {"Keypad", 1, 370}, {"Proxy Keypad", 2, 371}, {"LCD Keypad", 5, 374}, {"LCD Programming Keypad", 6, 375}};
constexpr DeviceTypeEntry kSirenTypes[] = {{"Siren Indoor", 2, 400}, {"Siren Outdoor", 1, 410}, {"Siren Outdoor+AC", 3, 411}};
constexpr DeviceTypeEntry kRepeaterTypes[] = {{"Repeater", 1, 430}, {"Repeater1", 2, 431}};

struct EntryList {
    const DeviceTypeEntry* entries = nullptr;
    std::size_t count = 0;
};

template <std::size_t N>
EntryList ListOf(const DeviceTypeEntry (&entries)[N]) {
    return {entries, N};
}

// The device-type list of a device table id.
EntryList EntriesOfTable(int table_id) {
    switch (table_id) {
    case 13: return ListOf(kZoneTypes);
    case 17: return ListOf(kSirenTypes);
    case 6: return ListOf(kKeyfobTypes);
    case 19: return ListOf(kKeypadTypes);
    case 41: return ListOf(kRepeaterTypes);
    default: return {};
    }
}

const DeviceTypeEntry* FindBySubType(EntryList list, int sub_type) {
    for (std::size_t i = 0; i < list.count; ++i)
        if (list.entries[i].subType == sub_type) return &list.entries[i];
    return nullptr;
}

bool NewerPanelJudgesDevices() {
    const CTarvApp& app = theApp();
    return app.panelProtocolVersion >= 3 && app.m_loginOptions.initEnrollDevsOnLogin;
}

}  // namespace

bool CPanel::IsRowEnrolled(const CTableDef* table, int row, int* column) const {
    if (!table) return false;
    if (NewerPanelJudgesDevices()) {
        int type = 3;
        GetTableDeviceType(type, table);
        const auto device_type = static_cast<std::uint16_t>(type);
        const auto index = static_cast<std::uint16_t>(row);
        return m_deviceData.IsEnrolled(device_type, index) || m_deviceData.IsPreEnrolled(device_type, index);
    }
    int found = -1;
    if (!FindColumnByName(table, found, theMultiLang().GetText(35177, "Enrolled")) &&
        !FindColumnByName(table, found, "Enrolled"))
        return false;
    if (column) *column = found;
    const std::string text = table->GetValue(row, found);
    return text != theMultiLang().GetText(35403, "Unregistered") && text != "Unregistered";
}

int CPanel::GetDeviceTypeEntry(const CTableDef* table, int row_number, int* column, std::string* name) const {
    if (!table) return 0;
    const SiteViews* views = theApp().m_siteHooks.views;
    if (views && views->HasTableGrid()) {
        const int owner = GetCompanionTableId(table->GetId());
        if (const CTableDef* owner_table = owner >= 0 ? FindTableById(owner) : nullptr) table = owner_table;
    }
    const int table_id = table->GetId();
    int type = 3;
    if (NewerPanelJudgesDevices() && GetTableDeviceType(type, table)) {
        const int sub_type = m_deviceData.GetSubType(static_cast<std::uint16_t>(type), static_cast<std::uint16_t>(row_number - 1));
        const bool matching = (type == 3 && table_id == 13) || (type == 2 && table_id == 17) ||
                              (type == 5 && table_id == 6) || (type == 4 && table_id == 19);
        if (const DeviceTypeEntry* entry = matching ? FindBySubType(EntriesOfTable(table_id), sub_type) : nullptr) {
            if (name) *name = entry->name;
            return entry->deviceNumber;
        }
    }
    int sub_type_column = -1;
    if (!FindColumnByName(table, sub_type_column, theMultiLang().GetText(35577, "Sub Type")) &&
        !FindColumnByName(table, sub_type_column, "Sub Type"))
        return 0;
    if (column) *column = sub_type_column;
    const std::string text = table->GetValue(row_number - 1, sub_type_column);
    if (name) *name = platform::trim(text);
    const DeviceTypeEntry* entry = FindBySubType(EntriesOfTable(table_id), table->GetOptionValue(sub_type_column, text));
    return entry ? entry->deviceNumber : 0;
}
