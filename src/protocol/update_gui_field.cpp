/*
 * Stores the fields of a device record and finds the text for its value. SetData returns 0 for an
 * unreadable record too, so m_hasRecord is what tells subclasses whether the fields may be used.
 */
#include "protocol/update_gui_field.h"

CUpdateGuiField::CUpdateGuiField(std::uint32_t code, CPanel* panel, CProtocol2* layer, std::string caption)
    : CUpdateGui_base(code), m_panel(panel), m_layer(layer), caption(std::move(caption)) {}

int CUpdateGuiField::SetData(std::span<const std::uint8_t> record) {
    if (auto read = enrollment::read_device_record(record)) {
        deviceType = read->device_type;
        deviceIndex = read->device_index;
        value = read->value;
        m_hasRecord = true;
    }
    return 0;
}

// The high byte is ignored, so 0x0101 finds the text of 1.
bool CUpdateGuiField::HasValueText() const { return valueTexts.count(static_cast<std::uint8_t>(value & 0xFF)) != 0; }

std::string CUpdateGuiField::GetValueText() const {
    auto it = valueTexts.find(static_cast<std::uint8_t>(value & 0xFF));
    return it == valueTexts.end() ? "???" : it->second;
}
