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

}  // namespace panelsim
