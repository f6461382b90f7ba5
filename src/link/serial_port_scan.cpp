#include "link/serial_port_scan.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <tuple>

#include "link/serial_device_path.h"
#include "model/service.h"
#include "model/tarv_app.h"
#include "platform/settings_store.h"
#include "platform/text.h"
#include "registry/app_context.h"

namespace comm_settings {

namespace {

constexpr const char* kDeviceStems[] = {"/dev/ttyS", "/dev/ttyUSB", "/dev/ttyACM"};
// The kernel numbers at most this many devices of one kind that we look at.
constexpr int kHighestIndex = 255;
// The highest port number the settings can hold.
constexpr int kHighestNumber = 255;

// "COM 3", "COM3" and "3" give 3; anything else 0.
int NumberOfPortName(const std::string& name) {
    std::string text = platform::asciiUpper(name);
    for (std::size_t at = text.find("COM"); at != std::string::npos; at = text.find("COM")) text.erase(at, 3);
    text = platform::trim(text);
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) return 0;
    const long number = platform::parseLeadingInt(text);
    return number >= 1 && number <= 255 ? static_cast<int>(number) : 0;
}

std::vector<std::pair<int, std::string>> ConfiguredPorts() {
    std::vector<std::pair<int, std::string>> ports;
    AppContext* context = AppContext::currentOrNull();
    const platform::SettingsStore* profile = context ? context->app().GetProfile() : nullptr;
    if (!profile) return ports;
    for (const std::string& entry : profile->entries(kPortsSection)) {
        const int number = NumberOfPortName(entry);
        const std::string path = platform::trim(profile->read(kPortsSection, entry, ""));
        if (number > 0 && !path.empty() && path.front() == '/') ports.emplace_back(number, path);
    }
    return ports;
}

}  // namespace

SerialPortScan::SerialPortScan(std::filesystem::path root) : m_root(std::move(root)) {}

std::filesystem::path SerialPortScan::Under(const std::string& absolute) const {
    return m_root / std::filesystem::path(absolute).relative_path();
}

std::string SerialPortScan::ConfiguredPath(int number) const {
    AppContext* context = AppContext::currentOrNull();
    if (!context) return {};
    const std::string stored = platform::trim(context->service().GetSetting(kPortsSection, PortName(number), ""));
    // Only a device path: a stored name never becomes a relative path.
    return !stored.empty() && stored.front() == '/' ? stored : std::string();
}

bool SerialPortScan::IsPresent(const std::string& device) const {
    std::error_code error;
    if (!std::filesystem::exists(Under(device), error)) return false;
    const std::string name = std::filesystem::path(device).filename().string();
    if (name.rfind("ttyS", 0) != 0) return true;
    // Every machine has the nodes of the standard serial ports; only those
    // with a UART behind them are ports (type 0 is none).
    std::ifstream type(Under("/sys/class/tty/" + name + "/type"));
    if (!type) return true;
    int kind = 0;
    type >> kind;
    return kind != 0;
}

std::map<int, std::string> SerialPortScan::Numbered() const {
    struct Device {
        std::size_t kind = 0;  // the stem's place in kDeviceStems
        int index = 0;
        std::string path;
    };
    std::vector<Device> devices;
    std::error_code code;
    for (std::filesystem::directory_iterator it(Under("/dev"), code), end; !code && it != end; it.increment(code)) {
        const std::string name = it->path().filename().string();
        for (std::size_t kind = 0; kind < std::size(kDeviceStems); ++kind) {
            const std::string prefix = std::filesystem::path(kDeviceStems[kind]).filename().string();
            if (name.size() <= prefix.size() || name.rfind(prefix, 0) != 0) continue;
            const std::string digits = name.substr(prefix.size());
            if (digits.size() > 3 ||
                !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
                continue;
            const int index = static_cast<int>(platform::parseLeadingInt(digits));
            const std::string path = std::string(kDeviceStems[kind]) + digits;
            if (index < kHighestIndex && IsPresent(path)) devices.push_back({kind, index, path});
        }
    }
    // A device a configured "COM n" names is that port and no other.
    std::set<int> taken;
    std::set<std::string> configured_devices;
    for (const auto& [number, path] : ConfiguredPorts()) {
        taken.insert(number);
        configured_devices.insert(path);
        std::error_code ignored;
        const std::filesystem::path real = std::filesystem::canonical(path, ignored);
        if (!ignored) configured_devices.insert(real.string());
    }
    std::erase_if(devices, [&](const Device& device) {
        std::error_code ignored;
        const std::filesystem::path real = std::filesystem::canonical(Under(device.path), ignored);
        return configured_devices.count(device.path) != 0 || (!ignored && configured_devices.count(real.string()) != 0);
    });
    // First the numbers the devices have always had: "COM n" is the first
    // present of ttyS<n-1>, ttyUSB<n-1>, ttyACM<n-1>, so the built-in ports
    // and a lone adapter keep theirs.
    std::sort(devices.begin(), devices.end(),
              [](const Device& a, const Device& b) { return std::tie(a.index, a.kind) < std::tie(b.index, b.kind); });
    std::map<int, std::string> numbers;
    std::vector<Device> without_number;
    for (const Device& device : devices) {
        const int number = device.index + 1;
        if (taken.insert(number).second)
            numbers[number] = device.path;
        else
            without_number.push_back(device);
    }
    // Then every device that shares its number with another gets the
    // lowest free one, adapters in the order of their kind and index.
    std::sort(without_number.begin(), without_number.end(),
              [](const Device& a, const Device& b) { return std::tie(a.kind, a.index) < std::tie(b.kind, b.index); });
    int next = 1;
    for (const Device& device : without_number) {
        while (taken.count(next) != 0) ++next;
        if (next > kHighestNumber) break;
        taken.insert(next);
        numbers[next] = device.path;
    }
    return numbers;
}

std::string SerialPortScan::DevicePath(int number) const {
    if (std::string configured = ConfiguredPath(number); !configured.empty()) return configured;
    const std::map<int, std::string> numbers = Numbered();
    if (const auto found = numbers.find(number); found != numbers.end()) return found->second;
    // No device has the number: the node of its own name, for the reason
    // the opening gives.
    const int index = number > 0 ? number - 1 : 0;
    for (const char* stem : kDeviceStems) {
        const std::string candidate = platform::format("%s%d", stem, index);
        std::error_code error;
        if (std::filesystem::exists(Under(candidate), error)) return candidate;
    }
    return platform::format("/dev/ttyS%d", index);
}

bool SerialPortScan::List(std::vector<SerialPortEntry>& ports, std::string* error) const {
    ports.clear();
    std::error_code code;
    std::filesystem::directory_iterator dev(Under("/dev"), code);
    if (code) {
        if (error) *error = code.message();
        return false;
    }
    std::map<int, std::string> devices = Numbered();
    std::set<int> numbers;
    for (const auto& [number, path] : ConfiguredPorts()) numbers.insert(number);
    for (const auto& [number, path] : devices) numbers.insert(number);
    // Descriptive names of USB devices, by the device they lead to.
    std::map<std::filesystem::path, std::string> by_id;
    for (std::filesystem::directory_iterator it(Under("/dev/serial/by-id"), code), end; !code && it != end;
         it.increment(code)) {
        std::error_code ignored;
        const std::filesystem::path target = std::filesystem::canonical(it->path(), ignored);
        if (!ignored) by_id[target] = it->path().filename().string();
    }
    for (int number : numbers) {
        // A configured path is the operator's own: taken as written.
        const std::string configured_path = ConfiguredPath(number);
        const bool configured = !configured_path.empty();
        const std::string device = configured ? configured_path : devices[number];
        const std::filesystem::path on_disk = configured ? std::filesystem::path(device) : Under(device);
        std::error_code ignored;
        if (configured && !std::filesystem::exists(on_disk, ignored)) continue;
        SerialPortEntry entry;
        entry.number = number;
        entry.device = device;
        const std::filesystem::path target = std::filesystem::canonical(on_disk, ignored);
        const auto named = by_id.find(target);
        entry.name = named != by_id.end() ? named->second : std::filesystem::path(device).filename().string();
        ports.push_back(entry);
    }
    return true;
}

}  // namespace comm_settings
