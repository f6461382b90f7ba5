// The gateway login control against the simulated gateway network: the
// login chain step by step, the gateway list, the data link, and an end the
// host hears of for every way a chain can stop.

#include <sys/stat.h>

#include <algorithm>

#include "components/login_control/gateway_list_file.h"
#include "components/login_control/turnpike_enums.h"
#include "platform/files.h"
#include "turnpike_fixture.h"

namespace {

using QorvTurnpike::msg::AnswerYes;

// Drives the login control through its chain of router, proxy, tracing service and gateway on a
// virtual loop, so time-outs of many seconds cost no real time. A test prepares the list file, the
// host's scripted answers or a fault in the simulated network, calls Connect and runs the loop
// until the last status is 83 or a failure. It then judges by the recorded codes, the forms and
// messages the host counted, and the connections open at the gateways. The recorded statuses pile
// up over several chains and runToEnd looks at the last one, so they must be cleared before a
// second Connect, or the old end is taken for the new one. The last tests work on the list file
// and the list form without a network.
bool Contains(const std::vector<std::int32_t>& codes, std::int32_t code) {
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

std::string FileText(const std::filesystem::path& file) { return platform::readFile(file).value_or("<none>"); }

using TurnpikeChain = TurnpikeFixture;

// Follows one control through two chains: the first downloads the list, the second reuses the list
// file, the login and the router's grant that the first one left behind.
TEST_F(TurnpikeChain, DownloadsTheListLetsTheUserChooseAndCarriesData) {
    host->list = [](QorvTurnpike::frmGatewayList& form) {
        ASSERT_EQ(form.GWlistCount, 2);
        EXPECT_EQ(form.ChosenRow(), 1);  // the last one read
        // Row 1 is already marked when the form opens, so the test takes row 0. Only then does a
        // connection to gateway 17, and none to 23, prove that the user's choice decided and not
        // the marked row.
        form.Select(0);
    };
    control->Connect("alice", "wonder", true);
    ASSERT_TRUE(runToEnd());
    EXPECT_EQ(events->lastCode(), 83);
    const auto codes = events->codes();
    for (std::int32_t code : {20, 23, 60, 63, 83}) EXPECT_TRUE(Contains(codes, code)) << code;
    EXPECT_EQ(host->listForms, 1);
    EXPECT_EQ(FileText(runtime.listFile()), "17,North office\r\n23,Depot\r\n");
    struct stat info {};
    ASSERT_EQ(::stat(runtime.listFile().c_str(), &info), 0);
    // The mask keeps the permission bits only; 0600 means that just the owner may read or write
    // the list.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_TRUE(control->ConnectionStatus());
    EXPECT_EQ(net.gateway(23)->openConnections(), 0u);
    EXPECT_EQ(net.gateway(17)->openConnections(), 1u);

    // Bus 3 of the simulated gateway answers with what it got.
    EXPECT_EQ(control->Output({1, 2, 3, 4}, 1), 0);
    // The answer comes back through the loop, so the test has to run it. It waits for a block of
    // four bytes, not for the first block, because other blocks may be recorded too; the find
    // below then surely has a hit.
    ASSERT_TRUE(loop.runUntil(
        [&] {
            return std::any_of(events->blocks.begin(), events->blocks.end(),
                               [](const auto& b) { return b.data.size() == 4; });
        },
        5000));
    const auto answer =
        std::find_if(events->blocks.begin(), events->blocks.end(), [](const auto& b) { return b.data.size() == 4; });
    EXPECT_EQ(answer->error, QorvTurnpike::tpkDataReceived);
    EXPECT_EQ(answer->data, (std::vector<std::uint8_t>{1, 2, 3, 4}));
    EXPECT_EQ(control->InputBuffer(), (std::vector<std::uint8_t>{1, 2, 3, 4}));
    // The count is one less than the number of bytes held: four bytes give 3. It is not a length,
    // so code that needs one must take the size of InputBuffer.
    EXPECT_EQ(control->InbufferCount(), 3);
    // Sending nothing still returns 0, and the count is back at 0 before the loop runs again, so
    // the reset belongs to the Output call itself.
    EXPECT_EQ(control->Output({}, 1), 0);
    EXPECT_EQ(control->InbufferCount(), 0);

    control->Disconnect();
    // The end of the link has to be reported before the next Connect, which would do nothing on a
    // control that is still connected. The counter is not reset when the statuses are cleared, so
    // 1 means the first end in this test.
    ASSERT_TRUE(loop.runUntil([&] { return events->terminated == 1; }, 5000));
    EXPECT_FALSE(control->ConnectionStatus());

    // The router granted access once: a later chain starts at the list.
    events->statuses.clear();
    // The other row this time, so that a connection to gateway 23 cannot be a leftover of the
    // first choice.
    host->list = [](QorvTurnpike::frmGatewayList& form) { form.Select(1); };
    // The empty name and password fall back on the login the control already holds, and false
    // makes it read the list from the file written by the first chain.
    control->Connect("", "", false);
    ASSERT_TRUE(runToEnd());
    EXPECT_EQ(events->lastCode(), 83);
    for (std::int32_t code : {20, 21, 22, 23, 60, 63}) EXPECT_FALSE(Contains(events->codes(), code)) << code;
    EXPECT_EQ(net.gateway(23)->openConnections(), 1u);
    // Connect while connected does nothing.
    events->statuses.clear();
    control->Connect("alice", "wonder", true);
    // Time passes before the check, since a chain started by mistake might report its first status
    // only once the loop runs.
    loop.runFor(1000);
    EXPECT_TRUE(events->statuses.empty());
}

// With a single line there is nothing to choose, so the form is skipped. The proxy received
// nothing, which shows that a list on disk is used without a download when the last argument of
// Connect is false.
TEST_F(TurnpikeChain, AListOfOneGatewayConnectsWithoutTheForm) {
    writeList("23,Depot\r\n");
    control->Connect("alice", "wonder", false);
    ASSERT_TRUE(runToEnd());
    EXPECT_EQ(events->lastCode(), 83);
    EXPECT_EQ(host->listForms, 0);
    EXPECT_EQ(net.gateway(23)->openConnections(), 1u);
    EXPECT_TRUE(net.proxy.received.empty());
}

TEST_F(TurnpikeChain, TheLoginFormAsksWhatTheHostDidNotGive) {
    writeList("17,North office\r\n");
    // Left without a password: the chain ends, and the host hears of it.
    host->login = [](QorvTurnpike::frmSecurity& form) {
        form.txtUsername = "alice";
        // A refused submit leaves the form open, so the script can go on and cancel it. The
        // refusal also produces the one message checked below.
        form.SubmitLogin();  // refused: no password
        EXPECT_FALSE(form.IsClosed());
        form.Cancel();
    };
    control->Connect("alice", "", false);
    // One second is enough because the chain ends at the form; the router must not have received
    // anything by then.
    ASSERT_TRUE(runToEnd(1000));
    EXPECT_EQ(host->loginForms, 1);
    ASSERT_EQ(host->messages.size(), 1u);
    EXPECT_EQ(host->messages[0].text, "Please enter a valid username or password");
    EXPECT_EQ(events->lastCode(), QorvTurnpike::kChainAbandoned);
    EXPECT_TRUE(net.router.received.empty());

    // Filled in: the chain goes on with what the form took.
    events->statuses.clear();
    host->login = [](QorvTurnpike::frmSecurity& form) {
        form.txtUsername = "alice";
        form.txtPassword = "wonder";
        form.SubmitLogin();
        EXPECT_TRUE(form.IsClosed());
    };
    control->Connect("", "", false);
    ASSERT_TRUE(runToEnd());
    EXPECT_EQ(events->lastCode(), 83);
    EXPECT_EQ(control->Username(), "alice");
    control->Disconnect();
    ASSERT_TRUE(loop.runUntil([&] { return events->terminated == 1; }, 5000));

    // The shared login stays: no form the next time.
    events->statuses.clear();
    control->Connect("", "", false);
    ASSERT_TRUE(runToEnd());
    EXPECT_EQ(events->lastCode(), 83);
    // Two forms in total: the cancelled one and the filled one. The third Connect, again with
    // empty arguments, adds none.
    EXPECT_EQ(host->loginForms, 2);
}

// The cache folder starts without a list file, and the scripted host answers No until told
// otherwise. The first chain therefore stops at the question, and the second, answered with Yes,
// downloads the list and reaches the form.
TEST_F(TurnpikeChain, WithoutAListTheUserIsAskedToDownloadIt) {
    control->Connect("alice", "wonder", false);
    ASSERT_TRUE(runToEnd());
    ASSERT_EQ(host->messages.size(), 1u);
    EXPECT_EQ(host->messages[0].text, "No gateway list available, would you like to donwload it from the center");
    EXPECT_EQ(events->lastCode(), QorvTurnpike::kChainAbandoned);

    events->statuses.clear();
    host->answer = AnswerYes;
    host->list = [](QorvTurnpike::frmGatewayList& form) { form.Select(1); };
    control->Connect("alice", "wonder", false);
    ASSERT_TRUE(runToEnd());
    EXPECT_EQ(events->lastCode(), 83);
    EXPECT_EQ(net.gateway(23)->openConnections(), 1u);
}

// Of several gateways only the user picks one: Cancel, a form closed without
// a choice, or a form nobody can see (an unattended run) connect to none,
// and the chain ends with -10.
TEST_F(TurnpikeChain, NoGatewayIsTakenThatTheUserDidNotChoose) {
    writeList("17,North office\r\n23,Depot\r\n");
    struct Case {
        const char* name;
        std::function<void(QorvTurnpike::frmGatewayList&)> list;
        // False gives the control an empty weak pointer in place of a host, so there is nobody to
        // show the form to.
        bool shown;
    };
    const Case cases[] = {
        {"cancel", [](QorvTurnpike::frmGatewayList& form) { form.Cancel(); }, true},
        {"no row", [](QorvTurnpike::frmGatewayList& form) { form.Select(-1); }, true},
        {"no window", nullptr, false},
    };
    for (const Case& c : cases) {
        events->statuses.clear();
        // Set for each case, as the script of the case before would otherwise still answer.
        host->list = c.list;
        control->SetHost(c.shown ? std::weak_ptr<QorvTurnpike::TurnpikeHost>(host)
                                 : std::weak_ptr<QorvTurnpike::TurnpikeHost>());
        control->Connect("alice", "wonder", false);
        ASSERT_TRUE(runToEnd()) << c.name;
        EXPECT_EQ(events->lastCode(), QorvTurnpike::kChainAbandoned) << c.name;
        EXPECT_FALSE(Contains(events->codes(), 83)) << c.name;
        EXPECT_EQ(net.gateway(17)->openConnections(), 0u) << c.name;
        EXPECT_EQ(net.gateway(23)->openConnections(), 0u) << c.name;
        EXPECT_FALSE(control->ChainRunning()) << c.name;
    }
    // A list without lines names no gateway, whatever an earlier chain chose.
    control->SetHost(host);
    // First a chain that succeeds, so that the control has an earlier choice it could wrongly fall
    // back on when the list turns out empty.
    host->list = [](QorvTurnpike::frmGatewayList& form) { form.Select(0); };
    events->statuses.clear();
    control->Connect("alice", "wonder", false);
    ASSERT_TRUE(runToEnd());
    EXPECT_EQ(events->lastCode(), 83);
    control->Disconnect();
    ASSERT_TRUE(loop.runUntil([&] { return events->terminated == 1; }, 5000));
    // The file exists but has no lines, which is a different case from a missing file.
    writeList("");
    events->statuses.clear();
    control->Connect("alice", "wonder", false);
    ASSERT_TRUE(runToEnd());
    EXPECT_EQ(events->lastCode(), QorvTurnpike::kChainAbandoned);
}

TEST_F(TurnpikeChain, AProxyWithoutGatewaysForTheUserIsNotAskedAgainAndAgain) {
    net.directory.users = {{"alice", "wonder", 999}};
    host->answer = AnswerYes;
    control->Connect("alice", "wonder", false);
    ASSERT_TRUE(runToEnd());
    EXPECT_LT(events->lastCode(), 0);
    // The host says Yes to each question, so a chain that asked again after every fruitless
    // download would go round without end. At most three messages are allowed before it gives up
    // with a failure.
    EXPECT_LE(host->messages.size(), 3u);
    EXPECT_FALSE(control->ChainRunning());
}

// Every step's refusal and time-out ends the chain with a failure the host
// hears, and within the step's time-out and the client's sweep.
TEST_F(TurnpikeChain, EveryFailureOfEveryStepReachesTheHost) {
    using gatewaysim::Fault;
    // One row per way to fail. The arrange function runs after the new control is set up and
    // before Connect, so it can change the network or override a setting of the control.
    struct Case {
        const char* what;
        std::function<void()> arrange;
        // True in the rows whose fault lies with the proxy: with a list file on disk and false
        // here, the chain would not contact the proxy and the fault would go unnoticed.
        bool update_list;
    };
    const std::vector<Case> cases = {
        {"router refuses", [&] { net.router.fault = Fault::Refuse; }, false},
        {"router silent", [&] { net.router.fault = Fault::Silent; }, false},
        {"proxy refuses", [&] { net.proxy.fault = Fault::Refuse; }, true},
        {"proxy silent", [&] { net.proxy.fault = Fault::Silent; }, true},
        {"list query silent", [&] { net.proxy.queryFault = Fault::Silent; }, true},
        {"tracing service refuses", [&] { net.tracer.refusalCode = 35; }, false},
        {"tracing service silent", [&] { net.tracer.fault = Fault::Silent; }, false},
        {"gateway refuses", [&] { net.gateway(17)->fault = Fault::Refuse; }, false},
        {"gateway silent", [&] { net.gateway(17)->fault = Fault::Silent; }, false},
        {"wrong user password", [&] { control->Password("wrong"); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new control for each row. A control that was once granted access by the router starts
        // later chains at the list, so a reused one would skip steps the row means to test. The
        // arrange functions reach the control through the fixture and so act on the new one.
        control = QorvTurnpike::Turnpike::Create(loop);
        control->SetEventSink(events);
        control->SetHost(host);
        control->EntryPointIP(net.router.address());
        control->OwnerID(kOwner);
        control->Bus(3);
        control->ConnectionTimeout(10);
        control->SetServiceAccount("service", "s3rvice");
        // A single gateway, so the rows that read this file get to gateway 17 without a form.
        writeList("17,North office\r\n");
        events->statuses.clear();
        host->messages.clear();
        control->Username("alice");
        control->Password("wonder");
        // Must come after the login is set, or the row with the wrong password would be
        // overwritten by the right one.
        c.arrange();
        const std::int64_t start = loop.now();
        control->Connect("", "", c.update_list);
        // Checked with EXPECT, so that a row that fails still clears its fault and the rows after
        // it run.
        EXPECT_TRUE(runToEnd(60'000));
        EXPECT_LT(events->lastCode(), 0);
        // Tighter than the 60 seconds allowed above, so a chain that does end, but late, is
        // reported as late.
        EXPECT_LE(loop.now() - start, 36'000);
        EXPECT_FALSE(control->ConnectionStatus());
        // Clears the faults of all the simulated parts whichever row set them, because the network
        // is shared by the rows.
        net.router.fault = net.proxy.fault = net.proxy.queryFault = net.tracer.fault = net.gateway(17)->fault =
            Fault::None;
        net.tracer.refusalCode.reset();
        // Closing a connection needs the loop as well, so it runs on before the gateway's open
        // connections are counted.
        loop.runFor(6000);
        // Nothing of the failed chain stays open.
        EXPECT_EQ(net.gateway(17)->openConnections(), 0u);
    }
}

TEST_F(TurnpikeChain, RequestsRefusedAtOnceEndTheChainToo) {
    writeList("17,North office\r\n");
    control->EntryPointIP("");
    control->Connect("alice", "wonder", false);
    // The empty address is refused without waiting for a time-out, hence the short limit.
    ASSERT_TRUE(runToEnd(1000));
    EXPECT_EQ(events->lastCode(), -83);

    // An owner of 0 is refused by the gateway part before anything is sent.
    control->EntryPointIP(net.router.address());
    control->OwnerID(0);
    events->statuses.clear();
    control->Connect("alice", "wonder", false);
    ASSERT_TRUE(runToEnd());
    EXPECT_EQ(events->lastCode(), -83);

    // Sending before any gateway connection: refused, and no event.
    events->blocks.clear();
    EXPECT_EQ(control->Output({1}, 1), -82);
    loop.runFor(1000);
    EXPECT_TRUE(events->blocks.empty());
}

TEST_F(TurnpikeChain, TheHostStopsAChainUnderWay) {
    writeList("17,North office\r\n");
    // The slowed tracing service keeps the chain under way long enough for the Disconnect to fall
    // in its middle, once status 30 has been reported.
    net.tracer.stepDelay_ms = 4000;
    control->Connect("alice", "wonder", false);
    ASSERT_TRUE(loop.runUntil([&] { return Contains(events->codes(), 30); }, 20'000));
    control->Disconnect();
    // Checked before the loop runs again: the chain has to be stopped when Disconnect returns. The
    // 30 seconds that follow give delayed answers time to arrive and wrongly revive it.
    EXPECT_FALSE(control->ChainRunning());
    loop.runFor(30'000);
    EXPECT_FALSE(Contains(events->codes(), 83));
    EXPECT_FALSE(control->ConnectionStatus());
    EXPECT_EQ(net.gateway(17)->openConnections(), 0u);
}

TEST_F(TurnpikeChain, AFailedListAnswerIsShownAndEndsTheChain) {
    // The proxy does answer here, but with a failure code, unlike the silent and refusing cases
    // above.
    net.proxy.queryReply = 136;
    control->Connect("alice", "wonder", true);
    ASSERT_TRUE(runToEnd());
    EXPECT_LT(events->lastCode(), 0);
    ASSERT_FALSE(host->messages.empty());
    EXPECT_EQ(host->messages[0].style, QorvTurnpike::msg::IconError);
    // The user sees the same text that the host hears as the last status.
    EXPECT_EQ(host->messages[0].text, events->statuses.back().text);
    // A failed download must leave no file, as a later chain would otherwise read an empty list
    // and not offer to download it.
    EXPECT_FALSE(std::filesystem::exists(runtime.listFile()));
}

// ------------------------------------------------------------ the list file

TEST(GatewayListFile, KeepsItsLinesInTheCodePageAndInAPrivateCacheFolder) {
    // Has to exist before the first call, since it points the cache folder to a private place;
    // without it the test would write to the user's own list.
    GatewayListFolder runtime;
    // The cache, not the runtime folder the user's logout empties.
    EXPECT_EQ(QorvTurnpike::GetTempFolder(), runtime.path().string() + "/");
    // The blanks around the id are trimmed. The line break inside the second description becomes
    // two spaces, so its text cannot add a gateway 99 as a line of its own.
    ASSERT_TRUE(QorvTurnpike::SaveGatewayList(
        {{" 17 ", "Caf\xC3\xA9 north, by the gate"}, {"23", "Depot\r\n99,Injected"}}, 1252));
    EXPECT_EQ(FileText(runtime.listFile()), "17,Caf\xE9 north, by the gate\r\n23,Depot  99,Injected\r\n");
    EXPECT_TRUE(std::filesystem::is_empty(runtime.runtimePath()));
    struct stat info {};
    ASSERT_EQ(::stat(runtime.path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    const auto read = QorvTurnpike::ReadGatewayList(1252);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->size(), 2u);
    EXPECT_EQ((*read)[0].id, "17");
    // The description has a comma too, so only the first comma of a line separates the id from the
    // text. The accented letter is one byte, E9, in the file and returns as the two bytes C3 A9.
    EXPECT_EQ((*read)[0].description, "Caf\xC3\xA9 north, by the gate");
    EXPECT_EQ(QorvTurnpike::GatewayNumber((*read)[1].id), 23);
    // Text that is no number gives 0, so 0 cannot serve as a gateway's number.
    EXPECT_EQ(QorvTurnpike::GatewayNumber("x1"), 0);

    // A folder of ours that others could enter is closed to them again.
    ::chmod(runtime.path().c_str(), 0755);
    // Asking for the folder is enough to set its mode back to 0700; no list has to be saved for
    // that.
    EXPECT_EQ(QorvTurnpike::GetTempFolder(), runtime.path().string() + "/");
    ASSERT_EQ(::stat(runtime.path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

// The list of an earlier run is still there after the session's runtime
// folder has gone (a logout empties it), as the next run expects.
TEST(GatewayListFile, OutlivesTheRuntimeFolder) {
    GatewayListFolder runtime;
    ASSERT_TRUE(QorvTurnpike::SaveGatewayList({{"17", "North office"}}, 1252));
    std::filesystem::remove_all(runtime.runtimePath());
    const auto read = QorvTurnpike::ReadGatewayList(1252);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->size(), 1u);
}

TEST(GatewayListForm, LoadsRowsAndTakesTheLastAsChosen) {
    GatewayListFolder runtime;
    ScriptedHost host;
    QorvTurnpike::frmGatewayList form(host, 1252);
    // Without a file the form stays empty and tells the user once, instead of failing.
    form.LoadGatewayList();
    EXPECT_EQ(form.GWlistCount, 0);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "Please update the gateway list from the server");

    ASSERT_TRUE(QorvTurnpike::SaveGatewayList({{"17", "North office"}, {"23", "Depot"}}, 1252));
    form.LoadGatewayList();
    EXPECT_EQ(form.GWlistCount, 2);
    EXPECT_EQ(form.ChosenRow(), 1);
    // The marked row is only a proposal. Chosen stays false until a row is selected, which is why
    // a form closed without a choice connects to no gateway.
    EXPECT_FALSE(form.Chosen());
    form.Select(-1);  // no row: no choice
    EXPECT_TRUE(form.IsClosed());
    EXPECT_FALSE(form.Chosen());
    // Loaded anew before the second choice, because the first Select has closed the form.
    form.LoadGatewayList();
    form.Select(0);
    EXPECT_TRUE(form.Chosen());
    EXPECT_EQ(form.ChosenRow(), 0);
}

}  // namespace
