#pragma once
// The program's end of a line to a simulated panel, for tests: sends
// hand-built frames and keeps what the panel answers, cut into frames by
// the same length rules.

#include <cstdint>
#include <functional>
#include <vector>

#include "panelsim/frame.h"
#include "panelsim/frame_assembler.h"
#include "platform/byte_channel.h"
#include "platform/loop.h"

class ProgramSide {
public:
    ProgramSide(platform::Loop& loop, platform::ByteChannel& line);
    ~ProgramSide() { line_.setReceiveHandler(nullptr); }
    ProgramSide(const ProgramSide&) = delete;
    ProgramSide& operator=(const ProgramSide&) = delete;

    void send(const platform::Bytes& frame);
    void send(std::uint8_t opcode, const platform::Bytes& payload = {});
    // A long frame: opcode, then the payload filled up to 10 bytes with zeros.
    void sendLong(std::uint8_t opcode, platform::Bytes payload);
    void ack() { send(panelsim::op::Ack); }
    void login(std::uint8_t high, std::uint8_t low) { sendLong(panelsim::op::Login, {0, 0, high, low}); }

    // Acknowledges every frame of the panel that waits for it (identification,
    // memory data, end of upload).
    bool autoAck = false;

    std::vector<platform::Bytes> frames;  // every frame received, in order
    platform::Bytes bytes;                // every byte received
    // Frames received with that opcode.
    std::vector<platform::Bytes> withOpcode(std::uint8_t opcode) const;
    // Runs the loop until a frame with the opcode arrived (counting from the
    // frame index `from`) or timeout_ms passed; the frame, or empty.
    platform::Bytes waitFor(std::uint8_t opcode, int timeout_ms = 5000, std::size_t from = 0);
    // Runs the loop until nothing arrives for quiet_ms.
    void settle(int quiet_ms = 5000);

private:
    platform::Loop& loop_;
    platform::ByteChannel& line_;
    panelsim::FrameAssembler assembler_;
};
