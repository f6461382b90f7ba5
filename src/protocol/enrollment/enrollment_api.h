#pragma once
// The library's entry points as the program calls them: free functions that
// forward to the one EnrollmentLibrary the program installs. Without an
// installed library they refuse (1).

#include <functional>

#include "protocol/enrollment/enrollment_library.h"

// Makes the library the one the entry points reach; null removes it. The
// library is not owned and must outlive its installation.
void install_enrollment_library(EnrollmentLibrary* library);
EnrollmentLibrary* installed_enrollment_library();

// Register the callbacks (0 when registered).
int enroll_uart_function_dll(EnrollmentLibrary::SendFunction send);
int enroll_command_status_function_dll(EnrollmentLibrary::StatusFunction status);
int enroll_update_function_dll(EnrollmentLibrary::UpdateFunction update);

// Starts a command from its serialised payload, or stops (cmd_none).
int set_new_command(command_type_e type, unsigned short length, const unsigned char* bytes);

// One received 0xB0 frame: 0 when the library took it.
int uart_packet_received_dll(SerialPacket& packet);
