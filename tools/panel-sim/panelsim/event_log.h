#pragma once
// The panel's event log: a ring of 8-byte records in its memory, with the
// ring's position kept in the bytes just below the first record.
//
//   100 records: one byte v below the records; v < 100 is the count of
//                records so far, v >= 100 means wrapped, next slot v - 100.
//   250 records: two bytes below the records: wrapped flag, next slot.
//  1000 records: three bytes below: wrapped flag, next slot (16 bits).
//
// A record holds a qualifier byte, minute and hour, day, month and
// year - 2000, then the source number (byte 6) and the event code (byte 7);
// where the first three fields lie is part of the layout.

#include <cstdint>
#include <span>

#include "panelsim/panel_clock.h"

namespace panelsim {

struct EventLogLayout {
    int capacity = 100;          // 100, 250 or 1000
    std::uint32_t base = 0x4E0;  // address of the first record
    int qualifierOffset = 0;
    int timeOffset = 1;  // minute, then hour
    int dateOffset = 3;  // day, month, year - 2000

    // The ring a model's flag word selects; records_at is where a 250-record
    // ring starts (its address is the model's, not fixed).
    static EventLogLayout forModelFlags(std::uint32_t flag_word, std::uint32_t records_at = 0x4E0);
    // Bytes of the position below the first record (0 for a capacity that
    // is none of the three).
    std::uint32_t positionBytes() const;
    // Lowest address the ring uses (position bytes included), and one past
    // the last record.
    std::uint32_t firstAddress() const { return base - positionBytes(); }
    std::uint32_t endAddress() const { return base + 8 * static_cast<std::uint32_t>(capacity); }
};

struct EventRecord {
    std::uint8_t source = 0;
    std::uint8_t code = 0;
    std::uint8_t qualifier = 0;
    CivilTime time;
};

class EventLog {
public:
    explicit EventLog(EventLogLayout layout) : layout_(layout) {}

    const EventLogLayout& layout() const { return layout_; }
    // Whether the ring fits into a memory of that size.
    bool fits(std::size_t memory_size) const;

    // Writes the record into the next slot and moves the position on.
    // False when the ring does not fit the memory.
    bool append(std::span<std::uint8_t> memory, const EventRecord& record) const;
    // Records held, and the slot the next one goes to.
    int count(std::span<const std::uint8_t> memory) const;
    int nextSlot(std::span<const std::uint8_t> memory) const;
    bool wrapped(std::span<const std::uint8_t> memory) const;
    // Empties the ring (position bytes only; the records stay as they are).
    void clear(std::span<std::uint8_t> memory) const;

private:
    void setPosition(std::span<std::uint8_t> memory, int next, bool wrapped) const;

    EventLogLayout layout_;
};

}  // namespace panelsim
