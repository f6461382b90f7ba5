#include "link/serial_device_path.h"

#include "link/serial_port_scan.h"
#include "platform/text.h"

namespace comm_settings {

std::string PortName(int port_number) { return platform::format("COM %d", port_number); }

std::string SerialDevicePath(int port_number) { return SerialPortScan().DevicePath(port_number); }

}  // namespace comm_settings
