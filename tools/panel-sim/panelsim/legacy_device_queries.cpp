/*
 * Answers the device queries carried in 0xB0 frames from the panel data in data_. handle first
 * emits an acknowledgement, then picks the answer by the query code and sends it through reply,
 * which wraps the data in a sealed frame. Start, ask and stop requests share one path, but several
 * codes answer only an ask. The signal query with code 1 also keeps its class and round between
 * requests, so its start must come before its asks.
 */
#include "panelsim/legacy_device_queries.h"

namespace panelsim {

namespace {

constexpr std::uint8_t kExtended = 0xB0;
constexpr std::uint8_t kFinalReply = 3;
constexpr std::uint8_t kStart = 0;
constexpr std::uint8_t kAsk = 1;
constexpr std::uint8_t kStop = 4;
constexpr std::uint8_t kLast = 2;
constexpr std::uint8_t kMore = 1;
constexpr std::uint8_t kZoneClass = 8;
constexpr std::size_t kDeviceBits = 33;
constexpr std::uint8_t kErrorCode = 6;
constexpr std::uint8_t kWrongCode = 7;

// Devices of a class in one reply (class bit 1 << i).
int devicesOfClass(std::uint8_t class_bit) {
    switch (class_bit) {
    case 1: return 4;
    case 2: return 2;
    case 4: return 2;
    case 8: return 30;
    case 16: return 8;
    case 32: return 8;
    case 64: return 10;
    case 128: return 2;
    default: return 0;
    }
}

}  // namespace

Bytes LegacyDeviceQueries::reply(std::uint8_t code, const Bytes& data) const {
    // The length byte counts the data alone, without the tag that follows it. Together with the
    // start, opcode, checksum and end this adds eight bytes: 34 data bytes give a frame of 42.
    Bytes payload = {kFinalReply, code, static_cast<std::uint8_t>(data.size())};
    payload.insert(payload.end(), data.begin(), data.end());
    payload.push_back(data_.frameTag);
    return buildFrame(kExtended, payload);
}

Bytes LegacyDeviceQueries::deviceValues(std::uint8_t class_bit, std::uint8_t LayerZone::*field) const {
    Bytes values;
    const int devices = devicesOfClass(class_bit);
    // Only the zone class reads the chosen field; devices of other known classes each report 1,
    // and an unknown class gives no values.
    for (int i = 0; i < devices; ++i)
        values.push_back(class_bit == kZoneClass ? data_.zones[static_cast<std::size_t>(i)].*field : 1);
    return values;
}

Bytes LegacyDeviceQueries::deviceBits(bool walk_test) const {
    Bytes bits(kDeviceBits, 0);
    for (int z = 0; z < kLayerZones; ++z) {
        const LayerZone& zone = data_.zones[static_cast<std::size_t>(z)];
        // Walk test marks enrolled zones that were tested; otherwise the bits mark enrolled zones
        // whose configuration is not updated yet.
        const bool set = zone.enrolled && (walk_test ? zone.walkTested : !zone.configUpdated);
        // Zone index 9 sets bit 1 of byte 1, that is 0x02. Bytes past the zones stay zero, as the
        // reply has a fixed size.
        if (set) bits[static_cast<std::size_t>(z / 8)] |= static_cast<std::uint8_t>(1 << (z % 8));
    }
    return bits;
}

Bytes LegacyDeviceQueries::zoneBitmap(int code) const {
    bool LayerZone::*flag = nullptr;
    switch (code) {
    case 8: flag = &LayerZone::preEnrolled; break;
    case 9: flag = &LayerZone::oneWay; break;
    case 10: flag = &LayerZone::tamperOpen; break;
    case 11: flag = &LayerZone::tamperAlarm; break;
    case 12: flag = &LayerZone::acFailure; break;
    case 13: flag = &LayerZone::lowBattery; break;
    case 14: flag = &LayerZone::inactive; break;
    case 19: flag = &LayerZone::alarm; break;
    case 24: flag = &LayerZone::open; break;
    case 25: flag = &LayerZone::bypassed; break;
    case 30: flag = &LayerZone::trouble; break;
    case 44: flag = &LayerZone::notUpdated; break;
    // An unknown code gets an empty bitmap instead of an error.
    default: return Bytes(4, 0);
    }
    return data_.zoneBits(flag, 4);
}

bool LegacyDeviceQueries::userCodeMatches(std::span<const std::uint8_t> frame) const {
    std::uint8_t first = 0, second = 0;
    // frame[4] is the data length and the data starts at frame[5]; without two data bytes, or when
    // data_ yields no user code, the match fails.
    if (frame.size() < 7 || frame[4] < 2 || !data_.userCodeBytes(first, second)) return false;
    return frame[5] == first && frame[6] == second;
}

void LegacyDeviceQueries::handle(std::span<const std::uint8_t> frame, int generation) {
    // Eight bytes is a message frame without data, so the fixed fields up to frame[6] can be read
    // below. Whether frame[5] and frame[6] are data still depends on the length in frame[4].
    if (frame.size() < 8) return;
    const std::uint8_t sub_type = frame[2];
    if (sub_type != kStart && sub_type != kAsk && sub_type != kStop) return;
    const std::uint8_t code = frame[3];
    ++requests_;
    // Every request is acknowledged first; the answer follows.
    emit_(buildFrame(0x02, Bytes{data_.frameTag}));
    // A stop is acknowledged and gets no answer; it does not reset the round of code 1.
    if (sub_type == kStop) return;
    switch (code) {
    case 0:
        if (sub_type != kAsk) return;
        {
            Bytes data = {kZoneClass, 0, 0, 0};
            const Bytes values = deviceValues(kZoneClass, &LayerZone::rssi24h);
            data.insert(data.end(), values.begin(), values.end());
            emit_(reply(code, data));
        }
        return;
    case 1:
        if (sub_type == kStart) {
            // Data: 02, the class, three spare bytes.
            rssiClass_ = frame[4] >= 2 ? frame[6] : kZoneClass;
            rssiRound_ = 0;
            return;
        }
        {
            ++rssiRound_;
            // With rssiNowRounds at 3, three asks answer more, more, last. Further asks keep
            // answering last until a new start sets the round back to 0.
            const std::uint8_t more = rssiRound_ >= data_.rssiNowRounds ? kLast : kMore;
            Bytes data = {more, rssiClass_, 0, 0, 0};
            const Bytes values = deviceValues(rssiClass_, &LayerZone::rssiNow);
            data.insert(data.end(), values.begin(), values.end());
            emit_(reply(code, data));
        }
        return;
    case 2:
    case 5: {
        const bool walk_test = code == 5;
        // Checked before the ask test, so a wrong user code is refused on the start request
        // already. The refusal goes out under the error code and names the query in its second
        // byte.
        if (walk_test && !userCodeMatches(frame)) {
            emit_(reply(kErrorCode, {kWrongCode, code}));
            return;
        }
        if (sub_type != kAsk) return;
        Bytes data = {kLast, 0, 0};  // the last answer: the query is done
        const Bytes bits = deviceBits(walk_test);
        data.insert(data.end(), bits.begin(), bits.end());
        emit_(reply(code, data));
        return;
    }
    // Codes 3, 4, 7 and 36 answer a start as well as an ask, so sending both brings two answers.
    case 3: emit_(reply(code, {static_cast<std::uint8_t>(generation), 0})); return;
    case 4:
    case 7: {
        Bytes data = {kZoneClass, 0, 0, 0};
        const Bytes values = deviceValues(kZoneClass, code == 4 ? &LayerZone::channel : &LayerZone::mode);
        data.insert(data.end(), values.begin(), values.end());
        emit_(reply(code, data));
        return;
    }
    case 36: {
        Bytes data(18, 0);
        data[0] = data_.partitionOptions;
        const bool ready = data_.ready();
        for (std::size_t p = 0; p < 3; ++p) {
            // The first partition is always in use; the other two depend on bit 0 of the options.
            const bool in_use = p == 0 || (data_.partitionOptions & 1);
            // Each partition takes four bytes from offset 8, with its arm state first and its
            // flags next. For the third these are bytes 16 and 17, the last of the 18.
            data[8 + 4 * p] = data_.partitionArmStates[p];
            std::uint8_t bits = in_use ? 0x80 : 0;
            if (in_use && ready) bits |= 0x01;
            data[9 + 4 * p] = bits;
        }
        emit_(reply(code, data));
        return;
    }
    default: {
        if (sub_type != kAsk) return;
        Bytes data = zoneBitmap(code);
        data.resize(8, 0);  // the bitmap, then four spare bytes
        emit_(reply(code, data));
        return;
    }
    }
}

}  // namespace panelsim
