/*
 * Fills in a sample panel and answers questions about it for the code that builds replies: whether
 * it is ready, its user code as packed digits and any zone flag as a bitmap.
 */
#include "panelsim/message_layer_data.h"

namespace panelsim {

MessageLayerData MessageLayerData::sample() {
    MessageLayerData data;
    // Front door, a smoke detector in the kitchen, a motion sensor in the
    // living room and a window in the bedroom; the detector's battery is low.
    const struct {
        std::uint8_t location;
        std::uint8_t type;
    } zones[] = {{12, 37}, {17, 4}, {19, 1}, {4, 3}};
    for (std::size_t z = 0; z < std::size(zones); ++z) {
        LayerZone& zone = data.zones[z];
        zone.enrolled = true;
        zone.location = zones[z].location;
        zone.type = zones[z].type;
        // The remainder spreads the four zones over the values 0, 1, 2 and 0 again.
        zone.rssi24h = static_cast<std::uint8_t>(z % 3);
        zone.channel = static_cast<std::uint8_t>(10 + z);
    }
    data.zones[1].lowBattery = true;
    data.zones[2].configUpdated = false;
    data.zones[3].walkTested = false;
    data.keyfobLowBattery = 0x04;  // keyfob 3
    data.panelTroubles = 0x01;     // AC failure
    return data;
}

// Zones that are not enrolled are ignored, so a panel without enrolled zones is ready.
bool MessageLayerData::ready() const {
    for (const LayerZone& zone : zones)
        if (zone.enrolled && zone.open && !zone.bypassed) return false;
    return true;
}

bool MessageLayerData::userCodeBytes(std::uint8_t& first, std::uint8_t& second) const {
    if (userCode.size() != 4) return false;
    for (char c : userCode)
        if (c < '0' || c > '9') return false;
    // The digit check above keeps each half within four bits: "1234" becomes 0x12 and 0x34.
    first = static_cast<std::uint8_t>(((userCode[0] - '0') << 4) | (userCode[1] - '0'));
    second = static_cast<std::uint8_t>(((userCode[2] - '0') << 4) | (userCode[3] - '0'));
    return true;
}

std::vector<std::uint8_t> MessageLayerData::zoneBits(bool LayerZone::*flag, std::size_t bytes) const {
    std::vector<std::uint8_t> bits(bytes, 0);
    // Zones past the asked size are dropped and spare bits stay 0: zone 12 sets bit 4 of byte 1.
    for (std::size_t z = 0; z < zones.size() && z / 8 < bytes; ++z)
        if (zones[z].*flag) bits[z / 8] |= static_cast<std::uint8_t>(1 << (z % 8));
    return bits;
}

}  // namespace panelsim
