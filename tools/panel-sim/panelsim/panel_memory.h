#pragma once
// The panel's memory, with its clock kept in the clock block, and a record
// of every write the program made to it.

#include <cstdint>
#include <span>
#include <vector>

#include "panelsim/frame.h"
#include "panelsim/panel_clock.h"
#include "platform/loop.h"

namespace panelsim {

struct MemoryWrite {
    std::uint8_t opcode = 0;
    std::uint32_t address = 0;
    Bytes bytes;               // as written (a masked write: the value byte)
    std::uint8_t mask = 0xFF;  // bits a masked write changed
};

class PanelMemory {
public:
    PanelMemory(platform::Loop& loop, std::uint32_t size, const CivilTime& clock_start);

    std::uint32_t size() const { return static_cast<std::uint32_t>(bytes_.size()); }
    bool contains(std::uint32_t address, std::uint32_t count) const;

    // Bytes from address, the clock block showing the time now; bytes past
    // the end read as 0.
    Bytes read(std::uint32_t address, std::uint32_t count);

    // Writes of the program, recorded. False, and nothing written, when the
    // range leaves the memory.
    bool write(std::uint8_t opcode, std::uint32_t address, std::span<const std::uint8_t> data);
    bool writeMasked(std::uint8_t opcode, std::uint32_t address, std::uint8_t value, std::uint8_t mask);

    // The panel's own changes, not recorded.
    bool poke(std::uint32_t address, std::span<const std::uint8_t> data);
    // The whole memory, the clock block brought up to date first.
    std::span<std::uint8_t> all();

    const std::vector<MemoryWrite>& writes() const { return writes_; }
    void clearWrites() { writes_.clear(); }

    PanelClock& clock() { return clock_; }
    // Sets the clock and its block (flags: time and date set).
    void setClock(const CivilTime& t);

private:
    void refreshClockBlock();
    // After a write into the clock block the clock runs on from what the
    // block now says; a block that is no valid time stops it.
    void clockBlockChanged(std::uint32_t address, std::size_t count);

    std::vector<std::uint8_t> bytes_;
    PanelClock clock_;
    std::vector<MemoryWrite> writes_;
};

}  // namespace panelsim
