#pragma once
// The serial ports this system has, under the names the program shows
// ("COM n"). The setting "Communications\Ports" / "COM n" may name the
// device of a number by its path. Every other serial device present
// (/dev/ttyS* with a UART behind it, as the kernel's serial core says,
// /dev/ttyUSB*, /dev/ttyACM*) has a number of its own: ttyS<k>, ttyUSB<k>
// and ttyACM<k> first ask for k+1, in that order, so the built-in ports
// and a lone adapter keep the numbers they always had; a device whose
// number another has taken gets the lowest free number (adapters by kind
// and index). /dev/serial/by-id gives USB devices their descriptive names.
// Every question reads the system afresh.

#include <filesystem>
#include <map>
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
    // The device of "COM n": the configured path, else the device present
    // with that number, else the first node of the three names that
    // exists, else ttyS.
    std::string DevicePath(int number) const;
    // Whether a device of the system is a port one can use.
    bool IsPresent(const std::string& device) const;

private:
    std::filesystem::path Under(const std::string& absolute) const;
    std::string ConfiguredPath(int number) const;
    // The devices present with their numbers (configured ports aside).
    std::map<int, std::string> Numbered() const;

    std::filesystem::path m_root;
};

}  // namespace comm_settings
