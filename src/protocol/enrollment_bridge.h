#pragma once
// The bridge to the enrollment library of newer panels: it registers the
// library's three callbacks, hands it commands, carries its frames to the
// panel session and the panel's 0xB0 frames back to it, keeps the state of
// the running command, drives the progress window while a command runs and
// answers the library's requests for update objects. The free functions
// follow the library's own naming; they reach the bridge of the running
// application context (the message layer holds it).

#include <cstdint>
#include <vector>

#include "protocol/enrollment/enrollment_types.h"

class base_command;
class CUpdateGui_base;
class SerialPacket;

class EnrollmentBridge {
public:
    command_type_e lastSubmittedType = cmd_none;
    e_command_status_t lastCommandStatus = cmd_status_ended;
    std::uint8_t progressShown = 0;
    std::uint8_t progressSteps = 0;
    // The panel refused the library's last frame (0x08): the send failure
    // the library reports for it is a refusal.
    bool lastSendRefused = false;
};

// Registers the send, status and update callbacks with the library.
void register_library_callbacks();
// Starts a command; the object stays the caller's.
void submit_command(base_command& command);
// The send callback: the library's frame as an 0xB0 message of the session.
e_message_sent_status_t send_uart_packet(SerialPacket& packet);
// A received 0xB0 frame for the library; true when it took it.
bool deliver_uart_packet(const std::vector<std::uint8_t>& frame);
// The status callback.
void on_command_status(command_type_e type, e_command_status_t status, unsigned char progress);
// The update callback: a new object for the data code (owned by the
// library from then on), null for codes the program does not handle.
CUpdateGui_base* create_update_object(tqx_dcode_t code);
bool is_command_in_progress();
bool is_command_failed();
// The progress window's text of a command type ("???" for others).
const char* CommandTypeText(int type);
