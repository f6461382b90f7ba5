// Ten thousand connect/exchange/disconnect cycles, run under the leak
// checker: nothing may be left behind, neither memory nor descriptors.

#include <gtest/gtest.h>

#include <filesystem>

#include "components/gateway_client/mdl_timer.h"
#include "components/socket/q_socket.h"
#include "gateway_test_support.h"
#include "socket_test_support.h"

namespace {

constexpr int kCycles = 10'000;

// Each count includes the descriptor the iterator itself holds on the folder. That extra one is
// the same in every call, so two counts can still be compared.
std::size_t openDescriptors() {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
    return count;
}

// Sends back every block it receives.
struct Echo : QorvSocket::iQSocketNotify {
    // Borrowed, not owned. It must be set before a block arrives, because the echo uses it without
    // a check.
    QorvSocket::QSocket* manager = nullptr;
    void DataBlockReceived(QorvSocket::Handle handle, const QorvSocket::ByteArray& block) override {
        manager->SendDataBlock(handle, block);
    }
};

}  // namespace

TEST(Cycles, SocketManagerConnectsExchangesAndDisconnects) {
    platform::VirtualLoop loop;
    auto echo = std::make_shared<Echo>();
    QorvSocket::QSocket server(loop);
    echo->manager = &server;
    server.NotificationObject(echo);
    // Port 0 lets the system choose a free port, so the real number has to be asked for
    // afterwards.
    const auto listener = server.Listen("127.0.0.1", 0);
    const int port = server.ListeningPort(listener);
    auto notify = std::make_shared<RecordingNotify>();
    QorvSocket::QSocket client(loop);
    client.EnableMultithread(true);
    client.NotificationObject(notify);
    // Counted with the listener already open, so the listener belongs to the baseline and must
    // still be open at the end.
    const std::size_t descriptors = openDescriptors();
    const QorvSocket::ByteArray block(100, 0x42);

    for (int i = 0; i < kCycles; ++i) {
        // The waits below look for a non-empty list, so leftovers of the last cycle would end them
        // at once.
        notify->events.clear();
        notify->blocks.clear();
        const auto handle = client.Connect("127.0.0.1", port, 5);
        ASSERT_GT(handle, 0) << i;
        ASSERT_TRUE(loop.runUntil([&] { return !notify->events.empty(); }, 5000)) << i;
        ASSERT_TRUE(client.SendDataBlock(handle, block)) << i;
        ASSERT_TRUE(loop.runUntil([&] { return !notify->blocks.empty(); }, 5000)) << i;
        ASSERT_EQ(notify->blocks[0].data, block);
        ASSERT_TRUE(client.Disconnect(handle));
        // The server learns of the disconnect while the loop runs. The one connection left is the
        // listener, which the last cycle must leave in place too.
        loop.runUntil([&] { return server.ActiveConnections() == 1; }, 5000);
        server.Cleanup();
    }
    client.Cleanup();
    EXPECT_EQ(client.ActiveConnections(), 0);
    EXPECT_EQ(server.InUseKeysList(), "1");
    EXPECT_EQ(openDescriptors(), descriptors);
}

TEST(Cycles, GatewaySessionsComeAndGoWithoutLeaving) {
    platform::VirtualLoop loop;
    gatewaysim::GatewayNetworkSim net(loop);
    net.directory.serviceAccounts = {{"service", "s3rvice", 77}};
    net.directory.users = {{"alice", "wonder", 77}};
    net.directory.gateways = {{17, 77, "North office", {}}};
    ASSERT_TRUE(net.start());
    // Taken before a client exists, so the final count must come back to it once the last client
    // is gone.
    const std::size_t timers = Portway::mdlTimer::PendingTimerCount();
    std::size_t descriptors = 0;

    std::shared_ptr<Portway::clsPortway> client;
    auto events = std::make_shared<RecordingClient>();
    for (int i = 0; i < kCycles; ++i) {
        // Now and then a new client object, as a control would make one per login.
        if (i % 500 == 0) {
            // Happens in 20 of the 10,000 cycles. Assigning the new client drops the test's
            // reference to the previous one without calling Terminate, so plain release is
            // exercised too.
            client = Portway::clsPortway::Create(loop);
            client->SetEventSink(events);
            ASSERT_EQ(client->EntryPoint()->GetSPAvailability(
                          net.router.address(), static_cast<std::int16_t>(net.router.port()), "service", "s3rvice"),
                      0);
            client->EntryPoint()->Disconnect();
            // The baseline waits until the first client has logged in at the router and
            // disconnected again.
            if (i == 0) descriptors = openDescriptors();
        }
        events->events.clear();
        const bool callback = i % 2 == 1;
        // Even cycles wait inside Connect for the login; odd cycles get the handle back first and
        // must wait for event 83 before they send.
        const std::int32_t connected = client->Gateway()->Connect("alice", "wonder", 17, 77, 15, callback);
        ASSERT_GT(connected, 0) << i;
        const auto handle = static_cast<std::int16_t>(connected);
        if (callback) {
            ASSERT_TRUE(
                loop.runUntil([&] { return !events->codes("GW").empty() && events->codes("GW").back() == 83; }, 30'000))
                << i;
        }
        ASSERT_EQ(client->Gateway()->SendDataBlock(handle, bytes({1, 2, 3}), 3, 10), 0) << i;
        ASSERT_TRUE(loop.runUntil([&] { return !events->of("GWData").empty(); }, 5000)) << i;
        client->Gateway()->Disconnect(handle);
        // Checked without running the loop: the session must be gone when Disconnect returns.
        ASSERT_EQ(client->ActiveConnections(Portway::en_GW), 0) << i;
    }
    // Lets work still queued on the loop finish, here before Terminate and below after the last
    // reference is dropped.
    loop.runFor(10);
    client->Terminate();
    client.reset();
    loop.runFor(10);
    EXPECT_EQ(Portway::mdlTimer::PendingTimerCount(), timers);
    // At most, not equal: the baseline was taken with a client alive and may include descriptors
    // closed since.
    EXPECT_LE(openDescriptors(), descriptors);
}
