#pragma once
// One record of the panel's event log (data code 42) or of its report log
// (54, accepted and dropped).

#include <cstdint>

#include "protocol/enrollment/enrollment_records.h"
#include "protocol/enrollment/update_gui_base.h"

class CPanel;
class CProtocol2;

class CEventsLog : public CUpdateGui_base {
public:
    CEventsLog(std::uint32_t code, CPanel* panel, CProtocol2* layer);

    // The event record: 0 entry (2), 4 time stamp (4), 8 device type,
    // 10 device number (2), 12 description, 13 extra.
    int SetData(std::span<const std::uint8_t> record) override;
    int Update() override;

    CPanel* m_panel;
    CProtocol2* m_layer;
    std::uint16_t entry = 0;
    std::uint32_t timeStamp = 0;
    std::uint8_t deviceType = 0;
    std::uint16_t deviceNumber = 0;
    std::uint8_t description = 0;
    std::uint8_t extra = 0;

private:
    bool m_hasRecord = false;
};
