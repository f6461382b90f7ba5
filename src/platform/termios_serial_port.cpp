/*
 * Opens a terminal device as a raw, exclusively held serial line and hands its descriptor to the
 * channel, which then carries the bytes both ways. Opening runs in a fixed order: take the device,
 * apply the line settings, flush stale bytes, and only then store the descriptor and attach it, so
 * a failed open leaves the port closed. The other class makes a connected pair of raw terminals,
 * whose named side can be opened as such a device.
 */
#include "platform/termios_serial_port.h"

#include <fcntl.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/serial_custom_speed.h"
#include "platform/text.h"

namespace platform {

namespace {

// Zero means that no constant exists for this speed; applySettings then takes the custom route.
speed_t speedOf(int baud) {
    switch (baud) {
    case 300: return B300;
    case 600: return B600;
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    case 230400: return B230400;
    default: return 0;
    }
}

void setError(std::string* error, const std::string& text) {
    if (error) *error = text;
}

bool applySettings(int fd, const SerialSettings& settings, std::string* error) {
    termios tio{};
    if (::tcgetattr(fd, &tio) != 0) {
        setError(error, format("cannot read the line settings: %s", std::strerror(errno)));
        return false;
    }
    ::cfmakeraw(&tio);
    if (settings.baud <= 0) {
        setError(error, format("unsupported speed %d", settings.baud));
        return false;
    }
    // A speed without its own constant is set afterwards, through termios2.
    const speed_t standard = speedOf(settings.baud);
    // A placeholder that termios accepts. For 250000 baud the line is first set to 38400 and
    // setCustomSpeed corrects it at the end; the other way round, tcsetattr would overwrite the
    // custom speed.
    const speed_t speed = standard != 0 ? standard : B38400;
    ::cfsetispeed(&tio, speed);
    ::cfsetospeed(&tio, speed);
    // Settings left by an earlier user of the device stay in tio, so these fields are cleared
    // before the wanted bits are added.
    tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
    // CLOCAL ignores the carrier line, so a device that doesn't drive it still works; CREAD turns
    // the receiver on.
    tio.c_cflag |= CLOCAL | CREAD;
    switch (settings.dataBits) {
    case 5: tio.c_cflag |= CS5; break;
    case 6: tio.c_cflag |= CS6; break;
    case 7: tio.c_cflag |= CS7; break;
    default: tio.c_cflag |= CS8; break;
    }
    // Any letter other than E or O leaves parity off. Odd parity needs both flags, since PARODD
    // only selects the kind.
    if (settings.parity == 'E') tio.c_cflag |= PARENB;
    if (settings.parity == 'O') tio.c_cflag |= PARENB | PARODD;
    if (settings.stopBits != "1") tio.c_cflag |= CSTOPB;  // 1.5 is 2 here
    // Handshaking is a bit mask: 1 is XON/XOFF, 2 is RTS/CTS, and 3 turns on both.
    if (settings.handshaking & 2) tio.c_cflag |= CRTSCTS;
    if (settings.handshaking & 1) tio.c_iflag |= IXON | IXOFF;
    // With both at zero a read returns at once with what has arrived, instead of waiting for a
    // count or a timer.
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    if (::tcsetattr(fd, TCSANOW, &tio) != 0) {
        setError(error, format("cannot set the line settings: %s", std::strerror(errno)));
        return false;
    }
    return standard != 0 || setCustomSpeed(fd, settings.baud, error);
}

}  // namespace

TermiosSerialPort::TermiosSerialPort(Loop& loop) : channel_(loop) {
    channel_.setReceiveHandler([this](const Bytes& chunk) { deliver(chunk); });
}

TermiosSerialPort::~TermiosSerialPort() { close(); }

bool TermiosSerialPort::open(const std::string& device, const SerialSettings& settings, std::string* error) {
    // Reopening drops the old descriptor first, even if the new open then fails.
    close();
    // O_NOCTTY keeps the device from becoming the controlling terminal of the process.
    int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        setError(error, format("cannot open %s: %s", device.c_str(), std::strerror(errno)));
        return false;
    }
    if (::isatty(fd) != 1) {
        setError(error, format("%s is not a serial device", device.c_str()));
        ::close(fd);
        return false;
    }
    // ENOTTY and EINVAL mean that the device doesn't know the request, which is tolerated; other
    // errors end the open.
    if (::ioctl(fd, TIOCEXCL) != 0 && errno != ENOTTY && errno != EINVAL) {
        setError(error, format("cannot take %s for this program alone: %s", device.c_str(), std::strerror(errno)));
        ::close(fd);
        return false;
    }
    if (!applySettings(fd, settings, error)) {
        ::close(fd);
        return false;
    }
    ::tcflush(fd, TCIOFLUSH);
    fd_ = fd;
    settings_ = settings;
    channel_.attach(fd_);
    return true;
}

void TermiosSerialPort::close() {
    if (fd_ < 0) return;
    // The channel lets go before the descriptor closes, because the system may give the same
    // number to the next file opened.
    channel_.detach();
    ::close(fd_);
    fd_ = -1;
}

bool TermiosSerialPort::write(std::span<const std::uint8_t> bytes) { return fd_ >= 0 && channel_.write(bytes); }

// Changes only the given line: TIOCMBIS sets and TIOCMBIC clears the bits in the mask, leaving the
// others as they were.
void TermiosSerialPort::setModemLine(int line, bool on) {
    if (fd_ < 0) return;
    // Pseudo-terminals have no modem lines; the request then does nothing.
    ::ioctl(fd_, on ? TIOCMBIS : TIOCMBIC, &line);
}

void TermiosSerialPort::setDtr(bool on) { setModemLine(TIOCM_DTR, on); }
void TermiosSerialPort::setRts(bool on) { setModemLine(TIOCM_RTS, on); }

PseudoTerminal::~PseudoTerminal() {
    if (controllerFd_ >= 0) ::close(controllerFd_);
    if (deviceFd_ >= 0) ::close(deviceFd_);
}

bool PseudoTerminal::open(std::string* error) {
    char name[256] = {};
    if (::openpty(&controllerFd_, &deviceFd_, name, nullptr, nullptr) != 0) {
        setError(error, format("cannot open a pseudo-terminal: %s", std::strerror(errno)));
        return false;
    }
    termios tio{};
    // Raw mode on both sides lets binary bytes through unchanged, without echo or newline
    // conversion.
    for (int fd : {controllerFd_, deviceFd_}) {
        ::tcgetattr(fd, &tio);
        ::cfmakeraw(&tio);
        ::tcsetattr(fd, TCSANOW, &tio);
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    ::fcntl(controllerFd_, F_SETFL, ::fcntl(controllerFd_, F_GETFL) | O_NONBLOCK);
    deviceName_ = name;
    return true;
}

}  // namespace platform
