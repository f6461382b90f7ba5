// The gateway session: the hand-over from the tracing service to the
// gateway, bus data both ways and the dial-up parameters.

#include <arpa/inet.h>

#include "gateway_test_support.h"

using gatewaysim::Fault;

namespace {

// Logs in at the router before each test, because Gateway()->Connect takes the tracing service
// from the list that login fills. A connect then runs in two stages, first the tracing service and
// then the gateway it names, and the tests place their faults in one or the other.
class GatewaySessionTest : public GatewayNetworkFixture {
protected:
    void SetUp() override {
        GatewayNetworkFixture::SetUp();
        ASSERT_TRUE(net.start());
        loginAtRouter();
    }
    // Gives a handle above 0 or a negative status. With a callback the handle comes back before
    // the outcome is known, and the "GW" events report the rest with the tag 6.
    std::int32_t connect(std::int32_t gateway_id = 17, bool callback = false, std::int16_t timeout = 15) {
        return client->Gateway()->Connect(user, password, gateway_id, kOwner, timeout, callback, 6);
    }
};

}  // namespace

TEST_F(GatewaySessionTest, TracingHandsOverToTheGatewayWhichGrantsAccess) {
    const std::int32_t handle = connect(17, true);
    ASSERT_GT(handle, 0);
    // Code 83 is the last step of a good login, so waiting for it makes sure the list of codes
    // below is complete.
    ASSERT_TRUE(
        loop.runUntil([&] { return !events->codes("GW").empty() && events->codes("GW").back() == 83; }, 30'000));
    // The codes from 30 to 39 tell of the tracing service, those from 80 to 83 of the gateway.
    EXPECT_EQ(events->codes("GW"), (std::vector<std::int32_t>{30, 31, 34, 35, 39, 80, 81, 82, 83}));
    EXPECT_EQ(events->of("GW").back().text, "Connection To Gateway Established Successfully");
    EXPECT_EQ(events->of("GW").back().handle, handle);
    EXPECT_EQ(events->of("GW").back().tag, 6);

    // To the tracing service: 20, gateway, owner, a random number, user, 00, password.
    const auto& request = net.tracer.received.at(0);
    // The 13 bytes are the command and three numbers of four bytes each: gateway, owner and random
    // number.
    ASSERT_EQ(request.size(), 13 + user.size() + 1 + password.size());
    EXPECT_EQ(request[0], 0x20);
    EXPECT_EQ(request[4], 17);
    EXPECT_EQ(request[8], kOwner);
    // Puts bytes 9 to 12 together with the high byte first. Zero is outside the allowed range, so
    // the lower bound also catches a number that was never filled in.
    const std::uint32_t random = (request[9] << 24) | (request[10] << 16) | (request[11] << 8) | request[12];
    EXPECT_GE(random, 1u);
    EXPECT_LE(random, 1'999'999'999u);
    // To the gateway: 70, the same twelve bytes, then the address the login comes from; no credentials.
    const auto& login = net.gateway(17)->received.at(0);
    // The 13 bytes taken over from the tracing request plus four for the address, which leaves no
    // room for a user name or password.
    ASSERT_EQ(login.size(), 17u);
    EXPECT_EQ(login[0], 0x70);
    // Compares bytes 1 to 12, so the gateway must get the very random number that the tracing
    // service was sent.
    EXPECT_TRUE(std::equal(login.begin() + 1, login.begin() + 13, request.begin() + 1));
    EXPECT_EQ(login[13], 127);
    EXPECT_EQ(client->ActiveConnections(Portway::en_GW), 1);

    EXPECT_GT(connect(23), 0);
    // The login to gateway 23 opens a second connection and leaves the one to 17 in place.
    EXPECT_EQ(client->ActiveConnections(Portway::en_GW), 2);
}

TEST_F(GatewaySessionTest, TracingRepliesMapToTheirStatuses) {
    struct Case {
        std::vector<std::uint8_t> progress;
        std::vector<std::int32_t> reported;
    };
    // Each progress byte turns into one code between 31 and 39: 4 gives 38 and 5 gives 37, while 3
    // and 7 both give 36.
    for (const Case& c : std::vector<Case>{{{4, 5}, {30, 31, 38, 37, 39}}, {{3, 7}, {30, 31, 36, 36, 39}}}) {
        events->events.clear();
        net.tracer.progress = c.progress;
        ASSERT_GT(connect(17, true), 0);
        ASSERT_TRUE(loop.runUntil([&] { return events->codes("GW").size() >= c.reported.size(); }, 30'000));
        const auto codes = events->codes("GW");
        // Only the front of the list is compared, since the gateway's own codes may already have
        // followed 39.
        EXPECT_EQ(
            std::vector<std::int32_t>(codes.begin(), codes.begin() + static_cast<std::ptrdiff_t>(c.reported.size())),
            c.reported);
        // Lets the rest of this login report its steps, so that they do not land in the list after
        // the next round has cleared it.
        loop.runFor(100);
    }
}

TEST_F(GatewaySessionTest, RefusalsOfTheTracingServiceEndTheLogin) {
    struct Case {
        std::uint8_t reply;
        std::int32_t status;
        const char* text;
    };
    // Each refusal byte is tried twice, once waiting for the status and once through events for
    // the text. Byte 53, for example, must return -35 and report "Tracing Service:Unknown Username
    // Or Password".
    for (const Case& c :
         std::vector<Case>{{53, -35, "Tracing Service:Unknown Username Or Password"},
                           {55, -37, "Tracing Service:Specified Owner Is Not Available"},
                           {72, -40, "Tracing Service Was Unable To Locate Static Gateway On The Web"},
                           {91, -42, "Modem Server Is Unable To Dial To Gateway Since The Gateway's Line is Busy"},
                           {42, -50, "Tracing Service Was Unable To Ping Online Gateway, Second Ping Failed"},
                           {113, -49, "Gateway Failed To Log Into The System"},
                           {41, -13, "Illegal Or Corrupted Request Arrived"}}) {
        events->events.clear();
        net.tracer.refusalCode = c.reply;
        EXPECT_EQ(connect(), c.status);
        connect(17, true);
        // The steps before the refusal have positive codes, so the first negative one marks the
        // end of the login.
        ASSERT_TRUE(
            loop.runUntil([&] { return !events->codes("GW").empty() && events->codes("GW").back() < 0; }, 30'000));
        EXPECT_EQ(events->of("GW").back().text, c.text);
        EXPECT_EQ(client->ActiveConnections(Portway::en_GW), 0);
    }
    // Without a forced refusal the simulated service looks at the request itself. A wrong account
    // gives -35, and gateway 31, which it does not offer to this user, gives -37.
    net.tracer.refusalCode.reset();
    EXPECT_EQ(client->Gateway()->Connect("alice", "wrong", 17, kOwner), -35);
    EXPECT_EQ(client->Gateway()->Connect(user, password, 31, kOwner), -37);
}

TEST_F(GatewaySessionTest, EveryWaitingLoginEnds) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
        std::int32_t expected;
    };
    // The status shows which side failed: a hang-up of the tracing service gives
    // en_Failed_To_Connect_To_NXG, one of the gateway en_Failed_GW. A gateway that refuses is
    // reported as a corrupted block, just like an empty frame.
    const std::vector<Case> cases = {
        {"tracing service silent", [&] { net.tracer.fault = Fault::Silent; }, Portway::en_Timeout},
        {"tracing service hangs up", [&] { net.tracer.fault = Fault::CloseOnRequest; },
         Portway::en_Failed_To_Connect_To_NXG},
        {"location without address", [&] { net.tracer.fault = Fault::Malformed; }, Portway::en_Currupted_Block},
        {"oversized frame", [&] { net.tracer.fault = Fault::Oversized; }, Portway::en_Failed_To_Connect_To_NXG},
        {"gateway silent", [&] { net.gateway(17)->fault = Fault::Silent; }, Portway::en_Timeout},
        {"gateway refuses", [&] { net.gateway(17)->fault = Fault::Refuse; }, Portway::en_Currupted_Block},
        {"gateway hangs up", [&] { net.gateway(17)->fault = Fault::CloseOnRequest; }, Portway::en_Failed_GW},
        {"gateway sends nothing", [&] { net.gateway(17)->fault = Fault::EmptyFrame; }, Portway::en_Currupted_Block},
    };
    for (const Case& c : cases) {
        // Both faults are cleared first because arrange() sets only one of them, and the one from
        // the round before would otherwise still act.
        net.tracer.fault = Fault::None;
        net.gateway(17)->fault = Fault::None;
        c.arrange();
        const std::int64_t start = loop.now();
        EXPECT_EQ(connect(17, false, 10), c.expected) << c.what;
        EXPECT_LE(loop.now() - start, 15'000) << c.what;
        // Only a time-out has to last the full 10 seconds. The other faults may end the login
        // sooner, but none may pass the 15 seconds above.
        if (c.expected == Portway::en_Timeout) {
            EXPECT_GE(loop.now() - start, 10'000) << c.what;
        }
        // A failed login must not leave a connection behind in either stage, which also gives the
        // next round a clean start.
        EXPECT_EQ(client->ActiveConnections(Portway::en_GW), 0) << c.what;
    }
}

TEST_F(GatewaySessionTest, ArgumentsAndTheTracingListAreChecked) {
    // Zero counts as a missing argument, for the gateway number as well as for the owner.
    EXPECT_EQ(client->Gateway()->Connect(user, password, 0, kOwner), Portway::en_Missing_Function_Parameters);
    EXPECT_EQ(client->Gateway()->Connect(user, password, 17, 0), Portway::en_Missing_Function_Parameters);
    auto fresh = newClient();
    // The arguments are good this time, but a client that has not logged in at the router knows no
    // tracing service.
    EXPECT_EQ(fresh->Gateway()->Connect(user, password, 17, kOwner), Portway::en_NXG_List_Is_Empty);
}

TEST_F(GatewaySessionTest, ADeadTracingServiceIsLeftForTheNextOne) {
    // The client from SetUp holds the lists of the first network, so it is dropped and a new one
    // logs in at the second.
    client.reset();
    gatewaysim::GatewayNetworkSim second(loop);
    // The second network runs on the same loop and takes over the directory, so the same account
    // and gateway 17 are valid there too.
    second.directory = net.directory;
    second.deadTracers = 1;
    ASSERT_TRUE(second.start());
    client = newClient();
    ASSERT_EQ(
        client->EntryPoint()->GetSPAvailability(
            second.router.address(), static_cast<std::int16_t>(second.router.port()), serviceUser, servicePassword),
        0);
    // The dead service is tried first and marked. As another entry is left, the status asks for a
    // second try, which then succeeds.
    EXPECT_EQ(connect(), Portway::en_Failed_To_Connect_To_NXG_Try_Again);
    EXPECT_GT(connect(), 0);
    // The client belongs to the fixture and would outlive the local network, so it has to let go
    // of its connections before that network is destroyed.
    client.reset();
}

TEST_F(GatewaySessionTest, BusDataTravelsBothWays) {
    const std::int16_t handle = connectGateway();
    events->events.clear();

    // Without waiting: A4 00 00, the bus, the data; the device's answer comes as gateway data.
    EXPECT_EQ(client->Gateway()->SendDataBlock(handle, bytes({0x10, 0x20}), 3, 0), 0);
    ASSERT_TRUE(loop.runUntil([&] { return !events->of("GWData").empty(); }, 1000));
    EXPECT_EQ(net.gateway(17)->received.back(), bytes({0xA4, 0, 0, 3, 0x10, 0x20}));
    RecordedEvent answer = events->of("GWData")[0];
    // No request was waiting, so the answer counts as the gateway's own event: code 5, with the
    // tag -1 because it belongs to no call.
    EXPECT_EQ(answer.code, 5);
    EXPECT_EQ(answer.text, "Gateway Triggered Event");
    EXPECT_EQ(answer.data, bytes({0x10, 0x20}));
    EXPECT_EQ(answer.bus, 3);
    EXPECT_EQ(answer.handle, handle);
    EXPECT_EQ(answer.tag, -1);

    // Waiting for the acknowledgement: the request carries its process key, high byte first.
    client->CallbackProccessKey(0x1233);
    EXPECT_EQ(client->Gateway()->SendDataBlock(handle, bytes({1}), 3, 10), 0);
    EXPECT_EQ(net.gateway(17)->received.back(), bytes({0xA4, 0x12, 0x34, 3, 1}));
    // The gateway now acknowledges with 130, which the waiting call must report as a failure.
    net.gateway(17)->dataAck = 130;
    EXPECT_EQ(client->Gateway()->SendDataBlock(handle, bytes({1}), 3, 10), Portway::en_QueryDBErrorFailed);
    // With no value set the gateway sends no acknowledgement at all, so the next call has to run
    // into its 10 second limit.
    net.gateway(17)->dataAck.reset();
    const std::int64_t start = loop.now();
    EXPECT_EQ(client->Gateway()->SendDataBlock(handle, bytes({1}), 3, 10), Portway::en_QueryDBErrorAckTimeout);
    EXPECT_GE(loop.now() - start, 10'000);
    EXPECT_LE(loop.now() - start, 15'000);

    // An answer that names a request still waiting is the gateway's event (4).
    events->events.clear();
    net.gateway(17)->dataAck = 129;
    // The answer must overtake the acknowledgement, because only then does it meet a request that
    // is still waiting and get code 4 instead of 5.
    net.gateway(17)->answerBeforeAck = true;
    EXPECT_EQ(client->Gateway()->SendDataBlock(handle, bytes({0xAA, 0xBB}), 3, 10, true, 12), 0);
    ASSERT_TRUE(loop.runUntil([&] { return !events->of("ISP").empty(); }, 1000));
    ASSERT_EQ(events->of("GWData").size(), 1u);
    EXPECT_EQ(events->of("GWData")[0].code, 4);
    EXPECT_EQ(events->of("GWData")[0].data, bytes({0xAA, 0xBB}));
    // The acknowledgement 129 ends the request with code 3. It arrives as an "ISP" event although
    // the request was bus data, and it carries the caller's tag 12.
    EXPECT_EQ(events->of("ISP")[0].code, 3);
    EXPECT_EQ(events->of("ISP")[0].tag, 12);
    EXPECT_EQ(events->codes("Send"), (std::vector<std::int32_t>{2}));

    // Data the device sends on its own; a frame with only the bus number gives that one byte.
    events->events.clear();
    net.gateway(17)->pushBusData(4, bytes({7, 8, 9}));
    // An empty block leaves only the bus number in the frame. The client then reports that number
    // as the data too, so 3 shows up in both fields.
    net.gateway(17)->pushBusData(3, {});
    ASSERT_TRUE(loop.runUntil([&] { return events->of("GWData").size() == 2; }, 1000));
    EXPECT_EQ(events->of("GWData")[0].data, bytes({7, 8, 9}));
    EXPECT_EQ(events->of("GWData")[0].bus, 4);
    EXPECT_EQ(events->of("GWData")[1].data, bytes({3}));
    EXPECT_EQ(events->of("GWData")[1].bus, 3);

    EXPECT_EQ(client->Gateway()->SendDataBlock(999, bytes({1}), 3, 0), Portway::en_Invalid_Socket_Handle);
}

TEST_F(GatewaySessionTest, RequestsTheWireCannotCarryAreRefusedAndTheConnectionStays) {
    const std::int16_t handle = connectGateway();
    events->events.clear();
    // The login is already counted here, so the number must not change while the calls below are
    // refused.
    const std::size_t sent = net.gateway(17)->received.size();
    // With its four bytes in front, a block of 32763 bytes is one too many for a frame.
    const Portway::ByteArray largest(32762, 0x5A);
    const Portway::ByteArray tooLarge(32763, 0x5A);
    // The same block is tried waiting, without waiting and with a callback, as the limit has to
    // hold on each of these ways.
    EXPECT_EQ(client->Gateway()->SendDataBlock(handle, tooLarge, 3, 10), Portway::en_Missing_Function_Parameters);
    EXPECT_EQ(client->Gateway()->SendDataBlock(handle, tooLarge, 3, 0), Portway::en_Missing_Function_Parameters);
    EXPECT_EQ(client->Gateway()->SendDataBlock(handle, tooLarge, 3, 10, true), Portway::en_Missing_Function_Parameters);
    const std::string snowman = "\xE2\x98\x83";
    EXPECT_EQ(client->Gateway()->SendISPParams(handle, "isp-user", snowman, "0123456"),
              Portway::en_Missing_Function_Parameters);
    EXPECT_EQ(client->Gateway()->SendISPParams(handle, "isp-user", "isp-pass", std::string(40'000, '5')),
              Portway::en_Missing_Function_Parameters);
    // Time for a frame or an event that should not exist to turn up before both lists are checked.
    loop.runFor(100);
    EXPECT_EQ(net.gateway(17)->received.size(), sent);
    EXPECT_TRUE(events->events.empty());
    EXPECT_EQ(client->ActiveConnections(Portway::en_GW), 1);

    // The largest block passes on the same connection, which proves both the exact limit and that
    // the refusals did no harm to it.
    EXPECT_EQ(client->Gateway()->SendDataBlock(handle, largest, 3, 10), 0);
    EXPECT_EQ(net.gateway(17)->received.back().size(), 32766u);
    EXPECT_EQ(client->Gateway()->SendISPParams(handle, "isp-user", "isp-pass", "0123456"), 3);

    // An account the wire cannot carry never leaves for the tracing service.
    const std::size_t asked = net.tracer.received.size();
    // The name is checked before a connection is opened, so the tracing service sees no request
    // and the open gateway connection stays the only one.
    EXPECT_EQ(client->Gateway()->Connect(snowman, password, 17, kOwner), Portway::en_Missing_Function_Parameters);
    EXPECT_EQ(net.tracer.received.size(), asked);
    EXPECT_EQ(client->ActiveConnections(Portway::en_GW), 1);
}

TEST_F(GatewaySessionTest, DialUpParametersAreWrittenAndReadBack) {
    const std::int16_t handle = connectGateway();
    // For these parameters 3 is the status of success, both when writing and when reading.
    EXPECT_EQ(client->Gateway()->SendISPParams(handle, "isp-user", "isp-pass", "0123456"), 3);
    EXPECT_EQ(net.gateway(17)->ispUsername, "isp-user");
    EXPECT_EQ(net.gateway(17)->ispPhone, "0123456");
    std::string u, p, phone;
    // The waiting call fills the three strings it is given, so they are checked straight after it.
    EXPECT_EQ(client->Gateway()->GetISPParams(handle, u, p, phone), 3);
    EXPECT_EQ(u, "isp-user");
    EXPECT_EQ(p, "isp-pass");
    EXPECT_EQ(phone, "0123456");

    events->events.clear();
    // With a callback the call returns 0 at once and the values come in the event's texts, in the
    // same order as the output strings.
    EXPECT_EQ(client->Gateway()->GetISPParams(handle, u, p, phone, 15, true, 5), 0);
    ASSERT_TRUE(loop.runUntil([&] { return !events->of("ISP").empty(); }, 1000));
    EXPECT_EQ(events->of("ISP")[0].texts, (std::vector<std::string>{"isp-user", "isp-pass", "0123456"}));
}

TEST_F(GatewaySessionTest, ClosingAndLosingTheConnection) {
    // Still logging in: Disconnect leaves it, TerminateProcess ends it.
    net.tracer.fault = Fault::Silent;
    // The silent tracing service keeps this login unfinished, and the callback form gives its
    // handle at once, so there is something to close.
    const auto pending = static_cast<std::int16_t>(connect(17, true));
    loop.runFor(10);
    client->Gateway()->Disconnect(pending);
    // A login that is still running already counts as a connection, so the 1 shows that Disconnect
    // left it alone.
    EXPECT_EQ(client->ActiveConnections(Portway::en_GW), 1);
    EXPECT_EQ(client->Gateway()->TerminateProcess(pending), 0);
    EXPECT_EQ(client->ActiveConnections(Portway::en_GW), 0);
    // The first call has removed the handle, so a second one finds nothing to end and says so.
    EXPECT_EQ(client->Gateway()->TerminateProcess(pending), Portway::en_Invalid_Socket_Handle);
    net.tracer.fault = Fault::None;

    // Connected: Disconnect ends it and the client hears of it.
    events->events.clear();
    const auto handle = static_cast<std::int16_t>(connect(17, true));
    ASSERT_TRUE(
        loop.runUntil([&] { return !events->codes("GW").empty() && events->codes("GW").back() == 83; }, 30'000));
    client->Gateway()->Disconnect(handle);
    // The loop does not run between the call and this check, so the event must be raised inside
    // Disconnect itself.
    EXPECT_EQ(events->of("GWEnd").size(), 1u);

    // A gateway that hangs up while a request waits for its answer ends that wait.
    const std::int16_t second = connectGateway();
    // requestFault acts on requests after the login. The connection has to be up first, and the
    // loss then ends the wait with en_QueryDBSocketError long before its 10 seconds.
    net.gateway(17)->requestFault = Fault::CloseOnRequest;
    EXPECT_EQ(client->Gateway()->SendDataBlock(second, bytes({1}), 3, 10), Portway::en_QueryDBSocketError);
    EXPECT_EQ(client->ActiveConnections(Portway::en_GW), 0);

    // A frame the connection cannot follow ends it too.
    net.gateway(17)->requestFault = Fault::Oversized;
    events->events.clear();
    const auto third = static_cast<std::int16_t>(connect(17, true));
    ASSERT_TRUE(
        loop.runUntil([&] { return !events->codes("GW").empty() && events->codes("GW").back() == 83; }, 30'000));
    // Sent with a callback so that the call does not wait. The loss is then seen as the "GWEnd"
    // event while the loop runs.
    client->Gateway()->SendDataBlock(third, bytes({1}), 3, 10, true);
    ASSERT_TRUE(loop.runUntil([&] { return !events->of("GWEnd").empty(); }, 1000));
    EXPECT_EQ(client->ActiveConnections(Portway::en_GW), 0);
}

TEST_F(GatewaySessionTest, ClientMayLetGoOfTheObjectInsideAnEvent) {
    // Records events like its base class but gives up the client on code 83, while the client is
    // still in the middle of reporting it.
    struct Dropper : RecordingClient {
        std::shared_ptr<Portway::clsPortway>* owner = nullptr;
        void GWConnectionStatus(std::int32_t code, const std::string& text, std::int16_t handle,
                                std::int32_t tag) override {
            RecordingClient::GWConnectionStatus(code, text, handle, tag);
            // The event is recorded first, because the reset may destroy the object that is making
            // this very call. Nothing after it may use the client.
            if (code == 83) owner->reset();
        }
    };
    auto dropper = std::make_shared<Dropper>();
    // Points at the fixture's own member, so the reset inside the event is what turns client into
    // nullptr and ends the wait below.
    dropper->owner = &client;
    client->SetEventSink(dropper);
    connect(17, true);
    ASSERT_TRUE(loop.runUntil([&] { return client == nullptr; }, 30'000));
    // Runs on for ten seconds so that any timer or socket callback left by the destroyed client
    // would fire now and show itself.
    loop.runFor(10'000);
    EXPECT_EQ(dropper->codes("GW").back(), 83);
    // Letting go of the object must also close its connection, and the gateway's side is the one
    // place left to see that.
    EXPECT_EQ(net.gateway(17)->openConnections(), 0u);
}
