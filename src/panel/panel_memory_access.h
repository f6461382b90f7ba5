#pragma once
// How the cell, clock and zone-name code reaches panel memory while a
// session is open: single memory messages, writes waited for block by
// block, and block reads into the image. The panel session installs it;
// without one nothing is sent and reads fail.

#include <cstdint>
#include <vector>

class PanelMemoryAccess {
public:
    virtual ~PanelMemoryAccess() = default;
    // One memory message: 0x31 (value and mask of one byte's bits) or
    // 0x41..0x48 (1 to 8 bytes from the address).
    virtual bool SendMemoryMessage(std::uint8_t command, std::uint32_t address,
                                   const std::vector<std::uint8_t>& data) = 0;
    // One write of up to 8 bytes, sent and waited for.
    virtual bool WriteMemoryBlock(std::uint32_t address, const std::vector<std::uint8_t>& data) = 0;
    // Reads block_count 8-byte blocks from the address into the image.
    virtual bool ReadMemory(std::uint8_t command, std::uint32_t address, int block_count) = 0;
    // Reads exactly count bytes from the address into the image, wherever
    // they lie (a counted read).
    virtual bool ReadBytes(std::uint32_t /*address*/, std::uint32_t /*count*/) { return false; }
};
