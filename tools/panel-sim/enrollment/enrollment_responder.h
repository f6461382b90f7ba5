#pragma once
// The enrollment side of a simulated newer panel: takes each received 0xB0
// frame of our enrollment format and answers it through the reply sink,
// running the command it asks for against the panel's data. One step of a
// command's work is done per poll, so progress and timing follow the poll.
//
// Faults can be injected: a refused request, a failure after some steps, a
// command that never gets on, and frames left unanswered.

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "enrollment_panel_data.h"
#include "protocol/enrollment/command_request.h"

namespace panelsim {

struct EnrollmentFaults {
    std::optional<std::uint8_t> refuse_next_request;  // the error code of the refusal
    int fail_after_steps = -1;                        // fail the next command after that many steps
    std::uint8_t fail_error = tqx_err_device_not_activated;
    bool stall = false;                              // commands run but never progress
    int drop_replies = 0;                            // leave the next frames unanswered
    int deny_frames = 0;                             // refuse the next frames with the layer's 0x08
    std::optional<std::uint16_t> enrollment_result;  // the next add's result code
};

class EnrollmentResponder {
public:
    using ReplySink = std::function<void(const enrollment::Bytes& frame)>;

    explicit EnrollmentResponder(EnrollmentPanelData data = {}, ReplySink sink = {});

    void set_reply_sink(ReplySink sink) { sink_ = std::move(sink); }
    void set_frame_tag(std::uint8_t tag) { tag_ = tag; }

    // One received 0xB0 frame, 0x0D to 0x0A. False when it is not a frame
    // of our format (the rest of the simulator may take it); a broken frame
    // of ours is ignored, as a panel would.
    bool on_frame(std::span<const std::uint8_t> frame);

    EnrollmentPanelData& data() { return data_; }
    EnrollmentFaults& faults() { return faults_; }

    // What the panel saw, for tests.
    std::optional<enrollment::CommandRequest> running_command() const;
    const std::vector<enrollment::CommandRequest>& commands_started() const { return started_; }
    int stops_received() const { return stops_; }
    int frames_answered() const { return answered_; }

private:
    struct Job {
        std::uint8_t command_id = 0;
        enrollment::CommandRequest request;
        std::vector<std::vector<enrollment::TlvItem>> steps;  // records of each step
        std::size_t steps_done = 0;
        int fail_after_steps = -1;
        std::deque<enrollment::TlvItem> pending;
    };

    struct Failure {
        std::uint8_t error = tqx_no_err;
        std::uint8_t failed_code = dcode_none_found;
    };

    enrollment::Message answer(const enrollment::Message& message);
    enrollment::Message on_request(const enrollment::Message& message);
    enrollment::Message on_poll(const enrollment::Message& message);
    enrollment::Message on_stop(const enrollment::Message& message);
    std::optional<Failure> start_job(std::uint8_t command_id, const enrollment::CommandRequest& request);
    std::optional<Failure> plan(Job& job);
    std::uint8_t progress_of(const Job& job) const;

    EnrollmentPanelData data_;
    ReplySink sink_;
    std::uint8_t tag_ = enrollment::kDefaultFrameTag;
    EnrollmentFaults faults_;

    std::optional<Job> job_;
    std::uint8_t collecting_id_ = 0;  // request parts being gathered
    std::uint8_t next_part_ = 0;
    std::vector<enrollment::TlvItem> collected_;
    // The last answer, sent again when the same frame comes again.
    enrollment::Bytes last_frame_;
    enrollment::Bytes last_reply_;

    std::vector<enrollment::CommandRequest> started_;
    int stops_ = 0;
    int answered_ = 0;
};

}  // namespace panelsim
