#pragma once
// The frames that answer the program's memory reads: 8-byte 0x33 blocks,
// and counted 0x3F frames (16-bit address, or the FF FF marker and a 32-bit
// address for memory beyond it).

#include <cstdint>
#include <deque>

#include "panelsim/frame.h"
#include "panelsim/panel_memory.h"

namespace panelsim {

// One 0x33 frame per block from address, as far as the memory and a
// 16-bit address reach.
std::deque<Bytes> blockReadFrames(PanelMemory& memory, std::uint32_t address, std::uint32_t blocks);

// count bytes from address in frames of block_size data bytes (0 or more
// than a frame holds: as many as it holds). Without extended addressing the
// answer stops where a 16-bit address ends.
std::deque<Bytes> variableReadFrames(PanelMemory& memory, std::uint32_t address, std::uint32_t count,
                                     std::uint8_t block_size, bool extended_addressing);

}  // namespace panelsim
