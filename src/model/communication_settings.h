#pragma once
// Where the link's settings live: per channel (the instance number) under
// "Communications\<channel>\...", one section per communication mode. No
// part keeps a copy: each reader reads the profile when it needs a value.

#include <string>

namespace comm_settings {

std::string WorkingModeSection(int channel);   // "Communications\%d\WorkingMode"
std::string ModemCommonSection(int channel);   // "Communications\%d\ModemCommon"
constexpr const char* kCommonSection = "Communications";

// The section of a mode; empty for 3, 5 and values outside the table.
std::string ModeSection(int mode, int channel);

bool IsModemMode(unsigned char mode);     // 1, 2, 4, 6, 7, 8
bool IsCallbackMode(unsigned char mode);  // 2, 6, 7
bool IsPstnMode(int mode);                // 1, 2
bool IsGsmMode(int mode);                 // 4, 6, 7

// "300" for modes 1 and 2, "9600" otherwise.
std::string DefaultBaudRate(unsigned char mode);

// The modem initialisation command of a mode's section, without a line end.
std::string ModemInitString(const std::string& mode_section, int channel);

// The port number of a "CommPort" text: every "COM" removed, blanks
// trimmed, the leading number ("COM 3", "COM3" and "3" give 3).
int ComPortNumber(const std::string& comm_port_text);

// The serial settings text "%s,%s,8,%s" of a mode section: baud rate, the
// first character of the parity, 8 data bits, the stop bits.
std::string SerialSettingsText(const std::string& mode_section, const std::string& default_baud);

}  // namespace comm_settings
