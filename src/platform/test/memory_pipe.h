#pragma once
// An in-memory line between two byte channels on the loop, for tests: what
// one end writes reaches the other end later, paced at a baud rate (10 bits
// a byte) when one is set, in chunks of at most chunk_size bytes so that
// readers see frames split as a real line splits them. The line can be cut.
// Paced, it keeps exact time: bytes are handed over in the loop's first
// millisecond after their last bit, and an answer written in that
// millisecond starts when they arrived, so an exchange takes its exact
// wire time however short its frames are.

#include <cstdint>
#include <memory>

#include "platform/loop.h"
#include "platform/serial_port.h"

namespace platform {

class MemoryPipe {
public:
    explicit MemoryPipe(Loop& loop, int baud = 0, std::size_t chunk_size = 0);
    ~MemoryPipe();
    MemoryPipe(const MemoryPipe&) = delete;
    MemoryPipe& operator=(const MemoryPipe&) = delete;

    ByteChannel& a();
    ByteChannel& b();

    void setBaud(int baud);      // 0: no pacing
    void setConnected(bool up);  // a cut line drops what is written
    std::uint64_t bytesCarried() const;

    struct State;

private:
    std::shared_ptr<State> state_;
};

// A serial port whose line is one end of a memory pipe. The pipe keeps its
// own pace; bytes arriving while the port is closed are lost, as on a line.
class MemorySerialPort : public SerialPort {
public:
    explicit MemorySerialPort(ByteChannel& line);

    bool open(const std::string& device, const SerialSettings& settings, std::string* error) override;
    void close() override { open_ = false; }
    bool isOpen() const override { return open_; }
    const SerialSettings& settings() const override { return settings_; }
    bool write(std::span<const std::uint8_t> bytes) override;
    void setDtr(bool on) override { dtr = on; }
    void setRts(bool on) override { rts = on; }

    bool failOpen = false;  // the next opens fail, as a missing device does
    bool dtr = false;
    bool rts = false;
    std::string openedDevice;

private:
    ByteChannel& line_;
    bool open_ = false;
    SerialSettings settings_;
};

}  // namespace platform
