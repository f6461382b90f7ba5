// The main router login, the service points and the database proxy, against
// the simulated network.

#include "gateway_test_support.h"
#include "socket_test_support.h"

using gatewaysim::Fault;
using Portway::Variant;

namespace {

// Starts the network and makes a client but leaves the login to each test, because the login is
// what is tested here. Waiting calls are judged by their return value, calls with a callback by
// the "EP" codes that the recorder in events collects while the loop runs.
class RouterTest : public GatewayNetworkFixture {
protected:
    void SetUp() override {
        GatewayNetworkFixture::SetUp();
        // The network has to run before login() asks it for the router's address and port. A fatal
        // failure in SetUp keeps the test body from running.
        ASSERT_TRUE(net.start());
        client = newClient();
    }
    // Without a callback the return value is the outcome of the login. With one, 0 only means that
    // the login has begun, and the outcome follows as events that carry the tag 9. The port goes
    // through a signed 16-bit parameter, so 50000, for example, would be handed over as -15536.
    std::int32_t login(const std::string& password_used, std::int16_t timeout = 15, bool callback = false) {
        return client->EntryPoint()->GetSPAvailability(net.router.address(),
                                                       static_cast<std::int16_t>(net.router.port()), serviceUser,
                                                       password_used, timeout, callback, 9);
    }
};

}  // namespace

TEST_F(RouterTest, GrantedLoginFillsTheServicePointListsAndReportsEachStep) {
    EXPECT_EQ(login(servicePassword, 15, true), 0);
    // The wait asserts rather than expects, since the lines below index the fourth event and would
    // read past the end if fewer had come.
    ASSERT_TRUE(loop.runUntil([&] { return events->codes("EP").size() == 4; }, 20'000));
    EXPECT_EQ(events->codes("EP"), (std::vector<std::int32_t>{20, 21, 22, 23}));
    EXPECT_EQ(events->of("EP")[3].text, "Connected To Nexora Main Router");
    EXPECT_EQ(events->of("EP")[3].tag, 9);
    EXPECT_EQ(client->GetNXGList(), ",127.0.0.1");
    EXPECT_EQ(client->GetDBSPList(), ",127.0.0.1");
    EXPECT_EQ(client->GetNXDXList(), ",127.0.0.1");
    // The text lists show addresses only. The port is checked on the entry itself, which must lead
    // to the tracing service and not back to the router.
    EXPECT_EQ(client->GetGroupList(Portway::NXG)->Items()[0]->ConnectPort(), net.tracer.port());

    // The login request: 41, key 00 00, the user name, a zero, the password and nothing after it.
    Portway::ByteArray expected = bytes({0x41, 0, 0});
    expected.insert(expected.end(), serviceUser.begin(), serviceUser.end());
    expected.push_back(0);
    expected.insert(expected.end(), servicePassword.begin(), servicePassword.end());
    EXPECT_EQ(net.router.received.at(0), expected);
    EXPECT_EQ(client->ActiveConnections(Portway::en_EP), 1);
}

// Follows one session through a login, a waiting request, a request with a callback and a new
// login after Disconnect. The process key counts up once per request, and the connection count
// stays at 1 because the open session is used again.
TEST_F(RouterTest, SecondRequestOnALoggedInSessionAsksWithAProcessKey) {
    ASSERT_EQ(login(servicePassword), 0);
    EXPECT_TRUE(events->events.empty());  // waiting calls tell nothing through events
    // The key is raised before it is used, so 32000 makes the next request carry 32001, which is
    // 7D 01 on the wire. The request after that has to start again at 1.
    client->CallbackProccessKey(32000);
    // A session that is already logged in answers with en_QueryAcknowledged, where a fresh login
    // gives 0.
    EXPECT_EQ(login(servicePassword), Portway::en_QueryAcknowledged);
    EXPECT_EQ(net.router.received.back()[1], 0x7D);
    EXPECT_EQ(net.router.received.back()[2], 0x01);  // 32001
    EXPECT_EQ(login(servicePassword, 15, true), 0);
    ASSERT_TRUE(loop.runUntil([&] { return !events->codes("EP").empty(); }, 20'000));
    // The single code 24 takes the place of the steps 20 to 23, as no new connection or login is
    // needed.
    EXPECT_EQ(events->codes("EP"), (std::vector<std::int32_t>{24}));
    // Without the wrap the key would be 32002, or 7D 02, so the low byte alone tells the two cases
    // apart.
    EXPECT_EQ(net.router.received.back()[2], 0x01);  // wrapped to 1
    EXPECT_EQ(client->ActiveConnections(Portway::en_EP), 1);

    client->EntryPoint()->Disconnect();
    EXPECT_EQ(client->ActiveConnections(Portway::en_EP), 0);
    // A result of 0 instead of en_QueryAcknowledged shows that Disconnect really ended the session
    // and that this was a full login.
    EXPECT_EQ(login(servicePassword), 0);
    EXPECT_EQ(client->ActiveConnections(Portway::en_EP), 1);
}

TEST_F(RouterTest, RefusedLoginKeepsTheListsOfTheLastGoodOne) {
    ASSERT_EQ(login(servicePassword), 0);
    // The good session has to go first. While it is open, a further call is sent as a request on
    // it and not as a new login.
    client->EntryPoint()->Disconnect();
    EXPECT_EQ(login("wrong"), Portway::en_Unauthorized_User_Rejected);
    EXPECT_EQ(client->GetDBSPList(), ",127.0.0.1");
    // The refusal is not known yet when the call returns, so even a wrong password gives 0 here.
    // It shows up as the last event, -21.
    EXPECT_EQ(login("wrong", 15, true), 0);
    ASSERT_TRUE(loop.runUntil([&] { return events->codes("EP").size() == 3; }, 20'000));
    EXPECT_EQ(events->codes("EP"), (std::vector<std::int32_t>{20, 21, -21}));
    EXPECT_EQ(client->ActiveConnections(Portway::en_EP), 0);
}

TEST_F(RouterTest, MissingAddressOrPortIsRefusedAtOnce) {
    EXPECT_EQ(client->EntryPoint()->GetSPAvailability("", 2000, serviceUser, servicePassword),
              Portway::en_Missing_Function_Parameters);
    EXPECT_EQ(client->EntryPoint()->GetSPAvailability("127.0.0.1", 0, serviceUser, servicePassword),
              Portway::en_Missing_Function_Parameters);
    // Gives a request sent by mistake the time to reach the router, otherwise the empty list below
    // would prove nothing.
    loop.runFor(100);
    EXPECT_TRUE(net.router.received.empty());
}

TEST_F(RouterTest, EveryFaultOfTheRouterEndsTheWaitingLoginWithAFailure) {
    struct Case {
        Fault fault;
        std::int32_t expected;
    };
    // Silence ends in the time-out, while a hang-up and an oversized frame both count as a lost
    // connection. A malformed answer and an empty frame arrive as frames but cannot be used, and
    // each has its own status.
    for (const Case& c : std::vector<Case>{{Fault::Silent, Portway::en_Timeout},
                                           {Fault::CloseOnRequest, Portway::en_Failed_To_Connect_To_NXR},
                                           {Fault::Malformed, Portway::en_failed},
                                           {Fault::Oversized, Portway::en_Failed_To_Connect_To_NXR},
                                           {Fault::EmptyFrame, Portway::en_Currupted_Block}}) {
        net.router.fault = c.fault;
        // A new client for each fault keeps a session or an unfinished login of the case before
        // from changing the result.
        client = newClient();
        const std::int64_t start = loop.now();
        EXPECT_EQ(login(servicePassword, 10), c.expected) << static_cast<int>(c.fault);
        if (c.fault == Fault::Silent) {
            // The time-out is given in seconds and the loop counts milliseconds, so 10 becomes
            // 10'000. The upper bound allows five seconds more before the wait counts as stuck.
            EXPECT_GE(loop.now() - start, 10'000);
            EXPECT_LE(loop.now() - start, 15'000);
        }
        EXPECT_EQ(client->ActiveConnections(Portway::en_EP), 0);
    }
}

TEST_F(RouterTest, ConnectThatCannotStartFailsAtOnce) {
    // The last address looks like a loopback address, but its final part has four digits and it
    // must be refused like the plain text before it.
    for (const char* address : {"0.0.0.0", "not an address", "127.000.000.0001"}) {
        const std::int64_t start = loop.now();
        EXPECT_EQ(client->EntryPoint()->GetSPAvailability(address, 2000, serviceUser, servicePassword, 15),
                  Portway::en_Failed_To_Connect_To_NXR)
            << address;
        // The call allows 15 seconds, so an end within one second shows that the failure does not
        // come from the time-out.
        EXPECT_LT(loop.now() - start, 1000) << address;
        EXPECT_EQ(client->ActiveConnections(Portway::en_EP), 0) << address;
    }
}

TEST_F(RouterTest, AccountTheWireCannotCarryIsRefusedNotSentBlank) {
    // One character outside the wire's character set, written as its three UTF-8 bytes. It must
    // fail the call and not be dropped, which would send an empty password.
    const std::string snowman = "\xE2\x98\x83";
    EXPECT_EQ(login(snowman), Portway::en_Missing_Function_Parameters);
    // Plain letters only, so this one is refused for its length and not for its characters.
    const std::string huge(40'000, 'u');
    const auto port = static_cast<std::int16_t>(net.router.port());
    EXPECT_EQ(client->EntryPoint()->GetSPAvailability(net.router.address(), port, huge, servicePassword),
              Portway::en_Missing_Function_Parameters);
    loop.runFor(100);
    EXPECT_TRUE(net.router.received.empty());
    EXPECT_EQ(client->ActiveConnections(Portway::en_EP), 0);

    // On a session already logged in, the connection stays.
    ASSERT_EQ(login(servicePassword), 0);
    EXPECT_EQ(login(snowman), Portway::en_Missing_Function_Parameters);
    EXPECT_EQ(client->ActiveConnections(Portway::en_EP), 1);
    // The acknowledgement proves that the session still works after the refused call, which the
    // connection count alone would not show.
    EXPECT_EQ(login(servicePassword), Portway::en_QueryAcknowledged);
}

// Unlike the addresses that cannot even start a connect, this one is well formed and it is the
// connect itself that fails. Both give the same status.
TEST_F(RouterTest, UnreachableRouterFailsToConnect) {
    EXPECT_EQ(client->EntryPoint()->GetSPAvailability("127.0.0.1", static_cast<std::int16_t>(closedPort()), serviceUser,
                                                      servicePassword, 5),
              Portway::en_Failed_To_Connect_To_NXR);
}

namespace {

// Leaves the network stopped after SetUp, because some tests first choose which proxies the router
// will list. Every test then calls start() itself.
class ProxyTest : public GatewayNetworkFixture {
protected:
    void SetUp() override { GatewayNetworkFixture::SetUp(); }
    // The login at the router fills the client's list of proxies. ConnectAuth takes its address
    // from that list and has nowhere to connect to without it.
    void start() {
        ASSERT_TRUE(net.start());
        loginAtRouter();
    }
    // Gives a handle above 0, or a status when the login fails. With a callback the handle comes
    // back while the login is still running, and the events carry the tag 4.
    std::int32_t connectProxy(bool callback = false) {
        return client->DatabaseSP()->ConnectAuth(serviceUser, servicePassword, kOwner, 10, callback, 4);
    }
};

}  // namespace

TEST_F(ProxyTest, LoginCarriesTheOwnerAndReportsEachStep) {
    start();
    const std::int32_t handle = connectProxy();
    ASSERT_GT(handle, 0);
    // 41, key 00 00, the owner as four bytes with the high byte first, then the user name, a zero
    // and the password. The router's login has no owner field.
    Portway::ByteArray expected = bytes({0x41, 0, 0, 0, 0, 0, kOwner});
    expected.insert(expected.end(), serviceUser.begin(), serviceUser.end());
    expected.push_back(0);
    expected.insert(expected.end(), servicePassword.begin(), servicePassword.end());
    EXPECT_EQ(net.proxy.received.at(0), expected);

    const std::int32_t second = connectProxy(true);
    // The first login waited and raised no events, so these four codes all belong to the second
    // one.
    ASSERT_TRUE(loop.runUntil([&] { return events->codes("DB").size() == 4; }, 20'000));
    EXPECT_EQ(events->codes("DB"), (std::vector<std::int32_t>{60, 61, 62, 63}));
    EXPECT_EQ(events->of("DB")[3].handle, second);
    // A second ConnectAuth opens a connection of its own and leaves the first one open.
    EXPECT_EQ(client->ActiveConnections(Portway::en_DB), 2);
}

TEST_F(ProxyTest, QueriesDecodeTheirTypedFields) {
    start();
    const auto handle = static_cast<std::int16_t>(connectProxy());
    // Sets the counter so that the next query carries key 1, which makes the whole request
    // predictable as 10 00 01 and the account.
    client->CallbackProccessKey(0);
    const Variant gateways = client->DatabaseSP()->GetGatewaysList(handle, user, password);
    // The answer is one flat row of fields, the number and the name of each gateway in turn, so
    // two gateways give four texts.
    EXPECT_EQ(fieldTexts(gateways), (std::vector<std::string>{"17", "North office", "23", "Depot"}));
    Portway::ByteArray expected = bytes({0x10, 0, 1});
    expected.insert(expected.end(), user.begin(), user.end());
    expected.push_back(0);
    expected.insert(expected.end(), password.begin(), password.end());
    EXPECT_EQ(net.proxy.received.back(), expected);

    EXPECT_EQ(fieldTexts(client->DatabaseSP()->GetDevicesList(handle, user, password, 17)),
              (std::vector<std::string>{"1", "Keypad", "2", "Siren"}));
    // The gateway number fills bytes 3 to 6 with the high byte first, so 17 is sent as 00 00 00 11
    // in hexadecimal.
    EXPECT_EQ(net.proxy.received.back()[3], 0);
    EXPECT_EQ(net.proxy.received.back()[6], 17);
    // An update has no fields to return, so the Variant holds the status as a number.
    EXPECT_EQ(client->DatabaseSP()->UpdateGWProperties(handle, user, password, "new", "pw", "555").toLong(), 3);

    // With a callback the returned Variant is empty. The fields come later in a "DBData" event
    // with the tag 8, and they must equal those of the waiting call.
    EXPECT_TRUE(client->DatabaseSP()->GetGatewaysList(handle, user, password, 15, true, 8).isEmpty());
    ASSERT_TRUE(loop.runUntil([&] { return !events->of("DBData").empty(); }, 20'000));
    const RecordedEvent answer = events->of("DBData")[0];
    EXPECT_EQ(answer.code, Portway::en_DBSP_Query_Acknowledged);
    EXPECT_EQ(answer.tag, 8);
    EXPECT_EQ(fieldTexts(answer.fields), (std::vector<std::string>{"17", "North office", "23", "Depot"}));

    EXPECT_EQ(client->DatabaseSP()->GetGatewaysList(999, user, password).toLong(), Portway::en_Invalid_Socket_Handle);
    client->DatabaseSP()->Disconnect(handle);
    EXPECT_EQ(client->ActiveConnections(Portway::en_DB), 0);
}

TEST_F(ProxyTest, RequestsTheWireCannotCarryAreRefusedAndTheConnectionStays) {
    start();
    const std::string snowman = "\xE2\x98\x83";
    EXPECT_EQ(client->DatabaseSP()->ConnectAuth(serviceUser, snowman, kOwner), Portway::en_Missing_Function_Parameters);
    EXPECT_EQ(client->DatabaseSP()->Connect(snowman, servicePassword), Portway::en_Missing_Function_Parameters);
    // Both logins are refused before anything is sent, so the proxy has not seen a single request.
    EXPECT_TRUE(net.proxy.received.empty());

    const auto handle = static_cast<std::int16_t>(connectProxy());
    // Taken after the login, which is itself a request, so any growth from here on comes from the
    // queries below.
    const std::size_t sent = net.proxy.received.size();
    const std::string huge(40'000, 'x');
    EXPECT_EQ(client->DatabaseSP()->GetGatewaysList(handle, huge, password).toLong(),
              Portway::en_Missing_Function_Parameters);
    // A request that cannot be encoded gives its status at once even when a callback is asked for,
    // and no event may follow it.
    EXPECT_EQ(client->DatabaseSP()->GetDevicesList(handle, user, snowman, 17, 15, true).toLong(),
              Portway::en_Missing_Function_Parameters);
    EXPECT_EQ(client->DatabaseSP()->UpdateGWProperties(handle, user, password, "new", "pw", huge).toLong(),
              Portway::en_Missing_Function_Parameters);
    loop.runFor(100);
    EXPECT_EQ(net.proxy.received.size(), sent);
    EXPECT_TRUE(events->events.empty());
    EXPECT_EQ(client->ActiveConnections(Portway::en_DB), 1);
    // A normal query on the same handle shows that the refused ones left nothing half sent on the
    // connection.
    EXPECT_EQ(fieldTexts(client->DatabaseSP()->GetGatewaysList(handle, user, password)),
              (std::vector<std::string>{"17", "North office", "23", "Depot"}));
}

TEST_F(ProxyTest, FailedQueriesGiveTheirStatus) {
    start();
    const auto handle = static_cast<std::int16_t>(connectProxy());
    struct Case {
        std::uint8_t reply;
        std::int32_t expected;
    };
    // Each reply byte is forced on the proxy and must come out as the status beside it, for
    // example 49 as -66. Replies 136 and 130 share -68.
    for (const Case& c : std::vector<Case>{{136, -68}, {49, -66}, {51, -70}, {48, -67}, {130, -68}}) {
        net.proxy.queryReply = c.reply;
        EXPECT_EQ(client->DatabaseSP()->GetGatewaysList(handle, user, password).toLong(), c.expected)
            << static_cast<int>(c.reply);
    }
    // With no forced reply the simulated proxy checks the account itself, and a wrong password
    // gives the same -70 as reply 51.
    net.proxy.queryReply.reset();
    EXPECT_EQ(client->DatabaseSP()->GetGatewaysList(handle, "alice", "not her password").toLong(), -70);

    // queryFault leaves the login alone and acts on queries, so the connection opened above can be
    // used for both faults. The time-out does not close it, as the next query still gets through
    // to the proxy.
    net.proxy.queryFault = Fault::Silent;
    const std::int64_t start_ms = loop.now();
    EXPECT_EQ(client->DatabaseSP()->GetGatewaysList(handle, user, password, 10).toLong(), -69);
    EXPECT_GE(loop.now() - start_ms, 10'000);
    EXPECT_LE(loop.now() - start_ms, 15'000);

    net.proxy.queryFault = Fault::CloseOnRequest;
    EXPECT_EQ(client->DatabaseSP()->GetGatewaysList(handle, user, password).toLong(), Portway::en_QueryDBSocketError);
    // Here the proxy hung up, so the handle is gone and the count drops to 0.
    EXPECT_EQ(client->ActiveConnections(Portway::en_DB), 0);
}

// All these attempts reach the same proxy. A refusal, an empty frame or a time-out therefore does
// not mark its entry as used, as a failed connect does.
TEST_F(ProxyTest, LoginRefusalsAndTimeouts) {
    start();
    net.proxy.fault = Fault::Refuse;
    net.proxy.refusalCode = 10;
    EXPECT_EQ(connectProxy(), Portway::en_Rejected);
    net.proxy.refusalCode = 16;
    EXPECT_EQ(connectProxy(), Portway::en_Unauthorized_DBSP_User_Rejected);
    net.proxy.fault = Fault::EmptyFrame;
    EXPECT_EQ(connectProxy(), Portway::en_Currupted_Block);
    net.proxy.fault = Fault::Silent;
    EXPECT_EQ(connectProxy(), Portway::en_Timeout);

    // The two ways of telling a client of the time-out carry different codes.
    auto implementation = std::make_shared<RecordingClient>();
    client->NotificationObject(implementation);
    // From here on the notifications go to the object set above and no longer to the event sink,
    // which is why events must still be empty at the end.
    client->SetNotificationType(Portway::en_Implementation);
    connectProxy(true);
    ASSERT_TRUE(loop.runUntil([&] { return implementation->codes("DB").size() == 3; }, 30'000));
    // The waiting call reported en_Timeout for the same silence, while the object is told -64.
    EXPECT_EQ(implementation->codes("DB"), (std::vector<std::int32_t>{60, 61, -64}));
    EXPECT_EQ(implementation->of("DB")[2].text, "Connection To DBSP Timed Out");
    EXPECT_TRUE(events->events.empty());
}

TEST_F(ProxyTest, AFailedProxyIsMarkedAndTheNextOneTried) {
    // Has to be set before start(), since the router's list is fetched there. The dead entry comes
    // first in that list, with the working proxy behind it.
    net.deadProxies = 1;
    start();
    // The status asks for another try because an unused entry is left. The failed one is now
    // marked, so the second call goes to the working proxy.
    EXPECT_EQ(connectProxy(), Portway::en_Failed_To_Connect_To_DBSP_Try_Again);
    EXPECT_GT(connectProxy(), 0);
}

TEST_F(ProxyTest, NoProxyLeftGivesTheFinalFailureThenAnEmptyList) {
    net.deadProxies = 1;
    // Now the dead proxy is the only entry, so the first failure is already the final one.
    net.listProxy = false;
    start();
    EXPECT_EQ(connectProxy(), Portway::en_Failed_To_Connect_To_DBSP);

    // This client has not logged in at the router, so its list is empty and the call fails without
    // trying to connect.
    auto fresh = newClient();
    EXPECT_EQ(fresh->DatabaseSP()->ConnectAuth(serviceUser, servicePassword, kOwner), Portway::en_DBSP_List_Is_Empty);
    EXPECT_EQ(fresh->ActiveConnections(Portway::en_DB), 0);
}

TEST_F(ProxyTest, UsedEntriesAreSkipped) {
    net.deadProxies = 1;
    start();
    EXPECT_EQ(connectProxy(), Portway::en_Failed_To_Connect_To_DBSP_Try_Again);
    // The failed connect has marked entry 0, and this marks the working entry 1 by hand. With no
    // unused entry left, the list counts as empty although it still holds both.
    client->GetGroupList(Portway::DBSP)->Items()[1]->Used = true;
    EXPECT_EQ(connectProxy(), Portway::en_DBSP_List_Is_Empty);
}
