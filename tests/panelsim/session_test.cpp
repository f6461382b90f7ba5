/*
 * Runs the login and session rules of the simulated panel through real frames on the in-memory
 * line. Each test starts a panel, sends login or other frames from the program's side, runs the
 * virtual loop and compares the frames that come back with the panel's own state, counters and
 * memory. start() builds a new panel and program, so counters and frame lists begin empty, while
 * logIn() also clears the frames it caused. Frame counts after it therefore cover only what the
 * test itself set off.
 */
#include <gtest/gtest.h>

#include "panel_fixture.h"

using namespace panelsim;
using platform::Bytes;

using PanelSession = PanelFixture;

TEST_F(PanelSession, LoginIdentifiesWithTheConfiguredBytes) {
    struct Case {
        bool variableBlocks;
        std::uint8_t opcode;
    };
    // Both rounds expect the same payload and differ only in the opcode; start() replaces the
    // panel, so the accepted login count is 1 each time.
    for (const Case& c : {Case{false, op::Identification}, Case{true, op::VariableIdentification}}) {
        PanelConfig config;
        config.identity = PanelIdentity{4, 9, 1, 1, {1, 2, 3, 4}, 9};
        config.state = PanelState::Home;
        config.variableBlocks = c.variableBlocks;
        start(config);
        program->login(0x55, 0x55);
        const Bytes id = program->waitFor(c.opcode);
        ASSERT_EQ(id.size(), 14u);
        EXPECT_TRUE(hasValidChecksum(id));
        // The configured bytes come in wire order, not in the order of the identity's fields; the
        // eighth byte is the state, 4 for Home. These 10 bytes and the 4 around them make the 14
        // checked above.
        EXPECT_EQ(payloadOf(id), (Bytes{1, 2, 3, 4, 9, 4, 1, 4, 1, 9}));
        EXPECT_TRUE(panel->loggedIn());
        program->ack();
        program->settle();
        EXPECT_EQ(program->frames.size(), 1u) << "an acknowledged identification is not sent again";
        EXPECT_EQ(panel->counters().loginsAccepted, 1u);
    }
}

TEST_F(PanelSession, AWrongCodeIsRefusedAndOpensNothing) {
    start();
    program->login(0x12, 0x34);
    EXPECT_EQ(program->waitFor(op::Denied), buildFrame(op::Denied));
    EXPECT_FALSE(panel->loggedIn());
    // A read at 0x0300 and a write of 0x77 to 0x0200, addresses low byte first. Without a login
    // neither gets even a refusal: the one frame counted below is the answer to the login.
    program->sendLong(op::BlockRead, {0x00, 0x03, 0x01, 0x00});
    program->sendLong(0x41, {0x00, 0x02, 0x77});
    program->settle();
    EXPECT_EQ(program->frames.size(), 1u);
    EXPECT_TRUE(panel->memory().writes().empty());
    EXPECT_EQ(panel->counters().framesIgnored, 2u);
    EXPECT_EQ(panel->counters().loginsRefused, 1u);
}

TEST_F(PanelSession, RepeatedWrongCodesLockTheLoginOutForAWhile) {
    PanelConfig config;
    config.lockoutAttempts = 3;
    config.lockout_ms = 30000;
    start(config);
    program->login(0, 1);
    program->login(0, 2);
    program->login(0, 3);
    program->settle(100);
    ASSERT_EQ(program->frames.size(), 3u);
    EXPECT_EQ(program->frames[0][1], op::Denied);
    EXPECT_EQ(program->frames[1][1], op::Denied);
    // The third failure reaches lockoutAttempts, so a status frame replaces the plain refusal. Its
    // third byte is 2 when the lock begins and 1 for an attempt made while it holds, as below.
    EXPECT_EQ(payloadOf(program->frames[2]), (Bytes{3, 0, 2, 0, 0, 0, 0, 0, 0, 0}));  // blocking starts

    program->login(0x55, 0x55);  // even the right code waits out the lock
    program->settle(100);
    ASSERT_EQ(program->frames.size(), 4u);
    EXPECT_EQ(payloadOf(program->frames[3]), (Bytes{3, 0, 1, 0, 0, 0, 0, 0, 0, 0}));
    // On top of the time already spent settling, this takes the clock past the 30000 ms counted
    // from the third failure.
    loop.advance(30000);
    program->login(0x55, 0x55);
    EXPECT_FALSE(program->waitFor(op::Identification).empty());
}

TEST_F(PanelSession, ThePanelStateDecidesWhetherALoginIsLetIn) {
    struct Case {
        PanelState state;
        bool refuseWhenArmed;
        bool installerMenu;
        std::uint8_t opcode;
        Bytes head;  // first payload bytes
    };
    // Away and Home are refused only with refuseWhenArmed set, the two delays even without it, and
    // an open installer menu refuses a disarmed panel with a different status. Among the admitted
    // cases the eighth byte tells the state: 0 for Disarm, 5 for Away.
    const std::vector<Case> cases = {
        {PanelState::Disarm, false, false, op::Identification, {0, 0, 0, 0, 21, 0, 0, 0}},
        {PanelState::Away, false, false, op::Identification, {0, 0, 0, 0, 21, 0, 0, 5}},
        {PanelState::Away, true, false, op::SessionStatus, {2, 1, 0}},
        {PanelState::Home, true, false, op::SessionStatus, {2, 1, 0}},
        {PanelState::EntryDelay, false, false, op::SessionStatus, {2, 3, 0}},
        {PanelState::ExitDelayAway, false, false, op::SessionStatus, {2, 3, 0}},
        {PanelState::Disarm, false, true, op::SessionStatus, {3, 0, 4}},
    };
    for (const Case& c : cases) {
        PanelConfig config;
        config.state = c.state;
        config.refuseLoginWhenArmed = c.refuseWhenArmed;
        config.installerMenuActive = c.installerMenu;
        start(config);
        program->login(0x55, 0x55);
        // Kept short because the identification is not acknowledged here, and a longer wait could
        // meet a repeat of it.
        program->settle(100);
        ASSERT_EQ(program->frames.size(), 1u);
        const Bytes payload = payloadOf(program->frames[0]);
        EXPECT_EQ(program->frames[0][1], c.opcode) << static_cast<int>(c.state);
        // Only as many bytes are compared as the case gives: three for a refusal, eight for an
        // identification.
        EXPECT_EQ(Bytes(payload.begin(), payload.begin() + static_cast<long>(c.head.size())), c.head);
        EXPECT_EQ(panel->loggedIn(), c.opcode == op::Identification);
    }
}

TEST_F(PanelSession, SomePanelsAcknowledgeTheLoginFirst) {
    PanelConfig config;
    config.acknowledgeLogin = true;
    start(config);
    program->login(0x55, 0x55);
    program->settle(100);
    ASSERT_GE(program->frames.size(), 2u);
    EXPECT_EQ(program->frames[0], buildFrame(op::Ack));
    EXPECT_EQ(program->frames[1][1], op::Identification);
}

TEST_F(PanelSession, OtherSessionStartsAreAnswered) {
    start();
    // A call of the panel's own: the program's sync frame is answered with the identification.
    program->send(op::Sync);
    EXPECT_FALSE(program->waitFor(op::Identification).empty());
    EXPECT_TRUE(panel->loggedIn());

    // A second start() gives an empty `bytes` and a closed session, which both checks below depend
    // on.
    start();
    // A gateway session start is acknowledged with the 5-byte acknowledge.
    program->send(op::GatewayStart, Bytes{0, 0, 1, 0x64, 0, 0, 0, 0, 0, 0, 0x43});
    program->settle(100);
    // Raw bytes are compared instead of frames, so the check covers everything that came over the
    // line.
    EXPECT_EQ(program->bytes, (Bytes{0x0D, 0x02, 0x00, 0xFD, 0x0A}));
    EXPECT_FALSE(panel->loggedIn());
}

TEST_F(PanelSession, ExitProgrammingEndsTheSession) {
    start();
    logIn();
    program->send(op::ExitProgramming);
    EXPECT_EQ(program->waitFor(op::Ack), buildFrame(op::Ack));
    EXPECT_FALSE(panel->loggedIn());
    program->sendLong(0x41, {0x00, 0x02, 0x77});
    program->settle();
    // logIn() emptied the list, so the one frame is the acknowledge of the exit; the write after
    // it got no answer.
    EXPECT_EQ(program->frames.size(), 1u);
    EXPECT_TRUE(panel->memory().writes().empty());
}

TEST_F(PanelSession, AnIdleSessionEndsAndALostLineEndsIt) {
    start();
    logIn();
    // logIn() ran the loop 10 ms after its acknowledge, so the two checks fall 239010 and 240010
    // ms after it, on either side of the idle limit.
    loop.advance(239'000);
    EXPECT_TRUE(panel->loggedIn());
    loop.advance(1'000);
    EXPECT_FALSE(panel->loggedIn());
    program->sendLong(0x41, {0x00, 0x02, 0x77});
    program->settle();
    EXPECT_TRUE(program->frames.empty());

    // The same panel takes a new login after the timeout, without a start() in between.
    logIn();
    panel->lineClosed();
    EXPECT_FALSE(panel->loggedIn());
}

TEST_F(PanelSession, ThePanelSpeaksOfItsOwnAccord) {
    start();
    logIn();
    panel->sendReady();
    panel->requestDownload();
    panel->sendFrame(0x20, Bytes(10, 0));
    panel->sendExitProgramming();
    program->settle(100);
    // All four arrive although the program acknowledges none of them, and the panel's own exit
    // frame closes the session without waiting for a reply.
    ASSERT_EQ(program->frames.size(), 4u);
    EXPECT_EQ(program->frames[0], buildFrame(op::Ready));
    EXPECT_EQ(program->frames[1], buildFrame(op::FullUpload));
    EXPECT_EQ(program->frames[2].size(), 14u);
    EXPECT_EQ(program->frames[3], buildFrame(op::ExitProgramming));
    EXPECT_FALSE(panel->loggedIn());
}

TEST_F(PanelSession, TheCodesLiveInMemoryWhereTheProgramCanChangeThem) {
    PanelConfig config;
    config.installerDownloadCode = "9A0B";
    start(config);
    // Two hex digits make one byte: the download code lies at 526 and the installer's at 528.
    EXPECT_EQ(panel->memory().read(526, 4), (Bytes{0x55, 0x55, 0x9A, 0x0B}));
    program->login(0x9A, 0x0B);  // the installer's code lets in too
    ASSERT_FALSE(program->waitFor(op::Identification).empty());
    program->ack();
    // Address bytes 0x0E, 0x02 are 0x020E, which is 526, so this replaces the code used by
    // default. The wait below starts at index 1 to pass over the identification.
    program->sendLong(0x42, {0x0E, 0x02, 0x12, 0x34});  // a new download code
    ASSERT_FALSE(program->waitFor(op::Ack, 5000, 1).empty());
    program->send(op::ExitProgramming);
    program->settle(100);

    program->frames.clear();
    program->login(0x55, 0x55);
    EXPECT_FALSE(program->waitFor(op::Denied).empty());
    program->login(0x12, 0x34);
    EXPECT_FALSE(program->waitFor(op::Identification).empty());

    // A code of 0000 in memory lets nobody in, not even with 0000.
    panel->setDownloadCode("0000");
    // The second code is cleared as well, so both are 0000 when the login below is tried.
    panel->memory().poke(528, Bytes{0, 0});
    program->frames.clear();
    program->login(0, 0);
    EXPECT_FALSE(program->waitFor(op::Denied).empty());
}
