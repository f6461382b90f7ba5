#pragma once
// The desktop's "open" of a file or an address (xdg-open): the program the
// user chose for it shows it. The program's own run does not wait for the
// program that shows it.

#include <string>

namespace platform {

// False, with the reason, when the opener could not be started or ended
// with a failure within wait_ms (no program for the target, no browser).
// An opener still running after wait_ms is showing the target: a desktop
// without an opener service runs the browser in the opener's place.
bool shellOpen(const std::string& target, std::string* error = nullptr, int wait_ms = 3000);

// The reason for an xdg-open exit status.
std::string openerFailure(int exit_status);

}  // namespace platform
