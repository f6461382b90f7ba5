/*
 * Covers the text form of the serial settings, a real port on a pseudo-terminal, and the in-memory
 * line used in place of hardware. The port tests run on PollLoop with real descriptors. The
 * MemoryPipe tests run on virtual time, where a byte takes ten bits at the set speed, so arrival
 * times can be worked out and compared exactly. Data written at one end reaches the receive
 * handler of the other while the loop runs.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>

#include "platform/poll_loop.h"
#include "platform/termios_serial_port.h"
#include "platform/test/memory_pipe.h"
#include "platform/test/virtual_loop.h"

using platform::Bytes;

TEST(SerialSettings, TextRoundTripsAndBadTextIsRefused) {
    auto settings = platform::SerialSettings::parse("9600,n,8,1");
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->baud, 9600);
    EXPECT_EQ(settings->parity, 'N');
    EXPECT_EQ(settings->text(), "9600,N,8,1");
    // Blanks around the fields are dropped, and text() gives one standard form with a capital
    // parity letter.
    EXPECT_EQ(platform::SerialSettings::parse(" 300 , E , 7 , 2 ")->text(), "300,E,7,2");
    // In turn: nothing, too few fields twice, a speed of zero, an unknown parity, nine data bits,
    // three stop bits and a field too many.
    for (const char* bad :
         {"", "9600", "9600,N,8", "0,N,8,1", "9600,X,8,1", "9600,N,9,1", "9600,N,8,3", "9600,N,8,1,1"})
        EXPECT_FALSE(platform::SerialSettings::parse(bad)) << bad;
}

TEST(TermiosSerialPort, AllByteValuesCrossAPseudoTerminalBothWays) {
    platform::PollLoop loop;
    platform::PseudoTerminal pty;
    std::string error;
    ASSERT_TRUE(pty.open(&error)) << error;
    platform::TermiosSerialPort port(loop);
    ASSERT_TRUE(port.open(pty.deviceName(), *platform::SerialSettings::parse("9600,N,8,1"), &error)) << error;
    Bytes received;
    port.setReceiveHandler([&](const Bytes& chunk) { received.insert(received.end(), chunk.begin(), chunk.end()); });
    Bytes all;
    // Every byte value is sent because a terminal in its usual mode acts on some of them: 3
    // interrupts, 13 becomes a line feed, and 17 and 19 control the flow. The port has to switch
    // all that off.
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<std::uint8_t>(b));
    ASSERT_EQ(::write(pty.controllerFd(), all.data(), all.size()), 256);
    // The bytes may arrive in several chunks, so the handler appends them and the wait looks at
    // the total.
    EXPECT_TRUE(loop.runUntil([&] { return received.size() >= 256; }, 5000));
    EXPECT_EQ(received, all);

    ASSERT_TRUE(port.write(all));
    Bytes back;
    loop.runUntil(
        [&] {
            // The loop does not watch the controller end, so the predicate reads from it at each
            // check and collects the pieces. A result of zero or less counts as nothing yet.
            std::uint8_t buffer[512];
            ssize_t n = ::read(pty.controllerFd(), buffer, sizeof buffer);
            if (n > 0) back.insert(back.end(), buffer, buffer + n);
            return back.size() >= 256;
        },
        5000);
    EXPECT_EQ(back, all);
    port.close();
    EXPECT_FALSE(port.write(all));
}

TEST(TermiosSerialPort, RefusesWhatIsNotASerialDevice) {
    platform::PollLoop loop;
    platform::TermiosSerialPort port(loop);
    std::string error;
    // /dev/null exists and can be opened but is no terminal, so the refusal has to come from a
    // check of the device. The path below fails because it does not exist.
    EXPECT_FALSE(port.open("/dev/null", {}, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(port.open("/nonexistent/ttyUSB9", {}, &error));
    EXPECT_FALSE(port.isOpen());
}

TEST(MemoryPipe, PacesAtTheBaudRateAndSplitsIntoChunks) {
    platform::VirtualLoop loop;
    platform::MemoryPipe pipe(loop, 9600, 4);
    std::vector<std::pair<std::int64_t, std::size_t>> arrivals;
    pipe.b().setReceiveHandler([&](const Bytes& chunk) { arrivals.emplace_back(loop.now(), chunk.size()); });
    const std::int64_t start = loop.now();
    Bytes frame(10, 0x55);
    pipe.a().write(frame);
    loop.runFor(100);
    // 10 bits a byte at 9600 baud: a chunk arrives in the millisecond after
    // its last bit, at 4.17, 8.33 and 10.42 ms.
    ASSERT_EQ(arrivals.size(), 3u);
    EXPECT_EQ(arrivals[0], std::make_pair(start + 5, std::size_t{4}));
    EXPECT_EQ(arrivals[1], std::make_pair(start + 9, std::size_t{4}));
    EXPECT_EQ(arrivals[2], std::make_pair(start + 11, std::size_t{2}));
    EXPECT_EQ(pipe.bytesCarried(), 10u);
}

// Short frames answered at once lose nothing to the loop's whole
// milliseconds: each answer starts when the frame before it arrived, so
// the exchange takes its exact wire time, whatever the frame's length.
TEST(MemoryPipe, AnExchangeOfShortFramesTakesItsExactWireTime) {
    struct Case {
        int baud;
        std::size_t frame;
        int exchanges;
    };
    // In the first case 2 x 24 frames of 4 bytes are 1920 bits, exactly 200 ms at 9600 baud. One
    // frame takes 4.17 ms, so rounding each up to 5 would give 240. In the last case a frame takes
    // only 0.26 ms; the total is 520.83, handed over at 521, where whole milliseconds per frame
    // would add up to 2000.
    for (const Case c : {Case{9600, 4, 24}, Case{9600, 14, 50}, Case{2400, 5, 7}, Case{115200, 3, 1000}}) {
        SCOPED_TRACE("baud " + std::to_string(c.baud) + ", frame " + std::to_string(c.frame));
        platform::VirtualLoop loop;
        platform::MemoryPipe pipe(loop, c.baud);
        const Bytes frame(c.frame, 0x55);
        int answered = 0;
        pipe.b().setReceiveHandler([&](const Bytes&) { pipe.b().write(frame); });
        pipe.a().setReceiveHandler([&](const Bytes&) {
            // The first frame is sent from outside the handler, so 24 exchanges need 23 more from
            // here. The wait then ends on the last answer.
            if (++answered < c.exchanges) pipe.a().write(frame);
        });
        const std::int64_t start = loop.now();
        pipe.a().write(frame);
        ASSERT_TRUE(loop.runUntil([&] { return answered == c.exchanges; }, 600000));
        // Both ways, 10 bits a byte; the last frame is handed over in the
        // millisecond after its last bit.
        const double exact_ms = 2.0 * c.exchanges * static_cast<double>(c.frame) * 10 * 1000 / c.baud;
        EXPECT_EQ(loop.now() - start, static_cast<std::int64_t>(std::ceil(exact_ms)));
    }
}

// Frames queued behind one another on one direction follow each other
// without a gap, and the line's exact clock survives a change of speed.
TEST(MemoryPipe, BackToBackWritesAndAChangeOfSpeedKeepExactTime) {
    platform::VirtualLoop loop;
    platform::MemoryPipe pipe(loop, 9600);
    std::vector<std::int64_t> arrivals;
    pipe.b().setReceiveHandler([&](const Bytes&) { arrivals.push_back(loop.now()); });
    const std::int64_t start = loop.now();
    const Bytes frame(7, 0x55);
    for (int i = 0; i < 3; ++i) pipe.a().write(frame);  // 7.29 ms each
    loop.runFor(50);
    // The frames end at 7.29, 14.58 and 21.88 ms, each delivered in the next whole millisecond.
    // Rounding every frame by itself would give 8, 16 and 24.
    EXPECT_EQ(arrivals, (std::vector<std::int64_t>{start + 8, start + 15, start + 22}));
    pipe.setBaud(19200);
    arrivals.clear();
    const std::int64_t later = loop.now();
    pipe.a().write(frame);  // 3.65 ms
    pipe.a().write(frame);
    loop.runFor(50);
    // The line is idle by now, so the first frame starts at `later`. At double speed the two end
    // at 3.65 and 7.29 ms.
    EXPECT_EQ(arrivals, (std::vector<std::int64_t>{later + 4, later + 8}));
}

TEST(MemoryPipe, CutLineDropsBytesAndClosedPortHearsNothing) {
    platform::VirtualLoop loop;
    platform::MemoryPipe pipe(loop);
    platform::MemorySerialPort port(pipe.a());
    Bytes heard;
    port.setReceiveHandler([&](const Bytes& chunk) { heard.insert(heard.end(), chunk.begin(), chunk.end()); });
    Bytes ping = {1, 2, 3};
    pipe.b().write(ping);
    loop.runFor(10);
    EXPECT_TRUE(heard.empty());  // not open yet
    ASSERT_TRUE(port.open("COM 1", {}, nullptr));
    pipe.b().write(ping);
    loop.runFor(10);
    // One copy of the bytes, not two: those sent while the port was closed were dropped, not kept
    // for the opening.
    EXPECT_EQ(heard, ping);
    pipe.setConnected(false);
    pipe.b().write(ping);
    loop.runFor(10);
    EXPECT_EQ(heard.size(), 3u);
    port.failOpen = true;
    // Closed first, so that the refusal below comes from failOpen and not from the port being open
    // already.
    port.close();
    EXPECT_FALSE(port.open("COM 1", {}, nullptr));
}
