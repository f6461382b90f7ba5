/*
 * Accepts any record without reading it; only a null panel makes Update return -1.
 */
#include "protocol/debug_log.h"

CDebugLog::CDebugLog(std::uint32_t code, CPanel* panel, CProtocol2* layer)
    : CUpdateGui_base(code), m_panel(panel), m_layer(layer) {}

int CDebugLog::SetData(std::span<const std::uint8_t>) { return 0; }

int CDebugLog::Update() { return m_panel ? 0 : -1; }
