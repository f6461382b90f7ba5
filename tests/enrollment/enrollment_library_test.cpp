/*
 * Runs the enrollment library end to end against the simulated panel on virtual time. A typical
 * test sets up a harness, plants faults or callbacks, submits a command, runs the loop until the
 * library is idle and then reads the harness's logs of reports, records and frames. Faults and
 * callbacks have to be in place before submit, because the first frame goes out inside that call.
 * Covered are normal runs, refusals, stops, time-outs, resends, commands submitted from inside
 * callbacks and the installed entry points.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "command_payloads.h"
#include "enrollment_harness.h"
#include "protocol/enrollment/enrollment_api.h"

using enrollment::Bytes;
using panelsim::DeviceId;

namespace {

constexpr std::uint8_t c1 = 0x12;  // the sample panel's download code
constexpr std::uint8_t c2 = 0x34;

// A code that was not delivered has no entry, not a zero, so comparing the map with an expected
// one catches unexpected codes as well as wrong counts.
std::map<tqx_dcode_t, int> count_codes(const std::vector<tqx_dcode_t>& codes) {
    std::map<tqx_dcode_t, int> counts;
    for (tqx_dcode_t code : codes) ++counts[code];
    return counts;
}

// The result is dereferenced unchecked, so pass items that hold a device record, not a version or
// parameter record.
enrollment::DeviceRecord device_of(const DeliveredItem& item) { return *enrollment::read_device_record(item.record); }

}  // namespace

// Every command against the sample panel: accepted, progress, the records
// of its data codes, finished.
TEST(EnrollmentLibrary, EveryCommandRunsToItsEnd) {
    struct Case {
        command_type_e type;
        Bytes payload;
        std::map<tqx_dcode_t, int> records;
    };
    // The counts follow from the payload and the sample panel: the walk test asks for devices 1
    // and 2 and temperature zone 5, so it gives two walk records and one temperature.
    const std::vector<Case> cases = {
        {cmd_get_rssi_24h, payloads::base(60), {{dcode_lqs_24h, 6}}},
        {cmd_start_rssi_now, payloads::password(180, 1U << 3 | 1U << 5, c1, c2), {{dcode_now_lqs, 4}}},
        {cmd_start_device_config, payloads::device_configuration(300, 3, c1, c2, {1, 2}, 0), {{dcode_dev_cfg, 2}}},
        {cmd_start_walk_test,
         payloads::walk_test(300, 3, c1, c2, {1, 2}, {5}),
         {{dcode_walk_test, 2}, {dcode_temperature_degree, 1}}},
        {cmd_get_device_state,
         payloads::base(120),
         {{dcode_dev_channel, 2},
          {dcode_dev_state, 3},
          {dcode_low_battery, 2},
          {dcode_open_zones, 2},
          {dcode_bypass_zones, 2},
          {dcode_last_repeater, 2},
          {dcode_pre_enrolled_dev, 1}}},
        {cmd_get_cp_state, payloads::base(120), {{dcode_cp_status, 1}}},
        {cmd_get_protocol_version,
         payloads::base(60),
         {{dcode_protocol_ver, 1},
          {dcode_enrolled, 6},
          {dcode_pre_enrolled_dev, 1},
          {dcode_devices_subtype, 7},
          {dcode_devices_assigned_partition, 7},
          {dcode_zones_name, 4},
          {dcode_zones_security_type, 4}}},
        {cmd_get_protocol_version_only, payloads::base(300), {{dcode_protocol_ver, 1}}},
        {cmd_get_en_logfile, payloads::base(60), {{dcode_en_event_log, 3}}},
        {cmd_get_report_logfile, payloads::base(60), {{dcode_rprt_event_log, 1}}},
        {cmd_get_debug_logfile, payloads::base(60), {{dcode_debug_log, 2}}},
        {cmd_start_led_blinking,
         payloads::device_indicator(15, panelsim::kKeyfob, 1, 2, c1, c2),
         {{dcode_led_activation, 1}}},
        {cmd_stop_led_blinking,
         payloads::device_indicator(4294967295ULL, panelsim::kKeyfob, 1, 2, c1, c2),
         {{dcode_led_activation, 1}}},
        {cmd_turn_siren_on,
         payloads::device_indicator(15, panelsim::kSiren, 2, 0, c1, c2),
         {{dcode_siren_activation, 1}}},
        {cmd_get_keypilot,
         payloads::base(60),
         {{dcode_cp_status, 1},
          {dcode_enrolled, 3},
          {dcode_zones_name, 3},
          {dcode_zones_security_type, 3},
          {dcode_devices_assigned_partition, 3},
          {dcode_open_zones, 2},
          {dcode_bypass_zones, 2}}},
        {cmd_set_unset_bypass_zones, payloads::item_list(60, 3, c1, c2, {0x03}, 0), {{dcode_bypass_zones, 2}}},
        {cmd_add_delete_device,
         payloads::item_list(60, 3, c1, c2, {'1', '0', '0', '1', '2', '3', '4', 9, 0}, 0),
         {{dcode_add_remove_dev, 1}, {dcode_enrolled, 1}}},
        {cmd_get_ee_parameter, payloads::item_list(60, 1, c1, c2, {69, 4, 1}, 255), {{dcode_ee_parameter, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        EnrollmentHarness h;
        ASSERT_EQ(h.submit(c.type, c.payload), 0);
        ASSERT_TRUE(h.run_until_idle());
        ASSERT_GE(h.reports.size(), 2u);
        EXPECT_EQ(h.reports.front(), (StatusReport{c.type, cmd_status_in_progress, 0}));
        EXPECT_EQ(h.reports.back(), (StatusReport{c.type, cmd_status_finished, 100}));
        const std::vector<int> progress = h.progress_values();
        // Equal neighbours pass; a step backwards does not.
        EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
        EXPECT_EQ(count_codes(h.codes()), c.records);
        EXPECT_EQ(h.objects_alive, 0);
        // An idle library must leave no poll or time-out timer behind, or it could fire into a
        // later command.
        EXPECT_EQ(h.loop.activeTimerCount(), 0u);
        for (const Bytes& payload : h.sent_payloads) EXPECT_LE(payload.size(), 172u);
        for (const Bytes& frame : h.panel_frames) EXPECT_LE(frame.size(), 255u);
    }
}

// Payloads count devices and zones from 1, records from 0: devices 1 and 2 come back with index 0
// and 1, and zone 5 with index 4.
TEST(EnrollmentLibrary, RecordsCarryThePanelsData) {
    EnrollmentHarness h;
    h.submit(cmd_start_walk_test, payloads::walk_test(300, 3, c1, c2, {1, 2}, {5}));
    ASSERT_TRUE(h.run_until_idle());
    ASSERT_EQ(h.items.size(), 3u);
    EXPECT_EQ(device_of(h.items[0]).device_index, 0);
    EXPECT_EQ(device_of(h.items[0]).value, 1);  // tested
    EXPECT_EQ(device_of(h.items[1]).device_index, 1);
    EXPECT_EQ(device_of(h.items[1]).value, 0);  // the motion detector was not seen in the walk
    const auto temperature = device_of(h.items[2]);
    EXPECT_EQ(temperature.device_type, 3u);
    EXPECT_EQ(temperature.device_index, 4);
    EXPECT_EQ(temperature.value, 60);

    // The log grows over commands, so it is emptied to make items[0] belong to the next one.
    h.items.clear();
    h.submit(cmd_get_protocol_version_only, payloads::base(60));
    ASSERT_TRUE(h.run_until_idle());
    ASSERT_EQ(h.items.size(), 1u);
    EXPECT_EQ(enrollment::read_version_record(h.items[0].record), 3u);
}

// Reads the panel's own data after the commands, to show that the change was made there and not
// just reported. All steps share one panel, so the deletion stays in force for those after it.
TEST(EnrollmentLibrary, CommandsChangeThePanel) {
    EnrollmentHarness h;
    h.submit(cmd_set_unset_bypass_zones, payloads::item_list(60, 3, c1, c2, {0x01}, 0));  // zone 1 in
    ASSERT_TRUE(h.run_until_idle());
    EXPECT_EQ(h.panel.data().devices[(DeviceId{3, 0})].status[dcode_bypass_zones], 1);

    h.submit(cmd_turn_siren_on, payloads::device_indicator(15, panelsim::kSiren, 2, 0, c1, c2));
    ASSERT_TRUE(h.run_until_idle());
    EXPECT_TRUE(h.panel.data().devices[(DeviceId{panelsim::kSiren, 0})].siren_on);

    h.items.clear();
    // Items 0, 0 are device index 0, low byte first, and operation 1 deletes, so the entry {3, 0}
    // must be gone afterwards.
    h.submit(cmd_add_delete_device, payloads::item_list(60, 3, c1, c2, {0, 0}, 1));  // delete device 1
    ASSERT_TRUE(h.run_until_idle());
    EXPECT_EQ(h.panel.data().devices.count(DeviceId{3, 0}), 0u);
    ASSERT_EQ(h.items.size(), 1u);
    EXPECT_EQ(device_of(h.items[0]).value, 0);

    h.items.clear();
    // The last two items, 1 and 0, are index 1. The deletion above freed index 0, not this one, so
    // the first record carries 12 instead of the 0 of a success.
    h.submit(cmd_add_delete_device, payloads::item_list(60, 3, c1, c2, {'1', '0', '0', '0', '0', '0', '7', 1, 0}, 0));
    ASSERT_TRUE(h.run_until_idle());
    ASSERT_FALSE(h.items.empty());
    EXPECT_EQ(device_of(h.items[0]).value, 12);  // device 2 is taken

    h.items.clear();
    // The operation byte carries the value to store: the parameter under 69, 4, 1 becomes 7, and
    // the record returns the new value.
    h.submit(cmd_get_ee_parameter, payloads::item_list(60, 1, c1, c2, {69, 4, 1}, 7));  // write 7
    ASSERT_TRUE(h.run_until_idle());
    EXPECT_EQ(h.panel.data().parameters[Bytes({69, 4, 1})], Bytes{7});
    ASSERT_EQ(h.items.size(), 1u);
    EXPECT_EQ(enrollment::read_parameter_record(h.items[0].record)->value, Bytes{7});
}

TEST(EnrollmentLibrary, ProgressStepsWithThePanelsWork) {
    EnrollmentHarness h;
    h.submit(cmd_get_rssi_24h, payloads::base(60));
    ASSERT_TRUE(h.run_until_idle());
    // The percentage is the steps done times 100 over 6, rounded down: 100 / 6 = 16, 200 / 6 = 33,
    // 500 / 6 = 83. The sixth step brings the finished report with 100, which progress_values
    // leaves out.
    EXPECT_EQ(h.progress_values(), (std::vector<int>{0, 16, 33, 50, 66, 83}));
    // Six steps, one per poll, the polls 250 ms apart.
    EXPECT_GE(h.loop.now() - 1'000'000, 6 * 250);
}

TEST(EnrollmentLibrary, LongRequestsAndManyRecordsTakeSeveralFrames) {
    panelsim::EnrollmentPanelData data;
    for (std::uint16_t i = 0; i < 60; ++i) {
        panelsim::SimDevice zone;
        zone.status = {{4, i}, {7, 2}, {13, 0}, {24, 0}, {25, 0}, {46, 255}};
        data.devices[{3, i}] = zone;
    }
    EnrollmentHarness h(data);
    Bytes devices(250);
    // 250 entries are more than the 172 bytes one send may hold. The values 1 to 250 fit a byte
    // and all differ, so a lost or swapped part shows in the comparison below.
    for (std::size_t i = 0; i < devices.size(); ++i) devices[i] = static_cast<std::uint8_t>(i + 1);
    h.submit(cmd_start_device_config, payloads::device_configuration(300, 3, c1, c2, devices, 0));
    ASSERT_TRUE(h.run_until_idle());
    // The panel must join the parts before it starts: one command with all 250 devices, not one
    // per frame.
    ASSERT_EQ(h.panel.commands_started().size(), 1u);
    EXPECT_EQ(h.panel.commands_started()[0].devices, devices);
    EXPECT_EQ(h.codes().size(), 250u);

    h.items.clear();
    h.panel.data().devices[{3, 0}].status.clear();
    // Codes 8 to 30 give 23 records for this device, and the other 59 zones keep their six, so 23
    // + 59 * 6 = 377 records are expected.
    for (std::uint8_t code = 8; code <= 30; ++code) h.panel.data().devices[{3, 0}].status[code] = 1;
    const std::int64_t start = h.loop.now();
    h.submit(cmd_get_device_state, payloads::base(1800));
    ASSERT_TRUE(h.run_until_idle());
    EXPECT_EQ(h.codes().size(), 23u + 59 * 6);
    EXPECT_EQ(h.reports.back().status, cmd_status_finished);
    // One poll per device; records that wait are fetched at once.
    EXPECT_LT(h.loop.now() - start, 62 * 250 + 200 * 20);
}

TEST(EnrollmentLibrary, RefusedCommandIsReportedAsRejectedWithTheError) {
    EnrollmentHarness h;
    h.submit(cmd_start_rssi_now, payloads::password(180, 8, c1, 0x35));  // wrong code
    ASSERT_TRUE(h.run_until_idle());
    // Progress 0 is reported once the panel has accepted, so a refused command has a single
    // report.
    EXPECT_EQ(h.reports, (std::vector<StatusReport>{{cmd_start_rssi_now, cmd_status_rejected, 0}}));
    ASSERT_EQ(h.items.size(), 1u);
    EXPECT_EQ(h.items[0].code, dcode_tqx_error);
    const auto error = device_of(h.items[0]);
    // In an error record the index field carries the data code of the refused command and the
    // value field the error, as there is no device to name.
    EXPECT_EQ(error.device_type, enrollment::kNoDeviceType);
    EXPECT_EQ(error.device_index, dcode_now_lqs);
    EXPECT_EQ(error.value, tqx_err_wrong_code);

    h.reports.clear();
    h.panel.faults().refuse_next_request = tqx_err_deny_new_request_during_tx;
    h.submit(cmd_get_cp_state, payloads::base(120));
    ASSERT_TRUE(h.run_until_idle());
    EXPECT_EQ(h.statuses(), (std::vector<e_command_status_t>{cmd_status_rejected}));
}

TEST(EnrollmentLibrary, FailureWhileRunningEndsTheCommand) {
    EnrollmentHarness h;
    // Two of six steps are done when the failure comes, so the last progress is 200 / 6 = 33 and
    // two records arrive ahead of the error record.
    h.panel.faults().fail_after_steps = 2;
    h.panel.faults().fail_error = tqx_err_device_not_activated;
    h.submit(cmd_get_rssi_24h, payloads::base(60));
    ASSERT_TRUE(h.run_until_idle());
    EXPECT_EQ(h.reports.back(), (StatusReport{cmd_get_rssi_24h, cmd_status_failed, 33}));
    EXPECT_EQ(h.codes(), (std::vector<tqx_dcode_t>{dcode_lqs_24h, dcode_lqs_24h, dcode_tqx_error}));
    EXPECT_EQ(device_of(h.items.back()).value, tqx_err_device_not_activated);
    EXPECT_FALSE(h.panel.running_command());
}

TEST(EnrollmentLibrary, PayloadThatDoesNotFitItsTypeIsRejectedWithoutAFrame) {
    EnrollmentHarness h;
    // The three inputs are a payload too short for its type, an unknown type and a null pointer
    // with length 8. All return 1 and are reported inside the call, so the loop need not run.
    EXPECT_EQ(h.submit(cmd_start_walk_test, payloads::base(60)), 1);
    EXPECT_EQ(h.submit(static_cast<command_type_e>(40), payloads::base(60)), 1);
    EXPECT_EQ(h.library.set_new_command(cmd_get_cp_state, 8, nullptr), 1);
    EXPECT_EQ(h.statuses(),
              (std::vector<e_command_status_t>{cmd_status_rejected, cmd_status_rejected, cmd_status_rejected}));
    EXPECT_TRUE(h.sent_payloads.empty());
    EXPECT_FALSE(h.library.is_busy());
}

TEST(EnrollmentLibrary, StopEndsTheRunningCommandAtThePanel) {
    EnrollmentHarness h;
    h.on_item = [&](const DeliveredItem&) {
        // Submitted from inside Update, while the library is handing out records. Whatever would
        // still follow must be dropped, so the count stays at 2 of 6.
        if (h.items.size() == 2) h.submit(cmd_none, payloads::base(60));
    };
    h.submit(cmd_get_rssi_24h, payloads::base(60));
    ASSERT_TRUE(h.run_until_idle());
    EXPECT_EQ(h.items.size(), 2u);
    EXPECT_EQ(h.reports.back(), (StatusReport{cmd_none, cmd_status_ended, 0}));
    const std::vector<e_command_status_t> statuses = h.statuses();
    // The stopped command gets no finished report; the end is reported under cmd_none.
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), cmd_status_finished), 0);
    EXPECT_EQ(h.panel.stops_received(), 1);
    EXPECT_FALSE(h.panel.running_command());
    // 5000 ms are twenty poll intervals, long enough for a forgotten poll to show.
    h.loop.runFor(5000);  // nothing follows
    EXPECT_EQ(h.items.size(), 2u);
    EXPECT_EQ(h.loop.activeTimerCount(), 0u);
}

TEST(EnrollmentLibrary, StopWithNothingRunningIsAnsweredAtOnce) {
    EnrollmentHarness h;
    // No loop runs here: the ended report must come from within the call, with return value 0 and
    // no frame sent.
    EXPECT_EQ(h.submit(cmd_none, payloads::base(60)), 0);
    EXPECT_EQ(h.reports, (std::vector<StatusReport>{{cmd_none, cmd_status_ended, 0}}));
    EXPECT_TRUE(h.sent_payloads.empty());
}

TEST(EnrollmentLibrary, TimeOutOnVirtualTimeStopsThePanel) {
    EnrollmentHarness h;
    h.panel.faults().stall = true;
    // The program answers a failure by closing its progress window, which
    // submits a stop.
    h.on_report = [&](const StatusReport& report) {
        if (report.status == cmd_status_timed_out) h.submit(cmd_none, payloads::base(60));
    };
    const std::int64_t start = h.loop.now();
    h.submit(cmd_get_rssi_24h, payloads::base(60));
    ASSERT_TRUE(h.run_until_idle());
    EXPECT_GE(h.loop.now() - start, 60'000);
    EXPECT_LT(h.loop.now() - start, 61'000);
    const std::vector<StatusReport> expected = {{cmd_get_rssi_24h, cmd_status_in_progress, 0},
                                                {cmd_get_rssi_24h, cmd_status_timed_out, 0},
                                                {cmd_none, cmd_status_ended, 0}};
    EXPECT_EQ(h.reports, expected);
    // The library sends a stop on a time-out by itself; the one submitted from on_report must not
    // add a second.
    EXPECT_EQ(h.panel.stops_received(), 1);
    EXPECT_EQ(h.loop.activeTimerCount(), 0u);
}

TEST(EnrollmentLibrary, VeryLongTimeOutIsWaitedForInLaps) {
    EnrollmentOptions hourly;
    // At 250 ms three days would take over a million polls; hourly ones make about 72.
    hourly.poll_interval_ms = 3'600'000;
    EnrollmentHarness h(panelsim::sample_panel_data(), hourly);
    h.panel.faults().stall = true;
    // 4294967295 s is about 4.3e12 ms, far beyond the 2147483647 ms a signed 32-bit interval can
    // hold, so the wait cannot be one such timer.
    h.submit(cmd_stop_led_blinking, payloads::device_indicator(4294967295ULL, panelsim::kKeyfob, 1, 2, c1, c2));
    h.loop.runFor(3 * 24 * 3600 * 1000);  // three days
    EXPECT_TRUE(h.library.is_busy());
    EXPECT_EQ(h.statuses(), (std::vector<e_command_status_t>{cmd_status_in_progress}));
    h.submit(cmd_none, payloads::base(60));
    ASSERT_TRUE(h.run_until_idle());
    EXPECT_EQ(h.loop.activeTimerCount(), 0u);
}

TEST(EnrollmentLibrary, LinkThatCannotSendFailsTheCommand) {
    EnrollmentHarness h;
    // The send callback returns msg_not_sent at once, so the command has failed by the time submit
    // returns, with no progress report before.
    h.link_up = false;
    h.submit(cmd_get_cp_state, payloads::base(120));
    EXPECT_FALSE(h.library.is_busy());
    EXPECT_EQ(h.reports, (std::vector<StatusReport>{{cmd_get_cp_state, cmd_status_link_failed, 0}}));

    // A panel that stops answering: the program's wait gives up.
    EnrollmentHarness silent;
    // With the replies dropped, send gives up after 3000 ms of virtual time and returns
    // msg_not_sent.
    silent.panel.faults().drop_replies = 1000;
    silent.submit(cmd_get_cp_state, payloads::base(120));
    ASSERT_TRUE(silent.run_until_idle());
    EXPECT_EQ(silent.statuses(), (std::vector<e_command_status_t>{cmd_status_link_failed}));
}

TEST(EnrollmentLibrary, GarbledAnswerIsRefusedAndTheFrameSentAgain) {
    EnrollmentHarness h;
    h.any_answer_ends_wait = true;
    int garble = 2;
    h.alter_answer = [&](Bytes frame) {
        // Flipping one bit makes the checksum wrong whatever it was. The counter lets the third
        // and later answers through.
        if (garble-- > 0) frame[frame.size() - 2] ^= 0x01;  // checksum
        return frame;
    };
    h.submit(cmd_get_cp_state, payloads::base(120));
    ASSERT_TRUE(h.run_until_idle());
    EXPECT_EQ(h.reports.back().status, cmd_status_finished);
    EXPECT_EQ(h.codes(), (std::vector<tqx_dcode_t>{dcode_cp_status}));
    EXPECT_EQ(h.panel.commands_started().size(), 1u);  // the resent request was not run twice
    EXPECT_EQ(std::count(h.answer_results.begin(), h.answer_results.end(), packet_malformed), 2);

    // Always garbled: three resends, then the link counts as failed.
    EnrollmentHarness broken;
    broken.any_answer_ends_wait = true;
    broken.alter_answer = [](Bytes frame) {
        // The checksum is made right again below, so the frame is well formed and fails on its
        // sequence alone: packet_unexpected, not packet_malformed.
        frame[5] ^= 0xFF;  // the sequence
        frame[frame.size() - 2] = enrollment::frame_checksum(frame);
        return frame;
    };
    broken.submit(cmd_get_cp_state, payloads::base(120));
    ASSERT_TRUE(broken.run_until_idle());
    EXPECT_EQ(broken.statuses(), (std::vector<e_command_status_t>{cmd_status_link_failed}));
    EXPECT_EQ(broken.sent_payloads.size(), 4u);
    EXPECT_EQ(std::count(broken.answer_results.begin(), broken.answer_results.end(), packet_unexpected), 4);
}

TEST(EnrollmentLibrary, AnswersDeliveredFromInsideTheSendCallback) {
    EnrollmentHarness h;
    h.delivery = EnrollmentHarness::Delivery::nested;
    // As the program does: a finished command closes the progress window,
    // which submits a stop from inside the status callback.
    h.on_report = [&](const StatusReport& report) {
        if (report.status == cmd_status_finished) h.submit(cmd_none, payloads::base(60));
    };
    h.submit(cmd_get_protocol_version, payloads::base(60));
    ASSERT_TRUE(h.run_until_idle());
    EXPECT_EQ(h.reports[h.reports.size() - 2].status, cmd_status_finished);
    EXPECT_EQ(h.reports.back(), (StatusReport{cmd_none, cmd_status_ended, 0}));
    // 1 + 6 + 1 + 7 + 7 + 4 + 4 = 30, the counts EveryCommandRunsToItsEnd lists for this command.
    EXPECT_EQ(h.codes().size(), 30u);
    // Although answers arrive inside send, the next frame must wait until send has returned;
    // sending from within packet_received would raise this to 2.
    EXPECT_EQ(h.most_sends_at_once, 1);
    EXPECT_EQ(h.panel.stops_received(), 0);  // nothing ran any more
}

TEST(EnrollmentLibrary, CommandStartedFromACallbackReplacesTheRunningOne) {
    EnrollmentHarness h;
    bool replaced = false;
    h.on_item = [&](const DeliveredItem&) {
        if (!replaced) {
            // Set before submit, so that records of the new command do not start another one.
            replaced = true;
            h.submit(cmd_get_cp_state, payloads::base(120));
        }
    };
    h.submit(cmd_get_rssi_24h, payloads::base(60));
    ASSERT_TRUE(h.run_until_idle());
    EXPECT_EQ(h.codes(), (std::vector<tqx_dcode_t>{dcode_lqs_24h, dcode_cp_status}));
    EXPECT_EQ(h.reports.back(), (StatusReport{cmd_get_cp_state, cmd_status_finished, 100}));
    // The replaced command ends silently: progress is the last thing reported for it.
    EXPECT_EQ(std::count_if(h.reports.begin(), h.reports.end(),
                            [](const StatusReport& r) {
                                return r.type == cmd_get_rssi_24h && r.status != cmd_status_in_progress;
                            }),
              0);
    EXPECT_EQ(h.panel.commands_started().size(), 2u);
    EXPECT_EQ(h.most_sends_at_once, 1);
    EXPECT_EQ(h.objects_alive, 0);
}

TEST(EnrollmentLibrary, TimeOutInsideTheProgramsWaitIsHandledAfterIt) {
    EnrollmentHarness h;
    // The time-out fires at 1000 ms, the answer comes at 2000 and send would give up at 3000, so
    // the library's timer runs while its own send call is still waiting. The stop must hold until
    // that call returns, or most_sends_at_once would be 2.
    h.reply_delay_ms = 2000;                                    // the answer to the request comes after the time-out
    h.submit(cmd_get_cp_state, Bytes{1, 0, 0, 0, 0, 0, 0, 0});  // one second
    ASSERT_TRUE(h.run_until_idle());
    EXPECT_EQ(h.statuses(), (std::vector<e_command_status_t>{cmd_status_timed_out}));
    EXPECT_TRUE(h.items.empty());  // the late acceptance is not acted on
    EXPECT_EQ(h.panel.stops_received(), 1);
    EXPECT_EQ(h.most_sends_at_once, 1);
}

TEST(EnrollmentLibrary, PanelThatNeverRunsDryCannotHoldTheLoop) {
    EnrollmentHarness h;
    // Every answer, given from inside the send, says more records wait.
    h.library.set_send_function([&](SerialPacket& packet) {
        // Positions 5 and 6 are copied from the request, so the answer matches what the library
        // waits for.
        const auto sent = packet.bytes();
        enrollment::Message answer{enrollment::MessageKind::status, sent[5], sent[6], 0, 1, {}};
        answer.items = {{enrollment::tlv::more, {1}}, enrollment::device_item(dcode_open_zones, {3, 0, 1})};
        // The stop that follows the time-out is answered with an ack instead of a status.
        if (sent[3] == static_cast<std::uint8_t>(enrollment::MessageKind::stop))
            answer.kind = enrollment::MessageKind::ack;
        const Bytes frame = enrollment::encode_frame(answer);
        SerialPacket reply(frame.data(), static_cast<unsigned char>(frame.size()));
        h.library.packet_received(reply);
        return msg_sent;
    });
    h.submit(cmd_get_device_state, Bytes{2, 0, 0, 0, 0, 0, 0, 0});  // two seconds
    // Fetching again directly from inside each answer would keep the loop from running, and the
    // two-second timer could not fire. Fetches must leave the loop its turn, so that the command
    // ends well within 10000 ms.
    ASSERT_TRUE(h.run_until_idle(10'000));
    EXPECT_EQ(h.reports.back(), (StatusReport{cmd_get_device_state, cmd_status_timed_out, 0}));
    EXPECT_GT(h.items.size(), 100u);
}

// With a null object or no update callback the records are lost, but the command still goes
// through its steps and finishes.
TEST(EnrollmentLibrary, ItemsWithoutAnObjectAreDropped) {
    EnrollmentHarness h;
    h.codes_without_object = {dcode_lqs_24h};
    h.submit(cmd_get_rssi_24h, payloads::base(60));
    ASSERT_TRUE(h.run_until_idle());
    EXPECT_TRUE(h.items.empty());
    EXPECT_EQ(h.reports.back().status, cmd_status_finished);

    EnrollmentHarness no_callback;
    no_callback.library.set_update_function({});
    no_callback.submit(cmd_get_rssi_24h, payloads::base(60));
    ASSERT_TRUE(no_callback.run_until_idle());
    EXPECT_EQ(no_callback.reports.back().status, cmd_status_finished);
}

TEST(EnrollmentLibrary, FramesNobodyWaitsForAreNotTaken) {
    EnrollmentHarness h;
    // The frame is well formed; it is refused because an idle library waits for no answer.
    const Bytes status = enrollment::encode_frame({enrollment::MessageKind::status, 0, 1, 0, 1, {}});
    SerialPacket late(status.data(), static_cast<unsigned char>(status.size()));
    EXPECT_EQ(h.library.packet_received(late), packet_unexpected);

    // An older panel's 0xB0 reply is left to the message layer.
    Bytes older = {0x0D, 0xB0, 0x03, 0x24, 0x00, 67, 0x00, 0x0A};
    older[6] = enrollment::frame_checksum(older);
    SerialPacket older_packet(older.data(), static_cast<unsigned char>(older.size()));
    EXPECT_EQ(h.library.packet_received(older_packet), packet_not_ours);

    // A request echoed back is not an answer.
    std::vector<int> results;
    h.library.set_send_function([&](SerialPacket& packet) {
        // The echo is refused but msg_sent is still returned, so the library sends three more
        // times and then gives up the link: four refusals.
        results.push_back(h.library.packet_received(packet));
        return msg_sent;
    });
    h.submit(cmd_get_cp_state, payloads::base(120));
    EXPECT_EQ(results, (std::vector<int>(4, packet_unexpected)));
    EXPECT_EQ(h.statuses(), (std::vector<e_command_status_t>{cmd_status_link_failed}));
}

TEST(EnrollmentApi, EntryPointsReachTheInstalledLibrary) {
    EXPECT_EQ(installed_enrollment_library(), nullptr);
    const Bytes payload = payloads::base(120);
    // With no library installed the setters return 1 and a packet is answered with
    // packet_not_ours, so callers need no check of their own.
    EXPECT_EQ(set_new_command(cmd_get_cp_state, static_cast<unsigned short>(payload.size()), payload.data()), 1);
    EXPECT_EQ(enroll_uart_function_dll({}), 1);
    SerialPacket empty(nullptr, 0);
    EXPECT_EQ(uart_packet_received_dll(empty), packet_not_ours);

    EnrollmentHarness h;
    // The library is installed by pointer and still belongs to h, so null has to be installed
    // again before h goes out of scope.
    install_enrollment_library(&h.library);
    std::vector<StatusReport> reports;
    // These calls replace the callbacks the harness set, so h.reports stays empty and the local
    // vector has to be checked.
    EXPECT_EQ(
        enroll_command_status_function_dll([&](command_type_e type, e_command_status_t status, unsigned char progress) {
            reports.push_back({type, status, progress});
        }),
        0);
    EXPECT_EQ(enroll_update_function_dll([](tqx_dcode_t) -> CUpdateGui_base* { return nullptr; }), 0);
    EXPECT_EQ(enroll_uart_function_dll([&](SerialPacket& packet) {
                  unsigned char marker = 0, kind = 0, length = 0;
                  packet.get_B0_info(marker, kind, length);
                  Bytes sent;
                  for (unsigned int i = 1; i <= length + 4U; ++i) sent.push_back(packet.getMsgElement(i));
                  // The answer goes back through the exported entry point while the send is still
                  // running, and must be taken. This sink replaces the harness's own, so hand_back
                  // and its wait flag play no part.
                  h.panel.set_reply_sink([](const Bytes& answer) {
                      SerialPacket reply(answer.data(), static_cast<unsigned char>(answer.size()));
                      EXPECT_EQ(uart_packet_received_dll(reply), packet_taken);
                  });
                  h.panel.on_frame(enrollment::wrap_payload(sent));
                  return msg_sent;
              }),
              0);
    EXPECT_EQ(set_new_command(cmd_get_cp_state, static_cast<unsigned short>(payload.size()), payload.data()), 0);
    ASSERT_TRUE(h.run_until_idle());
    EXPECT_EQ(reports.back(), (StatusReport{cmd_get_cp_state, cmd_status_finished, 100}));
    install_enrollment_library(nullptr);
    EXPECT_EQ(installed_enrollment_library(), nullptr);
}
