/*
 * Keeps a ring of event records inside a memory image that the caller passes to each call; the
 * object itself holds just the layout, so the ring's position lives in that memory. append asks
 * nextSlot and wrapped where the ring stands, writes the record there and stores the new position
 * through setPosition. The readers and writers open to callers check fits first and treat a memory
 * that is too small as an empty log.
 */
#include "panelsim/event_log.h"

#include <algorithm>

namespace panelsim {

EventLogLayout EventLogLayout::forModelFlags(std::uint32_t flag_word, std::uint32_t records_at) {
    EventLogLayout layout;
    // The tests run in order, so 0x20, 0x100 or 0x1000 selects 250 records even when 0x40 or
    // 0x2000 is set too. With none of these bits the defaults stay: 100 records from 0x4E0.
    if ((flag_word & 0x20) || (flag_word & 0x1100)) {
        layout.capacity = 250;
        layout.base = records_at;
    } else if (flag_word & 0x40) {
        layout.capacity = 1000;
        layout.base = 0x8008;
    } else if (flag_word & 0x2000) {
        layout.capacity = 1000;
        layout.base = 0x14808;
    }
    return layout;
}

std::uint32_t EventLogLayout::positionBytes() const {
    switch (capacity) {
    case 100: return 1;
    case 250: return 2;
    case 1000: return 3;
    default: return 0;
    }
}

bool EventLog::fits(std::size_t memory_size) const {
    const std::uint32_t below = layout_.positionBytes();
    // The base must leave room for the position bytes, or base - 3 would wrap around as an
    // unsigned number. The default ring ends at 0x4E0 + 800 = 0x800, so it needs 2048 bytes.
    return below > 0 && layout_.base >= below && layout_.endAddress() <= memory_size;
}

bool EventLog::wrapped(std::span<const std::uint8_t> memory) const {
    if (!fits(memory.size())) return false;
    const std::uint32_t b = layout_.base;
    switch (layout_.capacity) {
    case 100: return memory[b - 1] >= 100;
    case 250: return memory[b - 2] != 0;
    default: return memory[b - 3] != 0;
    }
}

int EventLog::nextSlot(std::span<const std::uint8_t> memory) const {
    if (!fits(memory.size())) return 0;
    const std::uint32_t b = layout_.base;
    int next = 0;
    switch (layout_.capacity) {
    case 100: next = memory[b - 1] >= 100 ? memory[b - 1] - 100 : memory[b - 1]; break;
    case 250: next = memory[b - 1]; break;
    default: next = memory[b - 2] | (memory[b - 1] << 8); break;
    }
    // A position byte out of range (a fresh or damaged memory) restarts the ring.
    return next < layout_.capacity ? next : 0;
}

int EventLog::count(std::span<const std::uint8_t> memory) const {
    return wrapped(memory) ? layout_.capacity : nextSlot(memory);
}

// Does no bounds check of its own: callers must have passed fits first.
void EventLog::setPosition(std::span<std::uint8_t> memory, int next, bool is_wrapped) const {
    const std::uint32_t b = layout_.base;
    switch (layout_.capacity) {
    case 100: memory[b - 1] = static_cast<std::uint8_t>(is_wrapped ? next + 100 : next); break;
    case 250:
        memory[b - 2] = is_wrapped ? 1 : 0;
        memory[b - 1] = static_cast<std::uint8_t>(next);
        break;
    default:
        memory[b - 3] = is_wrapped ? 1 : 0;
        memory[b - 2] = static_cast<std::uint8_t>(next & 0xFF);
        memory[b - 1] = static_cast<std::uint8_t>(next >> 8);
        break;
    }
}

bool EventLog::append(std::span<std::uint8_t> memory, const EventRecord& record) const {
    if (!fits(memory.size())) return false;
    const int slot = nextSlot(memory);
    const bool was_wrapped = wrapped(memory);
    std::uint8_t bytes[8] = {};
    auto put = [&bytes](int offset, std::uint8_t value) {
        // Offsets outside 0 to 5 are ignored, so a layout cannot overwrite the source and code in
        // bytes 6 and 7.
        if (offset >= 0 && offset < 6) bytes[offset] = value;
    };
    put(layout_.qualifierOffset, record.qualifier);
    put(layout_.timeOffset, static_cast<std::uint8_t>(record.time.minute));
    put(layout_.timeOffset + 1, static_cast<std::uint8_t>(record.time.hour));
    put(layout_.dateOffset, static_cast<std::uint8_t>(record.time.day));
    put(layout_.dateOffset + 1, static_cast<std::uint8_t>(record.time.month));
    put(layout_.dateOffset + 2, static_cast<std::uint8_t>((record.time.year - 2000) & 0xFF));
    bytes[6] = record.source;
    bytes[7] = record.code;
    std::copy(std::begin(bytes), std::end(bytes), memory.begin() + layout_.base + 8 * static_cast<std::uint32_t>(slot));
    const int next = (slot + 1) % layout_.capacity;
    // Once set, the wrapped flag stays set until clear. In a 100-record ring a position byte of 99
    // fills slot 99, next becomes 0 and the byte becomes 100; the following record goes to slot 0
    // and leaves 101.
    setPosition(memory, next, was_wrapped || next == 0);
    return true;
}

void EventLog::clear(std::span<std::uint8_t> memory) const {
    if (fits(memory.size())) setPosition(memory, 0, false);
}

}  // namespace panelsim
