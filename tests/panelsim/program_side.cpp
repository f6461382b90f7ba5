/*
 * Plays the program's end of the line: each chunk received is kept raw in `bytes` and also cut by
 * the assembler into `frames`, which the search methods read. waitFor and settle run the loop, so
 * a test sends first and then calls one of them to see the answer.
 */
#include "program_side.h"

using platform::Bytes;

ProgramSide::ProgramSide(platform::Loop& loop, platform::ByteChannel& line) : loop_(loop), line_(line) {
    line_.setReceiveHandler([this](const Bytes& chunk) {
        bytes.insert(bytes.end(), chunk.begin(), chunk.end());
        for (Bytes& frame : assembler_.push(chunk)) {
            // Taken before the move below, because the acknowledge decision still needs it.
            const std::uint8_t opcode = frame[1];
            frames.push_back(std::move(frame));
            namespace op = panelsim::op;
            if (autoAck && (opcode == op::Identification || opcode == op::VariableIdentification ||
                            opcode == op::BlockData || opcode == op::VariableData || opcode == op::UploadEnd))
                ack();
        }
    });
}

void ProgramSide::send(const Bytes& frame) { line_.write(frame); }

void ProgramSide::send(std::uint8_t opcode, const Bytes& payload) { send(panelsim::buildFrame(opcode, payload)); }

void ProgramSide::sendLong(std::uint8_t opcode, Bytes payload) {
    if (payload.size() < 10) payload.resize(10, 0);
    send(opcode, payload);
}

std::vector<Bytes> ProgramSide::withOpcode(std::uint8_t opcode) const {
    std::vector<Bytes> out;
    for (const Bytes& f : frames)
        if (f.size() >= 2 && f[1] == opcode) out.push_back(f);
    return out;
}

Bytes ProgramSide::waitFor(std::uint8_t opcode, int timeout_ms, std::size_t from) {
    Bytes found;
    loop_.runUntil(
        [&] {
            // Starts again at `from` on each check, so a frame that arrived before the call counts
            // too; passing 1 skips the first.
            for (std::size_t i = from; i < frames.size(); ++i) {
                if (frames[i].size() >= 2 && frames[i][1] == opcode) {
                    found = frames[i];
                    return true;
                }
            }
            return false;
        },
        timeout_ms);
    return found;
}

void ProgramSide::settle(int quiet_ms) {
    for (;;) {
        // A frame within the quiet time starts another full one.
        const std::size_t before = frames.size();
        loop_.runFor(quiet_ms);
        if (frames.size() == before) return;
    }
}
