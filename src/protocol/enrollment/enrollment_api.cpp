/*
 * Holds one pointer to the program's library and forwards the entry points to it. The library has
 * to be installed before callbacks are registered or commands started: an earlier call is refused,
 * and its callback is dropped rather than kept for later.
 */
#include "protocol/enrollment/enrollment_api.h"

namespace {

// The entry points have no object to go through: this is the one place
// that knows the program's library.
EnrollmentLibrary* installedLibrary = nullptr;

}  // namespace

// Only the pointer changes; callbacks registered earlier are not passed on to the new library.
void install_enrollment_library(EnrollmentLibrary* library) { installedLibrary = library; }

EnrollmentLibrary* installed_enrollment_library() { return installedLibrary; }

int enroll_uart_function_dll(EnrollmentLibrary::SendFunction send) {
    if (installedLibrary == nullptr) return 1;
    installedLibrary->set_send_function(std::move(send));
    return 0;
}

int enroll_command_status_function_dll(EnrollmentLibrary::StatusFunction status) {
    if (installedLibrary == nullptr) return 1;
    installedLibrary->set_status_function(std::move(status));
    return 0;
}

int enroll_update_function_dll(EnrollmentLibrary::UpdateFunction update) {
    if (installedLibrary == nullptr) return 1;
    installedLibrary->set_update_function(std::move(update));
    return 0;
}

int set_new_command(command_type_e type, unsigned short length, const unsigned char* bytes) {
    if (installedLibrary == nullptr) return 1;
    return installedLibrary->set_new_command(type, length, bytes);
}

int uart_packet_received_dll(SerialPacket& packet) {
    // Answers in the terms of packet handling, so the frame counts as not taken.
    if (installedLibrary == nullptr) return packet_not_ours;
    return installedLibrary->packet_received(packet);
}
