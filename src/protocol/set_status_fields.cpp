/*
 * Applies one status value of one device in two stages. Update first brings the pre-enrolled and
 * bypass lists of the device data up to date, for any device type, and then displays the value if
 * the device is a zone. The display depends on the value texts the constructor filled in for the
 * data code: a value without a text is not shown. A return of -1 can therefore follow a change to
 * the lists.
 */
#include "protocol/set_status_fields.h"

#include "model/field_kind.h"
#include "panel/enrollment_text_tables.h"
#include "panel/keypilot_interface.h"
#include "panel/panel.h"
#include "platform/text.h"
#include "protocol/field_caption_map.h"
#include "protocol/protocol2.h"

namespace {

void FillValueTexts(std::uint32_t code, std::map<std::uint8_t, std::string>& texts) {
    switch (code) {
    case dcode_dev_channel:
        // The channel texts start at entry 16 of a shared table, so channel 2 reads entry 18.
        for (int channel = 0; channel < kChannelTextCount; ++channel)
            texts.emplace(static_cast<std::uint8_t>(channel),
                          diagnosticValueTexts[static_cast<std::size_t>(16 + channel)]);
        break;
    case dcode_dev_state:
        for (int mode = 0; mode < kDeviceModeCount; ++mode)
            texts.emplace(static_cast<std::uint8_t>(mode), deviceModeNames[static_cast<std::size_t>(mode)]);
        break;
    case dcode_last_repeater:
        for (int route = 0; route < 3; ++route)
            texts.emplace(static_cast<std::uint8_t>(route), routeNames[static_cast<std::size_t>(route)]);
        // 255 is a key of its own for the fourth route name; 3 to 254 have no text and are not
        // displayed.
        texts.emplace(255, routeNames[3]);
        break;
    default:
        texts.emplace(0, noYesTexts[0]);
        texts.emplace(1, noYesTexts[1]);
        break;
    }
}

}  // namespace

CSetStatusFields::CSetStatusFields(std::uint32_t code, CPanel* panel, CProtocol2* layer)
    : CUpdateGuiField(code, panel, layer, FieldCaption(static_cast<int>(code))) {
    FillValueTexts(code, valueTexts);
}

int CSetStatusFields::Update() {
    if (!m_panel || !m_layer || !m_hasRecord) return -1;
    CDeviceData& devices = m_panel->GetDeviceData();
    const auto type = static_cast<std::uint16_t>(deviceType & 0xFFFF);
    if (dataCode == dcode_pre_enrolled_dev && value != 0) devices.AddPreEnrolled(type, deviceIndex);
    if (dataCode == dcode_bypass_zones && value != 0) devices.AddBypassedZone(type, deviceIndex);
    // An unbypass is reported as 0: the zone leaves the list, so the bypass
    // dialog shows it as the panel holds it.
    if (dataCode == dcode_bypass_zones && value == 0 && deviceIndex != 0xFFFF)
        devices.RemoveBypassedZone(type, deviceIndex);

    // The 0xFFFF test is needed besides HasValueText, which looks at the low byte alone: for the
    // last repeater that byte is 255 and would find a text.
    if (deviceType != DeviceType::Zone || value == 0xFFFF || deviceIndex == 0xFFFF || !HasValueText()) return -1;
    std::string text = GetValueText();
    CKeypilotInterface* keypad = m_layer->currentKeypilotInterface;
    // These three codes return here because they describe a setting or a route, not a condition to
    // be listed as a keypad line.
    switch (dataCode) {
    case dcode_dev_channel: m_panel->ShowChannelLastMessage(TableId::Zones48, deviceIndex, text, caption); return 0;
    case dcode_dev_state: m_panel->ShowDeviceMode(TableId::Zones48, deviceIndex, text, value, caption); return 0;
    case dcode_last_repeater:
        if (keypad) keypad->UpdateStatus(TableId::Zones48, deviceIndex, caption, text);
        return 0;
    default: break;
    }
    // A missing keypad is no failure, since the device data has already been updated.
    if (!keypad) return 0;
    keypad->UpdateStatus(TableId::Zones48, deviceIndex, caption, text);
    // The line names the condition without its value, so it is listed only
    // while the condition holds: a closed zone must not read "Open".
    if (!text.empty() && value != 0) {
        const std::uint8_t partitions = devices.GetPartitions(DeviceType::Zone, deviceIndex);
        std::string list;
        // Bit 0 is partition 1, so a mask of 0x05 gives "P1,P3," with the last comma kept. For
        // index 4 the line then begins "Zone 05 (P1,P3,)", as zones are counted from 0 in records
        // and from 1 on the keypad.
        for (int bit = 0; bit < 8; ++bit)
            if ((partitions >> bit) & 1) list += platform::format("P%d,", bit + 1);
        keypad->InsertLine(-1, platform::format("Zone %02d (%s) %s", deviceIndex + 1, list.c_str(), caption.c_str()));
    }
    return 0;
}
