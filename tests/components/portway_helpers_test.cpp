// The client object's own members and the library's helpers: conversions,
// the service-point list reader and chooser, typed fields and timers.

#include <gtest/gtest.h>

#include "components/gateway_client/cls_db.h"
#include "components/gateway_client/cls_portway.h"
#include "components/gateway_client/fill_sp_group.h"
#include "components/gateway_client/mdl_timer.h"
#include "components/gateway_client/mdl_utitlities.h"
#include "components/gateway_client/timer_obj.h"
#include "gateway_test_support.h"
#include "socket_test_support.h"

using namespace Portway;
using namespace Portway::mdlUtitlities;

TEST(PortwayConversions, ByteTextsAndNumbers) {
    EXPECT_TRUE(StringToBytes("").empty());
    EXPECT_EQ(StringToBytes(charsOf({'A', 0, 'B'})), bytes({0x41, 0, 0x42}));
    EXPECT_EQ(IntTo2Chars(1), charsOf({0, 1}));
    // Both directions put the high byte first and use two's complement: -2 is 0xFFFE and goes out
    // as FF FE.
    EXPECT_EQ(IntTo2Chars(-2), charsOf({0xFF, 0xFE}));
    EXPECT_EQ(LongTo4Chars(258), charsOf({0, 0, 1, 2}));
    EXPECT_EQ(LongTo4Chars(-1), charsOf({0xFF, 0xFF, 0xFF, 0xFF}));
    // 0x9C40 is 40000 unsigned; with the sign bit set it reads as 40000 - 65536 = -25536. Fewer
    // than two characters give 0.
    EXPECT_EQ(TwoCharsToInt(charsOf({0x9C, 0x40})), -25536);
    EXPECT_EQ(TwoCharsToInt(charsOf({0x7F, 0xFF})), 32767);
    EXPECT_EQ(TwoCharsToInt(""), 0);
    EXPECT_EQ(TwoCharsToInt("A"), 0);
    EXPECT_EQ(FourCharsToLong(charsOf({0xFF, 0xFF, 0xFF, 0xFE})), -2);
    EXPECT_EQ(FourCharsToLong(charsOf({0, 0, 1, 2})), 258);
    EXPECT_EQ(LowWordToInt(65535), -1);
    // 131071 is 0x1FFFF. Only its low word 0xFFFF counts, which is -1 as a signed 16-bit value.
    EXPECT_EQ(LowWordToInt(131071), -1);
    EXPECT_EQ(LowWordToInt(32767), 32767);
    // The second argument sets the least width by its length, and a longer text is never cut.
    EXPECT_EQ(PadWithZeros("A", "00"), "0A");
    EXPECT_EQ(PadWithZeros("ABC", "00"), "ABC");
    std::int16_t start = 0;
    EXPECT_EQ(FourCharsToIP(charsOf({10, 0, 0, 1}), start), "10.0.0.1");
    // Positions count from 1: a start of 0 is corrected to 1 in the caller's variable, and reading
    // the four characters does not move it on.
    EXPECT_EQ(start, 1);
    start = 1;
    EXPECT_EQ(FourCharsToIP(charsOf({0xC0, 0xA8, 1, 0xFE}), start), "192.168.1.254");
    EXPECT_EQ(FourCharsToIP(charsOf({1, 2}), start), "");
    for (int i = 0; i < 1000; ++i) {
        const std::int32_t r = RandomLong();
        ASSERT_GE(r, 1);
        ASSERT_LE(r, 1'999'999'999);
    }
}

TEST(PortwayConversions, AppendBytesAndParseField) {
    struct Case {
        Portway::ByteArray destination;
        std::int32_t start;
        std::int32_t count;
        Portway::ByteArray expected;
    };
    // A count of 0 means everything from start on. A start beyond the source, such as 5 of 3
    // bytes, appends the whole source, while a count that runs past the end, such as 5 from index
    // 2, appends nothing.
    for (const Case& c : std::vector<Case>{{{}, 0, 0, bytes({1, 2, 3})},
                                           {bytes({9}), 0, 0, bytes({9, 1, 2, 3})},
                                           {{}, 1, 0, bytes({2, 3})},
                                           {{}, 5, 0, bytes({1, 2, 3})},
                                           {{}, 1, 1, bytes({2})},
                                           {{}, 2, 5, {}}}) {
        Portway::ByteArray destination = c.destination;
        AppendBytes(destination, bytes({1, 2, 3}), c.start, c.count);
        EXPECT_EQ(destination, c.expected);
    }
    std::string text = charsOf({'a', 'b', 'c', 0, 'd', 'e'});
    Variant result;
    // Type 1 reads up to the zero byte and removes both text and zero from the input. The next
    // call finds no zero, so it returns the rest but leaves the input unconsumed.
    ParseField(result, 1, text, 1);
    EXPECT_EQ(result.text(), "abc");
    EXPECT_EQ(text, "de");
    ParseField(result, 1, text, 1);
    EXPECT_EQ(result.text(), "de");
    EXPECT_EQ(text, "de");
    text = charsOf({0, 0, 1, 2, 'x'});
    // Type 3 takes four bytes, high byte first: 0, 0, 1, 2 is 258, and only the "x" after them
    // remains.
    ParseField(result, 3, text, 1);
    EXPECT_EQ(result.toLong(), 258);
    EXPECT_EQ(text, "x");
    ParseField(result, 3, text, 1);  // too short: nothing changes
    EXPECT_EQ(result.toLong(), 258);
}

TEST(PortwayConversions, WireTextsUseTheSingleByteCodePage) {
    EXPECT_EQ(TextToWire("Caf\xC3\xA9"), charsOf({'C', 'a', 'f', 0xE9}));
    EXPECT_EQ(WireToText(charsOf({'C', 'a', 'f', 0xE9})), "Caf\xC3\xA9");
    EXPECT_FALSE(TextToWire("\xE2\x98\x83").has_value());  // a snowman has no byte in the code page
    SetWireCodePage(1255);
    EXPECT_EQ(WireToText(charsOf({0xE0})), "\xD7\x90");  // alef
    // An unknown code page is ignored, so 1255 stays in force and 0xE0 still reads as alef.
    SetWireCodePage(9999);
    EXPECT_EQ(WireToText(charsOf({0xE0})), "\xD7\x90");
    // The setting belongs to no object and would outlast this test, so later conversions need 1252
    // put back.
    SetWireCodePage(1252);
}

TEST(ServicePoints, ListsOfTheGrantAreRead) {
    // The grant of 35 bytes, from its byte 7 on.
    const std::string grant = charsOf({6, 0,    0,    0, 0, 0, 0,    1, 1, 0x0A, 0,    0, 1, 0x07, 0xD0, 0,    5,   6,
                                       2, 0xC0, 0xA8, 1, 2, 0, 0x50, 0, 0, 0xC0, 0xA8, 1, 3, 0,    0x51, 0xFF, 0xFF});
    // A block is a group byte, a count byte and entries of eight bytes: four for the address, two
    // for the port, two for the availability. Here group 1 has one entry, with port 0x07D0 = 2000,
    // and group 6 has two, the last with availability 0xFFFF = -1.
    const std::string lists = grant.substr(7);
    clsGroupSP nxg;
    clsGroupSP dbsp;
    clsGroupSP nxdx;
    EXPECT_TRUE(FillSPGroup(NXG, nxg, lists));
    EXPECT_TRUE(FillSPGroup(DBSP, dbsp, lists));
    // The lists hold no block for this group, so the call returns false and the new-content mark
    // stays unset.
    EXPECT_FALSE(FillSPGroup(NXDX, nxdx, lists));
    ASSERT_EQ(nxg.Count(), 1);
    const auto tracing = nxg.PrivateSPCollection()->Items()[0];
    EXPECT_EQ(tracing->SocketIP, "10.0.0.1");
    EXPECT_EQ(tracing->SocketPort, 2000);
    EXPECT_EQ(tracing->Availability, 5);
    ASSERT_EQ(dbsp.Count(), 2);
    EXPECT_EQ(dbsp.PrivateSPCollection()->Items()[0]->SocketIP, "192.168.1.2");
    EXPECT_EQ(dbsp.PrivateSPCollection()->Items()[1]->SocketPort, 81);
    EXPECT_EQ(dbsp.PrivateSPCollection()->Items()[1]->Availability, -1);
    EXPECT_TRUE(nxg.NewContent());
    EXPECT_TRUE(dbsp.NewContent());
    EXPECT_FALSE(nxdx.NewContent());

    // Two blocks of one group; a high port kept in its 16 bits; an entry cut off.
    const std::string twice = charsOf({1, 1, 1, 1, 1, 1, 0x9C, 0x40, 0, 0, 1, 2, 2, 2, 2, 2, 0, 1, 0, 0, 2, 1, 3, 3});
    EXPECT_TRUE(FillSPGroup(NXG, nxg, twice));
    ASSERT_EQ(nxg.Count(), 2);
    EXPECT_EQ(nxg.PrivateSPCollection()->Items()[0]->SocketPort, -25536);
    EXPECT_EQ(nxg.PrivateSPCollection()->Items()[0]->ConnectPort(), 40000);
    EXPECT_EQ(nxg.PrivateSPCollection()->Items()[1]->SocketIP, "2.2.2.2");
}

TEST(ServicePoints, TheNextPointIsChosenByTheRule) {
    clsGroupSP group;
    std::shared_ptr<clsSP> current = std::make_shared<clsSP>();
    EXPECT_FALSE(group.GetNextSP(current));
    EXPECT_FALSE(group.TryAgain());
    for (const char* ip : {"10.0.0.1", "10.0.0.2", "10.0.0.3"}) {
        auto sp = std::make_shared<clsSP>();
        sp->SocketIP = ip;
        sp->SocketPort = 1;
        group.PrivateSPCollection()->Add(sp);
    }
    group.NewContent(true);
    EXPECT_TRUE(group.GetNextSP(current));  // an empty current takes the first
    EXPECT_EQ(current->SocketIP, "10.0.0.1");
    EXPECT_FALSE(group.NewContent());
    current = group.PrivateSPCollection()->Items()[1];
    EXPECT_TRUE(group.GetNextSP(current));
    EXPECT_EQ(current->SocketIP, "10.0.0.1");
    group.NewContent(true);
    EXPECT_TRUE(group.GetNextSP(current));  // after a refill the current one may come again
    EXPECT_EQ(current->SocketIP, "10.0.0.1");
    // The mark survives this call, whereas the call with an empty current point cleared it.
    EXPECT_TRUE(group.NewContent());
    for (const auto& sp : group.PrivateSPCollection()->Items()) sp->Failed = true;
    EXPECT_FALSE(group.TryAgain());

    clsGroupSP single;
    auto only = std::make_shared<clsSP>();
    only->SocketIP = "10.0.0.9";
    single.PrivateSPCollection()->Add(only);
    std::shared_ptr<clsSP> same = only;
    // With a single point there is no other to move to, so the current one is given again even
    // without new content.
    EXPECT_TRUE(single.GetNextSP(same));
    EXPECT_EQ(same, only);
}

TEST(TypedFields, AnswersDecodeIntoValues) {
    struct Case {
        Portway::ByteArray payload;
        std::vector<std::string> expected;
    };
    // Tag 3 is followed by a four-byte number, tag 4 by a two-byte length and its text. A field
    // that cannot be read becomes one Empty and ends the decoding: after the leading 1 in the
    // fourth case, the valid number 7 behind it is not reported.
    for (const Case& c : std::vector<Case>{{bytes({3, 0, 0, 0, 7, 4, 0, 3, 'G', 'W', '1'}), {"7", "GW1"}},
                                           {bytes({3, 0, 0, 0, 7, 4, 0, 3, 'G', 'W', '1', 0xFF}), {"7", "GW1", "-"}},
                                           {{}, {"-"}},
                                           {bytes({1, 3, 0, 0, 0, 7}), {"-"}},    // no layout: ends the fields
                                           {bytes({4, 0xFF, 0xFF, 'x'}), {"-"}},  // negative length
                                           {bytes({4, 0, 9, 'x'}), {"-"}},        // longer than what is there
                                           {bytes({3, 0, 0, 0, 1, 3, 0, 0}), {"1", "-"}}}) {  // a number cut short
        EXPECT_EQ(fieldTexts(DecodeTypedFields(c.payload)), c.expected);
    }
}

TEST(ClientObject, SettingsTextsAndLists) {
    platform::VirtualLoop loop;
    auto client = clsPortway::Create(loop);
    EXPECT_EQ(client->QueryTimeout(), 60);
    // Zero is not taken as a time-out, but a negative value is stored as it is.
    client->QueryTimeout(0);
    EXPECT_EQ(client->QueryTimeout(), 60);
    client->QueryTimeout(-5);
    EXPECT_EQ(client->QueryTimeout(), -5);
    auto second = clsPortway::Create(loop);  // a new object resets what all of them share
    EXPECT_EQ(client->QueryTimeout(), 60);
    const std::int32_t first_key = client->GetInstanceKey();
    // Compared with the first key and not with a fixed number, because other tests in the process
    // may have created objects before.
    EXPECT_EQ(second->GetInstanceKey(), first_key + 1);

    EXPECT_EQ(client->GetStatusCodeText(83), "Invalid Status Code");
    EXPECT_EQ(client->GetStatusCodeText(-50), "Download Not Initialized With Gateway");
    EXPECT_EQ(client->GetStatusCodeText(3), "Query Acknowledged");
    EXPECT_EQ(client->ActiveConnections(4), 0);
    EXPECT_EQ(client->GetGroupList(3), nullptr);
    // The group exists before any list was received; it is just empty.
    EXPECT_NE(client->GetGroupList(NXDX), nullptr);
    EXPECT_EQ(client->GetNXGList(), "");
}

TEST(ClientObject, NotificationGoesWhereTheTypeSays) {
    platform::VirtualLoop loop;
    auto sink = std::make_shared<RecordingClient>();
    auto client = clsPortway::Create(loop);
    client->SetEventSink(sink);
    client->SetNotificationType(3);  // ignored
    client->SetNotificationType(en_Implementation);
    // No NotificationObject: a status asked for with Callback true reaches nobody.
    client->EntryPoint()->GetSPAvailability("127.0.0.1", static_cast<std::int16_t>(closedPort()), "u", "p", 5, true);
    loop.runFor(100);
    EXPECT_TRUE(sink->events.empty());

    auto implementation = std::make_shared<RecordingClient>();
    client->NotificationObject(implementation);
    client->EntryPoint()->GetSPAvailability("127.0.0.1", static_cast<std::int16_t>(closedPort()), "u", "p", 5, true);
    loop.runFor(100);
    // The refused connect yields 20 first and -20 after it, both at the notification object; the
    // event sink stays silent although it is still set.
    EXPECT_EQ(implementation->codes("EP"), (std::vector<std::int32_t>{20, -20}));
    EXPECT_TRUE(sink->events.empty());
}

TEST(ClientObject, ClientThatOwnsTheObjectAndReceivesItsCallbacksIsFreed) {
    platform::VirtualLoop loop;
    struct Owner : RecordingClient {
        std::shared_ptr<clsPortway> portway;
    };
    auto owner = std::make_shared<Owner>();
    owner->portway = clsPortway::Create(loop);
    owner->portway->SetEventSink(owner);
    owner->portway->NotificationObject(owner);
    EXPECT_EQ(owner->portway->NotificationObject(), owner);
    std::weak_ptr<Owner> watch = owner;
    // This drops the last reference from outside. The owner holds the client and the client knows
    // the owner twice, as sink and as notification object; if either were an owning reference, the
    // cycle would keep both alive and watch would not expire.
    owner.reset();
    EXPECT_TRUE(watch.expired());
}

TEST(ClientObject, TerminateStopsTheSweepAndKeepsTheLists) {
    platform::VirtualLoop loop;
    gatewaysim::GatewayNetworkSim net(loop);
    net.directory.serviceAccounts = {{"s", "p", 1}};
    ASSERT_TRUE(net.start());
    auto client = clsPortway::Create(loop);
    ASSERT_EQ(client->EntryPoint()->GetSPAvailability(net.router.address(),
                                                      static_cast<std::int16_t>(net.router.port()), "s", "p"),
              0);
    // Taken after the login and compared as a difference, because the count covers the timers of
    // the whole process.
    const std::size_t pending = mdlTimer::PendingTimerCount();
    client->Terminate();
    EXPECT_EQ(mdlTimer::PendingTimerCount(), pending - 1);
    EXPECT_EQ(client->Gateway(), nullptr);
    EXPECT_EQ(client->EntryPoint(), nullptr);
    EXPECT_EQ(client->GetDBSPList(), ",127.0.0.1");
    EXPECT_EQ(client->ActiveConnections(en_EP), 0);
    // Runs well past the end of the client's work, so that a timer left behind would get its
    // chance to fire into the terminated object.
    loop.runFor(20'000);
}

TEST(Timers, OneShotTimersFireOnceAndMayBeArmedAgain) {
    platform::VirtualLoop loop;
    auto timer = std::make_shared<TimerObj>(loop);
    std::vector<std::int32_t> fired;
    std::vector<std::int64_t> at;
    timer->OnTimeElapsed([&](std::int32_t id) {
        fired.push_back(id);
        at.push_back(loop.now());
        EXPECT_EQ(timer->Status(), tmrReady);
    });
    const std::int64_t start = loop.now();
    const std::int32_t id = timer->InitTimer(5000);
    EXPECT_NE(id, 0);
    EXPECT_EQ(timer->Status(), TmrWaiting);
    loop.runFor(2000);
    // Had this call replaced the first, the timer would fire at 2000 + 1000 = 3000 instead of
    // 5000.
    EXPECT_EQ(timer->InitTimer(1000), 0);  // armed already: the first interval stands
    loop.runFor(10'000);
    EXPECT_EQ(fired, (std::vector<std::int32_t>{id}));
    EXPECT_EQ(at[0] - start, 5000);

    // Armed again from inside its handler, with a new id.
    int rounds = 0;
    timer->OnTimeElapsed([&](std::int32_t) {
        // The timer is already ready when its handler runs, so it can be armed from there. Rounds
        // 1 and 2 arm it again and round 3 does not, which ends the chain.
        if (++rounds < 3) timer->InitTimer(100);
    });
    timer->InitTimer(100);
    loop.runFor(1000);
    EXPECT_EQ(rounds, 3);

    struct Receiver : ITImer {
        int calls = 0;
        void TimeElapsed(std::int32_t) override { ++calls; }
    };
    auto receiver = std::make_shared<Receiver>();
    bool event = false;
    timer->OnTimeElapsed([&](std::int32_t) { event = true; });
    // A receiver passed to InitTimer gets the call in place of the handler, not in addition to it.
    timer->InitTimer(100, receiver);
    loop.runFor(1000);
    EXPECT_EQ(receiver->calls, 1);
    EXPECT_FALSE(event);

    const std::int32_t stopped = timer->InitTimer(100);
    mdlTimer::StopApiTimer(stopped);
    loop.runFor(1000);
    EXPECT_FALSE(event);
    EXPECT_EQ(timer->Status(), TmrWaiting);  // stopping leaves it armed, as it was
}
