#include "model/communication_settings.h"

#include "model/service.h"
#include "platform/text.h"
#include "registry/link_types.h"

namespace comm_settings {

std::string WorkingModeSection(int channel) { return platform::format("Communications\\%d\\WorkingMode", channel); }
std::string ModemCommonSection(int channel) { return platform::format("Communications\\%d\\ModemCommon", channel); }

std::string ModeSection(int mode, int channel) {
    const char* name = nullptr;
    switch (mode) {
    case Serial: name = "Serial"; break;
    case PSTN_Direct: name = "PSTN_Direct"; break;
    case PSTN_Callback: name = "PSTN_Callback"; break;
    case GSM_DigitalDirect: name = "GSM_DigitalDirect"; break;
    case GSM_DTMF_Callback: name = "GSM_DTMF_Callback"; break;
    case GSM_DigitalCallback: name = "GSM_DigitalCallback"; break;
    case Server: name = "Server"; break;
    case Gateway: name = "Gateway"; break;
    case TcpIp: name = "Tcp-IP"; break;
    default: return "";
    }
    return platform::format("Communications\\%d\\%s", channel, name);
}

bool IsModemMode(unsigned char mode) {
    return mode == PSTN_Direct || mode == PSTN_Callback || mode == GSM_DigitalDirect || mode == GSM_DTMF_Callback ||
           mode == GSM_DigitalCallback || mode == Server;
}

bool IsCallbackMode(unsigned char mode) {
    return mode == PSTN_Callback || mode == GSM_DTMF_Callback || mode == GSM_DigitalCallback;
}

bool IsPstnMode(int mode) { return mode == PSTN_Direct || mode == PSTN_Callback; }

bool IsGsmMode(int mode) {
    return mode == GSM_DigitalDirect || mode == GSM_DTMF_Callback || mode == GSM_DigitalCallback;
}

std::string DefaultBaudRate(unsigned char mode) { return IsPstnMode(mode) ? "300" : "9600"; }

std::string ModemInitString(const std::string& mode_section, int channel) {
    CService& service = theService();
    std::string init = service.GetSetting(mode_section, "ModemInitCommands", "");
    if (platform::utf8Length(init) < 2) init = "AT";
    if (service.GetSetting(mode_section, "UseOnlyAddInitCommand", "0") == "0") {
        init += service.GetSetting(ModemCommonSection(channel), "WaitDialTone", "0") == "0" ? "X3" : "X4";
        init += service.GetSetting(mode_section, "IgnoreCD", "0") == "0" ? "S10=14" : "S10=255";
    }
    return init;
}

int ComPortNumber(const std::string& comm_port_text) {
    std::string text = comm_port_text;
    for (std::size_t at = text.find("COM"); at != std::string::npos; at = text.find("COM")) text.erase(at, 3);
    return static_cast<int>(platform::parseLeadingInt(platform::trim(text)));
}

std::string SerialSettingsText(const std::string& mode_section, const std::string& default_baud) {
    CService& service = theService();
    std::string baud = service.GetSetting(mode_section, "BaudRate", default_baud);
    std::string parity = service.GetSetting(mode_section, "Parity", "None");
    std::string stop_bits = service.GetSetting(mode_section, "Stop Bits", "1");
    return baud + "," + parity.substr(0, 1) + ",8," + stop_bits;
}

}  // namespace comm_settings
