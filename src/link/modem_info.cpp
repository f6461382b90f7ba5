/*
 * Builds a table of twenty numbered modem slots from the key store and the serial port scan, and
 * answers questions about names, ports, speeds and driver commands from it. Entries makes the
 * table: described modems keep their own numbers, then free ports fill the unnamed slots.
 * Questions by name go through FindModem, which passes over modems without a port. The table is
 * not kept between calls, so a number found by one call is looked up in a newly built table by the
 * next. The constructor copies modems from the profile before any question can be asked.
 */
#include "link/modem_info.h"

#include <algorithm>
#include <set>

#include "model/registry_ex.h"
#include "model/tarv_app.h"
#include "platform/text.h"
#include "registry/app_context.h"

namespace {

// The speeds GetBaudRate may return; any other stored speed counts as unknown.
constexpr int kStandardRates[] = {110, 300, 1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200, 230400};
// The speed is the second 32-bit number of a modem's "DCB".
constexpr std::size_t kDcbSpeedAt = 4;

// "COM3" gives 3, "COM 12" 12: the number from the fourth character on.
int PortOfAttachedTo(const std::string& text) {
    // Without this check substr would throw on a text shorter than three characters.
    if (text.size() < 4) return 0;
    const long number = platform::parseLeadingInt(std::string_view(text).substr(3));
    // Zero means "no port" to the callers, so numbers outside 1 to 255 end up there too.
    return number > 0 && number <= 255 ? static_cast<int>(number) : 0;
}

// The search goes on behind the inserted text, so a replacement that contains the pattern is not
// expanded again. The pattern must not be empty.
void ReplaceAll(std::string& text, const std::string& what, const std::string& with) {
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

// Beside the current profile; none without one (never a relative path).
std::filesystem::path CurrentKeyStore() {
    AppContext* context = AppContext::currentOrNull();
    const platform::SettingsStore* profile = context ? context->app().GetProfile() : nullptr;
    if (!profile || !profile->path().has_parent_path() || profile->path().is_relative()) return {};
    return KeyStorePath(profile->path().parent_path());
}

}  // namespace

CModemInfo::CModemInfo(comm_settings::SerialPortScan scan, std::filesystem::path key_store)
    : m_scan(std::move(scan)), m_keys(key_store.empty() ? CurrentKeyStore() : std::move(key_store)) {
    // Needs m_keys, which the import both checks and writes.
    ImportProfileModems();
}

std::string CModemInfo::GetModemKey(int number) { return platform::format("%s\\%04d", kModemClassKey, number); }

// No key store and a missing key both give an empty text; callers take empty as "not set".
std::string CModemInfo::ReadValue(const std::string& key, const char* value) const {
    if (m_keys.path().empty()) return {};
    CRegistryEx registry(RegistryRoot::LocalMachine(m_keys));
    std::string text;
    if (registry.Open(RegistryRoot::LocalMachine(m_keys), key)) registry.ReadString(value, text);
    return text;
}

int CModemInfo::PortOfModem(int number) const {
    const std::string key = GetModemKey(number);
    // An "AttachedTo" that is missing or names no usable port falls through to the hardware key.
    if (const int port = PortOfAttachedTo(ReadValue(key, "AttachedTo")); port > 0) return port;
    if (m_keys.path().empty()) return 0;
    // The hardware key whose driver is this modem names its port.
    CRegistryEx registry(RegistryRoot::LocalMachine(m_keys));
    // Modem 3 is looked for as "Modem\0003", the same four digits as in its class key.
    const std::string device = registry.FindKeyByValue("Enum", "Driver", platform::format("Modem\\%04d", number));
    return device.empty() ? 0 : PortOfAttachedTo(ReadValue(device, "PORTNAME"));
}

void CModemInfo::ImportProfileModems() {
    AppContext* context = AppContext::currentOrNull();
    const platform::SettingsStore* profile = context ? context->app().GetProfile() : nullptr;
    // An existing class key ends the import, so old profile entries do not overwrite what the key
    // store already holds.
    if (!profile || m_keys.path().empty() ||
        m_keys.sectionExists(RegistryRoot::LocalMachine(m_keys).name + "\\" + kModemClassKey))
        return;
    const std::vector<std::string> numbers = profile->subsections(kProfileModemsSection);
    if (numbers.empty()) return;
    for (const std::string& number : numbers) {
        const std::string from = std::string(kProfileModemsSection) + "\\" + number;
        const std::string to = std::string(kModemClassKey) + "\\" + number;
        CRegistryEx modem(RegistryRoot::LocalMachine(m_keys));
        if (!modem.CreateKey(RegistryRoot::LocalMachine(m_keys), to)) return;
        for (const std::string& entry : profile->entries(from)) {
            const std::string value = profile->read(from, entry, "");
            // The profile has the speed as text, but GetBaudRate reads it from the binary "DCB",
            // so it is converted here.
            if (platform::equalsIgnoringCase(entry, "BaudRate")) {
                std::vector<std::uint8_t> dcb(kDcbSpeedAt + 4, 0);
                const auto rate = static_cast<std::uint32_t>(std::max(0L, platform::parseLeadingInt(value)));
                // Lowest byte first, as GetBaudRate reads it back: 9600 is 0x2580 and becomes 80
                // 25 00 00. The four bytes before it stay zero.
                for (std::size_t i = 0; i < 4; ++i) dcb[kDcbSpeedAt + i] = static_cast<std::uint8_t>(rate >> (8 * i));
                modem.WriteBinary("DCB", dcb);
            } else {
                modem.WriteString(entry, value);
            }
        }
        // The driver's command fragments go into the sub-key that DriverSetting reads.
        CRegistryEx settings(RegistryRoot::LocalMachine(m_keys));
        if (!settings.CreateKey(RegistryRoot::LocalMachine(m_keys), to + "\\Settings")) return;
        for (const std::string& entry : profile->entries(from + "\\Settings"))
            settings.WriteString(entry, profile->read(from + "\\Settings", entry, ""));
    }
}

// Two passes, because all ports of described modems must be known before free ports are handed
// out. With modem 0 on port 3 and a scan finding ports 1 and 3, port 3 is skipped and port 1
// becomes modem 1.
std::vector<CModemInfo::Entry> CModemInfo::Entries() const {
    std::vector<Entry> entries(kMaxModems);
    std::set<int> taken_ports;
    for (int number = 0; number < kMaxModems; ++number) {
        const std::string key = GetModemKey(number);
        Entry& entry = entries[static_cast<std::size_t>(number)];
        entry.name = ReadValue(key, "FriendlyName");
        // Without a "FriendlyName" the slot counts as free, and a serial port may take its number.
        if (entry.name.empty()) continue;
        entry.described = true;
        entry.port = PortOfModem(number);
        if (entry.port > 0) taken_ports.insert(entry.port);
    }
    std::vector<comm_settings::SerialPortEntry> ports;
    m_scan.List(ports);
    std::size_t next = 0;
    for (const comm_settings::SerialPortEntry& port : ports) {
        if (taken_ports.count(port.number)) continue;
        while (next < entries.size() && !entries[next].name.empty()) ++next;
        // All twenty slots are named; the remaining ports are left out.
        if (next == entries.size()) break;
        entries[next].name = port.name;
        entries[next].port = port.number;
    }
    return entries;
}

// Empty slots are skipped, so a position in this list is not always the modem's number. Modems
// without a port are listed, though FindModem will not find them.
void CModemInfo::FillModemList(std::vector<std::string>& names) const {
    names.clear();
    for (const Entry& entry : Entries())
        if (!entry.name.empty()) names.push_back(entry.name);
}

std::string CModemInfo::GetModemName(int number) const {
    if (number < 0 || number >= kMaxModems) return {};
    return Entries()[static_cast<std::size_t>(number)].name;
}

int CModemInfo::GetPortNumber(int number) const {
    if (number < 0 || number >= kMaxModems) return 0;
    return Entries()[static_cast<std::size_t>(number)].port;
}

// With duplicate names the lowest number that has a port wins.
int CModemInfo::FindModem(const std::string& name) const {
    if (name.empty()) return -1;
    const std::string wanted = platform::asciiUpper(name);
    const std::vector<Entry> entries = Entries();
    for (int number = 0; number < kMaxModems; ++number) {
        const Entry& entry = entries[static_cast<std::size_t>(number)];
        if (entry.port > 0 && platform::asciiUpper(entry.name) == wanted) return number;
    }
    return -1;
}

int CModemInfo::GetModemPortNumber(const std::string& name) const {
    const int number = FindModem(name);
    return number < 0 ? 0 : GetPortNumber(number);
}

// Leaves out names containing "IP Virtual Modem", in exactly this spelling, but counts modems
// without a port.
int CModemInfo::CountModems() const {
    int count = 0;
    for (const Entry& entry : Entries())
        if (!entry.name.empty() && entry.name.find("IP Virtual Modem") == std::string::npos) ++count;
    return count;
}

// Uses the same filter as CountModems, so it is empty when no modem counts.
std::string CModemInfo::GetFirstModemName() const {
    for (const Entry& entry : Entries())
        if (!entry.name.empty() && entry.name.find("IP Virtual Modem") == std::string::npos) return entry.name;
    return {};
}

std::string CModemInfo::DriverSetting(const std::string& name, const char* value) const {
    const int number = FindModem(name);
    // A plain serial port may sit on a number whose key holds leftover settings; those are not its
    // own, so only described modems get any.
    if (number < 0 || !Entries()[static_cast<std::size_t>(number)].described) return {};
    return ReadValue(GetModemKey(number) + "\\Settings", value);
}

std::string CModemInfo::GetResetCommand(const std::string& name) const {
    const int number = FindModem(name);
    if (number < 0) return {};
    const std::string reset = ReadValue(GetModemKey(number), "Reset");
    return platform::equalsIgnoringCase(reset, "NONE") ? std::string() : reset;
}

int CModemInfo::GetBaudRate(const std::string& name) const {
    const int number = FindModem(name);
    if (number < 0) return 0;
    if (m_keys.path().empty()) return 0;
    CRegistryEx registry(RegistryRoot::LocalMachine(m_keys));
    std::vector<std::uint8_t> dcb;
    // The size is checked before bytes 4 to 7 are read; a shorter block counts as no speed.
    if (!registry.Open(RegistryRoot::LocalMachine(m_keys), GetModemKey(number)) ||
        !registry.ReadBinary("DCB", dcb, CRegistryEx::kLongestBinary) || dcb.size() < kDcbSpeedAt + 4)
        return 0;
    std::uint32_t rate = 0;
    // The bytes 00 C2 01 00 give 0x1C200, which is 115200.
    for (std::size_t i = 0; i < 4; ++i) rate |= static_cast<std::uint32_t>(dcb[kDcbSpeedAt + i]) << (8 * i);
    for (int standard : kStandardRates)
        if (rate == static_cast<std::uint32_t>(standard)) return standard;
    return 0;
}

// Both fragments are required, since BuildInitString uses the one to silence the speaker and the
// other after each volume.
bool CModemInfo::HasSpeakerControl(const std::string& name) const {
    return !DriverSetting(name, "SpeakerMode_Dial").empty() && !DriverSetting(name, "SpeakerMode_OFF").empty();
}

int CModemInfo::CountSpeakerVolumes(const std::string& name) const {
    int count = 0;
    for (const char* value : {"SpeakerVolume_Low", "SpeakerVolume_Med", "SpeakerVolume_High"})
        if (!DriverSetting(name, value).empty()) ++count;
    return count;
}

// Fragments are joined in a fixed order: timers, speaker, then line options. A missing fragment
// adds nothing, so an unknown name gives just "AT<cr>". The ending is the literal text "<cr>", not
// a carriage return.
std::string CModemInfo::BuildInitString(const std::string& name, int speaker_mode) const {
    std::string command = "AT";
    std::string fail_timer = DriverSetting(name, "CallSetupFailTimer");
    // The driver's placeholder takes the value: "S7=<#>" becomes "S7=60".
    ReplaceAll(fail_timer, "<#>", "60");
    std::string inactivity = DriverSetting(name, "InactivityTimeout");
    ReplaceAll(inactivity, "<#>", "0");
    command += fail_timer + inactivity;
    if (speaker_mode != -1 && HasSpeakerControl(name)) {
        const int volumes = CountSpeakerVolumes(name);
        const std::string dial = DriverSetting(name, "SpeakerMode_Dial");
        switch (speaker_mode) {
        case 0: command += DriverSetting(name, "SpeakerMode_OFF"); break;
        // Low still switches the speaker on when the driver has no volume fragments; medium and
        // high then add nothing.
        case 1: command += volumes > 0 ? DriverSetting(name, "SpeakerVolume_Low") + dial : dial; break;
        case 2:
            if (volumes > 0) command += DriverSetting(name, "SpeakerVolume_Med") + dial;
            break;
        case 3:
            if (volumes > 0) command += DriverSetting(name, "SpeakerVolume_High") + dial;
            break;
        default: break;
        }
    }
    for (const char* value : {"ErrorControl_On", "Compression_On", "FlowControl_Hard", "Modulation_CCITT", "Blind_Off"})
        command += DriverSetting(name, value);
    return command + "<cr>";
}
