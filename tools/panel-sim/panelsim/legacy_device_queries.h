#pragma once
// The older panels' answers to the 0xB0 device queries: 0D B0 <sub-type>
// <data code> <count> <data> <tag> <checksum> 0A. Sub-type 0 starts a query
// with parameters, 1 asks for (more) data, 4 stops. The panel acknowledges
// every request with a tagged 0x02 and answers the asking ones with a final
// reply (sub-type 3) in the layouts the program reads:
//
//   0 24-hour RSSI   class, 3 spare, one value per device of the class
//   1 RSSI now       more (2: last), class, 3 spare, one value per device
//   2 configuration  more (2: last), spare, not-done (0: done), device bits
//   5 walk test      as configuration; the bits are the devices seen
//   4 channels, 7 modes   class 8, 3 spare, one value per zone
//   3 version        the panel's protocol generation, spare
//   36 panel status  options, 7 spare, then arm state and status bits of
//                    partitions 1 to 3 at 8/9, 12/13, 16/17
//   other status codes   the zone bitmap (4 bytes)
//
// Device bits: zones at 0 (4 bytes), sirens 16, repeaters 20, keypads 28,
// keyfobs 32. A walk test with a wrong user code gets an error reply (data
// code 6, error 7).

#include <cstdint>
#include <functional>
#include <span>

#include "panelsim/frame.h"
#include "panelsim/message_layer_data.h"

namespace panelsim {

class LegacyDeviceQueries {
public:
    using Emit = std::function<void(Bytes)>;

    LegacyDeviceQueries(const MessageLayerData& data, Emit emit) : data_(data), emit_(std::move(emit)) {}

    // A whole 0xB0 frame of the older form; generation is what a version
    // query reports.
    void handle(std::span<const std::uint8_t> frame, int generation);

    int requestsSeen() const { return requests_; }

private:
    Bytes reply(std::uint8_t code, const Bytes& data) const;
    Bytes deviceValues(std::uint8_t class_bit, std::uint8_t LayerZone::*field) const;
    Bytes deviceBits(bool walk_test) const;
    Bytes zoneBitmap(int code) const;
    bool userCodeMatches(std::span<const std::uint8_t> frame) const;

    const MessageLayerData& data_;
    Emit emit_;
    int requests_ = 0;
    int rssiRound_ = 0;
    std::uint8_t rssiClass_ = 8;
};

}  // namespace panelsim
