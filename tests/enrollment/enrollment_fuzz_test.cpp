/*
 * Feeds mutated input to the library, the simulated panel and the payload parser. For the first
 * two, capture_frames runs the sample commands on harnesses to collect well-formed frames, and
 * RunMutationFuzz passes changed copies of them to the test body. Every other round goes through
 * repaired, because a frame with a wrong checksum is turned away before its items are read. The
 * parser test starts from the sample payloads instead, with the command type put in front as one
 * byte.
 */
#include <gtest/gtest.h>

#include "command_payloads.h"
#include "enrollment_harness.h"
#include "support/mutation_fuzz.h"

using enrollment::Bytes;

namespace {

constexpr std::uint8_t c1 = 0x12;
constexpr std::uint8_t c2 = 0x34;

Bytes bytes_of(const std::string& text) { return Bytes(text.begin(), text.end()); }
std::string text_of(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// A mutated frame whose length, end byte and checksum are made right
// again, so the reader gets past the frame check to the items.
Bytes repaired(Bytes frame) {
    // Shorter frames lack the fixed positions written below, and more than 255 bytes cannot be a
    // frame, so both are passed on unchanged.
    if (frame.size() < enrollment::kFrameOverhead || frame.size() > 255) return frame;
    frame[4] = static_cast<std::uint8_t>(frame.size() - enrollment::kFrameOverhead);
    frame.back() = enrollment::kFrameEnd;
    // Computed last, so that it is taken over the new length and not the mutated one.
    frame[frame.size() - 2] = enrollment::frame_checksum(frame);
    return frame;
}

// The commands whose frames both sides see in the samples.
std::vector<std::pair<command_type_e, Bytes>> sample_commands() {
    return {
        {cmd_get_protocol_version, payloads::base(60)},
        {cmd_start_walk_test, payloads::walk_test(300, 3, c1, c2, {1, 2}, {5})},
        {cmd_get_cp_state, payloads::base(120)},
        {cmd_get_en_logfile, payloads::base(60)},
        {cmd_get_debug_logfile, payloads::base(60)},
        {cmd_get_ee_parameter, payloads::item_list(60, 1, c1, c2, {69, 4, 1}, 255)},
        {cmd_turn_siren_on, payloads::device_indicator(15, panelsim::kSiren, 2, 0, c1, c2)},
        {cmd_start_rssi_now, payloads::password(180, 8, c1, 0)},  // refused
    };
}

// Every frame either side sent while the sample commands ran, and a stop.
void capture_frames(std::vector<std::string>& program_frames, std::vector<std::string>& panel_frames) {
    // A new harness per command keeps the state left by one command out of the next one's frames.
    for (const auto& [type, payload] : sample_commands()) {
        EnrollmentHarness h;
        h.submit(type, payload);
        h.run_until_idle();
        for (const Bytes& sent : h.sent_payloads) program_frames.push_back(text_of(enrollment::wrap_payload(sent)));
        for (const Bytes& frame : h.panel_frames) panel_frames.push_back(text_of(frame));
    }
    EnrollmentHarness h;
    // Submitting a stop when a record is delivered cuts the command off midway, which puts a stop
    // and its answer among the samples.
    h.on_item = [&](const DeliveredItem&) { h.submit(cmd_none, payloads::base(60)); };
    h.submit(cmd_get_rssi_24h, payloads::base(60));
    h.run_until_idle();
    for (const Bytes& sent : h.sent_payloads) program_frames.push_back(text_of(enrollment::wrap_payload(sent)));
    for (const Bytes& frame : h.panel_frames) panel_frames.push_back(text_of(frame));
}

}  // namespace

// Whatever comes back from the panel, the library takes it or refuses it,
// hands out only whole records, deletes every object and ends the command.
TEST(EnrollmentFuzz, LibraryTakesOrRefusesAnyAnswer) {
    std::vector<std::string> program_frames;
    std::vector<std::string> panel_frames;
    capture_frames(program_frames, panel_frames);
    ASSERT_GT(panel_frames.size(), 20u);

    int round = 0;
    RunMutationFuzz(panel_frames, [&](const std::string& input) {
        EnrollmentHarness h;
        h.delivery = EnrollmentHarness::Delivery::nested;
        // Without this a refused answer would leave send waiting its full 3000 ms and returning
        // msg_not_sent, so the library would see a failed link instead of an answer to ask for
        // again.
        h.any_answer_ends_wait = true;
        // The mutated frame comes first, as the answer to the request; every
        // other round with its sequence, command id and checksum put right.
        const bool patch = ++round % 2 == 0;
        bool first = true;
        h.alter_answer = [&](Bytes frame) {
            // Later answers pass untouched, so the command can still recover and finish after one
            // bad frame.
            if (!first) return frame;
            first = false;
            Bytes mutated = bytes_of(input);
            if (patch && mutated.size() > 7) {
                // Position 5 is the sequence and position 6 the command id; taken from the real
                // answer, they let the mutated items get past the match with the request.
                mutated[5] = frame[5];
                mutated[6] = frame[6];
                mutated = repaired(mutated);
            }
            // hand_back passes the size as an unsigned char, so 256 bytes would arrive as 0.
            if (mutated.size() > 255) mutated.resize(255);
            return mutated;
        };
        h.submit(cmd_get_protocol_version, payloads::base(60));
        ASSERT_TRUE(h.run_until_idle());
        ASSERT_FALSE(h.reports.empty());
        const e_command_status_t last = h.reports.back().status;
        EXPECT_TRUE(last != cmd_status_in_progress) << "round " << round;
        EXPECT_EQ(h.objects_alive, 0);
        for (const DeliveredItem& item : h.items) EXPECT_LT(item.code, dcode_count);
    });
}

TEST(EnrollmentFuzz, PanelIgnoresOrAnswersAnyFrame) {
    std::vector<std::string> program_frames;
    std::vector<std::string> panel_frames;
    capture_frames(program_frames, panel_frames);
    ASSERT_GT(program_frames.size(), 20u);

    // One panel serves all rounds, so a command started by an earlier frame is part of what later
    // frames meet.
    panelsim::EnrollmentResponder panel(panelsim::sample_panel_data());
    int answers = 0;
    panel.set_reply_sink([&](const Bytes& frame) {
        ++answers;
        enrollment::Message message;
        EXPECT_EQ(enrollment::decode_frame(frame, message), enrollment::DecodeStatus::ok);
        EXPECT_LE(frame.size(), 255u);
    });
    int round = 0;
    RunMutationFuzz(program_frames, [&](const std::string& input) {
        const Bytes frame = ++round % 2 == 0 ? repaired(bytes_of(input)) : bytes_of(input);
        panel.on_frame(frame);
    });
    EXPECT_GT(answers, 100);  // the mutations reach the commands, not only the frame check
}

TEST(EnrollmentFuzz, PayloadReaderStaysInsideAnyPayload) {
    std::vector<std::string> samples;
    for (const auto& [type, payload] : sample_commands())
        samples.push_back(std::string(1, static_cast<char>(type)) + text_of(payload));
    samples.push_back(std::string(1, static_cast<char>(cmd_add_delete_device)) +
                      text_of(payloads::item_list(60, 3, c1, c2, {'1', '0', '0', '1', '2', '3', '4', 9, 0}, 0)));
    RunMutationFuzz(samples, [](const std::string& input) {
        if (input.empty()) return;
        const Bytes payload = bytes_of(input.substr(1));
        // The cast to unsigned char keeps the remainder from going negative: byte 0xFF gives 255 %
        // 20 = 15. The results run from 0 to 19, and 19 is a type the parser refuses.
        const auto type = static_cast<command_type_e>(static_cast<unsigned char>(input[0]) % 20);
        const auto request = enrollment::parse_command_payload(type, payload);
        if (!request) return;
        const auto parts = enrollment::split_request(1, enrollment::request_items(*request));
        if (!parts) return;
        // An empty encoding would mean that split_request made a part no frame can carry.
        for (const enrollment::Message& part : *parts) EXPECT_FALSE(enrollment::encode_frame(part).empty());
    });
}
