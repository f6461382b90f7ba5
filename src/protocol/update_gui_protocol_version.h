#pragma once
// An update carrying the panel's protocol version.

#include <cstdint>

#include "protocol/enrollment/update_gui_base.h"

class CUpdateGuiProtocolVersion : public CUpdateGui_base {
public:
    explicit CUpdateGuiProtocolVersion(std::uint32_t code) : CUpdateGui_base(code) {}

    // The version record: 0 version (4).
    int SetData(std::span<const std::uint8_t> record) override;

    std::uint32_t version = 0;

protected:
    bool m_hasRecord = false;  // a whole record arrived
};
