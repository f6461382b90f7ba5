#pragma once
// A serial port: a byte channel with line settings and the modem control
// lines. The real one is termios on a device path; tests use an in-memory
// one with the same behaviour.

#include <optional>
#include <string>
#include <string_view>

#include "platform/byte_channel.h"

namespace platform {

struct SerialSettings {
    int baud = 9600;
    char parity = 'N';  // N, E, O, M, S
    int dataBits = 8;
    std::string stopBits = "1";  // "1", "1.5", "2"
    int handshaking = 0;         // 0 none, 1 XON/XOFF, 2 RTS/CTS, 3 both

    // "9600,N,8,1": speed, parity letter, data bits, stop bits.
    std::string text() const;
    static std::optional<SerialSettings> parse(std::string_view text);
};

class SerialPort : public ByteChannel {
public:
    virtual bool open(const std::string& device, const SerialSettings& settings, std::string* error) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    virtual const SerialSettings& settings() const = 0;
    virtual void setDtr(bool on) = 0;
    virtual void setRts(bool on) = 0;
};

}  // namespace platform
