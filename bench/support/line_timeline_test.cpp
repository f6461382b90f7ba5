// The critical path the transfer benchmarks are held to: worked out from
// what crossed a paced line, it is the exchange's wire time where each frame
// waits for the one it answers, with what overlaps counted once.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "line_timeline.h"
#include "platform/test/memory_pipe.h"
#include "platform/test/virtual_loop.h"

namespace {

using platform::Bytes;

constexpr int kBaud = 9600;
constexpr double kByte_ms = 10.0 * 1000.0 / kBaud;

// A program and a panel on a paced line, each tapped, each answering what
// it receives through a rule of its own.
struct TappedLine {
    platform::VirtualLoop loop;
    platform::MemoryPipe pipe{loop, kBaud};
    bench::LineTimeline timeline{kBaud};
    bench::LineTimeline::Tap program{timeline, bench::LineTimeline::Program, pipe.a()};
    bench::LineTimeline::Tap panel{timeline, bench::LineTimeline::Panel, pipe.b()};
};

Bytes Frame(std::size_t size, std::uint8_t opcode, unsigned address = 0) {
    Bytes frame(size, 0);
    frame[1] = opcode;
    if (size >= 4) {
        frame[2] = static_cast<std::uint8_t>(address & 0xFF);
        frame[3] = static_cast<std::uint8_t>(address >> 8);
    }
    return frame;
}

}  // namespace

// Request, three answers each acknowledged before the next: everything on
// the path but the last acknowledge, which nothing waits for.
TEST(LineTimeline, AStopAndWaitExchangeIsItsWireTimeButTheLastAcknowledge) {
    TappedLine line;
    int answers = 0;
    line.panel.setReceiveHandler([&](const Bytes&) {
        if (answers < 3) {
            ++answers;
            line.panel.write(Frame(14, 0x33));
        }
    });
    int received = 0;
    line.program.setReceiveHandler([&](const Bytes&) {
        ++received;
        line.program.write(Frame(4, 0x02));
    });
    line.timeline.Start();
    const std::int64_t start = line.loop.now();
    line.program.write(Frame(4, 0x0A));
    ASSERT_TRUE(line.loop.runUntil([&] { return received == 3; }, 10000));
    const std::int64_t elapsed = line.loop.now() - start;
    line.timeline.Stop();
    const double critical = line.timeline.CriticalPath_ms({});
    EXPECT_NEAR(critical, (4 + 14 + 4 + 14 + 4 + 14) * kByte_ms, 1e-9);
    EXPECT_NEAR(line.timeline.WireTime_ms(), (4 + 3 * 14 + 3 * 4) * kByte_ms, 1e-9);
    // The line keeps exact time: the run takes its critical path, rounded
    // up to the loop's millisecond.
    EXPECT_EQ(elapsed, static_cast<std::int64_t>(std::ceil(critical)));
}

// A read after a prescribed pause: the acknowledge of the frame before it
// is on the wire during the pause, so it costs the path nothing, and the
// pause counts once.
TEST(LineTimeline, APauseOverlapsTheAcknowledgeBeforeIt) {
    TappedLine line;
    line.panel.setReceiveHandler([&](const Bytes& chunk) {
        if (chunk[1] == 0x3E) line.panel.write(Frame(20, 0x3F));
    });
    int reads = 0;
    line.program.setReceiveHandler([&](const Bytes&) {
        ++reads;
        line.program.write(Frame(4, 0x02));
        if (reads < 2) line.loop.singleShot(140, [&] { line.program.write(Frame(14, 0x3E, 0x100)); });
    });
    const auto pauses = [](bench::LineTimeline::Side sender, const Bytes& frame) {
        return sender == bench::LineTimeline::Program && frame[1] == 0x3E && (frame[2] | frame[3]) != 0 ? 140.0 : 0.0;
    };
    line.timeline.Start();
    const std::int64_t start = line.loop.now();
    line.loop.singleShot(140, [&] { line.program.write(Frame(14, 0x3E, 0x100)); });
    ASSERT_TRUE(line.loop.runUntil([&] { return reads == 2; }, 10000));
    const std::int64_t elapsed = line.loop.now() - start;
    line.timeline.Stop();
    const double critical = line.timeline.CriticalPath_ms(pauses);
    EXPECT_NEAR(critical, 2 * (140 + (14 + 20) * kByte_ms), 1e-9);
    // The wire's bytes and the pauses added up would count the first
    // acknowledge twice.
    EXPECT_LT(critical, line.timeline.WireTime_ms() - 4 * kByte_ms + 2 * 140 + 1e-9);
    EXPECT_GE(static_cast<double>(elapsed), critical);
    EXPECT_LE(static_cast<double>(elapsed), critical + 2);  // each pause starts on a whole millisecond
}

// Frames sent without waiting follow each other on their direction of the
// line; the two directions run side by side.
TEST(LineTimeline, BothDirectionsRunSideBySide) {
    TappedLine line;
    int received = 0;
    line.program.setReceiveHandler([&](const Bytes&) { ++received; });
    line.panel.setReceiveHandler([](const Bytes&) {});
    line.timeline.Start();
    for (int i = 0; i < 5; ++i) line.panel.write(Frame(10, 0x3F));
    line.program.write(Frame(30, 0x3D));
    ASSERT_TRUE(line.loop.runUntil([&] { return received == 5; }, 10000));
    line.loop.runFor(50);
    line.timeline.Stop();
    EXPECT_NEAR(line.timeline.CriticalPath_ms({}), 50 * kByte_ms, 1e-9);
    EXPECT_TRUE(line.timeline.Quiet());
}
