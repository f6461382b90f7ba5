#pragma once
// The window's one serial port, on which the serial cable and the modem
// line both run: opened by COM number (through the port scan), written with
// a note of when the last byte leaves the line at its speed (a modem takes
// "+++" as its escape only after a silence), and swapped for another port
// (tests give an in-memory one). Received bytes go to one handler,
// whichever port is in use.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "link/serial_port_scan.h"
#include "platform/loop.h"
#include "platform/serial_port.h"

class SerialLine {
public:
    using ReceiveHandler = std::function<void(const std::vector<std::uint8_t>&)>;

    SerialLine(platform::Loop& loop, platform::SerialPort& port, ReceiveHandler handler);
    ~SerialLine();
    SerialLine(const SerialLine&) = delete;
    SerialLine& operator=(const SerialLine&) = delete;

    // Another port to use (null: the one it was built with); the port in use
    // before is closed.
    void UsePort(platform::SerialPort* port);
    platform::SerialPort& Port() const { return *m_port; }

    // Where the system's serial ports are looked for (tests give a tree).
    void SetDeviceRoot(const std::filesystem::path& root) { m_scan = comm_settings::SerialPortScan(root); }
    const comm_settings::SerialPortScan& Scan() const { return m_scan; }

    // Opens "COM n" with the settings.
    bool Open(int port_number, const platform::SerialSettings& settings, std::string* error);
    // The same port again with other settings.
    bool Reopen(const platform::SerialSettings& settings, std::string* error);
    bool IsOpen() const { return m_port->isOpen(); }
    void Close();
    // The COM number opened last (the messages log names it).
    int PortNumber() const { return m_portNumber; }

    // Writes while the port is open.
    void Write(const std::vector<std::uint8_t>& bytes);
    // Runs the loop until the line has carried nothing for at least ms,
    // counted from when the last byte written left it.
    void WaitForSilence(int ms);

private:
    platform::Loop& m_loop;
    platform::SerialPort* m_builtWith;
    platform::SerialPort* m_port;
    ReceiveHandler m_handler;
    comm_settings::SerialPortScan m_scan;
    int m_portNumber = 0;
    // When the last byte written leaves the line (-1: nothing written yet).
    std::int64_t m_busyUntil_ms = -1;
};
