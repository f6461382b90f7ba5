#include "panelsim/panel_config.h"

#include "enrollment_panel_data.h"

namespace panelsim {

namespace {

// The weekly timetables of harbour64's table 11: 64 slot bytes for each of
// its 7 devices (eight slots a day kind: every day, then Sunday to
// Saturday), hour * 8 + tens of minutes, FF not set. Device 1 is on from
// 07:00 to 19:30 every day and from 09:00 to 13:00 on Saturdays.
PanelConfig::MemoryBlock HarbourTimetables() {
    constexpr std::uint32_t kAddress = 0x6800;
    constexpr std::uint32_t kDevices = 7;
    constexpr std::uint32_t kSlotsPerDevice = 64;
    PanelConfig::MemoryBlock block{kAddress, std::vector<std::uint8_t>(kDevices * kSlotsPerDevice, 0xFF)};
    auto slot = [&](int day, int n, int hour, int minute) {
        block.bytes[static_cast<std::size_t>((day - 1) * 8 + n - 1)] = static_cast<std::uint8_t>(hour * 8 + minute / 10);
    };
    slot(1, 1, 7, 0);
    slot(1, 2, 19, 30);
    slot(8, 1, 9, 0);
    slot(8, 2, 13, 0);
    return block;
}

// Where harbour64's device tables read their Enrolled and Sub Type columns
// (zones 13, keyfobs 6, sirens 17, keypads 19, proxy tags 25, repeaters 41).
std::vector<PanelConfig::DeviceMarks> HarbourDeviceMarks() {
    return {
        {.type = kZone, .slots = 64, .enrolledAt = 0x6005, .subTypeAt = 0x6004, .step = 10},
        {.type = kKeyfob, .slots = 16, .enrolledAt = 0x6400, .subTypeAt = 0x6490, .step = 1},
        {.type = kSiren, .slots = 4, .enrolledAt = 0x6500, .subTypeAt = 0x6504, .step = 1},
        {.type = kKeypad, .slots = 4, .enrolledAt = 0x6520, .subTypeAt = 0x6524, .step = 1},
        {.type = kProxyTag, .slots = 16, .enrolledAt = 0x6540, .subTypeAt = std::nullopt, .step = 1},
        {.type = kRepeater, .slots = 4, .enrolledAt = 0x6600, .subTypeAt = 0x6604, .step = 1},
    };
}

}  // namespace

std::optional<PanelConfig> PanelConfig::preset(std::string_view model) {
    PanelConfig config;
    if (model == "classic30") {
        config.identity.type = 0;
        config.identity.subtype = 21;
        config.uploadBytes8 = 2744;
        config.eventLog = EventLogLayout::forModelFlags(0x89);
        return config;
    }
    if (model == "harbour64") {
        // A type-7 panel other than subtype 2 speaks protocol generation 3,
        // as the program takes it to.
        config.identity.type = 7;
        config.identity.subtype = 3;
        config.protocolGeneration = 3;
        config.variableBlocks = true;
        config.uploadBytes8 = 2744;
        config.uploadBytesVariable = 0x12000;
        config.eventLog = EventLogLayout::forModelFlags(0x84D);
        config.initialMemory.push_back(HarbourTimetables());
        config.deviceMarks = HarbourDeviceMarks();
        config.frameTagAddress = 370;
        return config;
    }
    return std::nullopt;
}

std::uint32_t PanelConfig::memorySizeFor(std::uint8_t type, int protocol_generation) {
    const std::uint32_t size = protocol_generation >= 3 ? 0x1FFFF : 0xFFFF;
    return type >= 7 ? size * 2 : size;
}

std::uint32_t PanelConfig::effectiveMemorySize() const {
    return memorySize != 0 ? memorySize : memorySizeFor(identity.type, protocolGeneration);
}

std::optional<std::array<std::uint8_t, 2>> PanelConfig::codeBytes(std::string_view code) {
    if (code.size() != 4) return std::nullopt;
    std::array<std::uint8_t, 2> bytes{};
    for (std::size_t i = 0; i < 4; ++i) {
        const char c = code[i];
        int nibble = -1;
        if (c >= '0' && c <= '9') nibble = c - '0';
        if (c >= 'A' && c <= 'F') nibble = c - 'A' + 10;
        if (c >= 'a' && c <= 'f') nibble = c - 'a' + 10;
        if (nibble < 0) return std::nullopt;
        bytes[i / 2] = static_cast<std::uint8_t>((bytes[i / 2] << 4) | nibble);
    }
    return bytes;
}

}  // namespace panelsim
