#pragma once
// The panel's protocol version: shown in the panel status table, and kept
// as the generation that decides between the older messages and the
// enrollment library.

#include <string>

#include "protocol/update_gui_protocol_version.h"

class CPanel;
class CProtocol2;

class CSetProtocolVersion : public CUpdateGuiProtocolVersion {
public:
    CSetProtocolVersion(std::uint32_t code, CPanel* panel, CProtocol2* layer);

    int Update() override;

    CPanel* m_panel;
    CProtocol2* m_layer;
    std::string caption = "Protocol Version";
};
