#include "link/serial_line.h"

#include <algorithm>

namespace {

// How long the line needs to carry bytes at a speed: ten bits a byte.
std::int64_t LineTime_ms(std::size_t bytes, int baud) {
    if (baud <= 0) return 0;
    return (static_cast<std::int64_t>(bytes) * 10 * 1000 + baud - 1) / baud;
}

}  // namespace

SerialLine::SerialLine(platform::Loop& loop, platform::SerialPort& port, ReceiveHandler handler)
    : m_loop(loop), m_builtWith(&port), m_port(&port), m_handler(std::move(handler)) {
    UsePort(&port);
}

SerialLine::~SerialLine() {
    m_port->setReceiveHandler(nullptr);
    if (m_port->isOpen()) m_port->close();
}

void SerialLine::UsePort(platform::SerialPort* port) {
    if (!port) port = m_builtWith;
    if (m_port != port) {
        if (m_port->isOpen()) m_port->close();
        m_port->setReceiveHandler(nullptr);
    }
    m_port = port;
    m_port->setReceiveHandler([this](const platform::Bytes& chunk) {
        if (m_handler) m_handler(chunk);
    });
}

bool SerialLine::Open(int port_number, const platform::SerialSettings& settings, std::string* error) {
    if (!m_port->open(m_scan.DevicePath(port_number), settings, error)) return false;
    m_portNumber = port_number;
    return true;
}

bool SerialLine::Reopen(const platform::SerialSettings& settings, std::string* error) {
    m_port->close();
    return m_port->open(m_scan.DevicePath(m_portNumber), settings, error);
}

void SerialLine::Close() {
    if (m_port->isOpen()) m_port->close();
}

void SerialLine::Write(const std::vector<std::uint8_t>& bytes) {
    if (!m_port->isOpen()) return;
    m_port->write(bytes);
    // Queued bytes leave at the line's speed: the silence counts from the
    // last of them, not from the write.
    m_busyUntil_ms = std::max(m_loop.now(), m_busyUntil_ms) + LineTime_ms(bytes.size(), m_port->settings().baud);
}

void SerialLine::WaitForSilence(int ms) {
    if (m_busyUntil_ms < 0) return;
    const std::int64_t quiet_ms = m_loop.now() - m_busyUntil_ms;
    if (quiet_ms < ms) m_loop.runFor(static_cast<int>(ms - quiet_ms));
}
