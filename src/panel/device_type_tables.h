#pragma once
// The kinds of wireless devices each device table holds: a name, the
// panel's sub type and the device number the device carries (100 for a
// contact), and the labels of the three-digit device numbers.

#include <span>
#include <string>

struct DeviceTypeEntry {
    const char* name;
    int subType;
    int deviceNumber;
};

// The entries of a device table (13 zones, 17 sirens, 6 keyfobs, 19
// keypads, 41 repeaters); empty for other tables.
std::span<const DeviceTypeEntry> DeviceTypeEntriesOfTable(int table_id);
// The first entry with that sub type, or with that device number; null when none.
const DeviceTypeEntry* FindDeviceTypeBySubType(std::span<const DeviceTypeEntry> entries, int sub_type);
const DeviceTypeEntry* FindDeviceTypeByNumber(std::span<const DeviceTypeEntry> entries, int device_number);

// The label of a three-character device-number key ("250" gives
// "250 Temperature"); empty when the key has none.
std::string GetDeviceNumberLabel(const std::string& key);
