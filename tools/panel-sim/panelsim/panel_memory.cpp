/*
 * Holds the panel's memory as one byte array beside a separate running clock and keeps the two in
 * step. Before memory is read or changed, the clock's time is copied into the clock block; after a
 * change that touches the block's time bytes, the clock is set from them. Program writes go
 * through write and writeMasked, which also append to the record, while poke changes memory
 * unrecorded.
 */
#include "panelsim/panel_memory.h"

#include <algorithm>

#include "panelsim/panel_config.h"

namespace panelsim {

namespace {

constexpr std::uint32_t kClockTimeBytes = 6;  // second .. year
constexpr std::uint32_t kClockFlagsAt = kClockAddress + 6;
constexpr std::uint8_t kTimeAndDateSet = 0x03;

}  // namespace

PanelMemory::PanelMemory(platform::Loop& loop, std::uint32_t size, const CivilTime& clock_start)
    : bytes_(size, 0), clock_(loop, clock_start) {
    setClock(clock_start);
}

bool PanelMemory::contains(std::uint32_t address, std::uint32_t count) const {
    // Subtracting instead of adding keeps a huge count from wrapping, and the first test keeps the
    // difference positive. With 512 bytes, address 511 takes a count of 1 but not 2, and address
    // 512 fails even for 0.
    return address < bytes_.size() && count <= bytes_.size() - address;
}

Bytes PanelMemory::read(std::uint32_t address, std::uint32_t count) {
    refreshClockBlock();
    Bytes out(count, 0);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint64_t at = std::uint64_t{address} + i;
        if (at < bytes_.size()) out[i] = bytes_[at];
    }
    return out;
}

bool PanelMemory::poke(std::uint32_t address, std::span<const std::uint8_t> data) {
    if (!contains(address, static_cast<std::uint32_t>(data.size()))) return false;
    // Must come before the copy: clockBlockChanged rereads all six time bytes, so a write of the
    // minute alone has to meet the current hour and date.
    refreshClockBlock();
    std::copy(data.begin(), data.end(), bytes_.begin() + address);
    clockBlockChanged(address, data.size());
    return true;
}

bool PanelMemory::write(std::uint8_t opcode, std::uint32_t address, std::span<const std::uint8_t> data) {
    if (!poke(address, data)) return false;
    writes_.push_back(MemoryWrite{opcode, address, Bytes(data.begin(), data.end()), 0xFF});
    return true;
}

bool PanelMemory::writeMasked(std::uint8_t opcode, std::uint32_t address, std::uint8_t value, std::uint8_t mask) {
    if (!contains(address, 1)) return false;
    refreshClockBlock();
    // Bits outside the mask survive: 0x12 written with value 0x34 and mask 0x0F becomes 0x14.
    bytes_[address] = static_cast<std::uint8_t>((bytes_[address] & ~mask) | (value & mask));
    clockBlockChanged(address, 1);
    writes_.push_back(MemoryWrite{opcode, address, Bytes{value}, mask});
    return true;
}

std::span<std::uint8_t> PanelMemory::all() {
    refreshClockBlock();
    return bytes_;
}

void PanelMemory::setClock(const CivilTime& t) {
    clock_.set(t);
    if (contains(kClockAddress, kClockBytes)) bytes_[kClockFlagsAt] |= kTimeAndDateSet;
    refreshClockBlock();
}

void PanelMemory::refreshClockBlock() {
    // A stopped clock leaves the block alone, so the invalid bytes that stopped it stay readable
    // as written.
    if (!clock_.running() || !contains(kClockAddress, kClockBytes)) return;
    const CivilTime t = clock_.now();
    std::uint8_t* block = bytes_.data() + kClockAddress;
    block[0] = static_cast<std::uint8_t>(t.second);
    block[1] = static_cast<std::uint8_t>(t.minute);
    block[2] = static_cast<std::uint8_t>(t.hour);
    block[3] = static_cast<std::uint8_t>(t.day);
    block[4] = static_cast<std::uint8_t>(t.month);
    block[5] = static_cast<std::uint8_t>((t.year - 2000) & 0xFF);
}

void PanelMemory::clockBlockChanged(std::uint32_t address, std::size_t count) {
    const std::uint64_t end = std::uint64_t{address} + count;
    // Only bytes 248 to 253 hold the time; a write to the flags at 254 must not reset the clock.
    if (end <= kClockAddress || address >= kClockAddress + kClockTimeBytes) return;
    if (!contains(kClockAddress, kClockBytes)) return;
    const std::uint8_t* block = bytes_.data() + kClockAddress;
    CivilTime t;
    t.second = block[0];
    t.minute = block[1];
    t.hour = block[2];
    t.day = block[3];
    t.month = block[4];
    t.year = 2000 + block[5];
    clock_.set(t);
    if (clock_.running()) bytes_[kClockFlagsAt] |= kTimeAndDateSet;
}

}  // namespace panelsim
