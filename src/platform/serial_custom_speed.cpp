/*
 * Sets an arbitrary line speed through termios2, then reads the settings back to judge the speed
 * the driver really chose.
 */
#include "platform/serial_custom_speed.h"

#include <asm/termbits.h>
#include <sys/ioctl.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/text.h"

namespace platform {

namespace {

// A driver may round a speed its clock cannot make exactly; more than this
// off is not the speed asked for.
constexpr int kTolerancePercent = 3;

}  // namespace

bool setCustomSpeed(int fd, int baud, std::string* error) {
    termios2 tio{};
    if (::ioctl(fd, TCGETS2, &tio) != 0) {
        if (error) *error = format("cannot read the line settings: %s", std::strerror(errno));
        return false;
    }
    // The speed field exists twice, for output and, shifted by IBSHIFT, for input. Both are
    // cleared before BOTHER goes in, or old bits would mix with it.
    tio.c_cflag &= ~static_cast<tcflag_t>(CBAUD | (CBAUD << IBSHIFT));
    tio.c_cflag |= BOTHER | (BOTHER << IBSHIFT);
    tio.c_ispeed = static_cast<speed_t>(baud);
    tio.c_ospeed = static_cast<speed_t>(baud);
    if (::ioctl(fd, TCSETS2, &tio) != 0 || ::ioctl(fd, TCGETS2, &tio) != 0) {
        if (error) *error = format("unsupported speed %d: %s", baud, std::strerror(errno));
        return false;
    }
    const long off = std::labs(static_cast<long>(tio.c_ospeed) - baud);
    // Scaled by 100 to stay in whole numbers: for 14400 a deviation of 432 passes and 433 is
    // refused.
    if (off * 100 > static_cast<long>(baud) * kTolerancePercent) {
        if (error)
            *error = format("unsupported speed %d (the port gives %u)", baud, static_cast<unsigned>(tio.c_ospeed));
        return false;
    }
    return true;
}

}  // namespace platform
