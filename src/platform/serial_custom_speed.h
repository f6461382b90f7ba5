#pragma once
// Line speeds that have no Bnnn constant (14400, 28800, 56600, ...): Linux
// sets them through termios2 with BOTHER. Kept apart because the kernel's
// termios2 header cannot be included beside <termios.h>.

#include <string>

namespace platform {

// Sets both speeds of an open terminal to `baud` bits a second. False (with
// the reason) when the driver refuses the speed.
bool setCustomSpeed(int fd, int baud, std::string* error);

}  // namespace platform
