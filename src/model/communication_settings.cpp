/*
 * Builds the profile section names for a channel and mode, and turns the texts stored there into
 * numbers, switches and command strings. ModeSection supplies the section that the gateway, TCP/IP
 * and port search readers use, and that a caller can pass to ModemInitString or
 * SerialSettingsText. Questions about a mode are answered from its row in the mode table. The
 * overloads taking a ProfileSettings do the work on the store they are given; their short forms
 * pass theService().
 */
#include "model/communication_settings.h"

#include "model/link_modes.h"
#include "model/service.h"
#include "model/tarv_app.h"
#include "platform/text.h"
#include "registry/link_types.h"

namespace comm_settings {

int CurrentChannel(const CTarvApp& app) { return app.m_nInstance; }

int CurrentChannel() {
    AppContext* context = AppContext::currentOrNull();
    return context ? CurrentChannel(context->app()) : 0;
}

std::string WorkingModeSection(int channel) { return platform::format("Communications\\%d\\WorkingMode", channel); }
std::string ModemCommonSection(int channel) { return platform::format("Communications\\%d\\ModemCommon", channel); }

std::string ModeSection(int mode, int channel) {
    const LinkMode& row = LinkModeOf(mode);
    // A row without a section holds null, which must not reach the %s of the format.
    return row.section ? platform::format("Communications\\%d\\%s", channel, row.section) : std::string();
}

bool IsModemMode(unsigned char mode) { return LinkModeOf(mode).modem; }

bool IsCallbackMode(unsigned char mode) { return LinkModeOf(mode).callBack != CallBack::None; }

bool IsPstnMode(int mode) { return LinkModeOf(mode).pstn; }

bool IsGsmMode(int mode) { return LinkModeOf(mode).gsm; }

std::string DefaultBaudRate(unsigned char mode) { return LinkModeOf(mode).defaultBaudRate; }

bool NumberSwitch(std::string_view text) { return platform::parseLeadingInt(text) != 0; }

// Empty text and "00" therefore count as set; a reader that wants a missing entry to be off has to
// pass "0" as its default.
bool SwitchUnlessExactlyZero(std::string_view text) { return text != "0"; }

int ReadWorkingMode(int channel, int fallback) {
    // The fallback goes in as text, so a stored mode and the default pass through the same parse.
    const std::string text = theService().GetSetting(WorkingModeSection(channel), "Mode", std::to_string(fallback));
    return static_cast<int>(platform::parseLeadingInt(text));
}

bool WriteWorkingMode(int channel, int mode) {
    return theService().WriteSetting(WorkingModeSection(channel), "Mode", std::to_string(mode));
}

std::string ThreeRingsShownText(const std::string& stored_text, int mode) {
    // The whole text is compared here, while ThreeRingsSeconds compares the parsed number. A
    // stored "30" is shown unchanged; "-1" is shown as "45" in a GSM mode.
    if (stored_text != kThreeRingsUnset) return stored_text;
    return IsGsmMode(mode) ? "45" : "15";
}

int ThreeRingsSeconds(const std::string& stored_text, int mode) {
    const long seconds = platform::parseLeadingInt(stored_text);
    if (seconds == -1) return IsGsmMode(mode) ? 45 : 15;
    return static_cast<int>(seconds);
}

int ReadFirstMessageDelay_s(int channel, int reader_default_s) {
    return static_cast<int>(platform::parseLeadingInt(
        theService().GetSetting(ModemCommonSection(channel), "FirstMsgDelay", std::to_string(reader_default_s))));
}

std::string ModemInitString(const std::string& mode_section, int channel) {
    return ModemInitString(theService(), mode_section, channel);
}

// With nothing stored the result is "ATX3S10=14"; with "WaitDialTone" and "IgnoreCD" both "1" it
// is "ATX4S10=255". The order matters: the additions continue the command line that the stored
// text or "AT" begins.
std::string ModemInitString(const ProfileSettings& service, const std::string& mode_section, int channel) {
    std::string init = service.GetSetting(mode_section, "ModemInitCommands", "");
    // Fewer than two characters cannot hold the "AT" that a modem command line starts with.
    if (platform::utf8Length(init) < 2) init = "AT";
    // When this switch is set, the stored commands go out alone and the dial tone and carrier
    // settings below are not consulted.
    if (!SwitchUnlessExactlyZero(
            service.GetSetting(mode_section, "UseOnlyAddInitCommand", kUseOnlyAddInitLinkDefault))) {
        // In the Hayes command set X4 makes the modem wait for a dial tone before dialling, and X3
        // lets it dial without one.
        init +=
            SwitchUnlessExactlyZero(service.GetSetting(ModemCommonSection(channel), "WaitDialTone", "0")) ? "X4" : "X3";
        // S10 is the time in tenths of a second from loss of carrier to hanging up: 14 is 1.4 s,
        // and 255 makes the modem disregard the loss.
        init += SwitchUnlessExactlyZero(service.GetSetting(mode_section, "IgnoreCD", "0")) ? "S10=255" : "S10=14";
    }
    return init;
}

int ComPortNumber(const std::string& comm_port_text) {
    std::string text = comm_port_text;
    // The search restarts at the front after each removal, so a "COM" formed by joining the
    // remaining parts goes too. Only capitals match.
    for (std::size_t at = text.find("COM"); at != std::string::npos; at = text.find("COM")) text.erase(at, 3);
    return static_cast<int>(platform::parseLeadingInt(platform::trim(text)));
}

std::string ComPortText(int port_number) { return platform::format("COM %d", port_number); }

std::string SerialSettingsText(const std::string& mode_section, const std::string& default_baud) {
    return SerialSettingsText(theService(), mode_section, default_baud);
}

std::string SerialSettingsText(const ProfileSettings& service, const std::string& mode_section,
                               const std::string& default_baud) {
    std::string baud = service.GetSetting(mode_section, "BaudRate", default_baud);
    std::string parity = service.GetSetting(mode_section, "Parity", "None");
    std::string stop_bits = service.GetSetting(mode_section, "Stop Bits", "1");
    // With the defaults and a baud rate of 9600 this gives "9600,N,8,1". An empty parity text is
    // allowed and leaves its place between the commas empty.
    return baud + "," + parity.substr(0, 1) + ",8," + stop_bits;
}

bool ReadAutoSearchPort(int channel) {
    return NumberSwitch(theService().GetSetting(ModeSection(Serial, channel), "AutoSearchPort", "0"));
}

std::string GatewaySettings::AddressText() const {
    return platform::format("%d.%d.%d.%d", address[0], address[1], address[2], address[3]);
}

GatewaySettings ReadGatewaySettings(int channel, int owner_id_default) {
    const CService& service = theService();
    const std::string section = ModeSection(Gateway, channel);
    // The entry's default is parsed just like a stored text, so it has to be given as text too.
    auto number = [&](const char* entry, const std::string& fallback) {
        return static_cast<int>(platform::parseLeadingInt(service.GetSetting(section, entry, fallback)));
    };
    GatewaySettings settings;
    settings.updateGatewayList = NumberSwitch(service.GetSetting(section, "GWUpdateGatewayList", "0"));
    settings.userName = service.GetSetting(section, "GWUserName", "");
    // The password has to be read with the protected call, as WriteGatewayPassword stores it with
    // the matching one.
    settings.password = service.GetProtectedSetting(section, "GWUserPassword", "");
    settings.timeout_s = number("GWTimeOut", "120");
    settings.ownerId = number("GWOwnerID", std::to_string(owner_id_default));
    // The entry names count from 1 and the array from 0: "GWIPAddressField1" fills address[0], the
    // first number of AddressText.
    for (std::size_t i = 0; i < settings.address.size(); ++i)
        settings.address[i] = number(platform::format("GWIPAddressField%zu", i + 1).c_str(), "0");
    return settings;
}

bool WriteGatewayPassword(int channel, std::string_view password) {
    return theService().WriteProtectedSetting(ModeSection(Gateway, channel), "GWUserPassword", password);
}

TcpIpSettings ReadTcpIpSettings(int channel) {
    const CService& service = theService();
    const std::string section = ModeSection(TcpIp, channel);
    TcpIpSettings settings;
    // Any text but exactly "0" makes the link local, the same rule as SwitchUnlessExactlyZero.
    settings.local = service.GetSetting(section, "Local", "0") != "0";
    settings.localPort = static_cast<int>(platform::parseLeadingInt(service.GetSetting(section, "Local Port", "80")));
    settings.remotePort = static_cast<int>(platform::parseLeadingInt(service.GetSetting(section, "Remote Port", "80")));
    settings.remoteAddress = service.GetSetting(section, "Remote IP", "0.0.0.0");
    return settings;
}

bool ReadUpdateTimeDateOnLogout() {
    // Only the exact text "1" is on. A stored "2" reads as off here, though NumberSwitch would
    // take it as set, and the toggle then writes "1".
    return theService().GetSetting(kCommonSection, "UpdateTimeDateOnLogout", "0") == "1";
}

bool ToggleUpdateTimeDateOnLogout() {
    return theService().WriteSetting(kCommonSection, "UpdateTimeDateOnLogout",
                                     ReadUpdateTimeDateOnLogout() ? "0" : "1");
}

}  // namespace comm_settings
