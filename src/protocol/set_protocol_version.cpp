/*
 * Shows the received version in the panel status table, then stores it in the protocol layer;
 * before a record has arrived neither is touched.
 */
#include "protocol/set_protocol_version.h"

#include "model/field_kind.h"
#include "panel/panel.h"
#include "protocol/protocol2.h"

CSetProtocolVersion::CSetProtocolVersion(std::uint32_t code, CPanel* panel, CProtocol2* layer)
    : CUpdateGuiProtocolVersion(code), m_panel(panel), m_layer(layer) {}

int CSetProtocolVersion::Update() {
    if (!m_panel || !m_layer || !m_hasRecord) return -1;
    m_panel->ShowPanelStatus(TableId::PanelStatus, std::to_string(version), caption);
    m_layer->SetProtocolVersion(static_cast<int>(version));
    return 0;
}
