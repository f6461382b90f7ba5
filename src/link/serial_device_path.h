#pragma once
// Where a serial port named "COM n" lies on this system. The stored and
// shown name stays "COM n"; the device comes from the setting
// "Communications\Ports" / "COM n" when it holds a path, otherwise from
// the first of /dev/ttyS<n-1>, /dev/ttyUSB<n-1>, /dev/ttyACM<n-1> that is
// present (a ttyS node only with a UART behind it), else the first that
// exists, else /dev/ttyS<n-1> (SerialPortScan).

#include <string>

namespace comm_settings {

constexpr const char* kPortsSection = "Communications\\Ports";

std::string PortName(int port_number);  // "COM 3"
std::string SerialDevicePath(int port_number);

}  // namespace comm_settings
