// The GSM command driver over an in-memory line to a scripted modem: the
// lines it writes, the waits for "OK" and for the call-state reports.

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "link/com_dlg.h"
#include "link/gsm_modem_drv.h"
#include "platform/test/memory_pipe.h"
#include "registry/link_types.h"
#include "support/test_context.h"

namespace {

// A modem that answers each command line with timed lines of a script.
class ScriptedModem {
public:
    // Each delay counts from the carriage return that ended the command, not from the reply before
    // it, because all replies of a line are scheduled together.
    struct Reply {
        int after_ms;
        std::string line;
    };
    ScriptedModem(platform::Loop& loop, platform::ByteChannel& line) : m_loop(loop), m_line(line) {
        m_line.setReceiveHandler([this](const platform::Bytes& chunk) { OnBytes(chunk); });
    }
    // The handler captures this object, and the channel lives longer than the modem, so it has to
    // be unhooked here.
    ~ScriptedModem() { m_line.setReceiveHandler(nullptr); }

    // Keyed by the command without its carriage return. A command with no entry gets no reply,
    // which is how a silent modem is played.
    std::map<std::string, std::vector<Reply>> script;
    std::vector<std::string> lines;

private:
    void OnBytes(const platform::Bytes& chunk) {
        // A chunk need not match a command: the bytes of an unfinished line stay in m_pending
        // until its carriage return arrives, and one chunk may complete several lines.
        for (std::uint8_t byte : chunk) {
            if (byte != '\r') {
                m_pending += static_cast<char>(byte);
                continue;
            }
            lines.push_back(m_pending);
            for (const Reply& reply : script[m_pending]) {
                // The text is copied into the timer, since it is written only when the loop
                // reaches the reply's time.
                const std::string text = "\r\n" + reply.line + "\r\n";
                m_loop.singleShot(reply.after_ms,
                                  [this, text] { m_line.write(platform::Bytes(text.begin(), text.end())); });
            }
            m_pending.clear();
        }
    }
    platform::Loop& m_loop;
    platform::ByteChannel& m_line;
    std::string m_pending;
};

class GsmDriverTest : public ::testing::Test {
protected:
    // The scripted modem is a member, so it already listens on the far end when this body opens
    // the port.
    GsmDriverTest() : com(test.context().comDlg()) {
        com.SetSerialPort(&port);
        std::string error;
        port.open("/dev/modem", platform::SerialSettings{}, &error);
        com.connectionState = kModemCommandLine;
        com.Create();
        com.SetVisible(true);
    }
    // The port is destroyed with the members after this body, so the dialog must be shut down and
    // let go of it first.
    ~GsmDriverTest() override {
        com.Destroy();
        com.SetSerialPort(nullptr);
    }

    // The order of declaration matters: the pipe needs the loop of the context, the port and the
    // modem need the two ends of the pipe, and com refers into the context.
    TestContext test;
    platform::MemoryPipe pipe{test.loop};
    platform::MemorySerialPort port{pipe.a()};
    ScriptedModem modem{test.loop, pipe.b()};
    CComDlg& com;
    CGSMModemDrv driver{com};
};

TEST_F(GsmDriverTest, EachCommandMakesItsLine) {
    const std::string one = "1";
    const std::string tones = "*0#";
    const std::string single = "5";
    const std::string number = "5550100";
    struct Case {
        int command;
        const std::string* argument;
        const char* line;
    };
    // Tones are sent one by one, so "*0#" becomes "*,0,#" in the quotes. A voice call differs from
    // a data call only in the closing semicolon. An echo command without its argument and the
    // unknown numbers 7 and -1 give an empty line.
    for (const Case& c : {Case{GsmEcho, &one, "ATE1\r"}, Case{GsmHangUp, nullptr, "ATH\r"},
                          Case{GsmTones, &tones, "AT+VTS=\"*,0,#\"\r"}, Case{GsmTones, &single, "AT+VTS=\"5\"\r"},
                          Case{GsmCallMonitor, &one, "AT*ECAM=1\r"}, Case{GsmAutoAnswer, &one, "ATS0=1\r"},
                          Case{GsmVoiceDial, &number, "ATD5550100;\r"}, Case{GsmDataDial, &number, "ATD5550100\r"},
                          Case{GsmEcho, nullptr, ""}, Case{7, &one, ""}, Case{-1, &one, ""}}) {
        EXPECT_EQ(CGSMModemDrv::CommandLine(c.command, c.argument), c.line) << c.command;
    }
    EXPECT_EQ(driver.DefaultTimeout(GsmTones), 10);
    EXPECT_EQ(driver.DefaultTimeout(GsmVoiceDial), 20);
}

TEST_F(GsmDriverTest, TheWaitForOkHasTheCommandsLimit) {
    modem.script["ATS0=1"] = {{300, "OK"}};
    modem.script["ATH"] = {{100, "ERROR"}};
    const std::int64_t start = test.loop.now();
    EXPECT_EQ(driver.SendCommand(GsmAutoAnswer, "1", CGSMModemDrv::kDefaultWait), 1);
    EXPECT_LT(test.loop.now() - start, 1000);
    // An ERROR is no OK: the wait runs to its 5 s.
    const std::int64_t hang_up = test.loop.now();
    EXPECT_EQ(driver.SendCommand(GsmHangUp, nullptr, CGSMModemDrv::kDefaultWait), 0);
    EXPECT_GE(test.loop.now() - hang_up, 5000);
    // No wait at all, and nothing sent for an unknown command.
    EXPECT_EQ(driver.SendCommand(GsmHangUp, nullptr, CGSMModemDrv::kNoWait), 1);
    // Lets the unawaited ATH reach the modem before the lines are counted, or it would be taken
    // for one of the two refused commands below.
    test.loop.runFor(100);
    const std::size_t sent = modem.lines.size();
    EXPECT_EQ(driver.SendCommand(7, "1", CGSMModemDrv::kDefaultWait), 0);
    EXPECT_EQ(driver.SendCommand(GsmEcho, nullptr, CGSMModemDrv::kDefaultWait), 0);
    test.loop.runFor(100);
    EXPECT_EQ(modem.lines.size(), sent);
}

TEST_F(GsmDriverTest, TheCallWaitFollowsTheStateReports) {
    // Each report of a call being set up gives the wait its full limit again.
    modem.script["ATD5550100;"] = {
        {10, "OK"}, {8000, "*ECAV: 1,1,1"}, {16000, "*ECAV: 1,2,1"}, {24000, "*ECAV: 1,3,1"}};
    // The reports at 8, 16 and 24 s are each less than 10 s after the one before, so the call
    // succeeds though it takes longer than 10 s in all. The OK at 10 ms does not end the wait.
    EXPECT_EQ(driver.WaitCallActive(GsmVoiceDial, "5550100", 10), 1);
    // A repeated report is no new answer: the limit runs out.
    modem.script["ATD5550101;"] = {{1000, "*ECAV: 1,1,1"}, {2000, "*ECAV: 1,1,1"}};
    const std::int64_t start = test.loop.now();
    EXPECT_EQ(driver.WaitCallActive(GsmVoiceDial, "5550101", 10), 0);
    // The first report at 1 s renews the 10 s limit, which gives 11 s at the least.
    EXPECT_GE(test.loop.now() - start, 11000);
    // Any other state ends the wait at once; no number sends nothing.
    modem.script["ATD5550102;"] = {{1000, "*ECAV: 1,0,1"}};
    EXPECT_EQ(driver.WaitCallActive(GsmVoiceDial, "5550102", 10), 0);
    EXPECT_EQ(driver.WaitCallActive(GsmVoiceDial, "", 10), 0);
}

TEST_F(GsmDriverTest, SecretTonesAreMaskedInTheMessagesList) {
    // The script echoes the command before the OK, so the secret could reach the list as a
    // received line as well as a sent one; the loop below looks at both.
    modem.script["AT+VTS=\"*,1,2,3,4,#\""] = {{10, "AT+VTS=\"*,1,2,3,4,#\""}, {20, "OK"}};
    EXPECT_EQ(driver.SendCommand(GsmTones, "*1234#", CGSMModemDrv::kDefaultWait, true), 1);
    bool sent_listed = false;
    for (const std::string& line : com.MessagesLog().GetLines()) {
        EXPECT_EQ(line.find("1,2,3,4"), std::string::npos) << line;
        // The digits turn into stars while the commas and the closing # stay, so the number of
        // tones can still be read.
        sent_listed |= line.find("AT+VTS=\"*,*,*,*,*,#\"") != std::string::npos;
    }
    EXPECT_TRUE(sent_listed);
}

}  // namespace
