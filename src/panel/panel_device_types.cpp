// Which devices the device tables hold and which of them an operation
// applies to.

#include <algorithm>

#include "model/field_kind.h"
#include "model/table_def.h"
#include "model/tarv_app.h"
#include "panel/device_type_tables.h"
#include "panel/panel.h"
#include "panel/panel_lookups.h"
#include "panel/session_links.h"
#include "registry/app_context.h"

using session_links::NewerProtocol;

namespace {}  // namespace

// Returns the sub type filed under a device number, or 0 for a null table, an older protocol, a
// table other than the four listed or a number without an entry, so callers can't tell these cases
// apart.
int CPanel::GetSubTypeOfDeviceNumber(const CTableDef* table, int device_number) const {
    if (!table || !NewerProtocol()) return 0;
    int type = 3;
    if (!GetTableDeviceType(type, table)) return 0;
    const int id = table->GetId();
    if (id != TableId::Zones && id != TableId::Sirens && id != TableId::Keyfobs && id != TableId::Keypads) return 0;
    const DeviceTypeEntry* entry = FindDeviceTypeByNumber(DeviceTypeEntriesOfTable(id), device_number);
    return entry ? entry->subType : 0;
}

bool CPanel::IsDevicePreEnrolled(std::uint16_t type, std::uint16_t index) const {
    return NewerProtocol() && m_deviceData.IsPreEnrolled(type, index);
}

// A true return means the shown table suits the operation, not that devices were found: numbers
// may still be empty. whole_table stays unwritten when no table is shown.
bool CPanel::CollectSelectedDevices(int& type, std::vector<std::uint8_t>& numbers, bool& whole_table, bool collect,
                                    bool by_sub_type_table) const {
    type = 3;
    numbers.clear();
    const CTableDef* shown = GetCurrentTable();
    if (!shown) return false;
    // In the two excluded kinds a row counts when its row state is non-zero, unless
    // by_sub_type_table is set; elsewhere each enrolled row counts.
    whole_table = shown->GetKind() != TableId::DeviceSettings && shown->GetKind() != TableId::ZonesGroup;
    // The operations on devices know every device table but the zone lists.
    if (!DeviceTypeOfTable(*shown, false, type)) return false;
    if (!collect) return true;

    int table_type = 3;
    if (!GetTableDeviceType(table_type, shown)) return true;
    if (table_type != 0 && table_type != 2 && table_type != 3 && table_type != 4 && table_type != 5 && table_type != 10)
        return true;
    // Device numbers are bytes: rows beyond 255 have none.
    const int rows = std::min(shown->GetRowCount(), 255);
    // The cap keeps i at 254 or below, so the largest number stored, i + 1, is 255 and still fits
    // the byte.
    for (int i = 0; i < rows; ++i) {
        const auto index = static_cast<std::uint16_t>(i);
        // Type 3 devices can be split over several tables by sub type; rows whose sub type is
        // configured in another table are passed over.
        if (table_type == 3 && by_sub_type_table &&
            GetConfigTableOfSubType(m_deviceData.GetSubType(3, index)) != shown->GetId())
            continue;
        if (!IsDeviceEnrolled(static_cast<std::uint16_t>(table_type), index)) continue;
        if (whole_table || shown->GetRowState(i) != 0 || by_sub_type_table)
            numbers.push_back(static_cast<std::uint8_t>(i + 1));
    }
    return true;
}
