#pragma once
// The serial ports this system has, under the names the program shows
// ("COM n"). A port is a device the setting "Communications\Ports" /
// "COM n" names by its path, or one of /dev/ttyS<n-1> (only with a UART
// behind it, as the kernel's serial core says), /dev/ttyUSB<n-1>,
// /dev/ttyACM<n-1>, in that order; /dev/serial/by-id gives USB devices
// their descriptive names. Every question reads the system afresh.

#include <filesystem>
#include <string>
#include <vector>

namespace comm_settings {

struct SerialPortEntry {
    int number = 0;      // COM n
    std::string device;  // the device path the port opens
    std::string name;    // the /dev/serial/by-id name, else the device's file name
};

class SerialPortScan {
public:
    // root: "/" on the running system; tests give a tree of their own
    // (dev/ and sys/class/tty/ below it).
    explicit SerialPortScan(std::filesystem::path root = "/");

    // The ports present, by number; false (with the reason) when the
    // device folder cannot be read.
    bool List(std::vector<SerialPortEntry>& ports, std::string* error = nullptr) const;
    // The device of "COM n": the configured path, else the first present
    // of the system's three, else the first that exists, else ttyS.
    std::string DevicePath(int number) const;
    // Whether a device of the system is a port one can use.
    bool IsPresent(const std::string& device) const;

private:
    std::filesystem::path Under(const std::string& absolute) const;
    std::string ConfiguredPath(int number) const;

    std::filesystem::path m_root;
};

}  // namespace comm_settings
