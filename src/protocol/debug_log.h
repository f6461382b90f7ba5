#pragma once
// A piece of the panel's debug log (data code 55): accepted and dropped.

#include "protocol/enrollment/update_gui_base.h"

class CPanel;
class CProtocol2;

class CDebugLog : public CUpdateGui_base {
public:
    CDebugLog(std::uint32_t code, CPanel* panel, CProtocol2* layer);

    int SetData(std::span<const std::uint8_t> record) override;
    int Update() override;

    CPanel* m_panel;
    CProtocol2* m_layer;
};
