#include "protocol/enrollment/enrollment_library.h"

#include <algorithm>
#include <memory>

using enrollment::DecodedItem;
using enrollment::Message;
using enrollment::MessageKind;

namespace {

// Loop timers take an int: a longer time-out is waited for in laps.
constexpr std::int64_t kLongestLapMs = 24LL * 3600 * 1000;
// Polls sent one after the other before one waits for the loop.
constexpr int kPollsAtOnce = 32;
// Time-outs are capped far beyond any real command so the arithmetic holds.
constexpr std::uint64_t kLongestTimeOutS = 100ULL * 365 * 24 * 3600;

}  // namespace

EnrollmentLibrary::EnrollmentLibrary(platform::Loop& loop, EnrollmentOptions options)
    : loop_(loop), options_(options) {}

EnrollmentLibrary::~EnrollmentLibrary() { kill_timers(); }

int EnrollmentLibrary::set_new_command(command_type_e type, unsigned short length, const unsigned char* bytes) {
    if (type == cmd_none) return request_stop();
    std::span<const std::uint8_t> payload;
    if (bytes != nullptr) payload = std::span<const std::uint8_t>(bytes, length);
    const std::optional<enrollment::CommandRequest> request = enrollment::parse_command_payload(type, payload);
    if (!request) return refuse(type);

    const std::uint8_t id = command_id_ == 0xFF ? 1 : static_cast<std::uint8_t>(command_id_ + 1);
    std::optional<std::vector<Message>> parts = enrollment::split_request(id, enrollment::request_items(*request));
    if (!parts) return refuse(type);

    // A new command replaces the running one; the panel drops the old one
    // when the request with the new id comes.
    abandon();
    ++serial_;
    command_id_ = id;
    type_ = type;
    phase_ = Phase::starting;
    progress_ = 0;
    progress_reported_ = false;
    polls_at_once_ = 0;
    for (Message& part : *parts) outbox_.push_back({std::move(part), serial_});
    arm_deadline(request->timeout_s);
    pump();
    return 0;
}

int EnrollmentLibrary::refuse(command_type_e type) {
    report(type, cmd_status_rejected, 0);
    return 1;
}

int EnrollmentLibrary::request_stop() {
    switch (phase_) {
    case Phase::idle: report(cmd_none, cmd_status_ended, 0); return 0;
    case Phase::stopping: stop_report_pending_ = true; return 0;
    case Phase::starting:
    case Phase::running:
        kill_timers();
        outbox_.clear();
        phase_ = Phase::stopping;
        stop_report_pending_ = true;
        queue(MessageKind::stop);
        pump();
        return 0;
    }
    return 0;
}

void EnrollmentLibrary::abandon() {
    kill_timers();
    outbox_.clear();
    stop_report_pending_ = false;
    phase_ = Phase::idle;
}

void EnrollmentLibrary::queue(MessageKind kind) {
    Message message;
    message.kind = kind;
    message.command_id = command_id_;
    outbox_.push_back({std::move(message), serial_});
}

// Sends queued frames one at a time. Called again from inside a send (a
// callback that starts or stops a command), it leaves the queue to the
// outer call, which goes on when the send returns.
void EnrollmentLibrary::pump() {
    if (sending_) return;
    while (!outbox_.empty()) {
        Outgoing outgoing = std::move(outbox_.front());
        outbox_.pop_front();
        outgoing.message.sequence = next_sequence_++;
        exchange(std::move(outgoing));
    }
}

void EnrollmentLibrary::exchange(Outgoing outgoing) {
    // A resend keeps the sequence number, so the panel answers it again
    // instead of acting twice.
    for (int attempt = 0; attempt <= options_.max_resends; ++attempt) {
        if (!wanted(outgoing)) return;
        ReplyContent reply;
        const SendOutcome outcome = send_once(outgoing.message, reply);
        if (outcome == SendOutcome::answered) {
            handle_reply(outgoing, reply);
            return;
        }
        if (outcome == SendOutcome::not_sent) break;
    }
    if (wanted(outgoing)) handle_send_failure(outgoing);
}

EnrollmentLibrary::SendOutcome EnrollmentLibrary::send_once(const Message& message, ReplyContent& reply) {
    if (!send_) return SendOutcome::not_sent;
    const enrollment::Bytes frame = enrollment::encode_frame(message, options_.frame_tag);
    if (frame.empty()) return SendOutcome::not_sent;
    SerialPacket packet(frame.data(), static_cast<unsigned char>(frame.size()));
    in_flight_ = InFlight{message.kind, message.sequence, message.command_id, message.part + 1 == message.part_count,
                          std::nullopt};
    sending_ = true;
    const e_message_sent_status_t sent = send_(packet);
    sending_ = false;
    std::optional<ReplyContent> answer = std::move(in_flight_->reply);
    in_flight_.reset();
    if (sent != msg_sent) return SendOutcome::not_sent;
    if (!answer) return SendOutcome::unanswered;
    reply = std::move(*answer);
    return SendOutcome::answered;
}

bool EnrollmentLibrary::wanted(const Outgoing& outgoing) const {
    if (outgoing.serial != serial_) return false;
    if (outgoing.message.kind == MessageKind::stop) return phase_ == Phase::stopping;
    return phase_ == Phase::starting || phase_ == Phase::running;
}

int EnrollmentLibrary::packet_received(const SerialPacket& packet) {
    Message reply;
    switch (enrollment::decode_frame(packet.bytes(), reply)) {
    case enrollment::DecodeStatus::not_ours: return packet_not_ours;
    case enrollment::DecodeStatus::malformed: return packet_malformed;
    case enrollment::DecodeStatus::ok: break;
    }
    // Only the answer to the frame on its way counts, and only once; a late
    // or repeated answer is not taken.
    if (!enrollment::is_reply_kind(reply.kind) || !in_flight_ || in_flight_->reply ||
        reply.sequence != in_flight_->sequence || reply.command_id != in_flight_->command_id ||
        !reply_fits(*in_flight_, reply.kind))
        return packet_unexpected;
    std::optional<ReplyContent> content = read_reply(reply);
    if (!content) return packet_malformed;
    // Acted on when the send returns, so the program's send is never
    // re-entered from here.
    in_flight_->reply = std::move(content);
    return packet_taken;
}

bool EnrollmentLibrary::reply_fits(const InFlight& in_flight, MessageKind reply) {
    switch (in_flight.kind) {
    case MessageKind::request:
        if (!in_flight.final_part) return reply == MessageKind::ack || reply == MessageKind::failed;
        return reply == MessageKind::status || reply == MessageKind::done || reply == MessageKind::failed;
    case MessageKind::poll:
        return reply == MessageKind::status || reply == MessageKind::done || reply == MessageKind::failed;
    case MessageKind::stop: return reply == MessageKind::ack || reply == MessageKind::failed;
    default: return false;
    }
}

std::optional<EnrollmentLibrary::ReplyContent> EnrollmentLibrary::read_reply(const Message& reply) {
    ReplyContent content;
    content.kind = reply.kind;
    bool has_error = false;
    for (const enrollment::TlvItem& item : reply.items) {
        if (item.type == enrollment::tlv::progress) {
            if (item.value.size() != 1 || item.value[0] > 100) return std::nullopt;
            content.progress = item.value[0];
        } else if (item.type == enrollment::tlv::more) {
            if (item.value.size() != 1) return std::nullopt;
            content.more = item.value[0] != 0;
        } else if (item.type == enrollment::tlv::error) {
            if (item.value.size() != 2) return std::nullopt;
            content.error_code = item.value[0];
            content.failed_code = item.value[1];
            has_error = true;
        } else if (enrollment::is_record_item(item.type)) {
            std::optional<DecodedItem> record = enrollment::decode_record_item(item);
            if (!record) return std::nullopt;
            content.records.push_back(std::move(*record));
        }
        // Other item types are left for later versions of the panel.
    }
    if (reply.kind == MessageKind::failed && !has_error) return std::nullopt;
    return content;
}

void EnrollmentLibrary::handle_reply(const Outgoing& outgoing, const ReplyContent& reply) {
    const std::uint64_t serial = outgoing.serial;
    if (outgoing.message.kind == MessageKind::stop) {
        if (serial == serial_ && phase_ == Phase::stopping) end_stop();
        return;
    }
    if (!current(serial)) return;  // ended or replaced while the frame was out
    switch (reply.kind) {
    case MessageKind::ack: return;  // a part taken; the next one is queued
    case MessageKind::failed: {
        const e_command_status_t status = phase_ == Phase::starting ? cmd_status_rejected : cmd_status_failed;
        const enrollment::DeviceRecord error{enrollment::kNoDeviceType, reply.failed_code, reply.error_code};
        if (!deliver({{dcode_tqx_error, enrollment::device_record_bytes(error)}}, serial)) return;
        end_command(status);
        return;
    }
    case MessageKind::status:
        phase_ = Phase::running;
        report_progress(reply.progress.value_or(progress_));
        if (!current(serial) || !deliver(reply.records, serial)) return;
        schedule_poll(serial, reply.more && !reply.records.empty());
        return;
    case MessageKind::done:
        phase_ = Phase::running;
        if (!deliver(reply.records, serial)) return;
        end_command(cmd_status_finished);
        return;
    default: return;
    }
}

void EnrollmentLibrary::handle_send_failure(const Outgoing& outgoing) {
    if (outgoing.message.kind == MessageKind::stop)
        end_stop();
    else
        end_command(cmd_status_link_failed);
}

bool EnrollmentLibrary::current(std::uint64_t serial) const {
    return serial == serial_ && (phase_ == Phase::starting || phase_ == Phase::running);
}

bool EnrollmentLibrary::deliver(const std::vector<DecodedItem>& records, std::uint64_t serial) {
    for (const DecodedItem& item : records) {
        if (!update_) break;
        std::unique_ptr<CUpdateGui_base> object(update_(item.code));
        if (object) {
            object->SetData(item.record);
            object->Update();
        }
        object.reset();
        // An update may have started or stopped a command: the rest of the
        // records belong to the old one.
        if (!current(serial)) return false;
    }
    return current(serial);
}

void EnrollmentLibrary::report(command_type_e type, e_command_status_t status, std::uint8_t progress) {
    if (status_) status_(type, status, progress);
}

void EnrollmentLibrary::report_progress(std::uint8_t progress) {
    if (progress_reported_ && progress == progress_) return;
    progress_ = progress;
    progress_reported_ = true;
    report(type_, cmd_status_in_progress, progress);
}

void EnrollmentLibrary::end_command(e_command_status_t status) {
    kill_timers();
    outbox_.clear();
    phase_ = Phase::idle;
    report(type_, status, status == cmd_status_finished ? 100 : progress_);
}

void EnrollmentLibrary::end_stop() {
    phase_ = Phase::idle;
    if (!stop_report_pending_) return;
    stop_report_pending_ = false;
    report(cmd_none, cmd_status_ended, 0);
}

void EnrollmentLibrary::schedule_poll(std::uint64_t serial, bool at_once) {
    // Records that wait are fetched at once, but now and then the loop gets
    // its turn, so a panel that never runs dry cannot hold it.
    if (at_once && polls_at_once_ < kPollsAtOnce) {
        ++polls_at_once_;
        queue(MessageKind::poll);  // the pump on the stack sends it next
        return;
    }
    polls_at_once_ = 0;
    poll_timer_ = loop_.singleShot(options_.poll_interval_ms, [this, serial] {
        poll_timer_ = 0;
        if (!current(serial)) return;
        queue(MessageKind::poll);
        pump();
    });
}

void EnrollmentLibrary::arm_deadline(std::uint64_t timeout_s) {
    deadline_ms_ = 0;
    if (timeout_s == 0) return;  // no time-out of its own
    const auto timeout_ms = static_cast<std::int64_t>(std::min(timeout_s, kLongestTimeOutS) * 1000);
    deadline_ms_ = loop_.now() + timeout_ms;
    arm_deadline_timer(serial_);
}

void EnrollmentLibrary::arm_deadline_timer(std::uint64_t serial) {
    const std::int64_t remaining = std::clamp<std::int64_t>(deadline_ms_ - loop_.now(), 0, kLongestLapMs);
    deadline_timer_ = loop_.singleShot(static_cast<int>(remaining), [this, serial] {
        deadline_timer_ = 0;
        if (!current(serial)) return;
        if (loop_.now() < deadline_ms_)
            arm_deadline_timer(serial);
        else
            on_time_out();
    });
}

void EnrollmentLibrary::on_time_out() {
    kill_timers();
    outbox_.clear();
    phase_ = Phase::stopping;
    stop_report_pending_ = false;
    queue(MessageKind::stop);  // the panel should not go on with it
    report(type_, cmd_status_timed_out, progress_);
    pump();
}

void EnrollmentLibrary::kill_timers() {
    if (deadline_timer_ != 0) loop_.killTimer(deadline_timer_);
    if (poll_timer_ != 0) loop_.killTimer(poll_timer_);
    deadline_timer_ = 0;
    poll_timer_ = 0;
}
