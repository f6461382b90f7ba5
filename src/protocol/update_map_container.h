#pragma once
// Device facts that go into the panel session's device data: enrolled
// devices, sub types, partitions, zone names and security types, and the
// result of adding or deleting a device.

#include <cstdint>

#include "protocol/enrollment/update_gui_base.h"

class CPanel;
class CProtocol2;

class CUpdateMapContainer : public CUpdateGui_base {
public:
    CUpdateMapContainer(std::uint32_t code, CPanel* panel, CProtocol2* layer);

    // The device record: 0 device type (its low 16 bits kept), 4 index (2), 6 value (2).
    int SetData(std::span<const std::uint8_t> record) override;
    int Update() override;

    CPanel* m_panel;
    CProtocol2* m_layer;
    std::uint16_t deviceType = 0;
    std::uint16_t deviceIndex = 0;
    std::uint16_t value = 0;

private:
    bool m_hasRecord = false;
};
