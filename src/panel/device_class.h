#pragma once
// The device classes of the older panels' device queries: class index i
// has the bit 1 << i, a number of devices reported in one reply, and the
// site tables that show them.

// The OR of the bits of every class shown in that device table (0 for
// other tables, and for -1: none shown).
int DeviceClassMaskForTable(int table_id);
// The class index of a bit; -1 when no class has it.
int DeviceClassIndexFromBit(int bit);
// The device table of a class; -1 for classes without one.
int DeviceClassTableId(int class_index);
// The companion table of a class (48: the zones' channel table); -1 when none.
int DeviceClassSecondTableId(int class_index);
// Devices of the class in one reply; 0 outside the classes.
int DeviceClassDeviceCount(int class_index);
