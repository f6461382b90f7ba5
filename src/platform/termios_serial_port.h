#pragma once
// A serial device (or one side of a pseudo-terminal) through termios, read
// when the loop reports it readable.

#include "platform/fd_channel.h"
#include "platform/loop.h"
#include "platform/serial_port.h"

namespace platform {

class TermiosSerialPort : public SerialPort {
public:
    explicit TermiosSerialPort(Loop& loop);
    ~TermiosSerialPort() override;
    TermiosSerialPort(const TermiosSerialPort&) = delete;
    TermiosSerialPort& operator=(const TermiosSerialPort&) = delete;

    bool open(const std::string& device, const SerialSettings& settings, std::string* error) override;
    void close() override;
    bool isOpen() const override { return fd_ >= 0; }
    const SerialSettings& settings() const override { return settings_; }
    // Writes everything, waiting at most write_timeout_ms for room in the
    // driver's buffer; false when the port is closed or the line is stuck.
    bool write(std::span<const std::uint8_t> bytes) override;
    void setDtr(bool on) override;
    void setRts(bool on) override;

    static constexpr int write_timeout_ms = FdChannel::write_timeout_ms;

private:
    void setModemLine(int line, bool on);

    int fd_ = -1;
    FdChannel channel_;
    SerialSettings settings_;
};

// A pseudo-terminal pair in raw mode, for tests and the panel simulator: a
// serial port opens deviceName(); the other program reads and writes the
// controller descriptor. Both sides close with the object.
class PseudoTerminal {
public:
    PseudoTerminal() = default;
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    bool open(std::string* error);
    int controllerFd() const { return controllerFd_; }
    const std::string& deviceName() const { return deviceName_; }

private:
    int controllerFd_ = -1;
    int deviceFd_ = -1;  // kept open so the pair lives while a port reopens it
    std::string deviceName_;
};

}  // namespace platform
