#pragma once
// Cuts frames out of received bytes, for the panel session and the message
// layer alike. Bytes that start no frame are skipped and erased in one go;
// each whole frame is taken out of the buffer before it is handed on, so a
// handler may wait and so bring more bytes into the same buffer.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

// The length of the frame at the start of `bytes` (of which `count` are
// there): -1 to wait for more bytes, 0 when no frame starts here, else the
// frame's length (at most `count`).
using FrameLengthRule = std::function<int(const std::uint8_t* bytes, std::size_t count)>;
using FrameHandler = std::function<void(const std::vector<std::uint8_t>& frame)>;

// Appends the chunk to the buffer and hands on every whole frame in it;
// the bytes of an unfinished frame stay for the next chunk.
void CutFrames(std::vector<std::uint8_t>& buffer, const std::vector<std::uint8_t>& chunk, std::uint8_t start_byte,
               const FrameLengthRule& length_of, const FrameHandler& handle);
