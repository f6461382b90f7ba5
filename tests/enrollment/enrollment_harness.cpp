/*
 * Joins the library and the panel through callbacks set in the constructor. submit hands a payload
 * to the library, which calls send; send gives the frame to the panel, whose reply sink calls
 * hand_back directly or through a timer. hand_back returns the answer to the library and sets
 * answered_, the flag send waits for. Records and reports are logged before the test's own
 * callbacks run, so those can read the logs and submit further commands.
 */
#include "enrollment_harness.h"

#include <algorithm>

namespace {

// Records what the library hands it.
class RecordingUpdate : public CUpdateGui_base {
public:
    RecordingUpdate(tqx_dcode_t code, EnrollmentHarness& harness) : CUpdateGui_base(code), harness_(harness) {
        ++harness_.objects_alive;
    }
    ~RecordingUpdate() override { --harness_.objects_alive; }

    int SetData(std::span<const std::uint8_t> record) override {
        record_.assign(record.begin(), record.end());
        return 0;
    }
    int Update() override {
        // A local copy, so on_item can clear the log or submit a command without losing the item
        // it was given.
        DeliveredItem item{static_cast<tqx_dcode_t>(dataCode), record_};
        harness_.items.push_back(item);
        if (harness_.on_item) harness_.on_item(item);
        return 0;
    }

private:
    EnrollmentHarness& harness_;
    enrollment::Bytes record_;
};

}  // namespace

// loop is declared before library, so it exists when the library takes it. The callbacks capture
// this, so a harness has to stay at its address.
EnrollmentHarness::EnrollmentHarness(panelsim::EnrollmentPanelData data, EnrollmentOptions options)
    : library(loop, options), panel(std::move(data)) {
    library.set_send_function([this](SerialPacket& packet) { return send(packet); });
    library.set_status_function([this](command_type_e type, e_command_status_t status, unsigned char progress) {
        reports.push_back({type, status, progress});
        if (on_report) on_report(reports.back());
    });
    library.set_update_function([this](tqx_dcode_t code) -> CUpdateGui_base* {
        if (codes_without_object.count(code) != 0) return nullptr;
        return new RecordingUpdate(code, *this);
    });
    // panel_frames keeps the frame after alter_answer has changed it, the same bytes the library
    // gets.
    panel.set_reply_sink([this](const enrollment::Bytes& frame) {
        enrollment::Bytes answer = alter_answer ? alter_answer(frame) : frame;
        panel_frames.push_back(answer);
        if (delivery == Delivery::nested)
            hand_back(answer);
        else
            loop.singleShot(reply_delay_ms, [this, answer] { hand_back(answer); });
    });
}

EnrollmentHarness::~EnrollmentHarness() = default;

e_message_sent_status_t EnrollmentHarness::send(SerialPacket& packet) {
    // As the bridge does: the data length from the packet, then elements 1
    // to n + 4, which the message layer frames with its tag.
    unsigned char marker = 0;
    unsigned char kind = 0;
    unsigned char length = 0;
    packet.get_B0_info(marker, kind, length);
    enrollment::Bytes payload;
    // With length 3 this takes elements 1 to 7: four header bytes and three data bytes.
    for (unsigned int i = 1; i <= length + 4U; ++i) payload.push_back(packet.getMsgElement(i));
    sent_payloads.push_back(payload);
    if (!link_up || payload.size() > 172) return msg_not_sent;

    ++sends_in_progress;
    most_sends_at_once = std::max(most_sends_at_once, sends_in_progress);
    // Cleared before the panel gets the frame: with nested delivery hand_back sets it inside
    // on_frame, and clearing it afterwards would make send wait out send_wait_ms.
    answered_ = false;
    panel.on_frame(enrollment::wrap_payload(payload));
    // Timers keep firing during this wait, so a time-out can come due inside the library's own
    // send call; most_sends_at_once shows whether it then sends again.
    const bool got = loop.runUntil([this] { return answered_; }, send_wait_ms);
    --sends_in_progress;
    return got ? msg_sent : msg_not_sent;
}

void EnrollmentHarness::hand_back(const enrollment::Bytes& frame) {
    SerialPacket packet(frame.data(), static_cast<unsigned char>(frame.size()));
    const int result = library.packet_received(packet);
    answer_results.push_back(result);
    if (result == packet_taken || any_answer_ends_wait) answered_ = true;
}

int EnrollmentHarness::submit(command_type_e type, const enrollment::Bytes& payload) {
    return library.set_new_command(type, static_cast<unsigned short>(payload.size()), payload.data());
}

bool EnrollmentHarness::run_until_idle(int max_ms) {
    return loop.runUntil([this] { return !library.is_busy(); }, max_ms);
}

std::vector<e_command_status_t> EnrollmentHarness::statuses() const {
    std::vector<e_command_status_t> result;
    for (const StatusReport& report : reports) result.push_back(report.status);
    return result;
}

std::vector<tqx_dcode_t> EnrollmentHarness::codes() const {
    std::vector<tqx_dcode_t> result;
    for (const DeliveredItem& item : items) result.push_back(item.code);
    return result;
}

// The 100 of a finished report is left out, since that report is no longer in progress.
std::vector<int> EnrollmentHarness::progress_values() const {
    std::vector<int> result;
    for (const StatusReport& report : reports)
        if (report.status == cmd_status_in_progress) result.push_back(report.progress);
    return result;
}
