#pragma once
// The desktop's "open" of a file or an address (xdg-open): the program the
// user chose for it shows it. The program's own run does not wait for it.

#include <string>

namespace platform {

// False when the opener could not be started; what the opener then does
// (a missing handler, say) is not told.
bool shellOpen(const std::string& target, std::string* error = nullptr);

}  // namespace platform
