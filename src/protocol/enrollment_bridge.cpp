#include "protocol/enrollment_bridge.h"

#include <algorithm>

#include "model/tarv_app.h"
#include "panel/base_command.h"
#include "panel/panel.h"
#include "panel/session_links.h"
#include "panel/transfer_progress.h"
#include "platform/loop.h"
#include "protocol/enrollment/enrollment_api.h"
#include "protocol/enrollment/serial_packet.h"
#include "protocol/protocol2.h"
#include "protocol/update_factory.h"
#include "registry/app_context.h"

namespace {

// The most the panel session sends of one packet (type byte to last data byte).
constexpr std::size_t kLongestPacket = 172;
// A packet of the library travels with a one-byte length.
constexpr std::size_t kLongestLibraryFrame = 255;
// No hold-off outlasts the session's own longest wait.
constexpr int kLongestHoldOff_ms = 25 * 60 * 1000;

EnrollmentBridge* Bridge() {
    AppContext* context = AppContext::currentOrNull();
    return context ? &context->protocol().Bridge() : nullptr;
}

bool EndsCommand(e_command_status_t status) {
    return status == cmd_status_ended || status == cmd_status_finished || status == cmd_status_timed_out ||
           status == cmd_status_link_failed || status == cmd_status_rejected;
}

// Every status but the ending ones and the failures counts as running.
bool IsRunning(e_command_status_t status) { return !EndsCommand(status) && status != cmd_status_failed; }

bool IsFailure(e_command_status_t status) {
    return status == cmd_status_failed || status == cmd_status_timed_out || status == cmd_status_link_failed ||
           status == cmd_status_rejected;
}

// Types whose progress the window shows without a Cancel.
bool ShowsIndeterminate(command_type_e type) {
    return type == cmd_get_protocol_version || type == cmd_add_delete_device;
}

// The library's timers fire inside the program's waits. While the session
// waits for the answer to another frame, a frame sent now would take over
// that wait: the library's frame goes out once the session is free again.
bool HoldOffWhileSessionWaits(AppContext& context) {
    CPanel& panel = context.panel();
    auto busy = [&panel] { return (panel.GetSessionFlags() & CPanel::kWaitingReply) != 0; };
    if (busy()) {
        context.loop().runUntil([&] { return !busy() || panel.GetSessionFlags() == 0; }, kLongestHoldOff_ms);
        if (busy()) return false;
    }
    return (panel.GetSessionFlags() & CPanel::kLoggedIn) != 0;
}

}  // namespace

void register_library_callbacks() {
    enroll_uart_function_dll(send_uart_packet);
    enroll_command_status_function_dll(on_command_status);
    enroll_update_function_dll(create_update_object);
}

void submit_command(base_command& command) {
    AppContext* context = AppContext::currentOrNull();
    EnrollmentBridge* bridge = Bridge();
    if (!context || !bridge) return;
    // A stop right after a stop, or before any command, is not passed on.
    if (command.type == cmd_none && bridge->lastSubmittedType == cmd_none) return;
    bridge->lastSubmittedType = command.type;
    context->app().commandBusyMask = command.type == cmd_none ? 0 : CPanel::kLibraryBusy;
    // The command runs from now on: the library reports its first progress
    // only once the panel answered, and the poll must not step in before.
    if (command.type != cmd_none) bridge->lastCommandStatus = cmd_status_in_progress;
    command.Serialize();
    if (command.payload.size() > 0xFFFF || installed_enrollment_library() == nullptr) {
        // A length the library cannot be told, or no library: refused.
        if (command.type != cmd_none) on_command_status(command.type, cmd_status_rejected, 0);
        return;
    }
    set_new_command(command.type, static_cast<unsigned short>(command.payload.size()), command.payload.data());
}

e_message_sent_status_t send_uart_packet(SerialPacket& packet) {
    unsigned char marker = 0;
    unsigned char kind = 0;
    unsigned char data_length = 0;
    packet.get_B0_info(marker, kind, data_length);
    std::vector<std::uint8_t> bytes;
    bytes.reserve(data_length + 4U);
    for (unsigned int i = 1; i <= data_length + 4U; ++i) bytes.push_back(packet.getMsgElement(i));
    AppContext* context = AppContext::currentOrNull();
    EnrollmentBridge* bridge = Bridge();
    if (!context || !bridge) return msg_not_sent;
    bridge->lastSendRefused = false;
    if (bytes.size() > kLongestPacket || !HoldOffWhileSessionWaits(*context)) return msg_not_sent;
    const bool sent = context->panel().SendPacketB0(bytes);
    bridge->lastSendRefused = !sent && context->protocol().LastRequestRefused();
    return sent ? msg_sent : msg_not_sent;
}

bool deliver_uart_packet(const std::vector<std::uint8_t>& frame) {
    // The packet's length is one byte: a longer frame would reach the
    // library cut short, so it is dropped here.
    if (frame.empty() || frame.size() > kLongestLibraryFrame) return false;
    SerialPacket packet(frame.data(), static_cast<unsigned char>(frame.size()));
    return uart_packet_received_dll(packet) == packet_taken;
}

void on_command_status(command_type_e type, e_command_status_t status, unsigned char progress) {
    AppContext* context = AppContext::currentOrNull();
    EnrollmentBridge* bridge = Bridge();
    if (!context || !bridge) return;
    std::uint32_t& busy = context->app().commandBusyMask;
    if (type == cmd_none) {
        // Stopped: a command still under way is no longer, so the poll may
        // go on; how an ended command ended (a failure above all) is kept.
        // The progress window stays as it is.
        busy = 0;
        if (IsRunning(bridge->lastCommandStatus)) bridge->lastCommandStatus = cmd_status_ended;
        return;
    }
    // The library cannot tell a refused frame from one that did not go
    // out; the command ends refused, not cut off.
    if (status == cmd_status_link_failed && bridge->lastSendRefused) status = cmd_status_rejected;
    bridge->lastSendRefused = false;
    bridge->lastCommandStatus = status;
    if (EndsCommand(status)) busy = 0;
    TransferProgress* window = session_links::Progress();
    if (status == cmd_status_in_progress) {
        const bool indeterminate = ShowsIndeterminate(type);
        if (bridge->progressShown == 0) {
            if (window) {
                window->Start(context->app().GetAppTitle(), CommandTypeText(type), "", 100);
                window->RestartBar();
                if (indeterminate) window->Step(TransferProgress::kNotCancellable);
            }
            bridge->progressShown = 1;
            bridge->progressSteps = 0;
        }
        // The bar ends at 100: a larger value steps no further.
        const int target = std::min<int>(progress, 100);
        if (bridge->progressSteps < target) {
            do {
                if (window) window->Step(indeterminate ? TransferProgress::kNotCancellable : 0);
                ++bridge->progressSteps;
            } while (bridge->progressSteps <= target);
        }
        return;
    }
    if (bridge->progressShown == 1) {
        // Cleared first: closing runs the Cancel handling, which submits a
        // stop and may bring the next report before Close returns.
        bridge->progressShown = 0;
        bridge->progressSteps = 0;
        if (window) window->Close();
    }
}

CUpdateGui_base* create_update_object(tqx_dcode_t code) {
    AppContext* context = AppContext::currentOrNull();
    if (!context) return nullptr;
    return context->updateFactory().Create(code).release();
}

bool is_command_in_progress() {
    const EnrollmentBridge* bridge = Bridge();
    return bridge && IsRunning(bridge->lastCommandStatus);
}

bool is_command_failed() {
    const EnrollmentBridge* bridge = Bridge();
    return bridge && IsFailure(bridge->lastCommandStatus);
}

const char* CommandTypeText(int type) {
    static const char* const kTexts[] = {
        "get RSSI LQS 24H",     "start RSSI LQS now",   "start device config",
        "start walk-test",      "get device state",     "get CP (central-panel) state",
        "get protocol version", "get EN logfile",       "get report logfile",
        "get debug logfile",    "start LED blinking",   "stop LED blinking",
        "turn siren ON",        "Get Keypilot",         "Set/Unset Bypass zones",
        "Add/Delete device",    "get protocol version", "get ee parameter",
    };
    if (type == cmd_none) return "";
    if (type < 0 || type >= static_cast<int>(std::size(kTexts))) return "???";
    return kTexts[type];
}
