/*
 * Checks each incoming tagged frame, acts on the request and emits page, acknowledgement or
 * refusal frames through the one callback. Zone and partition state lives in data_, while the
 * overall arm state is in the shared configuration, so replies are built from current values at
 * the moment of sending. Arming and bypass requests change that state first, copy it to the
 * enrollment data when there is one, and acknowledge last. Bypasses can also flow back from the
 * enrollment data, but only when the owner asks for it.
 */
#include "panelsim/message_layer_panel.h"

#include "enrollment_panel_data.h"
#include "protocol/enrollment/enrollment_frame.h"

namespace panelsim {

namespace {

constexpr std::uint8_t kArming = 0xA1;
constexpr std::uint8_t kStatusRequest = 0xA2;
constexpr std::uint8_t kZoneNames = 0xA3;
constexpr std::uint8_t kStatusPage = 0xA5;
constexpr std::uint8_t kZoneTypes = 0xA6;
constexpr std::uint8_t kEvents = 0xA7;
constexpr std::uint8_t kBypass = 0xAA;
constexpr std::uint8_t kDateTime = 0xAB;
constexpr std::uint8_t kExtended = 0xB0;
constexpr int kStatusPages = 16;
constexpr int kZonePages = 4;
constexpr std::size_t kPageData = 10;  // frame bytes 2 to 11
constexpr std::uint8_t kAlarmLineFlag = 0x20;
constexpr std::size_t kMaxEventPairs = 4;

void append(Bytes& to, const Bytes& from) { to.insert(to.end(), from.begin(), from.end()); }

}  // namespace

// queries_ keeps a reference to data_, and its callback captures this, so both tie it to this very
// object. A copy or a move would leave the queries bound to the old panel.
MessageLayerPanel::MessageLayerPanel(PanelConfig& config, const PanelClock& clock, Emit emit)
    : config_(config),
      clock_(clock),
      emit_(std::move(emit)),
      data_(MessageLayerData::sample()),
      queries_(data_, [this](Bytes frame) { emit_(std::move(frame)); }) {}

bool MessageLayerPanel::isTaggedFrame(std::span<const std::uint8_t> frame) {
    if (frame.size() < 5 || frame[0] != kFrameStart || frame.back() != kFrameEnd) return false;
    const std::uint8_t type = frame[1];
    if (type < 0x10) return frame.size() == 5;
    if (type >= 0xA0 && type <= 0xAF) return frame.size() == 15;
    // Eight bytes surround the counted data: start, type, sub-type, data code and count before it,
    // tag, checksum and end after it. A count of 0 therefore means a frame of 8 bytes. The size
    // test at the top makes reading byte 4 valid.
    return type == kExtended && frame.size() == frame[4] + 8u;
}

// The tag goes in as the last data byte, just ahead of the checksum. With empty data this yields
// the 5-byte frames used to acknowledge and refuse.
Bytes MessageLayerPanel::tagged(std::uint8_t type, Bytes data) const {
    data.push_back(data_.frameTag);
    return buildFrame(type, data);
}

void MessageLayerPanel::emitPage(std::uint8_t type, Bytes data) {
    // The resize also cuts longer data, so a page always makes a 15-byte frame: ten data bytes,
    // the tag and four framing bytes.
    data.resize(kPageData, 0);
    emit_(tagged(type, std::move(data)));
}

bool MessageLayerPanel::handle(std::span<const std::uint8_t> frame) {
    // False means only that the frame has the wrong shape. Frames that are ignored, refused or
    // meant for another tag still return true.
    if (!isTaggedFrame(frame)) return false;
    // A frame with another tag is meant for another panel.
    if (frame[frame.size() - 3] != data_.frameTag) return true;
    if (frame.size() == 5) return true;  // the program's acknowledgement
    switch (frame[1]) {
    case kArming: handleArming(frame); break;
    case kStatusRequest: sendStatusPages(); break;
    case kZoneNames:
    case kZoneTypes: sendZonePages(frame[1]); break;
    case kDateTime: sendDateTime(); break;
    case kBypass: handleBypass(frame); break;
    case kExtended:
        // These frames get no reply here and do not use up one of the refusals counted below.
        if (frame[2] == enrollment::kFormatMarker) break;
        if (data_.refuseDeviceQueries > 0) {
            // With a count of 2 the next two queries are refused and the third reaches queries_.
            --data_.refuseDeviceQueries;
            refuse();
            break;
        }
        queries_.handle(frame, config_.protocolGeneration);
        break;
    default: acknowledge(); break;
    }
    return true;
}

// The sample data gives 0x05: ready, since no zone is open, and trouble, from the panel trouble
// and the low battery of zone index 1.
std::uint8_t MessageLayerPanel::systemStatus() const {
    bool memory = false, trouble = data_.panelTroubles != 0, bypass = false;
    for (const LayerZone& zone : data_.zones) {
        memory = memory || zone.alarm;
        trouble = trouble || zone.trouble || zone.lowBattery || zone.acFailure;
        bypass = bypass || zone.bypassed;
    }
    return static_cast<std::uint8_t>((data_.ready() ? 0x01 : 0) | (memory ? 0x02 : 0) | (trouble ? 0x04 : 0) |
                                     (bypass ? 0x08 : 0));
}

// ---------------------------------------------------------------- arming and bypass

void MessageLayerPanel::handleArming(std::span<const std::uint8_t> frame) {
    // Payload byte k is frame byte k + 1: the arm code, the user code, the
    // partition mask.
    const std::uint8_t code = frame[4];
    // The low four bits are the wanted state and bits 0x30 the flags: 0x15 asks for state 5 with
    // the instant flag 0x10.
    const std::uint8_t state = code & 0x0F;
    std::uint8_t first = 0, second = 0;
    const bool checks_code = config_.protocolGeneration >= 3;
    // Below generation 3 the code bytes are not looked at. From 3 on, a stored code that is not
    // four digits matches nothing, so every arming and disarming is refused.
    const bool code_ok =
        !checks_code || (data_.userCodeBytes(first, second) && frame[5] == first && frame[6] == second);
    const bool known = state == 0 || state == 4 || state == 5;
    // Readiness matters only for arming; an open zone must not keep the panel from being disarmed.
    if (!code_ok || !known || (state != 0 && !data_.ready())) {
        ++armingsRefused_;
        refuse();
        return;
    }
    config_.state = static_cast<PanelState>(state);
    armFlags_ = state == 0 ? 0 : static_cast<std::uint8_t>(code & 0x30);
    const bool partitions = checks_code && (data_.partitionOptions & 1);
    // A mask of 0 means all three partitions when they are in use, and the first alone when they
    // are not. A mask of 0x06 sets the second and third and leaves the first as it was.
    const std::uint8_t mask = partitions ? frame[7] : 0;
    for (std::size_t p = 0; p < 3; ++p)
        if (mask == 0 ? (p == 0 || partitions) : ((mask >> p) & 1)) data_.partitionArmStates[p] = state;
    syncArming();
    acknowledge();
}

void MessageLayerPanel::handleBypass(std::span<const std::uint8_t> frame) {
    if (config_.state != PanelState::Disarm) {
        refuse();
        return;
    }
    // Payload byte 1 names the bank of 32 zones; bytes 3-6 the zones to
    // bypass, 7-10 those to take back; zones in neither stay as they are.
    const int first = frame[2] * 32;
    for (int i = 0; i < 32; ++i) {
        const int z = first + i;
        if (z >= kLayerZones) break;
        const auto byte = static_cast<std::size_t>(i / 8);
        bool& bypassed = data_.zones[static_cast<std::size_t>(z)].bypassed;
        // Zone 10 is bit 2 of frame bytes 5 and 9. A zone named in both maps ends up not bypassed,
        // because the second test runs last.
        if ((frame[4 + byte] >> (i % 8)) & 1) bypassed = true;
        if ((frame[8 + byte] >> (i % 8)) & 1) bypassed = false;
    }
    syncBypasses();
    // Bypassing an open zone can make the panel ready, so the ready bits in the enrollment data
    // need renewing too.
    syncArming();
    acknowledge();
}

// The pointer is kept, not owned, so the data must outlive its use here. Null detaches it, and the
// sync methods then do nothing.
void MessageLayerPanel::setEnrollmentData(EnrollmentPanelData* data) {
    enrollment_ = data;
    syncBypasses();
}

// The reverse of syncBypasses, using the same status entry 25. Zones whose device has no such
// entry keep their present bypass.
void MessageLayerPanel::takeEnrollmentBypasses() {
    if (!enrollment_) return;
    for (const auto& [id, device] : enrollment_->devices) {
        const auto bypass = device.status.find(25);
        if (id.type == kZone && id.index < kLayerZones && bypass != device.status.end())
            data_.zones[id.index].bypassed = bypass->second != 0;
    }
}

void MessageLayerPanel::syncArming() {
    if (!enrollment_) return;
    const bool partitions = data_.partitionOptions & 1;
    for (std::size_t p = 0; p < 3; ++p) {
        const bool in_use = p == 0 || partitions;
        // The partitions take bytes 16/17, 20/21 and 24/25. A partition in use on a ready panel
        // reports 0x81 in its second byte.
        enrollment_->panel_status[16 + 4 * p] = data_.partitionArmStates[p];
        enrollment_->panel_status[17 + 4 * p] =
            static_cast<std::uint8_t>((in_use ? 0x80 : 0) | (data_.ready() ? 0x01 : 0));
    }
}

// Overwrites entry 25 of each zone device in range, adding it where it is absent. Bypasses changed
// on the enrollment side are lost unless takeEnrollmentBypasses ran first.
void MessageLayerPanel::syncBypasses() {
    if (!enrollment_) return;
    for (auto& [id, device] : enrollment_->devices)
        if (id.type == kZone && id.index < kLayerZones) device.status[25] = data_.zones[id.index].bypassed ? 1 : 0;
}

// ---------------------------------------------------------------- replies

Bytes MessageLayerPanel::statusPage(int page) const {
    // Each page starts with the page count and its own number. Pages 10 to 13 have no case below
    // and carry only these two bytes, which emitPage pads with zeros.
    Bytes data = {static_cast<std::uint8_t>(kStatusPages), static_cast<std::uint8_t>(page)};
    const MessageLayerData& d = data_;
    switch (page) {
    case 1: {
        append(data, d.zoneBits(&LayerZone::alarm, 4));
        Bytes tamper = d.zoneBits(&LayerZone::tamperAlarm, 4);
        // The highest zone, index 29, uses bit 5 of this byte, so the top bit is free for the
        // panel itself.
        if (d.panelTamper) tamper[3] |= 0x80;
        append(data, tamper);
        break;
    }
    case 2:
        append(data, d.zoneBits(&LayerZone::open, 4));
        append(data, d.zoneBits(&LayerZone::lowBattery, 4));
        break;
    case 3:
        append(data, d.zoneBits(&LayerZone::inactive, 4));
        append(data, d.zoneBits(&LayerZone::tamperOpen, 4));
        break;
    case 4:
        // State and flags share a byte without overlap: state 5 with flag 0x10 reads 0x15.
        append(data, {static_cast<std::uint8_t>(static_cast<std::uint8_t>(config_.state) | armFlags_), systemStatus(),
                      0, 0, d.panelTroubles});
        break;
    case 5: append(data, {d.keyfobLowBattery, d.commanderLowBattery}); break;
    case 6:
        append(data, d.zoneBits(&LayerZone::enrolled, 4));
        append(data, d.zoneBits(&LayerZone::bypassed, 4));
        break;
    case 7:
        append(data, Bytes(d.sirenKeypadTroubles.begin(), d.sirenKeypadTroubles.end()));
        append(data, Bytes(d.gsmTroubles.begin(), d.gsmTroubles.end()));
        break;
    case 8:
        append(data, {0, 0, 0, 0});
        append(data, d.zoneBits(&LayerZone::trouble, 4));
        break;
    case 9: append(data, d.zoneBits(&LayerZone::acFailure, 4)); break;
    // Five bytes are asked for, but 30 zones fill only four, so the fifth is 0.
    case 14: append(data, d.zoneBits(&LayerZone::oneWay, 5)); break;
    case 15: append(data, d.zoneBits(&LayerZone::preEnrolled, 5)); break;
    case 16: append(data, d.zoneBits(&LayerZone::notUpdated, 5)); break;
    default: break;
    }
    return data;
}

void MessageLayerPanel::sendStatusPages() {
    for (int page = 1; page <= kStatusPages; ++page) emitPage(kStatusPage, statusPage(page));
}

// Four pages of eight make 32 places for 30 zones; the last two on page 4 are left to the zero
// padding.
void MessageLayerPanel::sendZonePages(std::uint8_t type) {
    for (int page = 1; page <= kZonePages; ++page) {
        Bytes data = {0, static_cast<std::uint8_t>(page)};
        for (int i = 0; i < 8; ++i) {
            const int zone = (page - 1) * 8 + i;
            if (zone >= kLayerZones) break;
            const LayerZone& z = data_.zones[static_cast<std::size_t>(zone)];
            data.push_back(type == kZoneNames ? z.location : z.type);
        }
        emitPage(type, std::move(data));
    }
}

void MessageLayerPanel::sendDateTime() {
    const CivilTime now = clock_.now();
    Bytes data = {1,
                  0,
                  static_cast<std::uint8_t>(now.second),
                  static_cast<std::uint8_t>(now.minute),
                  static_cast<std::uint8_t>(now.hour),
                  static_cast<std::uint8_t>(now.day),
                  static_cast<std::uint8_t>(now.month),
                  static_cast<std::uint8_t>(now.year - 2000)};
    emitPage(kDateTime, std::move(data));
}

void MessageLayerPanel::sendEvents(const std::vector<std::pair<std::uint8_t, std::uint8_t>>& events) {
    // Two header bytes and four pairs fill the ten data bytes exactly. Further events are dropped,
    // and the count sent is the reduced one.
    const std::size_t count = std::min(events.size(), kMaxEventPairs);
    Bytes data = {static_cast<std::uint8_t>(count), 0};
    for (std::size_t i = 0; i < count; ++i) append(data, {events[i].first, events[i].second});
    emitPage(kEvents, std::move(data));
}

// Follows the layout of status page 4, with the zone and event in the two bytes that are 0 there.
void MessageLayerPanel::sendZoneAlarm(std::uint8_t zone, std::uint8_t event) {
    // A page sent on its own (last page 0) with the alarm-line flag.
    Bytes data = {0,
                  4,
                  static_cast<std::uint8_t>(static_cast<std::uint8_t>(config_.state) | armFlags_),
                  static_cast<std::uint8_t>(systemStatus() | kAlarmLineFlag),
                  zone,
                  event,
                  data_.panelTroubles};
    emitPage(kStatusPage, std::move(data));
}

}  // namespace panelsim
