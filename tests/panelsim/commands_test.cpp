/*
 * Checks the two ways of steering the simulated panel by text. The command interpreter acts on a
 * running panel and answers each line with a text, while the option parser builds a configuration
 * before any panel exists. The command tests also log in as the program does, to see that a
 * command changed what the panel sends and accepts.
 */
#include <gtest/gtest.h>

#include "panel_fixture.h"
#include "panelsim/command_interpreter.h"
#include "panelsim/sim_options.h"

using namespace panelsim;
using platform::Bytes;

using PanelCommands = PanelFixture;

// The steps build on each other. The code must be changed before the login that uses it, in either
// letter case, and the state before the identification that reports it in byte 9. The one dropped
// frame is counted, and the identification still arrives.
TEST_F(PanelCommands, CommandsChangeTheRunningPanel) {
    start();
    CommandInterpreter commands(*panel);
    EXPECT_EQ(commands.execute("code 12ab"), "ok\n");
    EXPECT_EQ(commands.execute("state 4"), "ok\n");
    EXPECT_EQ(commands.execute("drop out 1"), "ok\n");
    program->login(0x12, 0xAB);
    const Bytes id = program->waitFor(op::Identification);
    ASSERT_FALSE(id.empty());
    EXPECT_EQ(id[9], 4);
    EXPECT_EQ(panel->counters().framesDropped, 1u);

    EXPECT_EQ(commands.execute("poke 0x300 1 2 0xff"), "ok\n");
    EXPECT_EQ(commands.execute("peek 0x300 3"), "01 02 FF\n");
    EXPECT_EQ(commands.execute("clock 2026-03-03 14:05:00"), "ok\n");
    EXPECT_EQ(commands.execute("clock"), "2026-03-03 14:05:00\n");
    EXPECT_EQ(commands.execute("event 12 107"), "ok\n");
    EXPECT_EQ(panel->eventLog().count(panel->memory().all()), 1);
    EXPECT_EQ(commands.execute("silent"), "ok\n");
    EXPECT_TRUE(panel->faults().lineDead());
    EXPECT_EQ(commands.execute("healthy"), "ok\n");
    EXPECT_FALSE(panel->faults().lineDead());

    // The identification is acknowledged before the program sends its own frame. That frame
    // carries the address low byte first, so 0x10, 0x02 is listed as 00210, followed by the data 7
    // and 8. The earlier poke is not in the list, which shows only what the program wrote.
    program->ack();
    program->sendLong(0x42, {0x10, 0x02, 7, 8});
    program->waitFor(op::Ack);
    EXPECT_EQ(commands.execute("writes"), "42 at 00210: 07 08\n");
    EXPECT_NE(commands.execute("status").find("logged in: yes, state 4, clock 2026-03-03 14:05:00"), std::string::npos);
    EXPECT_EQ(commands.execute(""), "");
    EXPECT_FALSE(commands.quitRequested());
    EXPECT_EQ(commands.execute("quit"), "bye\n");
    EXPECT_TRUE(commands.quitRequested());
}

// Each line has a known command with a value that is out of range, malformed or absent, such as
// five code digits or a byte of 256. An address outside the memory and an unknown word have
// answers of their own. The state and code at the end are still those the panel started with.
TEST_F(PanelCommands, BadCommandsChangeNothing) {
    start();
    CommandInterpreter commands(*panel);
    for (const char* bad : {"state 9", "state x", "code 12345", "code 12G4", "drop sideways 1", "drop in -1",
                            "corrupt-byte 3 0", "event 300 1", "clock 2026-02-30 00:00:00", "peek 0x300 0",
                            "poke 0x300", "poke 0x300 256", "delay", "refuse-login maybe"}) {
        EXPECT_EQ(commands.execute(bad), "bad arguments; try help\n") << bad;
    }
    EXPECT_EQ(commands.execute("peek 0xFFFF0 4"), "outside the memory\n");
    EXPECT_EQ(commands.execute("fly"), "unknown command fly; try help\n");
    EXPECT_EQ(panel->state(), PanelState::Disarm);
    EXPECT_EQ(panel->config().downloadCode, "5555");
}

// Numbers may be decimal or hexadecimal, the code is turned to capitals, and a ring is given as
// its size, then @ and its base. A bad argument gives no options and an error text.
TEST(SimOptions, OptionsBuildThePanel) {
    std::string error;
    auto o = SimOptions::parse(
        {"--type", "7", "--subtype", "0x03", "--generation", "3", "--variable-blocks", "--code", "a1b2", "--state", "5",
         "--event-ring", "250@0x8100", "--clock", "2026-01-02 03:04:05", "--upload-bytes", "4096", "--trace"},
        &error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->config.identity.type, 7);
    EXPECT_EQ(o->config.identity.subtype, 3);
    EXPECT_EQ(o->config.protocolGeneration, 3);
    EXPECT_TRUE(o->config.variableBlocks);
    EXPECT_EQ(o->config.downloadCode, "A1B2");
    EXPECT_EQ(o->config.state, PanelState::Away);
    EXPECT_EQ(o->config.eventLog.capacity, 250);
    EXPECT_EQ(o->config.eventLog.base, 0x8100u);
    EXPECT_EQ(o->config.clockStart, (CivilTime{2026, 1, 2, 3, 4, 5}));
    EXPECT_EQ(o->config.uploadBytesVariable, 4096u);
    EXPECT_EQ(o->config.effectiveMemorySize(), 0x3FFFEu);
    EXPECT_TRUE(o->trace);
    EXPECT_FALSE(o->tcp);

    // A model name fills in the type, the block kind and the ring by itself. The installer code's
    // address follows from the download code's, two bytes further on: 0x300 gives 0x302.
    o = SimOptions::parse({"--model", "harbour64", "--code-address", "0x300"}, &error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->config.identity.type, 7);
    EXPECT_TRUE(o->config.variableBlocks);
    EXPECT_EQ(o->config.eventLog.base, 0x8008u);
    EXPECT_EQ(o->config.downloadCodeAddress, 0x300u);
    EXPECT_EQ(o->config.installerCodeAddress, 0x302u);
    // Port 0: the system picks a free one (the program prints it).
    o = SimOptions::parse({"--tcp", "0"}, &error);
    ASSERT_TRUE(o) << error;
    EXPECT_TRUE(o->tcp);
    EXPECT_EQ(o->tcpPort, 0);

    // The cases cover a missing value, a type above 255, a code of two digits, a port above 65535,
    // a ring size that is not offered, an unreadable time, an unknown model and an unknown option.
    for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>>{{"--type"},
                                                                                     {"--type", "256"},
                                                                                     {"--code", "55"},
                                                                                     {"--tcp", "70000"},
                                                                                     {"--event-ring", "300"},
                                                                                     {"--clock", "today"},
                                                                                     {"--model", "x"},
                                                                                     {"--frobnicate"}}) {
        EXPECT_FALSE(SimOptions::parse(bad, &error)) << bad[0];
        EXPECT_FALSE(error.empty());
    }
}
