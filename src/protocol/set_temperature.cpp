/*
 * Turns a raw reading into text with integer arithmetic and writes it to the zone's row.
 */
#include "protocol/set_temperature.h"

#include <cstdlib>

#include "model/field_kind.h"
#include "panel/panel.h"
#include "platform/text.h"

CSetTemperature::CSetTemperature(std::uint32_t code, CPanel* panel, CProtocol2* layer)
    : CUpdateGuiField(code, panel, layer, std::string()) {}

std::string CSetTemperature::FormatDegrees(int raw) {
    const int half_degrees = raw - 81;
    // The sign is printed separately because -1 / 2 is 0 in C++ and would lose it: raw 80 gives
    // "-0.5", raw 122 gives "20.5".
    const int magnitude = std::abs(half_degrees);
    return platform::format("%s%d.%d", half_degrees < 0 ? "-" : "", magnitude / 2, (magnitude % 2) * 5);
}

int CSetTemperature::Update() {
    if (!m_panel || !m_layer || !m_hasRecord) return -1;
    // Temperatures are always zones.
    m_panel->ShowDiagnosticResult(TableId::Zones, deviceIndex, FormatDegrees(value), 0, "Temperature W-Test");
    return 0;
}
