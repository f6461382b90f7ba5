#pragma once
// The message layer of a simulated panel: the tagged frames 0xA0 to 0xB0
// (0x0D, type, data, tag, checksum, 0x0A). It answers the status request
// with sixteen status pages, the zone-name and zone-type requests with four
// pages each, the date and time request from the panel's clock, arms and
// disarms (refusing a panel that is not ready, a wrong user code or a
// bypass while armed), bypasses zones, sends events and alarm pages of its
// own accord, and answers the older panels' 0xB0 device queries.

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <utility>
#include <vector>

#include "panelsim/frame.h"
#include "panelsim/legacy_device_queries.h"
#include "panelsim/message_layer_data.h"
#include "panelsim/panel_clock.h"
#include "panelsim/panel_config.h"

namespace panelsim {

struct EnrollmentPanelData;

class MessageLayerPanel {
public:
    using Emit = std::function<void(Bytes)>;

    MessageLayerPanel(PanelConfig& config, const PanelClock& clock, Emit emit);

    // A tagged frame from the program (5 bytes for the short types, 15 for
    // 0xA0 to 0xAF, count + 8 for 0xB0); false when it is not one.
    bool handle(std::span<const std::uint8_t> frame);
    static bool isTaggedFrame(std::span<const std::uint8_t> frame);

    MessageLayerData& data() { return data_; }
    // A newer panel also keeps its arming and bypasses in its enrollment
    // data; from here on the zones' bypasses there are the ones this layer
    // holds, so both sides report the same panel.
    void setEnrollmentData(EnrollmentPanelData* data);
    // The zones' bypasses as the enrollment commands left them.
    void takeEnrollmentBypasses();

    // Frames of the panel's own accord: up to four (source, event) pairs,
    // and a single status page 4 naming an alarm of a zone.
    void sendEvents(const std::vector<std::pair<std::uint8_t, std::uint8_t>>& events);
    void sendZoneAlarm(std::uint8_t zone, std::uint8_t event);

    // Whether every enrolled zone is closed or bypassed.
    bool ready() const { return data_.ready(); }
    std::uint8_t armFlags() const { return armFlags_; }
    // What the panel took (for tests).
    int armingsRefused() const { return armingsRefused_; }

private:
    Bytes tagged(std::uint8_t type, Bytes data) const;
    // A page frame: its data (frame bytes 2 to 11) padded with zeros.
    void emitPage(std::uint8_t type, Bytes data);
    void acknowledge() { emit_(tagged(op::Ack, {})); }
    void refuse() { emit_(tagged(op::Denied, {})); }
    void handleArming(std::span<const std::uint8_t> frame);
    void handleBypass(std::span<const std::uint8_t> frame);
    void sendStatusPages();
    void sendZonePages(std::uint8_t type);
    void sendDateTime();
    Bytes statusPage(int page) const;
    std::uint8_t systemStatus() const;
    void syncArming();
    void syncBypasses();

    PanelConfig& config_;
    const PanelClock& clock_;
    Emit emit_;
    MessageLayerData data_;
    EnrollmentPanelData* enrollment_ = nullptr;
    LegacyDeviceQueries queries_;
    std::uint8_t armFlags_ = 0;  // instant 0x10, latchkey 0x20
    int armingsRefused_ = 0;
};

}  // namespace panelsim
