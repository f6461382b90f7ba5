#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include "panelsim/frame_assembler.h"
#include "panelsim/simulated_panel.h"
#include "platform/fd_channel.h"
#include "platform/poll_loop.h"
#include "platform/termios_serial_port.h"

using namespace panelsim;
using platform::Bytes;

// The whole road a real program takes: a serial port on the device side of
// a pseudo-terminal, the panel on its other side, real time.
TEST(PanelOverPseudoTerminal, LogsInAndReadsMemory) {
    platform::PollLoop loop;
    platform::PseudoTerminal pty;
    std::string error;
    ASSERT_TRUE(pty.open(&error)) << error;
    platform::FdChannel line(loop);
    line.attach(pty.controllerFd());
    SimulatedPanel panel(loop);
    panel.attach(line);
    ASSERT_TRUE(panel.memory().poke(0x300, Bytes{1, 2, 3, 4, 5, 6, 7, 8}));

    platform::TermiosSerialPort port(loop);
    ASSERT_TRUE(port.open(pty.deviceName(), *platform::SerialSettings::parse("9600,N,8,1"), &error)) << error;
    FrameAssembler frames;  // cuts what the panel sends the same way: none of its frames is counted
    std::vector<Bytes> received;
    port.setReceiveHandler([&](const Bytes& chunk) {
        for (Bytes& f : frames.push(chunk)) received.push_back(std::move(f));
    });
    auto waitFor = [&](std::uint8_t opcode) {
        return loop.runUntil([&] { return !received.empty() && received.back()[1] == opcode; }, 5000);
    };

    ASSERT_TRUE(port.write(buildFrame(op::Login, Bytes{0, 0, 0x55, 0x55, 0, 0, 0, 0, 0, 0})));
    ASSERT_TRUE(waitFor(op::Identification));
    ASSERT_TRUE(port.write(buildFrame(op::Ack)));
    ASSERT_TRUE(port.write(buildFrame(op::BlockRead, Bytes{0x00, 0x03, 0x01, 0x00, 0, 0, 0, 0, 0, 0})));
    ASSERT_TRUE(waitFor(op::BlockData));
    EXPECT_EQ(Bytes(received.back().begin() + 2, received.back().end() - 2),
              (Bytes{0x00, 0x03, 1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_TRUE(panel.loggedIn());
    EXPECT_EQ(panel.counters().framesSeen, 3u);
}

TEST(FdChannel, ReportsAFarSideThatWentAwayAndStopsReading) {
    platform::PollLoop loop;
    int pair[2] = {-1, -1};
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, pair), 0);
    platform::FdChannel channel(loop);
    Bytes heard;
    bool closed = false;
    channel.setReceiveHandler([&](const Bytes& chunk) { heard.insert(heard.end(), chunk.begin(), chunk.end()); });
    channel.setClosedHandler([&] { closed = true; });
    EXPECT_FALSE(channel.write(Bytes{1}));  // nothing attached yet
    channel.attach(pair[0]);
    ASSERT_TRUE(channel.write(Bytes{7, 8}));
    std::uint8_t got[2] = {};
    ASSERT_EQ(::read(pair[1], got, 2), 2);
    EXPECT_EQ(got[1], 8);

    const std::uint8_t last[] = {1, 2, 3};
    ASSERT_EQ(::write(pair[1], last, 3), 3);
    ::close(pair[1]);
    EXPECT_TRUE(loop.runUntil([&] { return closed; }, 5000));
    EXPECT_EQ(heard, (Bytes{1, 2, 3}));  // what came before the end is delivered first
    EXPECT_FALSE(channel.reading());
    channel.detach();
    EXPECT_EQ(channel.fd(), -1);
    ::close(pair[0]);
}

// A terminal in raw mode reads 0 bytes when it has nothing more: that is no
// end of the line. Its real end is the other side hanging up.
TEST(FdChannel, ATerminalKeepsReadingUntilItsOtherSideHangsUp) {
    platform::PollLoop loop;
    int controller = -1;
    int device = -1;
    ASSERT_EQ(::openpty(&controller, &device, nullptr, nullptr, nullptr), 0);
    termios tio{};
    ::tcgetattr(device, &tio);
    ::cfmakeraw(&tio);
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    ::tcsetattr(device, TCSANOW, &tio);
    ::fcntl(device, F_SETFL, ::fcntl(device, F_GETFL) | O_NONBLOCK);

    platform::FdChannel channel(loop);
    Bytes heard;
    bool closed = false;
    channel.setReceiveHandler([&](const Bytes& chunk) { heard.insert(heard.end(), chunk.begin(), chunk.end()); });
    channel.setClosedHandler([&] { closed = true; });
    channel.attach(device);
    for (std::uint8_t b : {1, 2, 3}) {
        ASSERT_EQ(::write(controller, &b, 1), 1);
        ASSERT_TRUE(loop.runUntil([&] { return heard.size() == b; }, 5000)) << int(b);
    }
    EXPECT_TRUE(channel.reading());
    EXPECT_FALSE(closed);
    ::close(controller);
    EXPECT_TRUE(loop.runUntil([&] { return closed; }, 5000));
    EXPECT_FALSE(channel.reading());
    channel.detach();
    ::close(device);
}
