/*
 * Answers lookups on one constant table of device classes, from a table id to a mask of class
 * bits, and from a bit or class index to the class's entries.
 */
#include "panel/device_class.h"

#include "model/field_kind.h"

namespace {

struct DeviceClass {
    int devices;
    int tableId;
    int secondTableId;
};

constexpr int kClassCount = 14;
// The position of a row is its class index and so fixes its bit; inserting or reordering rows
// changes both.
constexpr DeviceClass kClasses[kClassCount] = {
    {4, TableId::Repeaters, 54},
    {2, TableId::Keypads, 50},
    {2, TableId::Sirens, 52},
    {30, TableId::Zones, TableId::Zones48},
    {8, TableId::Keypads, 50},
    {8, TableId::Keyfobs, 51},
    {10, -1, -1},
    {2, -1, -1},
    {0, -1, -1},
    {0, -1, -1},
    {0, -1, -1},
    {0, -1, -1},
    {0, -1, -1},
    {0, -1, -1},
};

const DeviceClass* ClassAt(int class_index) {
    return class_index >= 0 && class_index < kClassCount ? &kClasses[class_index] : nullptr;
}

}  // namespace

int DeviceClassMaskForTable(int table_id) {
    int mask = 0;
    // Classes can share a table: keypads stand at indexes 1 and 4, giving 2 | 16 = 18. The -1 test
    // keeps classes without a table out of the mask.
    for (int i = 0; i < kClassCount; ++i)
        if (kClasses[i].tableId != -1 && kClasses[i].tableId == table_id) mask |= 1 << i;
    return mask;
}

int DeviceClassIndexFromBit(int bit) {
    // Only a single bit matches; a combined mask such as 18 gives -1.
    for (int i = 0; i < kClassCount; ++i)
        if (bit == 1 << i) return i;
    return -1;
}

int DeviceClassTableId(int class_index) {
    const DeviceClass* device_class = ClassAt(class_index);
    return device_class ? device_class->tableId : -1;
}

int DeviceClassSecondTableId(int class_index) {
    const DeviceClass* device_class = ClassAt(class_index);
    return device_class ? device_class->secondTableId : -1;
}

int DeviceClassDeviceCount(int class_index) {
    const DeviceClass* device_class = ClassAt(class_index);
    return device_class ? device_class->devices : 0;
}
