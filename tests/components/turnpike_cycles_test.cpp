// A thousand login, connect, exchange and disconnect cycles through the
// login control, run under the leak checker: nothing may be left behind,
// neither memory nor descriptors nor timers.

#include <gtest/gtest.h>

#include <filesystem>

#include "components/gateway_client/mdl_timer.h"
#include "turnpike_fixture.h"

namespace {

constexpr int kCycles = 1000;

std::size_t openDescriptors() {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
    return count;
}

using TurnpikeCycles = TurnpikeFixture;

TEST_F(TurnpikeCycles, LoginConnectExchangeDisconnect) {
    writeList("17,North office\r\n");
    // A downloaded list has two gateways: the user takes the one offered.
    host->list = [](QorvTurnpike::frmGatewayList& form) { form.Select(form.ChosenRow()); };
    control.reset();
    loop.runFor(10);
    const std::size_t timers = Portway::mdlTimer::PendingTimerCount();
    std::size_t descriptors = 0;
    for (int i = 0; i < kCycles; ++i) {
        // Now and then a new control, which logs in at the main router again.
        if (i % 100 == 0) {
            control = QorvTurnpike::Turnpike::Create(loop);
            control->SetEventSink(events);
            control->SetHost(host);
            control->EntryPointIP(net.router.address());
            control->OwnerID(kOwner);
            control->Bus(3);
            control->ConnectionTimeout(10);
            control->SetServiceAccount("service", "s3rvice");
        }
        events->statuses.clear();
        events->blocks.clear();
        control->Connect("alice", "wonder", i % 250 == 0);
        ASSERT_TRUE(runToEnd()) << i;
        ASSERT_EQ(events->lastCode(), 83) << i;
        if (i == 0) descriptors = openDescriptors();
        ASSERT_EQ(control->Output({static_cast<std::uint8_t>(i), 1, 2}, 1), 0) << i;
        // Bus 3 answers with what it got.
        ASSERT_TRUE(
            loop.runUntil([&] { return !events->blocks.empty() && events->blocks.back().data.size() == 3; }, 5000))
            << i;
        const int terminated = events->terminated;
        control->Disconnect();
        ASSERT_TRUE(loop.runUntil([&] { return events->terminated == terminated + 1; }, 5000)) << i;
    }
    control.reset();
    loop.runFor(10);
    EXPECT_EQ(Portway::mdlTimer::PendingTimerCount(), timers);
    EXPECT_LE(openDescriptors(), descriptors);
}

}  // namespace
