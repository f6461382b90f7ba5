/*
 * Files one fact about a device in the panel session's device data, with the data code choosing
 * which. SetData keeps the record's fields and Update applies them. The result of adding or
 * removing a device is different: it goes to the open dialog and leaves the device data alone.
 */
#include "protocol/update_map_container.h"

#include "panel/action_on_new_device.h"
#include "panel/panel.h"
#include "platform/text.h"
#include "protocol/enrollment/enrollment_records.h"

CUpdateMapContainer::CUpdateMapContainer(std::uint32_t code, CPanel* panel, CProtocol2* layer)
    : CUpdateGui_base(code), m_panel(panel), m_layer(layer) {}

int CUpdateMapContainer::SetData(std::span<const std::uint8_t> record) {
    if (auto read = enrollment::read_device_record(record)) {
        deviceType = static_cast<std::uint16_t>(read->device_type);
        deviceIndex = read->device_index;
        value = read->value;
        m_hasRecord = true;
    }
    return 0;
}

int CUpdateMapContainer::Update() {
    if (!m_panel || !m_hasRecord) return -1;
    CDeviceData& devices = m_panel->GetDeviceData();
    // Partitions, sub type and security type take one byte, so 0x0105 is stored as 5; a zone name
    // needs the whole value.
    const auto low_byte = static_cast<std::uint8_t>(value & 0xFF);
    switch (dataCode) {
    case dcode_zones_name: devices.SetZoneName(deviceType, deviceIndex, value); return 0;
    case dcode_devices_assigned_partition: devices.AddPartitions(deviceType, deviceIndex, low_byte); return 0;
    case dcode_devices_subtype:
        // A sub type of 0 is not stored, so it cannot replace one already known.
        if (value == 0) return -1;
        devices.SetSubType(deviceType, deviceIndex, low_byte);
        return 0;
    case dcode_enrolled: devices.AddEnrolled(deviceType, deviceIndex); return 0;
    case dcode_zones_security_type: devices.SetZoneSecurityType(deviceType, deviceIndex, low_byte); return 0;
    case dcode_add_remove_dev:
        // With no dialog open the result is dropped, and the update still counts as handled.
        if (ActionOnNewDevice* dialog = m_panel->GetActionDialog())
            dialog->ShowEnrollmentResult(platform::format("enrollment result %02d", value), value);
        return 0;
    default: return -1;
    }
}
