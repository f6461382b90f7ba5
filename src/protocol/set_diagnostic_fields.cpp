/*
 * Writes a device's diagnostic result into the table of its device class and, for zones, repeats
 * it on the keypad as yes or no. The record's fields come from the base class's SetData, and
 * Update rejects unusable ones before it writes anything.
 */
#include "protocol/set_diagnostic_fields.h"

#include "model/field_kind.h"
#include "panel/device_class.h"
#include "panel/keypilot_interface.h"
#include "panel/panel.h"
#include "protocol/protocol2.h"

namespace {

std::string CaptionOf(std::uint32_t code) {
    switch (code) {
    case dcode_lqs_24h: return "24H RSSI";
    case dcode_now_lqs: return "Now RSSI";
    case dcode_dev_cfg: return "Device Cfg";
    case dcode_walk_test: return "Walk Test";
    default: return {};
    }
}

}  // namespace

// The keypad column is the one of dcode_dev_cfg whatever the code is, so a walk test of a zone is
// written there too.
CSetDiagnosticFields::CSetDiagnosticFields(std::uint32_t code, CPanel* panel, CProtocol2* layer)
    : CUpdateGuiField(code, panel, layer, CaptionOf(code)),
      secondCaption(CProtocol2::GetStatusFieldName(dcode_dev_cfg)) {}

int CSetDiagnosticFields::Update() {
    if (!m_panel || !m_layer || !m_hasRecord) return -1;
    if (deviceType == kNoDevice || value == 0xFFFF || deviceIndex == 0xFFFF) return -1;
    // Types above 0xFF are not looked up; they share the -1 of a class without a table.
    const int table_id = deviceType <= 0xFF ? DeviceClassTableId(static_cast<int>(deviceType)) : -1;
    if (table_id == -1) return -1;
    m_panel->ShowDiagnosticResult(table_id, deviceIndex, value == 0 ? "Updated" : "Not Updated", value, caption);
    if (deviceType == DeviceType::Zone)
        if (CKeypilotInterface* keypad = m_layer->currentKeypilotInterface)
            keypad->UpdateStatus(TableId::Zones48, deviceIndex, secondCaption, value == 0 ? "No" : "Yes");
    return 0;
}
