#pragma once
// The library and a simulated panel on virtual time, joined as the program
// joins them: the send callback frames what the library hands it, gives it
// to the panel and waits on the loop until the answer was handed back.

#include <cstdint>
#include <functional>
#include <set>
#include <vector>

#include "enrollment_panel_data.h"
#include "enrollment_responder.h"
#include "platform/test/virtual_loop.h"
#include "protocol/enrollment/enrollment_library.h"

struct StatusReport {
    command_type_e type = cmd_none;
    e_command_status_t status = cmd_status_ended;
    int progress = 0;
    bool operator==(const StatusReport&) const = default;
};

struct DeliveredItem {
    tqx_dcode_t code = dcode_none_found;
    enrollment::Bytes record;
};

class EnrollmentHarness {
public:
    explicit EnrollmentHarness(panelsim::EnrollmentPanelData data = panelsim::sample_panel_data(),
                               EnrollmentOptions options = {});
    ~EnrollmentHarness();

    // How the panel's answers reach the library: from inside the send
    // callback, or later on the loop.
    enum class Delivery { nested, on_loop };

    int submit(command_type_e type, const enrollment::Bytes& payload);
    // Runs the loop until the library is idle; false when it is not within
    // the time.
    bool run_until_idle(int max_ms = 600'000);

    std::vector<e_command_status_t> statuses() const;
    std::vector<tqx_dcode_t> codes() const;
    std::vector<int> progress_values() const;

    platform::VirtualLoop loop;
    EnrollmentLibrary library;
    panelsim::EnrollmentResponder panel;

    Delivery delivery = Delivery::on_loop;
    int reply_delay_ms = 20;
    int send_wait_ms = 3000;  // then the program's session gives up
    bool link_up = true;
    // A refused answer still ends the program's wait, as a frame of an older
    // panel would.
    bool any_answer_ends_wait = false;
    std::function<enrollment::Bytes(enrollment::Bytes)> alter_answer;  // applied to the panel's frames
    std::function<void(const StatusReport&)> on_report;                // the program's reaction
    std::function<void(const DeliveredItem&)> on_item;                 // likewise, from Update
    std::set<int> codes_without_object;                                // the update callback gives null

    std::vector<enrollment::Bytes> sent_payloads;  // type byte to last data byte
    std::vector<enrollment::Bytes> panel_frames;   // as the panel sent them
    std::vector<int> answer_results;               // what packet_received said
    std::vector<StatusReport> reports;
    std::vector<DeliveredItem> items;
    int objects_alive = 0;
    int sends_in_progress = 0;
    int most_sends_at_once = 0;

private:
    e_message_sent_status_t send(SerialPacket& packet);
    void hand_back(const enrollment::Bytes& frame);

    bool answered_ = false;
};
