/*
 * Translates between a device's panel sub type, its device number and a display text. A caller
 * picks a table by its id, gets a view of it and searches that view by either number. The
 * three-digit labels come from a separate list, the shared device number texts, which is turned
 * into a map on first use.
 */
#include "panel/device_type_tables.h"

#include <map>

#include "model/field_kind.h"
#include "panel/enrollment_text_tables.h"

namespace {

// Row order matters where a sub type repeats: 23 stands in both gas rows, so a search by sub type
// yields 230, and 231 is reached only by device number.
constexpr DeviceTypeEntry kZoneTypes[] = {
    {"N/A", 0, 0},
    {"Motion", 1, 120},
    {"Motion Curtain", 3, 122},
    {"Motion Spire-50", 6, 123},
    {"Motion Spire-52", 7, 150},
    {"Contact", 41, 100},
    {"Contact+1in", 42, 101},
    {"Camera", 4, 140},
    {"Glass Break", 5, 160},
    {"Smoke", 21, 200},
    {"Smoke & Heat", 22, 201},
    {"Hard Wired", 254, 50},
    {"Gas", 23, 230},
    {"Gas 2", 23, 231},
    {"Gas CO", 24, 220},
    {"Temperature", 26, 250},
};
constexpr DeviceTypeEntry kKeyfobTypes[] = {
    {"Keyfob 234", 1, 300}, {"Keyfob 235", 2, 301}, {"Keyfob Arming Station", 3, 302}};
constexpr DeviceTypeEntry kKeypadTypes[] = {
    {"Keypad", 1, 370}, {"Proxy Keypad", 2, 371}, {"LCD Keypad", 5, 374}, {"LCD Programming Keypad", 6, 375}};
constexpr DeviceTypeEntry kSirenTypes[] = {
    {"Siren Indoor", 2, 400}, {"Siren Outdoor", 1, 410}, {"Siren Outdoor+AC", 3, 411}};
constexpr DeviceTypeEntry kRepeaterTypes[] = {{"Repeater", 1, 430}, {"Repeater1", 2, 431}};

}  // namespace

// The view points into constant tables that last as long as the program, so a pointer to an entry
// found through it stays valid.
std::span<const DeviceTypeEntry> DeviceTypeEntriesOfTable(int table_id) {
    switch (table_id) {
    case TableId::Zones: return kZoneTypes;
    case TableId::Sirens: return kSirenTypes;
    case TableId::Keyfobs: return kKeyfobTypes;
    case TableId::Keypads: return kKeypadTypes;
    case TableId::Repeaters: return kRepeaterTypes;
    default: return {};
    }
}

const DeviceTypeEntry* FindDeviceTypeBySubType(std::span<const DeviceTypeEntry> entries, int sub_type) {
    for (const DeviceTypeEntry& entry : entries)
        if (entry.subType == sub_type) return &entry;
    return nullptr;
}

const DeviceTypeEntry* FindDeviceTypeByNumber(std::span<const DeviceTypeEntry> entries, int device_number) {
    for (const DeviceTypeEntry& entry : entries)
        if (entry.deviceNumber == device_number) return &entry;
    return nullptr;
}

// The key must be the full three characters: device number 50 is found as "050", not as "50". Some
// numbers in the tables above, such as 201, have no label and give an empty text.
std::string GetDeviceNumberLabel(const std::string& key) {
    static const std::map<std::string, std::string> kLabels = [] {
        std::map<std::string, std::string> labels;
        // The first label of a key stays.
        for (std::size_t i = 0; i < deviceNumberNames.size(); ++i)
            labels.emplace(std::string(deviceNumberNames[i]).substr(0, 3), deviceNumberNames[i]);
        return labels;
    }();
    auto it = kLabels.find(key);
    return it == kLabels.end() ? std::string() : it->second;
}
