// The device tables' rows: which sub type and device number a row holds,
// and whether its device is enrolled.

#include "model/field_kind.h"
#include "model/multi_lang.h"
#include "model/site_hooks.h"
#include "model/table_def.h"
#include "model/tarv_app.h"
#include "model/tarv_doc.h"
#include "panel/device_type_tables.h"
#include "panel/panel.h"
#include "panel/panel_lookups.h"
#include "panel/session_links.h"
#include "platform/text.h"
#include "registry/app_context.h"

namespace {

// Both conditions must hold. A newer panel whose login option is off is judged by the column text,
// just as an older one is.
bool NewerPanelJudgesDevices() {
    return session_links::NewerProtocol() && theApp().m_loginOptions.initEnrollDevsOnLogin;
}

// Older panels keep a device's state as the text of its row's "Enrolled"
// column: enrolled unless it reads "Unregistered" or is blank (a byte the
// list has no text for).
bool EnrolledByColumn(const CTableDef* table, int row, int* column, int enrolled_text_id, int unregistered_text_id) {
    const CMultiLang& texts = theMultiLang();
    // The translated title is tried first and the English one after it, so a table with English
    // headings still works under another language. With neither title the row counts as not
    // enrolled and column stays untouched.
    int found = -1;
    if (!FindColumnByName(table, found, texts.GetText(enrolled_text_id, "Enrolled")) &&
        !FindColumnByName(table, found, "Enrolled"))
        return false;
    if (column) *column = found;
    return EnrolledMarkNamesDevice(table->GetValue(row, found), texts.GetText(unregistered_text_id, "Unregistered"));
}

}  // namespace

// Pre-enrolled devices count as enrolled when the device data decides. That branch leaves column
// unwritten, so a caller that needs the column must set its own default beforehand.
bool CPanel::IsRowEnrolled(const CTableDef* table, int row, int* column) const {
    if (!table) return false;
    if (NewerPanelJudgesDevices()) {
        int type = 3;
        GetTableDeviceType(type, table);
        const auto device_type = static_cast<std::uint16_t>(type);
        const auto index = static_cast<std::uint16_t>(row);
        return m_deviceData.IsEnrolled(device_type, index) || m_deviceData.IsPreEnrolled(device_type, index);
    }
    return EnrolledByColumn(table, row, column, 35177, 35403);
}

// A null table stands for the zones table. The device data is not consulted here, whatever the
// protocol, and the heading texts have other ids than in IsRowEnrolled.
bool CPanel::IsRowEnrolledByColumn(int row, int* column, const CTableDef* table) const {
    if (!table) table = FindTableById(TableId::Zones);
    return table && EnrolledByColumn(table, row, column, 33022, 35682);
}

// row_number counts from 1, hence the - 1 at each access. The result is the entry's device number,
// or 0 when none is found. The device data is asked first and the "Sub Type" cell second; column
// is set on the second path alone.
int CPanel::GetDeviceTypeEntry(const CTableDef* table, int row_number, int* column, std::string* name) const {
    if (!table) return 0;
    const SiteViews* views = theApp().m_siteHooks.views;
    if (views && views->HasTableGrid()) {
        // With a table grid in view, a companion table is replaced by the table it belongs to, so
        // the lookups below use the owner's id and cells. A negative id or an owner that can't be
        // found keeps the table passed in.
        const int owner = GetCompanionTableId(table->GetId());
        if (const CTableDef* owner_table = owner >= 0 ? FindTableById(owner) : nullptr) table = owner_table;
    }
    const int table_id = table->GetId();
    int type = 3;
    if (NewerPanelJudgesDevices() && GetTableDeviceType(type, table)) {
        const int sub_type =
            m_deviceData.GetSubType(static_cast<std::uint16_t>(type), static_cast<std::uint16_t>(row_number - 1));
        // The entry lists are per table, so a sub type is looked up here just when device type and
        // table agree. Otherwise, or when the sub type has no entry, control falls through to the
        // cell text.
        const bool matching = (type == DeviceType::Zone && table_id == TableId::Zones) ||
                              (type == DeviceType::Siren && table_id == TableId::Sirens) ||
                              (type == DeviceType::Keyfob && table_id == TableId::Keyfobs) ||
                              (type == DeviceType::Keypad && table_id == TableId::Keypads);
        const DeviceTypeEntry* entry =
            matching ? FindDeviceTypeBySubType(DeviceTypeEntriesOfTable(table_id), sub_type) : nullptr;
        if (entry) {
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
    // The name is filled before the lookup, so a caller can receive the cell's text together with
    // a result of 0.
    if (name) *name = platform::trim(text);
    const DeviceTypeEntry* entry =
        FindDeviceTypeBySubType(DeviceTypeEntriesOfTable(table_id), table->GetOptionValue(sub_type_column, text));
    return entry ? entry->deviceNumber : 0;
}
