// The modem in front of the simulated panel, driven as the program drives
// it: AT commands on an in-memory line on virtual time.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "panelsim/frame.h"
#include "panelsim/hayes_command_line.h"
#include "panelsim/modem_commands.h"
#include "panelsim/modem_emulator.h"
#include "panelsim/simulated_panel.h"
#include "platform/test/memory_pipe.h"
#include "platform/test/virtual_loop.h"

namespace {

using panelsim::CallFault;
using panelsim::ModemEmulator;
using panelsim::Reach;

// Puts the modem between a panel and the test: what is written to end a of the pipe reaches the
// modem at end b, and what the modem says gathers in heard. That string grows until a test or
// helper clears it, so a search can also match old text. Time is virtual and moves as the loop is
// run.
class ModemTest : public ::testing::Test {
protected:
    ModemTest() {
        panel = std::make_unique<panelsim::SimulatedPanel>(loop, *panelsim::PanelConfig::preset("classic30"));
        modem.attachDte(pipe.b());
        modem.connectPanel(*panel);
        pipe.a().setReceiveHandler([this](const platform::Bytes& chunk) { heard.append(chunk.begin(), chunk.end()); });
    }
    // The handler writes to heard, which is declared last and so destroyed first. It has to be
    // gone before the modem and the pipe are torn down.
    ~ModemTest() override { pipe.a().setReceiveHandler(nullptr); }

    void Send(const std::string& text) {
        pipe.a().write(platform::Bytes(text.begin(), text.end()));
        loop.runFor(20);
    }
    // Runs the loop until the modem said the text (counting from `from`).
    bool WaitFor(const std::string& text, int timeout_ms = 60000, std::size_t from = 0) {
        return loop.runUntil([&] { return heard.find(text, from) != std::string::npos; }, timeout_ms);
    }
    // The command and what the modem answers to it within a moment.
    std::string Command(const std::string& line) {
        heard.clear();
        Send(line + "\r");
        loop.runFor(500);
        return heard;
    }
    // Echo goes off first, so that heard holds just the modem's own words, and heard is left empty
    // for the data that follows. A failed ASSERT ends this helper alone; the calling test goes on.
    void Connect() {
        Send("ATE0\r");
        heard.clear();
        Send("ATDT5550100\r");
        ASSERT_TRUE(WaitFor("CONNECT 9600", 60000));
        heard.clear();
    }

    platform::VirtualLoop loop;
    platform::MemoryPipe pipe{loop};
    // The panel outlives the modem, which lets it go when it ends.
    std::unique_ptr<panelsim::SimulatedPanel> panel;
    ModemEmulator modem{loop};
    std::string heard;
};

// Names come out in upper case and without their arguments. Text before AT is skipped, and quotes
// keep commas and # together in one argument. A semicolon outside quotes parts two +VTS commands,
// but D takes the rest of the line, its semicolon included.
TEST(HayesCommandLine, CutsALineIntoItsCommands) {
    struct Case {
        const char* line;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"ATE0V1X4S7=60", {"E", "V", "X", "S"}},
        {"noise+++ATH", {"H"}},
        {"at&f&c1", {"&F", "&C"}},
        {"AT+VTS=\"*,1,#\";+VTS=\"2\"", {"+VTS", "+VTS"}},
        {"ATX3S10=14S0=1", {"X", "S", "S"}},
        {"ATDT 555-0100;", {"D"}},
        {"AT*ECAM=1", {"*ECAM"}},
        {"AT S7?", {"S"}},
        {"hello", {}},
    };
    for (const Case& c : cases) {
        const auto commands = panelsim::parseHayesLine(c.line);
        ASSERT_TRUE(commands) << c.line;
        std::vector<std::string> names;
        for (const auto& command : *commands) names.push_back(command.name);
        EXPECT_EQ(names, c.names) << c.line;
    }
    EXPECT_EQ((*panelsim::parseHayesLine("ATDT 555-0100;"))[0].argument, "T 555-0100;");
    EXPECT_EQ((*panelsim::parseHayesLine("ATS7=60"))[0].argument, "60");
    EXPECT_EQ((*panelsim::parseHayesLine("AT+VTS=\"*,1,#\""))[0].argument, "\"*,1,#\"");
    // A line without AT parses to an empty list, while a malformed command fails the parse: S with
    // no register, or with neither = nor ? behind it, or a prefix with no name. The two results
    // let the modem tell silence from an error.
    for (const char* bad : {"ATS7", "ATS=3", "AT+", "AT&", "AT!"}) EXPECT_FALSE(panelsim::parseHayesLine(bad)) << bad;
}

TEST_F(ModemTest, TheCommandLineEchoesAndAnswersInWordsOrCodes) {
    EXPECT_EQ(Command("AT"), "AT\r\r\nOK\r\n");
    EXPECT_EQ(Command("ATJ"), "ATJ\r\r\nERROR\r\n");
    // The line that turns echo off is itself still echoed, since its characters arrived before the
    // command ran.
    EXPECT_EQ(Command("ATE0"), "ATE0\r\r\nOK\r\n");
    EXPECT_EQ(Command("AT"), "\r\nOK\r\n");
    // Line noise before "AT" and a rubbed-out character.
    EXPECT_EQ(Command("~~+++AX\bT"), "\r\nOK\r\n");
    EXPECT_EQ(Command("ATS7?"), "\r\n050\r\n\r\nOK\r\n");
    // 300 letters A contain no AT and would pass in silence, so this ERROR comes from the length
    // of the line.
    EXPECT_EQ(Command(std::string(300, 'A')), "\r\nERROR\r\n");
    EXPECT_EQ(Command("ATV0"), "0\r");
    EXPECT_EQ(Command("ATJ"), "4\r");
    // Q1 takes hold before its own result is given, so even this OK is missing. V1 shows once Q0
    // lets answers through again.
    EXPECT_EQ(Command("ATV1Q1"), "");
    EXPECT_EQ(Command("ATQ0"), "\r\nOK\r\n");
    // A line without "AT" gets no answer at all.
    EXPECT_EQ(Command("hello"), "");
}

TEST_F(ModemTest, CallsMeetTheExchangeAndItsFaults) {
    struct Case {
        const char* setup;
        CallFault fault;
        const char* result;
        int within_ms;
    };
    const Case cases[] = {
        {"ATX4", CallFault::NoDialTone, "NO DIALTONE", 3000},
        {"ATX3", CallFault::Busy, "BUSY", 5000},
        {"ATX0", CallFault::Busy, "NO CARRIER", 5000},
        {"ATX4", CallFault::NoAnswer, "NO ANSWER", 51000},
        {"ATX4", CallFault::NoCarrier, "NO CARRIER", 15000},
        // A blind dial into a dead line hears nothing until S7 ends it.
        {"ATX3S7=20", CallFault::NoDialTone, "NO CARRIER", 21000},
        {"ATX4", CallFault::None, "CONNECT 9600", 40000},
    };
    // ATZ clears the settings of the row before, such as S7=20. X decides what the modem reports:
    // under X0 a busy line ends as NO CARRIER, and under X3 a missing dial tone goes unnoticed.
    for (const Case& c : cases) {
        Send(std::string("ATZE0") + c.setup + "\r");
        modem.failNextCalls(c.fault);
        const std::int64_t start = loop.now();
        heard.clear();
        Send("ATDT5550100\r");
        EXPECT_TRUE(WaitFor(c.result, 70000)) << c.result;
        EXPECT_LE(loop.now() - start, c.within_ms) << c.result;
        // Brings the connected row back to command mode, where ATH is read as a command and not as
        // data.
        modem.dropCarrier();
        loop.runFor(100);
        Send("ATH\r");
        loop.runFor(60000);  // no double call between the cases
    }
    EXPECT_EQ(modem.dialled().front(), "5550100");
}

TEST_F(ModemTest, ASecondCallSoonAfterOneOfSomeRingsIsAnsweredAtOnce) {
    Send("ATE0\r");
    Send("ATDT5550100\r");
    loop.runFor(15000);  // three rings, unanswered
    Send("ATH\r");
    loop.runFor(12000);
    heard.clear();
    const std::int64_t start = loop.now();
    Send("ATDT5550100\r");
    ASSERT_TRUE(WaitFor("CONNECT 9600", 15000));
    // An ordinary call is allowed up to 40 s to connect in the test above. Less than 8 s shows
    // that the earlier short call made the difference.
    EXPECT_LT(loop.now() - start, 8000);
    // Other numbers are not the panel's: they ring on.
    modem.setReach("5550111", Reach::Busy);
    Send("+++");
}

TEST_F(ModemTest, TheEscapeNeedsSilenceBeforeAndAfterIt) {
    Connect();
    // Straight after data: no escape; the characters are data.
    Send("xyz+++");
    loop.runFor(1500);
    EXPECT_EQ(heard.find("OK"), std::string::npos);
    EXPECT_TRUE(modem.inDataMode());
    // A pause of just the guard time after it, or before it, is not enough.
    Send("+++");
    // Send has already run 20 ms, so this makes exactly 1000 ms of silence, and the escape needs
    // more. The ATH that follows crosses as data, which is why hangUps is still 1 at the end.
    loop.runFor(980);
    Send("ATH\r");
    loop.runFor(980);
    Send("+++");
    loop.runFor(1500);
    EXPECT_TRUE(modem.inDataMode());
    EXPECT_EQ(modem.counters().escapes, 0);
    Send("+++");
    loop.runFor(1100);
    EXPECT_NE(heard.find("\r\nOK\r\n"), std::string::npos);
    EXPECT_FALSE(modem.inDataMode());
    EXPECT_TRUE(modem.carrierUp());
    EXPECT_EQ(Command("ATO"), "\r\nCONNECT 9600\r\n");
    loop.runFor(1100);
    Send("+++");
    loop.runFor(1100);
    // ATH ends the call, and with it the panel's session.
    EXPECT_EQ(Command("ATH"), "\r\nOK\r\n");
    EXPECT_FALSE(modem.callUp());
    EXPECT_EQ(modem.counters().escapes, 2);
    EXPECT_EQ(modem.counters().hangUps, 1);
}

TEST_F(ModemTest, AKeyWhileDiallingEndsTheAttempt) {
    Send("ATE0\r");
    Send("ATDT5550100\r");
    loop.runFor(5000);
    heard.clear();
    Send("ATH\r");
    // The typed line is used up in ending the dialling and does not run as a command as well: NO
    // CARRIER stands alone, with no OK behind it.
    EXPECT_EQ(heard, "\r\nNO CARRIER\r\n");
    EXPECT_FALSE(modem.callUp());
}

TEST_F(ModemTest, DataCrossesOnlyWhileTheCarrierIsUp) {
    Connect();
    panel->memory().poke(0x100, platform::Bytes{1, 2, 3, 4, 5, 6, 7, 8});
    const platform::Bytes login =
        panelsim::buildFrame(panelsim::op::Login, platform::Bytes{0, 0, 0x55, 0x55, 0, 0, 0, 0, 0, 0});
    pipe.a().write(login);
    loop.runFor(200);
    EXPECT_TRUE(panel->loggedIn());
    EXPECT_EQ(static_cast<std::uint8_t>(heard[1]), panelsim::op::Identification);
    // A lost carrier ends the panel's session and says so on the line.
    heard.clear();
    modem.dropCarrier();
    loop.runFor(100);
    EXPECT_NE(heard.find("NO CARRIER"), std::string::npos);
    EXPECT_FALSE(panel->loggedIn());
    EXPECT_EQ(modem.counters().carrierLosses, 1);
    // Told to ignore the carrier (S10=255), the modem stays in data mode.
    Send("ATS10=255\r");
    Connect();
    heard.clear();
    modem.dropCarrier();
    loop.runFor(100);
    EXPECT_EQ(heard.find("NO CARRIER"), std::string::npos);
    EXPECT_TRUE(modem.inDataMode());
}

TEST_F(ModemTest, VoiceCallsReportTheirStatesAndThePanelCallsBackOnItsCode) {
    Send("ATE0\r");
    Send("ATS0=1*ECAM=1\r");
    heard.clear();
    // The semicolon makes this a voice call: OK comes at once and the modem stays in command mode,
    // where AT+VTS can be given.
    Send("ATD5550100;\r");
    EXPECT_EQ(heard.substr(0, 6), "\r\nOK\r\n");
    ASSERT_TRUE(WaitFor("*ECAV: 1,3,1", 30000));
    EXPECT_NE(heard.find("*ECAV: 1,1,1"), std::string::npos);
    // Checks the order of the states. A missing 1,2,1 gives npos, the largest value, so it fails
    // here too.
    EXPECT_LT(heard.find("*ECAV: 1,2,1"), heard.find("*ECAV: 1,3,1"));
    for (const char* tones : {"*,5,5,5,5,#", "*,0,#", "5,5,5,0,1,9,9,#"}) {
        // Earlier OKs are still in heard. Searching from here finds the one that answers these
        // tones.
        const std::size_t from = heard.size();
        Send(std::string("AT+VTS=\"") + tones + "\"\r");
        ASSERT_TRUE(WaitFor("OK", 5000, from)) << tones;
    }
    // The commas only part the tones and are not heard: first the code, then *0#, then the number
    // to call back, closed by #.
    EXPECT_EQ(modem.tonesHeard(), "*5555#*0#5550199#");
    ASSERT_TRUE(WaitFor("*ECAV: 1,0,1", 5000));
    EXPECT_EQ(heard.find("NO CARRIER"), std::string::npos);
    // The panel calls back on a data call, and auto-answer takes it.
    ASSERT_TRUE(WaitFor("RING", 10000));
    ASSERT_TRUE(WaitFor("CONNECT 9600", 10000));
    EXPECT_EQ(modem.callbackNumbers(), std::vector<std::string>{"5550199"});
    EXPECT_EQ(modem.counters().callsAnswered, 1);
    // The panel answers the session start of its own call.
    pipe.a().write(panelsim::buildFrame(panelsim::op::Sync));
    loop.runFor(200);
    // No Login frame was sent on this call. As the panel placed it, the Sync is enough to open the
    // session.
    EXPECT_TRUE(panel->loggedIn());
}

TEST_F(ModemTest, AWrongCodeGetsNoCallBackAndTonesNeedAVoiceCall) {
    Send("ATE0\r");
    EXPECT_EQ(Command("AT+VTS=\"1\""), "\r\nERROR\r\n");
    Send("ATS0=1*ECAM=1\r");
    Send("ATD5550100;\r");
    ASSERT_TRUE(WaitFor("*ECAV: 1,3,1"));
    for (const char* tones : {"*,1,2,3,4,#", "*,0,#", "5,5,5,#"}) {
        Send(std::string("AT+VTS=\"") + tones + "\"\r");
        loop.runFor(1000);
    }
    ASSERT_TRUE(WaitFor("*ECAV: 1,0,1", 5000));
    // Well beyond the 10 s in which the call back rings after the right code. heard is not cleared
    // after the tones, so an earlier RING would show as well.
    loop.runFor(30000);
    EXPECT_EQ(heard.find("RING"), std::string::npos);
    EXPECT_TRUE(modem.callbackNumbers().empty());
}

TEST_F(ModemTest, IncomingCallsRingWithTheCallersNumber) {
    Send("ATE0S0=2#CID=1\r");
    heard.clear();
    modem.incomingCall("5550100");
    // Time for the first ring alone. With S0=2 the modem answers on the second, and register 1
    // then holds that count of 2.
    loop.runFor(100);
    EXPECT_EQ(heard.find("\r\nRING\r\n"), 0u);
    EXPECT_NE(heard.find("NMBR = 5550100"), std::string::npos);
    EXPECT_EQ(heard.find("CONNECT"), std::string::npos);
    ASSERT_TRUE(WaitFor("CONNECT 9600", 15000));
    EXPECT_EQ(modem.registerValue(1), 2);
    // Without auto-answer the caller gives up after its rings.
    Send("+++");
    loop.runFor(1100);
    // The escape had to come first, since in data mode this line would cross as data. It hangs up
    // and turns auto-answer off in one go.
    Send("ATHS0=0\r");
    heard.clear();
    modem.incomingCall("5550100");
    loop.runFor(120000);
    EXPECT_EQ(heard.find("CONNECT"), std::string::npos);
    EXPECT_FALSE(modem.callUp());
}

TEST_F(ModemTest, ThePanelCallsBackTheNumberOfItsMemoryMessage) {
    Send("ATS0=1\r");
    Connect();
    pipe.a().write(panelsim::buildFrame(panelsim::op::Login, platform::Bytes{0, 0, 0x55, 0x55, 0, 0, 0, 0, 0, 0}));
    loop.runFor(200);
    // Without this the panel would send its identification again after 1000 ms, in the middle of
    // the silence and commands below.
    pipe.a().write(panelsim::buildFrame(panelsim::op::Ack));
    // 5550199 packed two digits a byte, F ends it.
    pipe.a().write(
        panelsim::buildFrame(panelsim::op::CallbackNumber, platform::Bytes{0, 0, 0x55, 0x50, 0x19, 0x9F, 0, 0, 0, 0}));
    loop.runFor(200);
    // The number is only noted while the call is up. The panel dials it once ATH has ended the
    // call.
    EXPECT_EQ(panel->pendingCallbackNumber(), "5550199");
    loop.runFor(1100);
    Send("+++");
    loop.runFor(1100);
    Send("ATH\r");
    heard.clear();
    ASSERT_TRUE(WaitFor("CONNECT 9600", 20000));
    EXPECT_EQ(modem.callbackNumbers(), std::vector<std::string>{"5550199"});
    EXPECT_EQ(modem.counters().callbacks, 1);
}

TEST_F(ModemTest, TheConsoleCommandsReachTheModem) {
    panelsim::ModemCommands commands(modem);
    EXPECT_TRUE(panelsim::ModemCommands::takes("modem status"));
    EXPECT_FALSE(panelsim::ModemCommands::takes("status"));
    EXPECT_EQ(commands.execute("modem fail busy 2"), "ok\n");
    EXPECT_EQ(commands.execute("modem fail sideways"), "bad arguments; try help\n");
    // The text holds backslashes and letters, which the command turns into a real CR and LF.
    EXPECT_EQ(commands.execute("modem noise ab\\r\\n"), "ok\n");
    loop.runFor(10);
    EXPECT_EQ(heard, "ab\r\n");
    EXPECT_EQ(commands.execute("modem off"), "ok\n");
    heard.clear();
    Send("AT\r");
    // Echo has not been turned off yet, so an empty heard shows that the modem took in nothing.
    EXPECT_EQ(heard, "");
    EXPECT_EQ(commands.execute("modem on"), "ok\n");
    Send("ATE0\r");
    Send("ATDT5550100\r");
    // The busy fault set above has outlived both the refused command and the modem being off for a
    // while.
    EXPECT_TRUE(WaitFor("BUSY", 5000));
    EXPECT_NE(commands.execute("modem status").find("placed 1"), std::string::npos);
}

}  // namespace
