#pragma once
// The column words of the configuration tables: the value type, the flag
// word that fixes format and transfer rules, the sub kinds the cell
// converters act on, and the table ids the code names.

#include <cstdint>

namespace FieldType {
constexpr int Plain = 0;
constexpr int RowNumber = 1;
constexpr int PanelValue = 2;
constexpr int OptionList = 3;
constexpr int Time = 4;
constexpr int Date = 5;
constexpr int Hidden = 6;
constexpr int PcFlagged = 8;
constexpr int ZoneReference = 100;
constexpr int KeptInImage = 101;
}  // namespace FieldType

namespace FieldSubKind {
constexpr int ZoneReference = 1;
constexpr int EpochDate = 12;  // 32-bit seconds since 1970 UTC (newer models)
constexpr int EpochTime = 13;
}  // namespace FieldSubKind

constexpr std::uint32_t FK_SORTABLE = 0x01;
constexpr std::uint32_t FK_HEX_DISPLAY = 0x02;
constexpr std::uint32_t FK_BITS = 0x04 | 0x10;
constexpr std::uint32_t FK_SHARED_BYTE = 0x08;
constexpr std::uint32_t FK_VARIABLE_LENGTH = 0x20;
constexpr std::uint32_t FK_PC_ONLY = 0x40;
constexpr std::uint32_t FK_DIAL_DIGITS = 0x80;
constexpr std::uint32_t FK_YES_NO = 0x100;
constexpr std::uint32_t FK_LIST_DEFAULT = 0x200;
constexpr std::uint32_t FK_HEX_DIGITS = 0x400;
constexpr std::uint32_t FK_HEX_DIGITS8 = 0x1000;
constexpr std::uint32_t FK_HEX_DIGITS6 = 0x2000;
constexpr std::uint32_t FK_BYTE_VALUE = 0x4000;
constexpr std::uint32_t FK_DIGIT = 0x8000;
constexpr std::uint32_t FK_SPACE_PADDED = 0x10000;
constexpr std::uint32_t FK_CODE = 0x40000;
constexpr std::uint32_t FK_TEXT = 0x80000;
constexpr std::uint32_t FK_IP_ADDRESS = 0x100000;
constexpr std::uint32_t FK_DECIMAL5 = 0x200000;
constexpr std::uint32_t FK_DIAL_SYMBOLS = 0x400000;
constexpr std::uint32_t FK_HEX_WORD = 0x800000;
constexpr std::uint32_t FK_RUNTIME_MARK = 0x1000000;
constexpr std::uint32_t FK_ENROLLED_MARK = 0x2000000;
constexpr std::uint32_t FK_WORD_OPTION = 0x4000000;
constexpr std::uint32_t FK_STATUS_COLOUR = 0x8000000;

// Table flag word.
constexpr std::uint32_t TF_SINGLE_RECORD = 0x01;
constexpr std::uint32_t TF_MULTI_RECORD = 0x02;
constexpr std::uint32_t TF_HEADING_CLICK = 0x08;
constexpr std::uint32_t TF_HIDDEN = 0x10;

// Table ids the code names; the model file decides which exist.
namespace TableId {
constexpr int Account = 0;
constexpr int TimeDateFormat = 1;
constexpr int UserCodes = 2;
constexpr int Codes = 3;
constexpr int CommSettings = 4;
constexpr int ZoneNames = 5;
constexpr int Keyfobs = 6;
constexpr int EventLog = 7;
constexpr int Schedule9 = 9;
constexpr int Schedule11 = 11;
constexpr int Zones = 13;
constexpr int Sirens = 17;
constexpr int IdTable = 18;
constexpr int Keypads = 19;
constexpr int ProxyTags = 25;
constexpr int EventLog26 = 26;
// Three tables that other tables hang under: their ids are also the parent
// table ids (kinds) of the device options, the zone tables and the device
// tables.
constexpr int DeviceSettings = 28;
constexpr int ZonesGroup = 29;
constexpr int Devices = 40;
constexpr int KeypadCompanion = 34;
constexpr int ZoneSettings35 = 35;
constexpr int RepeaterCompanion = 37;
constexpr int SirenCompanion = 38;
constexpr int KeyfobCompanion = 39;
constexpr int Repeaters = 41;
constexpr int Zones48 = 48;
constexpr int PanelStatus = 49;
constexpr int EventLog59 = 59;  // 59 and 60: the event logs the enrollment library fills
constexpr int EventLog60 = 60;
constexpr int ProxyCompanion = 62;
constexpr int Limit = 64;  // every id is below this
}  // namespace TableId

// Table kinds (a table's parent table id) the code tests.
namespace TableKind {
constexpr int EventLog = 27;
constexpr int DeviceSettings = TableId::DeviceSettings;
constexpr int ZonesGroup = TableId::ZonesGroup;
constexpr int Devices = TableId::Devices;
constexpr int Status = 47;  // the panel status table
}  // namespace TableKind

// A row per device's options or per zone: the device configuration tables.
constexpr bool IsDeviceSettingsKind(int kind) {
    return kind == TableKind::DeviceSettings || kind == TableKind::ZonesGroup;
}
// The device groups, whose rows a transfer filters by enrolment.
constexpr bool IsDeviceKind(int kind) { return IsDeviceSettingsKind(kind) || kind == TableKind::Devices; }

// Addresses of one panel byte that no single-record transfer touches.
constexpr std::uint32_t kReservedAddressFirst = 0xB24;
constexpr std::uint32_t kReservedAddressLast = 0xB27;
inline bool IsReservedAddress(std::uint32_t address) {
    return address >= kReservedAddressFirst && address <= kReservedAddressLast;
}
