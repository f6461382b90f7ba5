/*
 * Drives the socket manager over real loopback sockets while a virtual loop decides when callbacks
 * run and how fast time passes. Raw peers write and read bytes directly, so the tests can check
 * the two-byte length prefix and cut the stream where they like. RecordingNotify keeps the
 * callbacks as texts and blocks. Nothing is accepted or received until the loop runs, which is why
 * a write is followed by a run of the loop before the expectations. Further tests cover keys,
 * connects, time-outs, error reports and mutated input.
 */
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <random>

#include "components/socket/q_socket.h"
#include "platform/test/virtual_loop.h"
#include "socket_test_support.h"
#include "support/mutation_fuzz.h"

using QorvSocket::ByteArray;
using QorvSocket::Handle;
using QorvSocket::QSocket;

namespace {

// A manager listening on loopback with one raw peer connected to it.
struct ListeningFixture : ::testing::Test {
    // The loop is declared before the manager, which is built on it, so it is also destroyed after
    // the manager and the peer.
    platform::VirtualLoop loop;
    std::shared_ptr<RecordingNotify> notify = std::make_shared<RecordingNotify>();
    QSocket manager{loop};
    Handle listener = 0;
    Handle accepted = 0;
    std::unique_ptr<RawPeer> peer;

    void SetUp() override {
        // The receiver has to be in place before the first connection arrives, or the events the
        // tests expect would have nobody to go to.
        manager.NotificationObject(notify);
        // Port 0 lets the system pick a free port; ListeningPort() tells the peer which one it
        // became.
        listener = manager.Listen("127.0.0.1", 0);
        ASSERT_EQ(listener, 1);
        peer = std::make_unique<RawPeer>(manager.ListeningPort(listener));
        ASSERT_TRUE(peer->valid());
        // The listener counts as a connection too, so 2 means that the peer has been accepted.
        ASSERT_TRUE(loop.runUntil([&] { return manager.ActiveConnections() == 2; }, 1000));
        // Keys 1 to 100 are kept for listeners by default, so the first accepted connection gets
        // 101.
        accepted = 101;
    }

    // Runs the loop until the peer's bytes were taken in.
    void settle() { loop.runFor(10); }
};

}  // namespace

TEST_F(ListeningFixture, AcceptedConnectionIsAnnouncedWithItsPeer) {
    const std::string port = std::to_string(peer->localPort());
    // The recorded text ends in the word "port", not the number; the number itself is checked
    // through SocketPort() below.
    EXPECT_EQ(notify->events, (std::vector<std::string>{"created 1 101 ok", "peer 101 127.0.0.1 port"}));
    EXPECT_EQ(manager.SocketIP(accepted), "127.0.0.1");
    EXPECT_EQ(manager.SocketPort(accepted), peer->localPort());
    EXPECT_EQ(manager.GetLocalIP(accepted), "127.0.0.1");
    EXPECT_EQ(manager.InUseKeysList(), "1,101");
}

TEST_F(ListeningFixture, BlocksGoOutAsLengthPrefixedFrames) {
    EXPECT_TRUE(manager.SendDataBlock(accepted, bytesOf({1, 2, 3})));
    EXPECT_EQ(peer->read(5), bytesOf({0, 3, 1, 2, 3}));

    // 32766 is the largest block: its length is sent as 7F FE, and with the two length bytes the
    // frame is 32768 bytes long. One byte more is refused below.
    ByteArray largest(32766, 0x5A);
    EXPECT_TRUE(manager.SendDataBlock(accepted, largest));
    const ByteArray frame = peer->read(32768);
    ASSERT_EQ(frame.size(), 32768u);
    EXPECT_EQ(frame[0], 0x7F);
    EXPECT_EQ(frame[1], 0xFE);

    EXPECT_FALSE(manager.SendDataBlock(accepted, ByteArray(32767, 1)));
    EXPECT_FALSE(manager.SendDataBlock(999, bytesOf({1})));
}

TEST_F(ListeningFixture, FramesAreReassembledWhateverTheChunking) {
    struct Case {
        const char* name;
        std::vector<std::vector<std::uint8_t>> chunks;
        std::vector<ByteArray> expected;
    };
    const std::vector<Case> cases = {
        {"two frames in one read", {bytesOf({0, 1, 0x41, 0, 2, 0x42, 0x43})}, {bytesOf({0x41}), bytesOf({0x42, 0x43})}},
        {"one frame in three pieces",
         {bytesOf({0}), bytesOf({5, 1, 2}), bytesOf({3, 4, 5})},
         {bytesOf({1, 2, 3, 4, 5})}},
        {"a frame and the first byte of the next",
         {bytesOf({0, 1, 7, 0}), bytesOf({2, 8}), bytesOf({9})},
         {bytesOf({7}), bytesOf({8, 9})}},
        {"an empty frame keeps the stream in step", {bytesOf({0, 0, 0, 1, 6})}, {ByteArray{}, bytesOf({6})}},
    };
    for (const Case& c : cases) {
        // The cases run on one connection, so each of them has to end on a frame boundary or its
        // rest would be read as the start of the next.
        notify->blocks.clear();
        for (const auto& chunk : c.chunks) {
            peer->write(chunk);
            // Running the loop after each write makes the pieces arrive in separate reads. In the
            // third case the last 0 of the first piece is the high byte of a length that the 2 in
            // the next piece completes.
            settle();
        }
        ASSERT_EQ(notify->blocks.size(), c.expected.size()) << c.name;
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_EQ(notify->blocks[i].handle, accepted) << c.name;
            EXPECT_EQ(notify->blocks[i].data, c.expected[i]) << c.name;
        }
    }
}

TEST_F(ListeningFixture, LargestFrameArrivesWhole) {
    ByteArray frame = bytesOf({0x7F, 0xFE});
    for (int i = 0; i < 32766; ++i) frame.push_back(static_cast<std::uint8_t>(i));
    peer->write(frame);
    // A frame of this size may take several reads, so the test waits for the block and not for a
    // fixed time.
    ASSERT_TRUE(loop.runUntil([&] { return !notify->blocks.empty(); }, 1000));
    ASSERT_EQ(notify->blocks[0].data.size(), 32766u);
    EXPECT_TRUE(std::equal(notify->blocks[0].data.begin(), notify->blocks[0].data.end(), frame.begin() + 2));
}

// A receiver may wait on the loop inside its callback and be handed the
// next blocks meanwhile (blocks share one buffer per connection): each
// arrives whole, and the block the outer call holds stays as it was.
TEST_F(ListeningFixture, BlocksHandedOnWhileAReceiverWaitsStayWhole) {
    struct Waiting : RecordingNotify {
        platform::VirtualLoop* loop = nullptr;
        RawPeer* peer = nullptr;
        bool outerIntact = false;
        void DataBlockReceived(QorvSocket::Handle handle, const ByteArray& block) override {
            RecordingNotify::DataBlockReceived(handle, block);
            // Only the first block waits. The nested calls record theirs and return, otherwise
            // each would write more frames and start waiting in turn.
            if (blocks.size() != 1) return;
            // The copy is made before the loop runs again, because the reference could change
            // under this call if the buffer were reused for the nested blocks.
            const ByteArray mine = block;
            // A whole frame in one read, then one in pieces, each while this one waits.
            peer->write(bytesOf({0, 3, 7, 8, 9}));
            loop->runUntil([&] { return blocks.size() == 2; }, 1000);
            peer->write(bytesOf({0, 2, 5}));
            // Lets the manager read the length and the first body byte on their own, so that the
            // frame is unfinished when the 6 arrives.
            loop->runFor(5);
            peer->write(bytesOf({6}));
            loop->runUntil([&] { return blocks.size() == 3; }, 1000);
            outerIntact = block == mine;
        }
    };
    auto waiting = std::make_shared<Waiting>();
    waiting->loop = &loop;
    waiting->peer = peer.get();
    // Redirects this one connection; the fixture's own recorder remains the manager's general
    // receiver.
    ASSERT_TRUE(manager.ChangeNotificationObject(accepted, waiting));
    peer->write(bytesOf({0, 4, 1, 2, 3, 4}));
    ASSERT_TRUE(loop.runUntil([&] { return waiting->blocks.size() == 3; }, 2000));
    EXPECT_TRUE(waiting->outerIntact);
    EXPECT_EQ(waiting->blocks[0].data, bytesOf({1, 2, 3, 4}));
    EXPECT_EQ(waiting->blocks[1].data, bytesOf({7, 8, 9}));
    EXPECT_EQ(waiting->blocks[2].data, bytesOf({5, 6}));
    // And the connection's own buffer serves the next block again.
    peer->write(bytesOf({0, 1, 42}));
    ASSERT_TRUE(loop.runUntil([&] { return waiting->blocks.size() == 4; }, 1000));
    EXPECT_EQ(waiting->blocks[3].data, bytesOf({42}));
}

TEST_F(ListeningFixture, OversizedLengthEndsTheConnectionWithAnError) {
    notify->events.clear();
    // 0x8000 announces 32768 bytes, which is above the limit of 32766. There is no way to find the
    // next frame after such a length, so the connection ends and the three bytes behind it are not
    // delivered.
    peer->write(bytesOf({0x80, 0x00, 1, 2, 3}));
    settle();
    EXPECT_TRUE(notify->blocks.empty());
    // The error comes before the disconnect, so a receiver knows the reason when the connection
    // goes.
    EXPECT_EQ(notify->events, (std::vector<std::string>{"error 6 ISocketXObjNotify_Receive", "disconnected 101 peer"}));
    EXPECT_FALSE(manager.SendDataBlock(accepted, bytesOf({1})));
    EXPECT_TRUE(peer->read(1).empty());  // closed from our side
}

TEST_F(ListeningFixture, PeerCloseIsReportedAndTheEntryLeavesAtTheNextCleanup) {
    notify->events.clear();
    peer->close();
    settle();
    EXPECT_EQ(notify->events, (std::vector<std::string>{"disconnected 101 peer"}));
    // The closed connection keeps its entry and is still counted until Cleanup() removes it; only
    // then does the list show the listener alone.
    EXPECT_EQ(manager.ActiveConnections(), 2);
    manager.Cleanup();
    EXPECT_EQ(manager.InUseKeysList(), "1");
}

TEST_F(ListeningFixture, DisconnectClosesOnceWithoutCallback) {
    notify->events.clear();
    EXPECT_TRUE(manager.Disconnect(accepted));
    // The entry may still be there, but a connection that is already closed gives false. A
    // disconnect made by the caller is not reported back to it.
    EXPECT_FALSE(manager.Disconnect(accepted));
    settle();
    EXPECT_TRUE(notify->events.empty());
    EXPECT_TRUE(peer->read(1).empty());
}

TEST_F(ListeningFixture, ReceiverMayRedirectAnAcceptedConnection) {
    auto other = std::make_shared<RecordingNotify>();
    // The recorder hands over the new receiver while it is told of the connection. The peer event
    // that follows already goes to that receiver, and so do the blocks.
    notify->redirectTo = other;
    RawPeer second(manager.ListeningPort(listener));
    ASSERT_TRUE(loop.runUntil([&] { return manager.ActiveConnections() == 3; }, 1000));
    EXPECT_EQ(other->events, (std::vector<std::string>{"peer 102 127.0.0.1 port"}));
    second.write(bytesOf({0, 1, 9}));
    settle();
    ASSERT_EQ(other->blocks.size(), 1u);
    EXPECT_EQ(other->blocks[0].handle, 102);
}

TEST_F(ListeningFixture, OutputThatWouldBlockIsQueuedInOrderAndBoundedUntilDrained) {
    // The peer reads nothing, so the kernel fills up and the rest is queued.
    ByteArray block(32000);
    std::size_t sent = 0;
    int accepted_blocks = 0;
    while (manager.SendDataBlock(accepted, block)) {
        // The buffer is refilled after each accepted send, so the first frame carries zeros and
        // the counting pattern starts with the second. The pattern runs on across frames, which
        // makes a lost, doubled or swapped piece visible.
        for (auto& b : block) b = static_cast<std::uint8_t>(sent++ % 251);
        ++accepted_blocks;
        // Ends the test if the queue never refuses anything, instead of filling memory.
        ASSERT_LT(accepted_blocks, 100000);
    }
    // Refused from now on, until the queue drained.
    EXPECT_FALSE(manager.SendDataBlock(accepted, bytesOf({1})));
    std::size_t received = 0;
    std::size_t position = 0;
    bool in_order = true;
    // Each accepted block is 32000 bytes plus its two length bytes, hence 32002. Refused blocks
    // put nothing on the wire and are not counted.
    while (received < static_cast<std::size_t>(accepted_blocks) * 32002) {
        const ByteArray chunk = peer->readAvailable(65536);
        if (chunk.empty()) {
            // The queue empties only while the loop runs. Without this step the peer would wait
            // for bytes that the manager still holds.
            loop.runFor(1);
            continue;
        }
        for (std::uint8_t byte : chunk) {
            // Frames of 32000 bytes behind 7D 00; their bodies count on from one to the next.
            const std::size_t in_frame = received++ % 32002;
            if (in_frame < 2) continue;
            // received has already been advanced, so values up to 32002 belong to the first frame,
            // whose zeros are skipped without moving position.
            if (received > 32002 && byte != static_cast<std::uint8_t>(position++ % 251)) in_order = false;
        }
        loop.runFor(1);
    }
    EXPECT_TRUE(in_order);
    // The send is tried again on each check and succeeds once the queue is empty.
    ASSERT_TRUE(loop.runUntil([&] { return manager.SendDataBlock(accepted, bytesOf({1})); }, 1000));
}

TEST(QSocketListen, AcceptedSocketThatCannotBeTakenOverIsClosed) {
    platform::VirtualLoop loop;
    auto notify = std::make_shared<RecordingNotify>();
    QSocket manager(loop);
    manager.NotificationObject(notify);
    // Room for one listener and no connection key at all.
    manager.MaxListeningSockets(29999);
    const Handle listener = manager.Listen("127.0.0.1", 0);
    ASSERT_EQ(listener, 1);
    RawPeer peer(manager.ListeningPort(listener));
    // The system completes the connect on behalf of the listener, so the peer is valid before the
    // manager has run at all.
    ASSERT_TRUE(peer.valid());
    loop.runFor(10);
    // With no key to give, the manager closes the socket itself; the receiver hears of neither the
    // connection nor its end.
    EXPECT_TRUE(peer.closedByOtherEnd());
    EXPECT_TRUE(notify->events.empty());
    EXPECT_EQ(manager.InUseKeysList(), "1");
}

TEST(QSocketKeys, ConnectionKeysRunAboveTheListenersAndWrap) {
    platform::VirtualLoop loop;
    QSocket manager(loop);
    EXPECT_EQ(manager.FindAvailableKey(), 101);
    EXPECT_EQ(manager.FindAvailableKey(), 102);
    // Each call uses up a key even though no connection is made. The loop stops once it was given
    // 30000, the last key, and the next one starts again at 101.
    for (int i = 0; i < 30000; ++i) {
        if (manager.FindAvailableKey() == 30000) break;
    }
    EXPECT_EQ(manager.FindAvailableKey(), 101);

    QSocket raised(loop);
    for (int i = 0; i < 50; ++i) raised.FindAvailableKey();
    EXPECT_EQ(raised.FindAvailableKey(), 151);
    // After 151 the next key would be 152, but with 200 keys set aside for listeners connections
    // have to start at 201.
    raised.MaxListeningSockets(200);
    EXPECT_EQ(raised.FindAvailableKey(), 201);
}

TEST(QSocketKeys, ListeningKeysAreNeverIssuedTwice) {
    platform::VirtualLoop loop;
    QSocket manager(loop);
    for (int i = 1; i <= 100; ++i) {
        const Handle key = manager.Listen("127.0.0.1", 0);
        ASSERT_EQ(key, i);
        // Stopping a listener does not give its key back. After 100 rounds none is left, so the
        // next Listen() returns 0 although nothing is listening.
        ASSERT_TRUE(manager.StopListening(key));
    }
    EXPECT_EQ(manager.Listen("127.0.0.1", 0), 0);
    EXPECT_EQ(manager.ActiveConnections(), 0);
}

TEST(QSocketKeys, UnknownHandlesGiveNeutralAnswers) {
    platform::VirtualLoop loop;
    QSocket manager(loop);
    EXPECT_EQ(manager.SocketPort(5), -1);
    EXPECT_EQ(manager.SocketIP(5), "");
    EXPECT_EQ(manager.GetLocalIP(5), "");
    EXPECT_EQ(manager.GetLastConnectionTime(5), 0.0);
    EXPECT_FALSE(manager.LockStaticSocket(5));
    EXPECT_FALSE(manager.Disconnect(5));
    EXPECT_EQ(manager.InUseKeysList(), "");
    EXPECT_TRUE(manager.DisconnectAllOpenSockets());
}

TEST(QSocketConnect, AsynchronousConnectReportsItsOutcomeWithTheUserKey) {
    platform::VirtualLoop loop;
    auto notify = std::make_shared<RecordingNotify>();
    QSocket server(loop);
    const Handle listener = server.Listen("127.0.0.1", 0);
    QSocket client(loop);
    // With this set, Connect() returns a key at once and the outcome follows through the receiver;
    // without it, Connect() waits for the outcome.
    client.EnableMultithread(true);
    client.NotificationObject(notify);

    // The blanks around the address are dropped before it is used.
    const Handle good = client.Connect(" 127.0.0.1 ", server.ListeningPort(listener), 5, nullptr, "tag one");
    EXPECT_EQ(good, 101);
    EXPECT_TRUE(notify->events.empty());  // never from inside the call
    const Handle bad = client.Connect("127.0.0.1", closedPort(), 5, nullptr, "tag two");
    EXPECT_EQ(bad, 102);
    ASSERT_TRUE(loop.runUntil([&] { return notify->events.size() == 2; }, 1000));
    // The two outcomes may arrive in either order. Sorted, they can be compared; the -1 stands
    // where an accepted connection has its listener's key.
    std::sort(notify->events.begin(), notify->events.end());
    EXPECT_EQ(notify->events, (std::vector<std::string>{"created -1 101 ok tag one", "created -1 102 failed tag two"}));
    EXPECT_EQ(client.GetLocalIP(good), "127.0.0.1");
    // The failed attempt keeps its key 102 until this cleanup, as a closed connection does.
    client.Cleanup();
    EXPECT_EQ(client.InUseKeysList(), "101");
}

TEST(QSocketConnect, ConnectThatCannotStartIsReportedAndCanBeDisconnected) {
    platform::VirtualLoop loop;
    auto notify = std::make_shared<RecordingNotify>();
    QSocket client(loop);
    client.EnableMultithread(true);
    client.NotificationObject(notify);
    const Handle handle = client.Connect("999.1.1.1", 80, 5);
    EXPECT_EQ(handle, 101);
    // The error is reported from inside the call, as the loop has not run yet. The key is valid
    // all the same and can be disconnected.
    EXPECT_EQ(notify->events, (std::vector<std::string>{"error " + std::to_string(EINVAL) + " Connect"}));
    EXPECT_TRUE(client.Disconnect(handle));
    client.Cleanup();
    EXPECT_EQ(client.ActiveConnections(), 0);
}

TEST(QSocketConnect, OverlongAddressIsRefusedQuietly) {
    platform::VirtualLoop loop;
    auto notify = std::make_shared<RecordingNotify>();
    QSocket client(loop);
    client.EnableMultithread(true);
    client.NotificationObject(notify);
    // The text has 16 characters, one more than the longest dotted address. It is refused before a
    // key is taken, with no report, unlike the malformed address of ordinary length above.
    EXPECT_EQ(client.Connect("127.000.000.0001", 80, 5), 0);
    loop.runFor(100);
    EXPECT_TRUE(notify->events.empty());
    EXPECT_EQ(client.ActiveConnections(), 0);
}

TEST(QSocketConnect, SynchronousConnectWaitsForItsOutcome) {
    platform::VirtualLoop loop;
    QSocket server(loop);
    const Handle listener = server.Listen("127.0.0.1", 0);
    QSocket client(loop);
    auto notify = std::make_shared<RecordingNotify>();
    client.NotificationObject(notify);
    EXPECT_EQ(client.Connect("127.0.0.1", server.ListeningPort(listener), 5), 101);
    // A failed synchronous connect tells its caller by returning 0; it is not reported to the
    // receiver and leaves no entry.
    EXPECT_EQ(client.Connect("127.0.0.1", closedPort(), 5), 0);
    // Nothing answers: the wait ends at its time-out, on virtual time.
    FullListener silent;
    const std::int64_t start = loop.now();
    EXPECT_EQ(client.Connect("127.0.0.1", silent.port(), 3), 0);
    // The time-out is given in seconds and the clock counts milliseconds, so 3 becomes exactly
    // 3000. The asynchronous attempt below adds another 3000, which makes 6000.
    EXPECT_EQ(loop.now() - start, 3000);
    EXPECT_TRUE(notify->events.empty());
    EXPECT_EQ(client.ActiveConnections(), 1);

    // Asynchronous, the time-out ends the connect with a failure.
    client.EnableMultithread(true);
    const Handle pending = client.Connect("127.0.0.1", silent.port(), 3, nullptr, "late");
    ASSERT_TRUE(loop.runUntil([&] { return !notify->events.empty(); }, 10'000));
    EXPECT_EQ(notify->events, (std::vector<std::string>{"created -1 " + std::to_string(pending) + " failed late"}));
    EXPECT_EQ(loop.now() - start, 6000);
}

TEST(QSocketConnect, KeyConnectedAgainKeepsNothingOfItsLastConnection) {
    platform::VirtualLoop loop;
    auto notify = std::make_shared<RecordingNotify>();
    QSocket client(loop);
    client.NotificationObject(notify);
    RawListener first;
    ASSERT_EQ(client.ConnectUsingAGivenKey("127.0.0.1", first.port(), 5, 7), 7);
    auto firstEnd = first.accept();
    ASSERT_TRUE(firstEnd);
    // Half a frame received, and output held back because the far end reads nothing.
    firstEnd->write(bytesOf({0, 5, 1}));
    // Lets the manager take in the half frame, which announces five bytes and brings one, before
    // the key is used again.
    loop.runFor(10);
    int blocks = 0;
    while (client.SendDataBlock(7, ByteArray(32000, 1))) ASSERT_LT(++blocks, 100000);

    RawListener second;
    ASSERT_EQ(client.ConnectUsingAGivenKey("127.0.0.1", second.port(), 5, 7), 7);
    auto secondEnd = second.accept();
    ASSERT_TRUE(secondEnd);
    EXPECT_TRUE(client.SendDataBlock(7, bytesOf({4})));
    // Old output left in the queue would come first here and start with 7D 00, the length of a
    // 32000-byte block.
    EXPECT_EQ(secondEnd->read(3), bytesOf({0, 1, 4}));
    secondEnd->write(bytesOf({0, 1, 9}));
    ASSERT_TRUE(loop.runUntil([&] { return !notify->blocks.empty(); }, 1000));
    // Had the half frame been kept, the bytes 0, 1, 9 would have been added to its body, and no
    // block would have been complete.
    EXPECT_EQ(notify->blocks[0].data, bytesOf({9}));
}

TEST(QSocketConnect, TimeoutsTooLongForTheClockNeitherWrapNorFireAtOnce) {
    platform::VirtualLoop loop;
    auto notify = std::make_shared<RecordingNotify>();
    QSocket client(loop);
    client.EnableMultithread(true);
    client.NotificationObject(notify);
    FullListener silent;
    // INT_MAX seconds do not fit into 32 bits once turned into milliseconds; a wrapped result
    // could lie in the past and end the connect at once.
    const Handle pending = client.Connect("127.0.0.1", silent.port(), INT_MAX, nullptr, "patient");
    EXPECT_GT(pending, 0);
    loop.runFor(60'000);
    EXPECT_TRUE(notify->events.empty());

    // Idle time-outs of more hours than the clock can count close nothing.
    client.SetDefaultIdleDisconnectionTimeouts(LONG_MAX, 1, 1);
    // 100,000,000 milliseconds are almost 28 hours, so a time-out that had wrapped to a small or
    // negative value would be noticed by the scan.
    loop.sleep(100'000'000);
    client.RemoveIdleConnections();
    client.SetHandleIdleDisconnectionTimeouts(pending, LONG_MAX, 59, 59);
    client.RemoveIdleConnections();
    EXPECT_TRUE(notify->events.empty());
}

TEST(QSocketConnect, GivenKeyIsUsedAsItIs) {
    platform::VirtualLoop loop;
    QSocket server(loop);
    const Handle listener = server.Listen("127.0.0.1", 0);
    QSocket client(loop);
    // A given key may lie below 101, outside the range from which connections are numbered
    // automatically. The failed attempt with key 8 leaves no entry behind.
    EXPECT_EQ(client.ConnectUsingAGivenKey("127.0.0.1", server.ListeningPort(listener), 5, 7), 7);
    EXPECT_EQ(client.InUseKeysList(), "7");
    EXPECT_EQ(client.ConnectUsingAGivenKey("127.0.0.1", closedPort(), 5, 8), 0);
    EXPECT_EQ(client.InUseKeysList(), "7");
}

TEST(QSocketErrors, FailureWithoutReceiverIsLeftForTheCaller) {
    platform::VirtualLoop loop;
    QSocket first(loop);
    const Handle listener = first.Listen("127.0.0.1", 0);
    QSocket second(loop);
    EXPECT_EQ(second.Listen("127.0.0.1", first.ListeningPort(listener)), 0);
    // Without a receiver the failure is kept in LastError(), with the system's error number and
    // the name of the call. Once a receiver is set, it is told instead.
    EXPECT_EQ(second.LastError().number, EADDRINUSE);
    EXPECT_EQ(second.LastError().procedure, "Listen");

    auto notify = std::make_shared<RecordingNotify>();
    second.NotificationObject(notify);
    EXPECT_EQ(second.Listen("not an address", 0), 0);
    EXPECT_EQ(notify->events, (std::vector<std::string>{"error " + std::to_string(EINVAL) + " Listen"}));
}

TEST(QSocketIdle, IdleScanClosesOnlyWhatOutlivedItsTimeout) {
    platform::VirtualLoop loop;
    QSocket server(loop);
    const Handle listener = server.Listen("127.0.0.1", 0);
    auto notify = std::make_shared<RecordingNotify>();
    QSocket client(loop);
    client.NotificationObject(notify);
    const Handle idle = client.Connect("127.0.0.1", server.ListeningPort(listener), 5);
    const Handle locked = client.Connect("127.0.0.1", server.ListeningPort(listener), 5);
    const Handle chatty = client.Connect("127.0.0.1", server.ListeningPort(listener), 5);
    const Handle own_listener = client.Listen("127.0.0.1", 0);
    // A locked connection is left out of the idle scan however long it is silent.
    ASSERT_TRUE(client.LockStaticSocket(locked));
    loop.runFor(10);

    // One zero part disables the default.
    client.SetDefaultIdleDisconnectionTimeouts(0, 5, 30);
    loop.sleep(100'000'000);
    // Everything has now been idle for 100,000 seconds, so an enabled default of 5 minutes and 30
    // seconds would have closed the unlocked connections.
    client.RemoveIdleConnections();
    EXPECT_EQ(client.ActiveConnections(), 4);
    EXPECT_TRUE(notify->events.empty());

    client.SetDefaultIdleDisconnectionTimeouts(1, 1, 1);
    // The connection's own limit of 7200 seconds goes before the default of 3661. Zero minutes and
    // seconds do not disable it here.
    client.SetHandleIdleDisconnectionTimeouts(chatty, 2, 0, 0);
    EXPECT_TRUE(client.SendDataBlock(chatty, bytesOf({1})));  // a send counts as activity
    // Exactly the default of 1 h 1 min 1 s. Without the send before it, the chatty connection
    // would be past its own limit as well.
    loop.sleep(3'661'000);
    client.RemoveIdleConnections();
    EXPECT_EQ(notify->events, (std::vector<std::string>{"disconnected " + std::to_string(idle) + " idle"}));
    // The silence since the send is now 3661 + 3600 = 7261 seconds, which is over 7200. The second
    // scan shows that a closed connection is not reported twice.
    loop.sleep(3'600'000);
    client.RemoveIdleConnections();
    client.RemoveIdleConnections();
    EXPECT_EQ(notify->events.size(), 2u);
    EXPECT_EQ(notify->events[1], "disconnected " + std::to_string(chatty) + " idle");
    client.Cleanup();
    // The keys are listed in the order in which the entries were made, not by size: the locked
    // connection's 102 comes before the listener's 1.
    EXPECT_EQ(client.InUseKeysList(), std::to_string(locked) + "," + std::to_string(own_listener));
}

TEST(QSocketFraming, ReassemblyOfMutatedStreamsNeverCrashesOrRunsAway) {
    platform::VirtualLoop loop;
    auto notify = std::make_shared<RecordingNotify>();
    QSocket manager(loop);
    manager.NotificationObject(notify);
    const Handle listener = manager.Listen("127.0.0.1", 0);
    // A fixed seed gives the same sequence of piece sizes in each run.
    std::mt19937 random(7);
    // The lengths are given because the samples contain zero bytes. The first holds two whole
    // frames; the second an empty frame and then a length of 32766 with only 100 bytes behind it,
    // so it stops in the middle of a frame.
    const std::vector<std::string> samples = {std::string("\x00\x03\x01\x02\x03\x00\x01\x41", 8),
                                              std::string("\x00\x00\x7F\xFE", 4) + std::string(100, 'x')};
    MutationFuzzOptions options;
    options.rounds = 300;
    RunMutationFuzz(
        samples,
        [&](const std::string& stream) {
            RawPeer peer(manager.ListeningPort(listener));
            ASSERT_TRUE(peer.valid());
            std::size_t at = 0;
            while (at < stream.size()) {
                const std::size_t piece = std::min<std::size_t>(stream.size() - at, 1 + random() % 9);
                peer.write(std::vector<std::uint8_t>(stream.begin() + static_cast<std::ptrdiff_t>(at),
                                                     stream.begin() + static_cast<std::ptrdiff_t>(at + piece)));
                at += piece;
                // Pieces of 1 to 9 bytes are read one at a time, so the cuts fall inside lengths
                // as well as bodies. Mutated lengths may end the connection before the rest is
                // written.
                loop.runFor(1);
            }
            peer.close();
            loop.runFor(5);
            manager.Cleanup();
        },
        options);
    // Each stream's connection was closed and cleaned up, so only the listener may remain,
    // whatever the mutations did.
    EXPECT_EQ(manager.InUseKeysList(), "1");
}
