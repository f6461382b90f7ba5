/*
 * Checks how a simulated panel copes with a bad line: frames lost, damaged, late or silenced, and
 * logins refused. A test starts the panel, sets a fault through panel->faults(), lets the program
 * side send, then compares the frames it heard with the panel's counters. Time is the loop's own
 * clock, so waits come out as exact milliseconds.
 */
#include <gtest/gtest.h>

#include <set>

#include "panel_fixture.h"

using namespace panelsim;
using platform::Bytes;

using PanelFaults = PanelFixture;

TEST_F(PanelFaults, AFrameLostOnTheWayToTheProgramIsSentAgain) {
    start();
    panel->faults().dropNext(Direction::ToPc, 1);
    const std::int64_t t0 = loop.now();
    program->login(0x55, 0x55);
    ASSERT_FALSE(program->waitFor(op::Identification).empty());
    EXPECT_EQ(loop.now() - t0, 1000);  // the panel's patience
    EXPECT_EQ(panel->counters().framesDropped, 1u);
    EXPECT_EQ(panel->counters().resends, 1u);
}

// The program acknowledges nothing here, so the panel's own retries run out. Giving up on the
// answer does not undo the login.
TEST_F(PanelFaults, FramesWithoutAnAcknowledgeAreGivenUpAfterSomeTries) {
    start();
    program->login(0x55, 0x55);
    program->settle();
    EXPECT_EQ(program->withOpcode(op::Identification).size(), 4u);  // once and three times again
    EXPECT_EQ(panel->counters().givenUp, 1u);
    EXPECT_TRUE(panel->loggedIn());
}

TEST_F(PanelFaults, ARequestLostOnTheWayToThePanelIsNotAnswered) {
    start();
    panel->faults().dropNext(Direction::FromPc, 1);
    program->login(0x55, 0x55);
    program->settle();
    EXPECT_TRUE(program->frames.empty());
    program->login(0x55, 0x55);
    EXPECT_FALSE(program->waitFor(op::Identification).empty());
    const PanelCounters c = panel->counters();
    // A frame dropped on its way in still counts as seen, but not under its opcode: two logins
    // sent, one in seenByOpcode.
    EXPECT_EQ(c.framesSeen, 2u);
    EXPECT_EQ(c.framesLost, 1u);
    EXPECT_EQ(c.seenByOpcode[op::Login], 1u);
}

TEST_F(PanelFaults, AnUploadLosingEveryThirdFrameStillCompletes) {
    PanelConfig config;
    config.uploadBytes8 = 800;
    start(config);
    logIn();
    // With one frame in three dropped, two in a row are never lost, so a first resend gets through
    // and nothing is given up. 800 bytes at 8 a block make 100 blocks, which cost about 50
    // resends.
    panel->faults().dropEvery(Direction::ToPc, 3);
    program->autoAck = true;
    program->send(op::FullUpload);
    program->settle();
    EXPECT_EQ(program->frames.back(), buildFrame(op::UploadEnd));
    std::set<std::uint32_t> blocks;
    // The block's address sits behind the start byte and the opcode. The set counts a block once
    // even if it arrives twice.
    for (const Bytes& f : program->withOpcode(op::BlockData)) blocks.insert(readLe16(f, 2));
    EXPECT_EQ(blocks.size(), 100u);
    EXPECT_GT(panel->counters().resends, 30u);
    EXPECT_EQ(panel->counters().givenUp, 0u);
}

TEST_F(PanelFaults, DamagedFramesFailTheirChecksum) {
    start();
    panel->faults().corruptNext(1);
    program->login(0x55, 0x55);
    // 100 ms stays short of the resend at 1000 ms, so the 14 raw bytes are the damaged answer
    // alone.
    program->settle(100);
    EXPECT_TRUE(program->frames.empty());
    ASSERT_EQ(program->bytes.size(), 14u);
    EXPECT_FALSE(hasValidChecksum(program->bytes));

    panel->faults().corruptNext(1, Corruption{false, 7, 0x01});  // the type byte
    program->bytes.clear();
    loop.advance(1000);  // the resend
    ASSERT_EQ(program->bytes.size(), 14u);
    EXPECT_EQ(program->bytes[7], 0x01);
    EXPECT_FALSE(hasValidChecksum(program->bytes));
    loop.advance(1000);
    ASSERT_EQ(program->frames.size(), 1u);  // the third try is whole
    EXPECT_EQ(program->frames[0][7], 0x00);
    EXPECT_EQ(panel->counters().framesDamaged, 2u);
}

TEST_F(PanelFaults, LateAnswersKeepTheirOrder) {
    PanelConfig config;
    config.acknowledgeLogin = true;
    start(config);
    panel->faults().setDelay(250);
    const std::int64_t t0 = loop.now();
    program->login(0x55, 0x55);
    ASSERT_FALSE(program->waitFor(op::Identification).empty());
    EXPECT_EQ(loop.now() - t0, 250);
    ASSERT_EQ(program->frames.size(), 2u);
    EXPECT_EQ(program->frames[0][1], op::Ack);
    // The panel waits for the acknowledge as long again as its answers are late.
    loop.advance(1000);
    // The clock stands 1250 ms after the login. A patience of 1000 ms would have resent at 1000,
    // and that frame, 250 ms late, would be here by now.
    EXPECT_EQ(program->frames.size(), 2u);
    loop.advance(250);
    EXPECT_EQ(program->frames.size(), 3u);
    panel->faults().setDelay(0);
    program->ack();
    program->send(op::ExitProgramming);
    EXPECT_FALSE(program->waitFor(op::Ack, 100, 3).empty());
}

TEST_F(PanelFaults, TheLineGoesDeadMidTransferAndComesBack) {
    PanelConfig config;
    config.uploadBytes8 = 800;
    start(config);
    logIn();
    program->autoAck = true;
    // Set after the login, so that the login's answer does not use up one of the ten frames.
    panel->faults().goSilentAfter(10);
    program->send(op::FullUpload);
    loop.advance(60'000);
    EXPECT_EQ(program->withOpcode(op::BlockData).size(), 10u);
    EXPECT_TRUE(panel->faults().lineDead());
    EXPECT_GT(panel->counters().framesSilenced, 0u);

    // A dead line hears nothing either.
    program->frames.clear();
    program->login(0x55, 0x55);
    loop.advance(10'000);
    EXPECT_TRUE(program->frames.empty());

    panel->faults().resume();
    program->login(0x55, 0x55);
    EXPECT_FALSE(program->waitFor(op::Identification).empty());
}

TEST_F(PanelFaults, ALoginCanBeRefusedWhateverTheCode) {
    start();
    panel->faults().setRefuseLogin(true);
    program->login(0x55, 0x55);
    EXPECT_EQ(program->waitFor(op::Denied), buildFrame(op::Denied));
    EXPECT_FALSE(panel->loggedIn());
    panel->faults().reset();
    program->login(0x55, 0x55);
    EXPECT_FALSE(program->waitFor(op::Identification).empty());
}

TEST_F(PanelFaults, CountersShowNoiseAndCanStartAgain) {
    start();
    program->send(Bytes{0x00, 0x55, 0x0D, 0x02, 0x00, 0x0A});  // noise, then a damaged acknowledge
    program->login(0x55, 0x55);
    program->waitFor(op::Identification);
    PanelCounters c = panel->counters();
    // An acknowledge needs the checksum FD. With 00 in its place, its four bytes are thrown away
    // along with the two noise bytes.
    EXPECT_EQ(c.bytesDiscarded, 6u);
    EXPECT_EQ(c.bytesReceived, 6u + 14u);
    EXPECT_EQ(c.framesSent, 1u);
    EXPECT_EQ(c.sentByOpcode[op::Identification], 1u);
    panel->resetCounters();
    c = panel->counters();
    EXPECT_EQ(c.bytesDiscarded, 0u);
    EXPECT_EQ(c.framesSent, 0u);
    // The identification was never acknowledged. Clearing the counters leaves its pending resend
    // in place.
    loop.advance(1000);
    EXPECT_EQ(panel->counters().resends, 1u);
}
