// The links behind the communications window: every mode of the mode table
// opens the transport of its kind, and the modem line's own operations
// (answer a call, take the line, dial, hang up) drive the modem on the
// window's serial port without the dial dialog.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "link/com_dlg.h"
#include "model/communication_settings.h"
#include "model/link_modes.h"
#include "model/service.h"
#include "platform/test/memory_pipe.h"
#include "registry/app_context.h"
#include "registry/link_types.h"
#include "support/shown_messages.h"
#include "support/test_context.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

class TransportsTest : public ::testing::Test {
protected:
    TransportsTest() : com(test.context().comDlg()) {
        com.SetSerialPort(&port);
        pipe.b().setReceiveHandler([this](const platform::Bytes& chunk) {
            for (std::uint8_t byte : chunk) {
                written += static_cast<char>(byte);
                writtenAt_ms.push_back(test.loop.now());
            }
            // The modem puts itself on hook and says so.
            if (written.size() >= 4 && written.compare(written.size() - 4, 4, "ATH\r") == 0)
                test.loop.post([this] { ModemSays("OK"); });
        });
    }
    ~TransportsTest() override {
        com.SetSerialPort(nullptr);
        pipe.b().setReceiveHandler(nullptr);
    }
    CService& Service() { return test.context().service(); }
    // The modem answers as a modem does: a line between line ends.
    void ModemSays(const std::string& line) {
        const std::string text = "\r\n" + line + "\r\n";
        pipe.b().write(Bytes(text.begin(), text.end()));
        test.loop.runFor(1);
    }
    // When the first byte of the text went out, -1 when it did not.
    std::int64_t SentAt(const std::string& text) const {
        const std::size_t at = written.find(text);
        return at == std::string::npos ? -1 : writtenAt_ms[at];
    }

    TestContext test;
    platform::MemoryPipe pipe{test.loop};
    platform::MemorySerialPort port{pipe.a()};
    CComDlg& com;
    std::string written;
    std::vector<std::int64_t> writtenAt_ms;
};

// A new mode is a row of the table: the window has the transport its
// column names, and a row without one opens nothing.
TEST_F(TransportsTest, EveryModeOpensTheTransportItsRowNames) {
    for (const LinkMode& mode : LinkModes()) {
        SCOPED_TRACE(mode.id);
        LinkTransport* transport = com.Transport(mode.transport);
        if (mode.transport == LinkTransportKind::None) {
            EXPECT_EQ(transport, nullptr);
            com.SetWorkingMode(mode.id);
            test.presenter.shown.clear();
            EXPECT_EQ(com.Connect(1), kClosed);
            EXPECT_GT(CountShown(test.presenter, 32816), 0);
            EXPECT_FALSE(port.isOpen());
            continue;
        }
        ASSERT_NE(transport, nullptr);
        EXPECT_EQ(transport->Kind(), mode.transport);
        EXPECT_EQ(transport->State(), kClosed);
    }
    EXPECT_EQ(com.Transport(LinkTransportKind::ModemLine), &com.Modem());
}

// What the server mode and the automatic download will do: the modem is
// set to answer, the line is taken on its "CONNECT", and the hang-up
// escapes between silences and puts the modem on hook.
TEST_F(TransportsTest, TheModemLineAnswersTakesTheLineAndHangsUp) {
    com.SetWorkingMode(Server);
    const std::string section = comm_settings::ModeSection(Server, 0);
    Service().WriteSetting(section, "CommPort", "COM 2");
    ModemLineTransport& modem = com.Modem();

    const std::int64_t start_ms = test.loop.now();
    ASSERT_TRUE(modem.Answer());
    test.loop.runFor(50);
    EXPECT_TRUE(port.isOpen());
    EXPECT_TRUE(port.dtr);
    EXPECT_EQ(port.settings().handshaking, 2);
    EXPECT_EQ(com.connectionState, kModemCommandLine);
    EXPECT_EQ(modem.State(), kModemCommandLine);
    // The initialisation of the mode's section, set to answer at the first ring,
    // after the modem had a moment on its new port.
    ASSERT_EQ(written.rfind("AT", 0), 0u) << written;
    EXPECT_NE(written.find("S0=1\r"), std::string::npos) << written;
    EXPECT_GE(SentAt("AT") - start_ms, 100);

    ModemSays("OK");
    EXPECT_EQ(com.lastModemAnswer, "OK");
    ModemSays("CONNECT 9600");
    modem.TakeLine();
    EXPECT_EQ(com.connectionState, kModemDataLine);
    // On the data line bytes go to the panel, not to the answer parser.
    const std::size_t before = written.size();
    com.SendText("data");
    test.loop.runFor(50);
    EXPECT_EQ(written.substr(before), "data");

    modem.HangUp();
    // The modem's "OK" to "ATH" ended the hang-up's wait.
    EXPECT_LT(test.loop.now() - SentAt("ATH\r"), ModemLineTransport::kHangUpAnswer_ms);
    EXPECT_EQ(com.connectionState, kClosed);
    EXPECT_FALSE(port.isOpen());
    ASSERT_NE(SentAt("+++"), -1) << written;
    ASSERT_NE(SentAt("ATH\r"), -1) << written;
    EXPECT_GE(SentAt("+++") - SentAt("data"), ModemLineTransport::kEscapeGuard_ms);
    EXPECT_GE(SentAt("ATH\r") - SentAt("+++"), ModemLineTransport::kEscapeGuard_ms);
    // A second hang-up has no line to put down.
    const std::size_t after = written.size();
    modem.HangUp();
    test.loop.runFor(50);
    EXPECT_EQ(written.size(), after);
}

// A logout must reach the panel over whichever link carries its session:
// the serial port while it is open (cable or modem), TCP/IP and the gateway
// once connected, and nothing while the gateway still connects or closes.
TEST_F(TransportsTest, TheLinksThatCarryASessionAreTheOpenOnes) {
    struct Case {
        int state;
        bool portOpen;
        bool carries;
    };
    const Case cases[] = {
        {kClosed, false, false},          {kSerialOpen, true, true},          {kModemDataLine, true, true},
        {kModemCommandLine, true, true},  {kTcpIpConnected, false, true},     {kGatewayConnected, false, true},
        {kGatewayConnecting, false, false}, {kGatewayClosing, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        if (c.portOpen) {
            ASSERT_TRUE(port.open("COM 2", platform::SerialSettings{}, nullptr));
        }
        com.connectionState = c.state;
        EXPECT_EQ(com.CarriesSession(), c.carries);
        com.connectionState = kClosed;
        port.close();
    }
}

TEST_F(TransportsTest, TheModemLineDialsThroughItsDialerAndGivesUpThePortWhenItFails) {
    com.SetWorkingMode(PSTN_Direct);
    Service().WriteSetting(comm_settings::ModeSection(PSTN_Direct, 0), "CommPort", "COM 2");
    struct Case {
        bool lineUp;
        int expected;
    };
    for (const Case& c : {Case{true, kModemDataLine}, Case{false, kClosed}}) {
        SCOPED_TRACE(c.lineUp);
        int asked_login = -1;
        com.SetModemDialer([&](int login_after_connect) {
            asked_login = login_after_connect;
            if (!com.OpenModemPort()) return 0;
            if (!c.lineUp) return 0;
            com.Modem().TakeLine();
            return 1;
        });
        EXPECT_EQ(com.Modem().Dial(1), c.expected);
        EXPECT_EQ(asked_login, 1);
        EXPECT_EQ(port.isOpen(), c.lineUp);
        EXPECT_EQ(com.connectionState, c.expected);
        com.connectionState = kClosed;
        com.CloseSerialPort();
    }
    com.SetModemDialer(nullptr);
}

}  // namespace
