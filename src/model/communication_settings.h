#pragma once
// Where the link's settings live: per channel (the instance number) under
// "Communications\<channel>\...", one section per communication mode. No
// part keeps a copy: each reader reads the profile when it needs a value.
// A few values have different defaults in different readers; the readers'
// defaults are named here so that every reader passes its own.

#include <array>
#include <string>
#include <string_view>

class CTarvApp;
class ProfileSettings;

namespace comm_settings {

// The channel of this instance: the application's instance number (0 when
// numbered instances are off). The form without the application reads the
// running context's (0 without one).
int CurrentChannel(const CTarvApp& app);
int CurrentChannel();

std::string WorkingModeSection(int channel);  // "Communications\%d\WorkingMode"
std::string ModemCommonSection(int channel);  // "Communications\%d\ModemCommon"
constexpr const char* kCommonSection = "Communications";

// The section of a mode; empty for a mode without one (the obsolete 3 and
// 5, values outside the table): an empty section is the profile's root,
// where nothing of a mode is written.
std::string ModeSection(int mode, int channel);

// The mode table's columns (model/link_modes.h), as the modes' readers ask.
bool IsModemMode(unsigned char mode);
bool IsCallbackMode(unsigned char mode);  // any call-back, data or tones
bool IsPstnMode(int mode);
bool IsGsmMode(int mode);

// The mode's own default (the page and the modem port); the serial connect
// and the port auto-detection read with 9600 always.
std::string DefaultBaudRate(unsigned char mode);
constexpr const char* kSerialConnectBaudRate = "9600";

// How switches read. "AutoSearchPort", "GWUpdateGatewayList" and "DialWay"
// are numbers (any non-zero number is set); "UseOnlyAddInitCommand",
// "WaitDialTone" and "IgnoreCD" are off only when exactly "0".
bool NumberSwitch(std::string_view text);
bool SwitchUnlessExactlyZero(std::string_view text);

// "Mode" of the working-mode section as a number; start-up reads with -1
// to tell a channel that has none.
int ReadWorkingMode(int channel, int fallback = 0);
bool WriteWorkingMode(int channel, int mode);

// Defaults that depend on the reader.
constexpr const char* kDeviceNameDialDefault = "unavailable";  // the page and the modem dialog: ""
constexpr const char* kUseOnlyAddInitLinkDefault = "0";        // the modem init string
constexpr const char* kUseOnlyAddInitDialogDefault = "1";      // the modem settings dialog
constexpr int kFirstMsgDelayDialDefault_s = 0;
constexpr int kFirstMsgDelayServerDefault_s = 10;
constexpr const char* kWaitForConnectionDialDefault = "15";  // the modem dialog shows the rings time
constexpr int kGatewayOwnerIdPageDefault = 0;
constexpr int kGatewayOwnerIdConnectDefault = 120;

// "Three Rings Time": -1 stands for 45 s in the GSM modes and 15 s in the others.
constexpr const char* kThreeRingsUnset = "-1";
std::string ThreeRingsShownText(const std::string& stored_text, int mode);
int ThreeRingsSeconds(const std::string& stored_text, int mode);

// "FirstMsgDelay" of the modem common section, with the reader's default.
int ReadFirstMessageDelay_s(int channel, int reader_default_s);

// The modem initialisation command of a mode's section, without a line end.
std::string ModemInitString(const std::string& mode_section, int channel);
std::string ModemInitString(const ProfileSettings& settings, const std::string& mode_section, int channel);

// The port number of a "CommPort" text: every "COM" removed, blanks
// trimmed, the leading number ("COM 3", "COM3" and "3" give 3).
int ComPortNumber(const std::string& comm_port_text);
// "COM 3": how ports are stored and shown.
std::string ComPortText(int port_number);

// The serial settings text "%s,%s,8,%s" of a mode section: baud rate, the
// first character of the parity, 8 data bits, the stop bits.
std::string SerialSettingsText(const std::string& mode_section, const std::string& default_baud);
std::string SerialSettingsText(const ProfileSettings& settings, const std::string& mode_section,
                               const std::string& default_baud);

// "AutoSearchPort" of the serial section: start-up looks for the panel's port.
bool ReadAutoSearchPort(int channel);

// The gateway login's values, as the page shows them and the connect
// passes them on. The password is stored protected; a stored plain text is
// still read.
struct GatewaySettings {
    bool updateGatewayList = false;
    std::string userName;
    std::string password;
    int timeout_s = 120;
    int ownerId = 0;
    std::array<int, 4> address{};  // first byte first

    std::string AddressText() const;  // "%d.%d.%d.%d"
};
GatewaySettings ReadGatewaySettings(int channel, int owner_id_default);
bool WriteGatewayPassword(int channel, std::string_view password);

// The TCP/IP link's values; no part of the program writes them.
struct TcpIpSettings {
    bool local = false;
    int localPort = 80;
    int remotePort = 80;
    std::string remoteAddress = "0.0.0.0";
};
TcpIpSettings ReadTcpIpSettings(int channel);

// "UpdateTimeDateOnLogout" of the common section, shared by all instances:
// the panel gets the PC's time before a logout.
bool ReadUpdateTimeDateOnLogout();
// The menu command: "1" becomes "0" and anything else "1".
bool ToggleUpdateTimeDateOnLogout();

}  // namespace comm_settings
