#pragma once
// A serial port for tests that has several lines behind it, one per device
// path: opening a device takes its line (an unknown device does not open),
// as a machine with several serial ports. What arrives on a line while
// another one is open, or none, is lost.

#include <map>
#include <string>
#include <vector>

#include "platform/serial_port.h"

class RoutedSerialPort : public platform::SerialPort {
public:
    // The line stays the caller's; it must outlive the port.
    void AddLine(const std::string& device, platform::ByteChannel& line) {
        m_lines[device] = &line;
        line.setReceiveHandler([this, device](const platform::Bytes& chunk) {
            if (m_open && m_device == device) deliver(chunk);
        });
    }
    ~RoutedSerialPort() override {
        for (auto& [device, line] : m_lines) line->setReceiveHandler(nullptr);
    }

    bool open(const std::string& device, const platform::SerialSettings& settings, std::string* error) override {
        opened.push_back(device);
        if (m_lines.find(device) == m_lines.end()) {
            if (error) *error = "cannot open " + device + ": no such device";
            return false;
        }
        m_open = true;
        m_device = device;
        m_settings = settings;
        return true;
    }
    void close() override { m_open = false; }
    bool isOpen() const override { return m_open; }
    const platform::SerialSettings& settings() const override { return m_settings; }
    bool write(std::span<const std::uint8_t> bytes) override {
        if (!m_open) return false;
        return m_lines[m_device]->write(bytes);
    }
    void setDtr(bool) override {}
    void setRts(bool) override {}

    std::vector<std::string> opened;  // every device asked for, in order

private:
    std::map<std::string, platform::ByteChannel*> m_lines;
    bool m_open = false;
    std::string m_device;
    platform::SerialSettings m_settings;
};
