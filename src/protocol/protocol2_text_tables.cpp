// The message layer's tables of names: texts by id with English defaults,
// looked up in the chosen language each time the tables are built, and
// plain texts shown as they are.

#include <map>

#include "model/multi_lang.h"
#include "panel/panel_lookups.h"
#include "panel/session_links.h"
#include "platform/text.h"
#include "protocol/protocol2.h"

namespace {

// Entries are found by position, and the positions are the panel's bit, event or type numbers in
// several tables; inserting or reordering entries changes what is shown for a number.
struct TextEntry {
    int id;  // 0: the default is taken as it is
    const char* text;
};

// Looks the texts up now and stores the result, so a change of language shows only after the next
// BuildTextTables. The old content is dropped first, which makes repeated calls harmless.
template <std::size_t N>
void Fill(std::vector<std::string>& table, const TextEntry (&entries)[N]) {
    table.clear();
    const CMultiLang& texts = theMultiLang();
    for (const TextEntry& entry : entries) table.push_back(entry.id ? texts.GetText(entry.id, entry.text) : entry.text);
}

template <std::size_t N>
void FillPlain(std::vector<std::string>& table, const char* const (&entries)[N]) {
    table.assign(std::begin(entries), std::end(entries));
}

// ShowZoneReport picks from these by the word number in its bitmap list; entry 6 is not picked
// there but keeps 7 and 8 in place.
constexpr TextEntry kZoneTroubleNames[] = {
    {43317, "Alarm"},       {43318, "Tamper Alarm"}, {43319, "Open"},     {35267, "Low Battery"}, {42860, "Inactive"},
    {43320, "Tamper Open"}, {33022, "Enrolled"},     {43317, "Bypassed"}, {43061, "AC Failure"},
};

// The position is the byte number within the siren-and-keypad bytes; ShowDeviceReport uses the
// first five.
constexpr TextEntry kSirenKeypadTroubles[] = {
    {43318, "Tamper Alarm"},
    {43320, "Tamper Open"},
    {42860, "Inactive"},
    {43061, "AC Failure Report"},
    {35267, "Low Battery"},
    {33022, "Enrolled"},
    {43322, "Network Communication Trouble"},
    {0, ""},
};

// Entries 0 to 6 are bits of the first GSM byte, and entry 9 is bit 1 of the second.
constexpr TextEntry kGsmTroubles[] = {
    {43061, "AC Failure"},
    {35267, "Low Battery"},
    {43320, "Tamper Open"},
    {43323, "Message Send Failed"},
    {43322, "Network Communication Trouble"},
    {43324, "RSSI Low"},
    {43325, "Tamper Memory"},
    {43326, "Modem Off"},
    {43327, "Unit Off"},
    {43328, "Communication with Panel Trouble"},
};

// Entries 0 to 7 are the bits of the panel trouble byte; entry 8 is taken when bit 31 of the
// tamper alarms is set.
constexpr TextEntry kPanelTroubles[] = {
    {43061, "AC Failure"},   {35267, "Low Battery"},    {35260, "No Active"},
    {43329, "Fuse Trouble"}, {43330, "Line Failure"},   {43331, "Communication Failure"},
    {43320, "Tamper Open"},  {43332, "Jammed Trouble"}, {43318, "Tamper Alarm"},
};

// Field names of the panel's status table, parallel to kPanelTroubles. They are plain texts
// because SetStatusRow passes them on as keys, so they must not change with the language. The last
// one differs from its display text.
constexpr const char* kPanelTroubleRows[] = {"AC Failure",   "Low Battery",    "No Active",
                                             "Fuse Trouble", "Line Failure",   "Communication Failure",
                                             "Tamper Open",  "Jammed Trouble", "Tamper Memory"};

constexpr const char* kPartitionOptions[] = {"Partition", "Latchkey", "Quick arm"};

constexpr const char* kArmStateNames[] = {
    "DISARM",    "HOME EXIT DELAY", "AWAY EXIT DELAY", "ENTRY DELAY",           "HOME",   "AWAY",
    "USER_TEST", "DOWNLOAD",        "PROGRAMMING",     "DOWNLOAD STATUS STATE", "SHABBAT"};

// The first four follow the bits GetArmStateText tests in the system status: 0x01 ready, 0x02
// memory, 0x04 trouble and 0x08 bypass.
constexpr TextEntry kStatusBitNames[] = {
    {43250, "READY"}, {43252, "MEMORY"},   {43253, "TROUBLE"},       {43254, "BYPASS"},
    {0, "ALERT"},     {43258, "LATCHKEY"}, {0, "FIRE ALARM ACTIVE"}, {0, "PARTITION ACTIVE"},
};

// Used only when GetZoneNameList supplies no names. The number of entries also sets the size of
// the zone location and zone type lists.
constexpr const char* kBuiltinLocations[] = {
    "Attic",        "Back door",     "Basement",        "Bathroom",       "Bedroom",   "Child room",
    "Closet",       "Den",           "Dining room",     "Down stairs",    "Emergency", "Fire",
    "Front door",   "Garage",        "Garage door",     "Guest room",     "Hall",      "Kitchen",
    "Laundry room", "Living room",   "Master bathroom", "Master bedroom", "Office",    "Upstairs",
    "Utility room", "Yard",          "Custom1",         "Custom2",        "Custom3",   "Custom4",
    "Custom5",      "Not Installed",
};

// Zone types of the older panels: device kinds first, the zone types from 30.
constexpr TextEntry kOlderZoneDevices[] = {
    {43333, "Control Panel"}, {43334, "PIR"}, {43335, "Push Button"}, {43336, "Magnet"},
    {43337, "Smoke"},         {43338, "Gas"}, {43339, "Flood"},       {43340, "Universal"},
};
// Eight device kinds take 0 to 7; 8 to 29 are left as empty names.
constexpr int kOlderZoneTypesStart = 30;

// AlertsWhenOpen relies on this order for older panels: 30 + 2 is flood, 30 + 3 gas and 30 + 11
// fire.
constexpr TextEntry kZoneTypes[] = {
    {35143, "Non-Alarm"},
    {35144, "Emergency"},
    {43078, "Flood"},
    {43077, "Gas"},
    {35138, "Delay 1"},
    {35139, "Delay 2"},
    {42992, "Interior-Follow"},
    {35137, "Perimeter"},
    {42993, "Perimeter-Follow"},
    {35140, "24 Hours Silent"},
    {35141, "24 Hours Audible"},
    {35142, "Fire"},
    {43158, "Interior"},
};

// Appended behind the 13 common types, so these become types 13 to 17.
constexpr TextEntry kNewerZoneTypesExtra[] = {
    {0, "Woops"}, {0, "Temperature"}, {0, "Guard"}, {0, "Outdoor"}, {0, "Key"},
};

// The position is the event number. ShowZoneAlarmLine shows 1 to 5 with a zone and 6 to 20 alone,
// so the table has to reach entry 20.
constexpr TextEntry kEventNames[] = {
    {0, "Event #0 - ERROR"},
    {43318, "Tamper Alarm"},
    {35254, "Tamper Restore"},
    {43319, "Open"},
    {43341, "Closed"},
    {43342, "Violated"},
    {43343, "Panic Alarm"},
    {43344, "Jammed"},
    {43320, "Tamper Open"},
    {43331, "Communication Failure"},
    {43330, "Line Failure"},
    {43345, "Fuse"},
    {35260, "No Active"},
    {35267, "Low Battery"},
    {43061, "AC Failure"},
    {43346, "Fire Alarm"},
    {35144, "Emergency"},
    {42847, "Siren Tamper"},
    {42852, "Siren Tamper Restore"},
    {42873, "Siren Low Battery"},
    {42875, "Siren AC Fail"},
};

// An index below zero or past the end gives an empty text, so callers may pass a number from the
// panel unchecked.
std::string EntryOf(const std::vector<std::string>& table, int index) {
    return index >= 0 && static_cast<std::size_t>(index) < table.size() ? table[static_cast<std::size_t>(index)]
                                                                        : std::string();
}

}  // namespace

// Rebuilds all name tables for the current language and session. It also clears the status bytes
// and sets the zone types back to 0, so it belongs before a status read, not between the read and
// its report.
void CProtocol2::BuildTextTables() {
    ClearStatusBytes();
    Fill(m_zoneTroubleNames, kZoneTroubleNames);
    Fill(m_sirenKeypadTroubles, kSirenKeypadTroubles);
    Fill(m_gsmTroubles, kGsmTroubles);
    Fill(m_panelTroubleLines, kPanelTroubles);
    const std::string prefix = theMultiLang().GetText(43351, "CPU") + ": ";
    // Runs after Fill, which replaces the lines, so the prefix is added once per build: "CPU: AC
    // Failure" in English.
    for (std::string& line : m_panelTroubleLines) line.insert(0, prefix);
    FillPlain(m_panelTroubleRows, kPanelTroubleRows);
    FillPlain(m_partitionOptions, kPartitionOptions);
    FillPlain(m_armStateNames, kArmStateNames);
    Fill(m_statusBitNames, kStatusBitNames);
    BuildLocationNames();
    BuildZoneTypeNames();
    // Takes its size from the location names, so BuildLocationNames has to run first.
    m_zoneTypeIndex.assign(m_locationNames.size(), 0);
    BuildEventNames();
}

void CProtocol2::BuildLocationNames() {
    m_locationNames.clear();
    if (!GetZoneNameList(&m_locationNames)) FillPlain(m_locationNames, kBuiltinLocations);
    m_zoneLocationIndex.assign(m_locationNames.size(), 0);
}

// The same type has a different number by protocol: "Delay 1" is 4 on the newer one and 30 + 4 =
// 34 on the older one.
void CProtocol2::BuildZoneTypeNames() {
    std::vector<std::string> zone_types;
    Fill(zone_types, kZoneTypes);
    if (session_links::NewerProtocol()) {
        std::vector<std::string> extra;
        Fill(extra, kNewerZoneTypesExtra);
        m_zoneTypeNames = zone_types;
        m_zoneTypeNames.insert(m_zoneTypeNames.end(), extra.begin(), extra.end());
        return;
    }
    Fill(m_zoneTypeNames, kOlderZoneDevices);
    // Pads the eight device kinds with empty names up to 30, so that the zone types appended next
    // start at exactly that number.
    m_zoneTypeNames.resize(kOlderZoneTypesStart);
    m_zoneTypeNames.insert(m_zoneTypeNames.end(), zone_types.begin(), zone_types.end());
}

void CProtocol2::BuildEventNames() { Fill(m_eventNames, kEventNames); }

// The names are fixed English, several of them equal to the column names ShowZoneReport writes.
// Codes 2 and 44 share one name, so a name cannot be turned back into a code. An unknown code
// gives "None_found", not an empty text.
std::string CProtocol2::GetStatusFieldName(int data_code) {
    static const std::map<int, const char*> kNames = {
        {25, "Bypass"},       {2, "Not Updated"},    {27, "freezer alrt"}, {28, "freezer mem"}, {47, "freezing alrt"},
        {48, "freezing mem"}, {49, "cold alrt"},     {50, "cold mem"},     {51, "hot alrt"},    {52, "hot mem"},
        {58, "msk trbl"},     {16, "Heat Trb."},     {17, "Heat Alarm"},   {18, "Heat Open"},   {19, "Alarm"},
        {20, "Smoke Trb."},   {21, "Smoke Alarm"},   {22, "Smoke Open"},   {24, "Open"},        {10, "Tamp.Open"},
        {11, "Tamp.Alarm"},   {13, "Low Batt."},     {12, "AC Fail."},     {14, "Inactive"},    {9, "1Way Only"},
        {8, "Pre-Enrolled"},  {30, "Other Trouble"}, {44, "Not Updated"},  {36, "CP_Status"},   {3, "Protocol Version"},
    };
    auto it = kNames.find(data_code);
    return it == kNames.end() ? "None_found" : it->second;
}

std::string CProtocol2::GetLocationName(int index) const { return EntryOf(m_locationNames, index); }

std::string CProtocol2::GetZoneTypeName(int index) const { return EntryOf(m_zoneTypeNames, index); }

// Unlike the other lookups, a number outside the table gives a text that contains it, so an
// unknown event stays visible.
std::string CProtocol2::GetEventName(int event) const {
    if (event < 0 || static_cast<std::size_t>(event) >= m_eventNames.size())
        return platform::format("Event idx out of range (%d)", event);
    return m_eventNames[static_cast<std::size_t>(event)];
}

// One number covers all sources in consecutive bands, and each test relies on those before it, so
// their order matters. Source 40 is past the zones (1 to 30) and keyfobs (31 to 38), so it is user
// 40 - 38 = 2. Source 0 means no source and gives an empty text.
std::string CProtocol2::GetEventSourceName(int source) const {
    if (source == 0) return {};
    if (source < 0) return platform::format("UNKnow Zone (%d)", source);
    // Sources count zones from 1, GetZoneName from 0.
    if (source <= 30) return platform::format("Zone %02d", source) + " [" + GetZoneName(source - 1) + "] ";
    if (source <= 38) return platform::format("Keyfob %d ", source - 30);
    if (source <= 46) return platform::format("User %d ", source - 38);
    if (source <= 54) return platform::format("Wl Commander %d", source - 46);
    if (source <= 56) return platform::format("Wl Siren %d", source - 54);
    if (source <= 60) return platform::format("2W Wl Keypad %d", source - 56);
    if (source <= 76) return platform::format("X10 Unit %d", source - 60);
    if (source == 77) return "GSM";
    return platform::format("UNKnow Zone (%d)", source);
}
