#pragma once
// An update about one field of one device: the device record's type,
// index and value, with the texts the value is shown as. The subclasses
// write it into the panel session's tables and the keypad.

#include <cstdint>
#include <map>
#include <string>

#include "protocol/enrollment/enrollment_records.h"
#include "protocol/enrollment/update_gui_base.h"

class CPanel;
class CProtocol2;

class CUpdateGuiField : public CUpdateGui_base {
public:
    // The device type of a record about no device.
    static constexpr std::uint32_t kNoDevice = enrollment::kNoDeviceType;

    // The device record: 0 device type (4), 4 index (2), 6 value (2).
    int SetData(std::span<const std::uint8_t> record) override;
    virtual std::uint16_t GetDataWord() const { return value; }

    // Whether the value's low byte has a text, and that text ("???" when none).
    bool HasValueText() const;
    std::string GetValueText() const;

    std::uint32_t deviceType = kNoDevice;
    std::uint16_t deviceIndex = 0xFFFF;
    std::uint16_t value = 0;
    std::map<std::uint8_t, std::string> valueTexts;

    CPanel* m_panel;
    CProtocol2* m_layer;
    std::string caption;

protected:
    CUpdateGuiField(std::uint32_t code, CPanel* panel, CProtocol2* layer, std::string caption);

    bool m_hasRecord = false;  // a whole record arrived
};
