#pragma once
// An update carrying the control panel's 32-byte status block.

#include <cstdint>
#include <vector>

#include "protocol/enrollment/enrollment_records.h"
#include "protocol/enrollment/update_gui_base.h"

class CUpdateCpStatus : public CUpdateGui_base {
public:
    explicit CUpdateCpStatus(std::uint32_t code) : CUpdateGui_base(code) {}

    // The block, copied whole.
    int SetData(std::span<const std::uint8_t> record) override;

    enrollment::PanelStatusRecord status{};
    std::vector<std::uint8_t> partitionStates;

protected:
    bool m_hasRecord = false;
};
