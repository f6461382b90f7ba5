/*
 * Plays the panel's side of the enrollment protocol: a frame is decoded, run past the configured
 * faults, answered according to its kind, and the encoded reply goes to the sink. A request may
 * come in several parts; the last one turns the gathered items into a job. Planning the job works
 * out all its records and changes the panel data at once, and later polls only hand the records
 * out, taking at most one step each. There is a single job at a time, and it ends when it
 * finishes, fails, is stopped or a new request begins.
 */
#include "enrollment_responder.h"

#include <algorithm>

using enrollment::Bytes;
using enrollment::CommandRequest;
using enrollment::DeviceRecord;
using enrollment::Message;
using enrollment::MessageKind;
using enrollment::TlvItem;

namespace panelsim {

namespace {

constexpr std::uint8_t kDeleteOperation = 1;
constexpr std::uint8_t kReadParameter = 255;
// Each chunk becomes a single log record, and a record is never split over replies, so this must
// stay below what one status reply can hold.
constexpr std::size_t kLogChunkBytes = 64;

// The data code a failure of the command names.
tqx_dcode_t primary_code(command_type_e type) {
    switch (type) {
    case cmd_get_rssi_24h: return dcode_lqs_24h;
    case cmd_start_rssi_now: return dcode_now_lqs;
    case cmd_start_device_config: return dcode_dev_cfg;
    case cmd_start_walk_test: return dcode_walk_test;
    case cmd_get_device_state: return dcode_dev_state;
    case cmd_get_cp_state: return dcode_cp_status;
    case cmd_get_protocol_version: return dcode_protocol_ver;
    case cmd_get_en_logfile: return dcode_en_event_log;
    case cmd_get_report_logfile: return dcode_rprt_event_log;
    case cmd_get_debug_logfile: return dcode_debug_log;
    case cmd_start_led_blinking: return dcode_led_activation;
    case cmd_stop_led_blinking: return dcode_led_activation;
    case cmd_turn_siren_on: return dcode_siren_activation;
    case cmd_get_keypilot: return dcode_cp_status;
    case cmd_set_unset_bypass_zones: return dcode_bypass_zones;
    case cmd_add_delete_device: return dcode_add_remove_dev;
    case cmd_get_protocol_version_only: return dcode_protocol_ver;
    case cmd_get_ee_parameter: return dcode_ee_parameter;
    case cmd_none: break;
    }
    // Reached for cmd_none and for values outside the enumeration; a failure then names no
    // particular data code.
    return dcode_none_found;
}

// Packs one value of one device; the index goes in as stored, counted from 0, not as the 1-based
// device number.
TlvItem record(tqx_dcode_t code, DeviceId id, std::uint16_t value) {
    return enrollment::device_item(code, DeviceRecord{id.type, id.index, value});
}

// Repeats the sequence and command ID of the message, which tie the reply to it; items are left
// for the caller to add.
Message reply_to(const Message& message, MessageKind kind) {
    Message reply;
    reply.kind = kind;
    reply.sequence = message.sequence;
    reply.command_id = message.command_id;
    return reply;
}

// A failed reply carries one error item of two bytes: the error first, then the data code it
// concerns.
Message failure(const Message& message, std::uint8_t error, std::uint8_t failed_code) {
    Message reply = reply_to(message, MessageKind::failed);
    reply.items.push_back({enrollment::tlv::error, {error, failed_code}});
    return reply;
}

}  // namespace

// The responder works on its own panel data, so commands that enroll, delete or bypass change this
// object only. The sink may be empty; replies are then still worked out and remembered, but not
// delivered.
EnrollmentResponder::EnrollmentResponder(EnrollmentPanelData data, ReplySink sink)
    : data_(std::move(data)), sink_(std::move(sink)) {}

// Returns a copy, so it stays valid after the job ends. A job that has finished, failed or been
// stopped no longer counts as running.
std::optional<CommandRequest> EnrollmentResponder::running_command() const {
    if (!job_) return std::nullopt;
    return job_->request;
}

// The result says whether the frame belonged to this protocol, not whether it was answered:
// malformed frames and replies are taken without an answer. The fault checks come before the
// comparison with the last frame, and a frame they catch is not remembered, so its repeat is
// handled as new.
bool EnrollmentResponder::on_frame(std::span<const std::uint8_t> frame) {
    Message message;
    const enrollment::DecodeStatus decoded = enrollment::decode_frame(frame, message);
    if (decoded == enrollment::DecodeStatus::not_ours) return false;
    if (decoded == enrollment::DecodeStatus::malformed || enrollment::is_reply_kind(message.kind)) return true;
    // The request is not carried out either. With a count of 2, two frames meet silence and the
    // third is acted on.
    if (faults_.drop_replies > 0) {
        --faults_.drop_replies;
        return true;
    }
    if (faults_.deny_frames > 0) {
        --faults_.deny_frames;
        const std::uint8_t refusal[] = {0x08};
        if (sink_) sink_(enrollment::wrap_payload(refusal, tag_));
        return true;
    }
    // The same frame again: its answer was lost, so answer it again rather
    // than acting twice.
    if (!last_frame_.empty() && std::equal(frame.begin(), frame.end(), last_frame_.begin(), last_frame_.end())) {
        // The comparison covers the whole frame, so a poll sent again byte for byte does not
        // advance the job, while a poll meant to fetch the next step must differ somewhere. Only
        // the latest answered frame is kept, and repeats do not raise the answered count.
        if (sink_) sink_(last_reply_);
        return true;
    }
    const Bytes reply = enrollment::encode_frame(answer(message), tag_);
    // Frame and reply are stored before the sink is called, so a repeat that arrives from within
    // the sink already finds them.
    last_frame_.assign(frame.begin(), frame.end());
    last_reply_ = reply;
    ++answered_;
    if (sink_) sink_(reply);
    return true;
}

// Reply kinds were filtered out in on_frame, so the default branch is left with kinds that are
// neither replies nor one of these three.
Message EnrollmentResponder::answer(const Message& message) {
    switch (message.kind) {
    case MessageKind::request: return on_request(message);
    case MessageKind::poll: return on_poll(message);
    case MessageKind::stop: return on_stop(message);
    default: return failure(message, tqx_err_invalid_mtype, dcode_none_found);
    }
}

// Gathers the parts of a request in order and starts the job on the last one. Of three parts, 0
// and 1 are answered with an ack and part 2 with a status at progress 0; the records themselves
// come only with polls.
Message EnrollmentResponder::on_request(const Message& message) {
    if (message.part == 0) {
        // A new request replaces whatever ran or was being gathered.
        job_.reset();
        // Part 0 resets everything even if the new request is refused later, so polls for the
        // earlier command then fail.
        collecting_id_ = message.command_id;
        next_part_ = 0;
        collected_.clear();
    }
    if (message.command_id != collecting_id_ || message.part != next_part_)
        return failure(message, tqx_err_tlv_wrong_len, dcode_none_found);
    // Only the expected part of the same command gets here. A part out of order is refused without
    // touching what was gathered, so the right one can still follow.
    collected_.insert(collected_.end(), message.items.begin(), message.items.end());
    ++next_part_;
    if (message.part + 1 < message.part_count) return reply_to(message, MessageKind::ack);

    const std::optional<CommandRequest> request = enrollment::request_from_items(collected_);
    // Cleared whether or not the items made a valid request, so a stray later part cannot attach
    // itself to a request that is already complete.
    collected_.clear();
    next_part_ = 0;
    if (!request) return failure(message, tqx_err_tlv_type_not_supported, dcode_none_found);
    // Takes effect once, and only on a complete request that could be understood. The job is never
    // planned, so the panel data stays as it was.
    if (faults_.refuse_next_request) {
        const std::uint8_t error = *faults_.refuse_next_request;
        faults_.refuse_next_request.reset();
        return failure(message, error, primary_code(request->type));
    }
    if (const std::optional<Failure> failed = start_job(message.command_id, *request))
        return failure(message, failed->error, failed->failed_code);
    Message reply = reply_to(message, MessageKind::status);
    reply.items.push_back({enrollment::tlv::progress, {0}});
    return reply;
}

// Takes at most one step of the job, then fills the reply with as many waiting records as fit. The
// command ID must match the running job.
Message EnrollmentResponder::on_poll(const Message& message) {
    if (!job_ || job_->command_id != message.command_id)
        return failure(message, tqx_err_deny_by_task, dcode_none_found);
    Job& job = *job_;
    // While the stall lasts, polls repeat the same progress and use up no step; it also holds back
    // a planned failure.
    if (faults_.stall) {
        Message reply = reply_to(message, MessageKind::status);
        reply.items.push_back({enrollment::tlv::progress, {progress_of(job)}});
        return reply;
    }
    // A negative count switches this off and 0 fails the first poll. With 2, two steps are taken
    // and the next poll fails, unless the job already finished with its second step.
    if (job.fail_after_steps >= 0 && job.steps_done >= static_cast<std::size_t>(job.fail_after_steps)) {
        // The code is read before the reset because job refers into job_.
        const std::uint8_t code = primary_code(job.request.type);
        job_.reset();
        return failure(message, faults_.fail_error, code);
    }
    if (job.steps_done < job.steps.size()) {
        // The records are moved out but the emptied step stays in the list, as progress is
        // measured against the number of steps.
        for (TlvItem& item : job.steps[job.steps_done]) job.pending.push_back(std::move(item));
        ++job.steps_done;
    }
    const bool work_left = job.steps_done < job.steps.size();
    // Room for the records besides the progress and more items.
    std::size_t room = enrollment::item_capacity(MessageKind::status) - 6;
    std::vector<TlvItem> records;
    // Stops at the first record that does not fit instead of looking for a smaller one, which
    // keeps the order. Every record therefore has to fit a reply of its own, or the queue would
    // never empty.
    while (!job.pending.empty() && enrollment::encoded_size(job.pending.front()) <= room) {
        room -= enrollment::encoded_size(job.pending.front());
        records.push_back(std::move(job.pending.front()));
        job.pending.pop_front();
    }
    const bool more = !job.pending.empty();
    // Both conditions are needed. If the only step fills two replies, the first is a status with
    // progress 100 and the more item, and the second is done.
    const bool finished = !work_left && !more;
    Message reply = reply_to(message, finished ? MessageKind::done : MessageKind::status);
    reply.items.push_back({enrollment::tlv::progress, {progress_of(job)}});
    if (more) reply.items.push_back({enrollment::tlv::more, {1}});
    reply.items.insert(reply.items.end(), records.begin(), records.end());
    // Has to come after the reply is built, since the progress is still read from the job.
    if (finished) job_.reset();
    return reply;
}

// Acknowledged even when nothing runs, and for any command ID. Changes the job made to the panel
// data remain, because they were made when it was planned.
Message EnrollmentResponder::on_stop(const Message& message) {
    ++stops_;
    job_.reset();
    collected_.clear();
    next_part_ = 0;
    return reply_to(message, MessageKind::ack);
}

std::uint8_t EnrollmentResponder::progress_of(const Job& job) const {
    // A job may have no steps, for example when a log is empty; this avoids dividing by zero, and
    // its first poll is answered with done. Otherwise the division rounds down: 1 of 3 steps gives
    // 33.
    if (job.steps.empty()) return 100;
    return static_cast<std::uint8_t>(job.steps_done * 100 / job.steps.size());
}

// Checks the code before planning, because planning already changes the panel data. The job is
// built locally and becomes the running one only if both succeed.
std::optional<EnrollmentResponder::Failure> EnrollmentResponder::start_job(std::uint8_t command_id,
                                                                           const CommandRequest& request) {
    Job job;
    job.command_id = command_id;
    job.request = request;
    job.fail_after_steps = faults_.fail_after_steps;
    const enrollment::PayloadLayout layout = enrollment::payload_layout(request.type);
    // Requests of the base layout are exempt from the code check; for the others both bytes must
    // match.
    if (layout != enrollment::PayloadLayout::base && (request.code1 != data_.code1 || request.code2 != data_.code2))
        return Failure{tqx_err_wrong_code, static_cast<std::uint8_t>(primary_code(request.type))};
    if (std::optional<Failure> failed = plan(job)) return failed;
    // The fault was copied into this job above and is used up only now, so a request refused
    // before this point leaves it armed for the next.
    faults_.fail_after_steps = -1;
    started_.push_back(request);
    job_ = std::move(job);
    return std::nullopt;
}

// Works out the records of every step, and makes the changes the command
// asks for at once.
std::optional<EnrollmentResponder::Failure> EnrollmentResponder::plan(Job& job) {
    const CommandRequest& request = job.request;
    const tqx_dcode_t code = primary_code(request.type);
    auto fail = [&](std::uint8_t error) { return Failure{error, static_cast<std::uint8_t>(code)}; };
    auto enrolled = [&](const SimDevice& device) { return !device.pre_enrolled; };
    // Makes one step for each device that has something to report, ordered by type and then index.
    // Devices without records add no step and so do not count in the progress.
    auto each_device = [&](auto&& records_of) {
        for (auto& [id, device] : data_.devices) {
            std::vector<TlvItem> records;
            records_of(id, device, records);
            if (!records.empty()) job.steps.push_back(std::move(records));
        }
    };
    // Device numbers are 1-based; 0 names no device.
    auto listed_devices = [&](std::uint8_t type) {
        std::vector<DeviceId> ids;
        for (std::uint8_t number : request.devices)
            if (number != 0) ids.push_back({type, static_cast<std::uint16_t>(number - 1)});
        // The flag matters only if the list named no device, and a list of zeros counts as such;
        // it then stands for all enrolled devices of the type. Listed numbers are not checked
        // here, so the caller has to handle devices that do not exist.
        if (ids.empty() && request.flag != 0)
            for (const auto& [id, device] : data_.devices)
                if (id.type == type && enrolled(device)) ids.push_back(id);
        return ids;
    };
    const auto type = static_cast<std::uint8_t>(request.device_type);

    switch (request.type) {
    case cmd_get_rssi_24h:
    case cmd_start_rssi_now:
        each_device([&](DeviceId id, const SimDevice& device, std::vector<TlvItem>& records) {
            if (!enrolled(device)) return;
            // The bitmap has one bit per device type: 0x28, bits 3 and 5, selects zones and
            // keyfobs. The test against 32 keeps the shift within range.
            if (request.type == cmd_get_rssi_24h)
                records.push_back(record(dcode_lqs_24h, id, device.rssi_24h));
            else if (id.type < 32 && (request.bitmap >> id.type & 1U) != 0)
                records.push_back(record(dcode_now_lqs, id, device.rssi_now));
        });
        break;
    case cmd_start_device_config:
    case cmd_start_walk_test: {
        const bool walk = request.type == cmd_start_walk_test;
        for (DeviceId id : listed_devices(type)) {
            auto found = data_.devices.find(id);
            std::uint16_t result = 1;  // a device the panel does not have is not updated
            if (found != data_.devices.end() && enrolled(found->second))
                result = walk ? found->second.walk_test_result : found->second.config_result;
            job.steps.push_back({record(walk ? dcode_walk_test : dcode_dev_cfg, id, result)});
        }
        for (std::uint16_t number : request.zone_numbers) {
            // Number 5 looks up index 4. Number 0 would wrap to 65535, which is why it is rejected
            // below; zones that are not found give no step, unlike the listed devices above.
            auto found = data_.devices.find({kZone, static_cast<std::uint16_t>(number - 1)});
            if (number == 0 || found == data_.devices.end()) continue;
            job.steps.push_back({record(dcode_temperature_degree, found->first, found->second.temperature)});
        }
        break;
    }
    case cmd_get_device_state:
        each_device([&](DeviceId id, const SimDevice& device, std::vector<TlvItem>& records) {
            // A pre-enrolled device reports this marker alone; its status values are held back
            // until it is enrolled.
            if (device.pre_enrolled) records.push_back(record(dcode_pre_enrolled_dev, id, 1));
            if (!enrolled(device)) return;
            for (const auto& [status_code, value] : device.status)
                if (status_code < dcode_count)
                    records.push_back(record(static_cast<tqx_dcode_t>(status_code), id, value));
        });
        break;
    case cmd_get_cp_state: job.steps.push_back({enrollment::panel_status_item(data_.panel_status)}); break;
    case cmd_get_protocol_version:
    case cmd_get_protocol_version_only:
        job.steps.push_back({enrollment::version_item(data_.protocol_version)});
        // Both commands begin with the version record, but only the longer one goes on to list the
        // devices.
        if (request.type == cmd_get_protocol_version_only) break;
        each_device([&](DeviceId id, const SimDevice& device, std::vector<TlvItem>& records) {
            // Pre-enrolled devices are listed with their details too. An enrolled zone with a
            // subtype gives five records, other enrolled devices with one give three.
            records.push_back(device.pre_enrolled ? record(dcode_pre_enrolled_dev, id, 1)
                                                  : record(dcode_enrolled, id, 0));
            if (device.sub_type != 0) records.push_back(record(dcode_devices_subtype, id, device.sub_type));
            records.push_back(record(dcode_devices_assigned_partition, id, device.partitions));
            if (id.type != kZone) return;
            records.push_back(record(dcode_zones_name, id, device.location));
            records.push_back(record(dcode_zones_security_type, id, device.security_type));
        });
        break;
    case cmd_get_en_logfile:
    case cmd_get_report_logfile: {
        const bool en = request.type == cmd_get_en_logfile;
        // Each event is a step of its own, so a log of three events takes three polls, with
        // progress 33, 66 and 100.
        for (const enrollment::EventRecord& event : en ? data_.event_log : data_.report_log)
            job.steps.push_back({enrollment::event_item(en ? dcode_en_event_log : dcode_rprt_event_log, event)});
        break;
    }
    case cmd_get_debug_logfile:
        for (std::size_t at = 0; at < data_.debug_log.size(); at += kLogChunkBytes) {
            // The last chunk takes what is left: 130 bytes give chunks of 64, 64 and 2.
            const std::size_t n = std::min(kLogChunkBytes, data_.debug_log.size() - at);
            job.steps.push_back({enrollment::log_item(std::span(data_.debug_log).subspan(at, n))});
        }
        break;
    case cmd_start_led_blinking:
    case cmd_stop_led_blinking:
    case cmd_turn_siren_on: {
        // The index is used as it stands, without the subtraction that the listed device numbers
        // need.
        const DeviceId id{type, request.device_index};
        auto found = data_.devices.find(id);
        // The type was cut to one byte above, so 0x103 would pass for a zone; the full value is
        // tested to refuse it.
        if (request.device_type > 0xFF || found == data_.devices.end() || !enrolled(found->second))
            return fail(tqx_err_tlv_value_not_supported);  // worded "unknown device"
        if (request.type == cmd_turn_siren_on) {
            if (id.type != kSiren) return fail(tqx_err_tlv_type_not_supported);  // "unknown device type"
            found->second.siren_on = true;
        } else {
            found->second.led_blinking = request.type == cmd_start_led_blinking;
        }
        job.steps.push_back({record(code, id, 1)});
        break;
    }
    case cmd_get_keypilot:
        // The panel's own status comes first, then one step for each enrolled zone.
        job.steps.push_back({enrollment::panel_status_item(data_.panel_status)});
        each_device([&](DeviceId id, const SimDevice& device, std::vector<TlvItem>& records) {
            if (id.type != kZone || !enrolled(device)) return;
            records.push_back(record(dcode_enrolled, id, 0));
            records.push_back(record(dcode_zones_name, id, device.location));
            records.push_back(record(dcode_zones_security_type, id, device.security_type));
            records.push_back(record(dcode_devices_assigned_partition, id, device.partitions));
            for (std::uint8_t status_code : {dcode_open_zones, dcode_bypass_zones}) {
                auto value = device.status.find(status_code);
                // A status that was never set is left out, not reported as 0.
                if (value != device.status.end())
                    records.push_back(record(static_cast<tqx_dcode_t>(status_code), id, value->second));
            }
        });
        break;
    case cmd_set_unset_bypass_zones:
        if (request.selector != kZone) return fail(tqx_err_tlv_type_not_supported);
        // The items are a mask (zone n: bit (n - 1) % 8 of byte (n - 1) / 8);
        // operation 0 bypasses them, 1 takes them back.
        for (std::size_t bit = 0; bit < request.items.size() * 8; ++bit) {
            // The mask bytes 0x02 0x01 have bits 1 and 8 set, which are zones 2 and 9. Zones that
            // are missing or only pre-enrolled are skipped without an error.
            if (!((request.items[bit / 8] >> (bit % 8)) & 1)) continue;
            auto found = data_.devices.find({kZone, static_cast<std::uint16_t>(bit)});
            if (found == data_.devices.end() || !enrolled(found->second)) continue;
            // Any operation other than 0 takes the bypass back. The value is stored in the device
            // status, so later state reports show it.
            const std::uint16_t bypassed = request.operation == 0 ? 1 : 0;
            found->second.status[dcode_bypass_zones] = bypassed;
            job.steps.push_back({record(dcode_bypass_zones, found->first, bypassed)});
        }
        break;
    case cmd_add_delete_device: {
        // Add: device-number key (3), ID (4), slot, 0; delete: slot, 0.
        if (request.items.size() < 2 || request.selector > 0xFF) return fail(tqx_err_invalid_length);
        // Counting from the end finds the slot in both forms: byte 7 of the nine for add, byte 0
        // of the two for delete. The length check above keeps the subtraction from wrapping, and
        // the slot counts from 0.
        const DeviceId id{static_cast<std::uint8_t>(request.selector), request.items[request.items.size() - 2]};
        auto found = data_.devices.find(id);
        // Stays 0 for a successful delete.
        std::uint16_t result = 0;
        if (request.operation == kDeleteOperation) {
            if (found == data_.devices.end()) {
                result = 13;  // the device number is invalid
            } else {
                data_.devices.erase(found);
            }
        } else if (faults_.enrollment_result) {
            // Replaces the outcome of one add; only the reported result changes, and no device is
            // stored.
            result = *faults_.enrollment_result;
            faults_.enrollment_result.reset();
        } else if (id.index >= data_.slots_per_type) {
            result = 13;
        } else if (found != data_.devices.end()) {
            result = 12;  // the number is taken
        } else {
            // The new device starts with the default values; the key and ID from the request are
            // not kept.
            data_.devices[id] = SimDevice{};
            result = 1;  // enrolled
        }
        // A refused add or delete is still a normal record carrying its result, not a failed
        // reply, so the job runs to its end.
        std::vector<TlvItem> records = {record(dcode_add_remove_dev, id, result)};
        if (result == 1) records.push_back(record(dcode_enrolled, id, 0));
        job.steps.push_back(std::move(records));
        break;
    }
    case cmd_get_ee_parameter: {
        enrollment::ParameterRecord parameter{request.selector, request.items, {}};
        // Any other operation is itself the one-byte value to store, so 255 cannot be written this
        // way. Writing 7 over the bytes 0x10 0x20 leaves just 0x07, and an unknown key is created.
        if (request.operation == kReadParameter) {
            auto found = data_.parameters.find(request.items);
            if (found == data_.parameters.end()) return fail(tqx_err_ee_index_invalid);
            parameter.value = found->second;
        } else {
            parameter.value = {request.operation};
            data_.parameters[request.items] = parameter.value;
        }
        // Keep the record inside one reply.
        if (parameter.key.size() + parameter.value.size() > 120) return fail(tqx_err_invalid_length);
        job.steps.push_back({enrollment::parameter_item(dcode_ee_parameter, parameter)});
        break;
    }
    case cmd_none: return fail(tqx_err_tlv_type_not_supported);
    }
    return std::nullopt;
}

}  // namespace panelsim
