#pragma once
// The control panel's own status (data code 36): its options, troubles,
// partitions, date and time, shown through the layer's keypad interface in
// the panel status table and on the keypad.

#include <string>

#include "protocol/update_cp_status.h"

class CPanel;
class CProtocol2;

class CSetCpStatusFields : public CUpdateCpStatus {
public:
    CSetCpStatusFields(std::uint32_t code, CPanel* panel, CProtocol2* layer);

    // 0 shown; -1 without the layer, the session or a whole record; -2 when
    // the layer has no keypad interface.
    int Update() override;

    CPanel* m_panel;
    CProtocol2* m_layer;
    std::string m_text;
};
