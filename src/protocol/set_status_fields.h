#pragma once
// The status of one zone in one field (troubles, alarms, bypass, channel,
// mode, route): the zones' status table, the keypad's lines and, for
// pre-enrolled devices and bypassed zones, the device data.

#include "protocol/update_gui_field.h"

class CSetStatusFields : public CUpdateGuiField {
public:
    // Caption and value texts by data code.
    CSetStatusFields(std::uint32_t code, CPanel* panel, CProtocol2* layer);

    int Update() override;
};
