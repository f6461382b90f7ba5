#include "link/serial_device_path.h"

#include <filesystem>

#include "model/service.h"
#include "platform/text.h"

namespace comm_settings {

std::string PortName(int port_number) { return platform::format("COM %d", port_number); }

std::string SerialDevicePath(int port_number) {
    const std::string stored = platform::trim(theService().GetSetting(kPortsSection, PortName(port_number), ""));
    // Only a device path: a stored name never becomes a relative path.
    if (!stored.empty() && stored.front() == '/') return stored;
    const int index = port_number > 0 ? port_number - 1 : 0;
    for (const char* stem : {"/dev/ttyS", "/dev/ttyUSB", "/dev/ttyACM"}) {
        const std::string candidate = platform::format("%s%d", stem, index);
        std::error_code error;
        if (std::filesystem::exists(candidate, error)) return candidate;
    }
    return platform::format("/dev/ttyS%d", index);
}

}  // namespace comm_settings
