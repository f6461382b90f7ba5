#pragma once
// What the socket library shows to its callers; everything else in it stays
// hidden (the library is built with hidden visibility).

#include <cstddef>
#include <cstdint>
#include <vector>

#define QORVSOCKET_API __attribute__((visibility("default")))

namespace QorvSocket {

// A data block: one frame body on the wire.
using ByteArray = std::vector<std::uint8_t>;

// The largest data block one frame can carry: its length travels in a
// signed 16-bit field.
constexpr std::size_t kMaxBlockSize = 32766;

// An automation date: days since 1899-12-30 00:00, local time, the time of
// day as the fraction.
using Date = double;

}  // namespace QorvSocket
