/*
 * Builds one line from an error code and the data code of the message that failed, for the message
 * pane, and gives the error text to an open device action dialog. In these records the base
 * class's value holds the error code and its deviceIndex the data code. The two text functions
 * return something for any integer, so Update needs no range checks.
 */
#include "protocol/set_error.h"

#include <array>

#include "model/site_hooks.h"
#include "panel/action_on_new_device.h"
#include "panel/panel.h"
#include "panel/session_links.h"
#include "platform/text.h"

namespace {

// The position is the error code, so entries must keep their order: 5 is "unknown device". A list
// shorter than the declared size would still compile but end in null pointers, which must not be
// turned into a std::string.
constexpr std::array<const char*, 16> kErrorTexts = {
    "no error",
    "invalid length",
    "invalid MTYPE",
    "invalid DCODE",
    "login required",
    "unknown device",
    "unknown group",
    "wrong code",
    "unknown device type",
    "TLV wrong length",
    "TLV not supported mode",
    "EE invalid index",
    "EE no permission",
    "deny new request during Tx",
    "deny by task",
    "device not activated",
};

// By data code; code 16 has no text of its own.
constexpr std::array<const char*, 66> kMessageTexts = {
    "RSSI 24H",
    "RSSI now",
    "device config",
    "protocol version",
    "last RF channel",
    "walk test",
    "ERROR",
    "device state",
    "pre-enrolled device",
    "1 way trouble",
    "tamper trouble",
    "tamper memory",
    "AC trouble",
    "low-battery trouble",
    "supervision trouble",
    "GPRS keep-alive",
    "???",
    "heat alarm",
    "heat open",
    "alarm",
    "smoke trouble",
    "smoke alarm",
    "smoke open",
    "general get",
    "open zones",
    "bypass zones",
    "clean-me trouble",
    "freezer alert",
    "freezer memory",
    "enrolled device",
    "zones trouble",
    "device sub type",
    "device partition",
    "zone name",
    "max devices",
    "GSM status",
    "CP status",
    "add removed device",
    "not used 1",
    "output unit command",
    "output unit trouble",
    "device log offset",
    "enable event log",
    "report log offset",
    "device update trouble",
    "zone type",
    "last repeater",
    "freezing alert",
    "freezing memory",
    "cold alert",
    "cold memory",
    "hot alert",
    "hot memory",
    "ee parameter",
    "report event log",
    "debug log",
    "task status",
    "status change",
    "masking trouble",
    "sky-link camera",
    "EEprom by address",
    "temperature degrees",
    "siren activation",
    "LED activation",
    "notification period",
    "device protocol version",
};

}  // namespace

CSetError::CSetError(std::uint32_t code, CPanel* panel, CProtocol2* layer)
    : CUpdateGuiField(code, panel, layer, "error") {}

std::string CSetError::ErrorText(int error_code) {
    if (error_code < 0 || static_cast<std::size_t>(error_code) >= kErrorTexts.size()) return "UnKnown";
    return kErrorTexts[static_cast<std::size_t>(error_code)];
}

std::string CSetError::MessageText(int data_code) {
    // 65 is the last index of the table above, so this limit has to change together with its size.
    // Code 66 gives "Get Decode Command == 66".
    if (data_code > 65) return platform::format("Get Decode Command == %d", data_code);
    if (data_code < 0) return "???";
    return kMessageTexts[static_cast<std::size_t>(data_code)];
}

int CSetError::Update() {
    // Without this test the initial field values would be reported, as "no error" for message
    // 65535.
    if (!m_hasRecord) return -1;
    // Value 7 with index 25 reads as "wrong code" of "bypass zones".
    const std::string error = ErrorText(value);
    const std::string line = "TQX protocol ERROR <" + error + "> of message <" + MessageText(deviceIndex) + ">";
    // Pane and dialog are both optional; when neither is there, the update still counts as done
    // and returns 0.
    if (SiteViews* views = session_links::Views()) views->SetMessagePaneText(line);
    // The dialog is given -1 as the result number. An enrollment result is an unsigned 16-bit
    // value, so the two cannot coincide.
    if (ActionOnNewDevice* dialog = m_panel ? m_panel->GetActionDialog() : nullptr)
        dialog->ShowEnrollmentResult(error, -1);
    return 0;
}
