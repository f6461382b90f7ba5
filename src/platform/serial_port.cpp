/*
 * Converts line settings to and from their four-field comma text. parse() splits first, then
 * converts, and checks the values together at the end.
 */
#include "platform/serial_port.h"

#include <vector>

#include "platform/text.h"

namespace platform {

std::string SerialSettings::text() const { return format("%d,%c,%d,%s", baud, parity, dataBits, stopBits.c_str()); }

std::optional<SerialSettings> SerialSettings::parse(std::string_view text) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        std::size_t comma = text.find(',', start);
        fields.push_back(
            trim(text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start)));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    // An empty field still counts, so "9600,,8,1" has four and takes parity N, while "9600,N,8" is
    // refused.
    if (fields.size() != 4) return std::nullopt;
    // handshaking has no place in the text and keeps its default of 0.
    SerialSettings settings;
    settings.baud = static_cast<int>(parseLeadingInt(fields[0]));
    settings.parity = fields[1].empty() ? 'N' : static_cast<char>(asciiUpper(fields[1].substr(0, 1))[0]);
    settings.dataBits = static_cast<int>(parseLeadingInt(fields[2]));
    settings.stopBits = fields[3];
    bool parity_ok = std::string_view("NEOMS").find(settings.parity) != std::string_view::npos;
    // Stop bits are compared as text, so "1.0" is refused although it equals 1.
    bool stop_ok = settings.stopBits == "1" || settings.stopBits == "1.5" || settings.stopBits == "2";
    if (settings.baud <= 0 || !parity_ok || settings.dataBits < 5 || settings.dataBits > 8 || !stop_ok)
        return std::nullopt;
    return settings;
}

}  // namespace platform
