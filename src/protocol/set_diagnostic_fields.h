#pragma once
// A diagnostic result of one device (signal strength, device configuration,
// walk test) for its device table, and for zones also the keypad's row.

#include "protocol/update_gui_field.h"

class CSetDiagnosticFields : public CUpdateGuiField {
public:
    // The caption by data code: 0 "24H RSSI", 1 "Now RSSI", 2 "Device Cfg", 5 "Walk Test".
    CSetDiagnosticFields(std::uint32_t code, CPanel* panel, CProtocol2* layer);

    int Update() override;

    std::string secondCaption;  // the keypad's column of the result
};
