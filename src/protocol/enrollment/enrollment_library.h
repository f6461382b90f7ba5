#pragma once
// The enrollment library: runs one command at a time with a newer panel in
// our type-length-value format inside 0xB0 frames. It sends each frame
// through the send callback, which returns only after the panel's answer was
// handed back through packet_received; it polls the panel while the command
// runs, reports progress and the end through the status callback, and hands
// each decoded record to an object the update callback makes.
//
// Re-entrant as the program needs it: packet_received arrives while the send
// callback runs, timers fire inside the program's waits, and any callback
// may start or stop a command. The library never sends a frame while another
// of its frames waits for its answer. Everything runs on the loop's thread.

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "platform/loop.h"
#include "protocol/enrollment/command_request.h"
#include "protocol/enrollment/enrollment_frame.h"
#include "protocol/enrollment/enrollment_records.h"
#include "protocol/enrollment/enrollment_types.h"
#include "protocol/enrollment/serial_packet.h"
#include "protocol/enrollment/update_gui_base.h"

struct EnrollmentOptions {
    int poll_interval_ms = 250;                             // between polls while the panel has nothing new
    int max_resends = 3;                                    // of a frame whose answer was not ours
    std::uint8_t frame_tag = enrollment::kDefaultFrameTag;  // the message layer puts its own
};

class EnrollmentLibrary {
public:
    using SendFunction = std::function<e_message_sent_status_t(SerialPacket&)>;
    using StatusFunction = std::function<void(command_type_e, e_command_status_t, unsigned char)>;
    using UpdateFunction = std::function<CUpdateGui_base*(tqx_dcode_t)>;

    explicit EnrollmentLibrary(platform::Loop& loop, EnrollmentOptions options = {});
    ~EnrollmentLibrary();
    EnrollmentLibrary(const EnrollmentLibrary&) = delete;
    EnrollmentLibrary& operator=(const EnrollmentLibrary&) = delete;

    void set_send_function(SendFunction send) { send_ = std::move(send); }
    void set_status_function(StatusFunction status) { status_ = std::move(status); }
    void set_update_function(UpdateFunction update) { update_ = std::move(update); }

    // Starts a command (replacing a running one) or, for cmd_none, stops the
    // running one. 0 when taken; 1 when refused, which is also reported as
    // cmd_status_rejected.
    int set_new_command(command_type_e type, unsigned short length, const unsigned char* bytes);

    // A received 0xB0 frame: an e_packet_result_t, 0 when taken.
    int packet_received(const SerialPacket& packet);

    // A command or its stop is under way.
    bool is_busy() const { return phase_ != Phase::idle; }

private:
    enum class Phase { idle, starting, running, stopping };
    enum class SendOutcome { answered, unanswered, not_sent };

    // A frame to send, with the command it belongs to.
    struct Outgoing {
        enrollment::Message message;
        std::uint64_t serial = 0;
    };

    // What a reply of ours said.
    struct ReplyContent {
        enrollment::MessageKind kind = enrollment::MessageKind::ack;
        std::optional<std::uint8_t> progress;
        bool more = false;
        std::uint8_t error_code = 0;
        std::uint8_t failed_code = dcode_none_found;
        std::vector<enrollment::DecodedItem> records;
    };

    // The frame whose answer the send callback waits for.
    struct InFlight {
        enrollment::MessageKind kind = enrollment::MessageKind::poll;
        std::uint8_t sequence = 0;
        std::uint8_t command_id = 0;
        bool final_part = true;
        std::optional<ReplyContent> reply;
    };

    int refuse(command_type_e type);
    int request_stop();
    void abandon();
    void queue(enrollment::MessageKind kind);

    void pump();
    void exchange(Outgoing outgoing);
    SendOutcome send_once(const enrollment::Message& message, ReplyContent& reply);
    bool wanted(const Outgoing& outgoing) const;
    static bool reply_fits(const InFlight& in_flight, enrollment::MessageKind reply);
    static std::optional<ReplyContent> read_reply(const enrollment::Message& reply);
    void handle_reply(const Outgoing& outgoing, const ReplyContent& reply);
    void handle_send_failure(const Outgoing& outgoing);

    bool current(std::uint64_t serial) const;
    bool deliver(const std::vector<enrollment::DecodedItem>& records, std::uint64_t serial);
    void report(command_type_e type, e_command_status_t status, std::uint8_t progress);
    void report_progress(std::uint8_t progress);
    void end_command(e_command_status_t status);
    void end_stop();
    void schedule_poll(std::uint64_t serial, bool at_once);
    void arm_deadline(std::uint64_t timeout_s);
    void arm_deadline_timer(std::uint64_t serial);
    void on_time_out();
    void kill_timers();

    platform::Loop& loop_;
    EnrollmentOptions options_;
    SendFunction send_;
    StatusFunction status_;
    UpdateFunction update_;

    Phase phase_ = Phase::idle;
    command_type_e type_ = cmd_none;
    std::uint64_t serial_ = 0;     // grows with every command started
    std::uint8_t command_id_ = 0;  // the command's id on the wire, 1 to 255
    std::uint8_t next_sequence_ = 0;
    std::uint8_t progress_ = 0;
    bool progress_reported_ = false;
    bool stop_report_pending_ = false;  // the program asked for the stop under way
    std::int64_t deadline_ms_ = 0;
    platform::TimerId deadline_timer_ = 0;
    platform::TimerId poll_timer_ = 0;
    int polls_at_once_ = 0;
    std::deque<Outgoing> outbox_;
    bool sending_ = false;
    std::optional<InFlight> in_flight_;
};
