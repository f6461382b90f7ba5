// The communications window's controller on an in-memory serial port:
// opening the port, writing and logging frames by link state, hanging up,
// the timers, the modem answer parser and the messages log file.

#include <gtest/gtest.h>

#include "link/com_dlg.h"
#include "link/serial_device_path.h"
#include "model/communication_settings.h"
#include "model/service.h"
#include "model/tarv_app.h"
#include "panel/panel.h"
#include "panel/panel_frame.h"
#include "platform/files.h"
#include "platform/test/memory_pipe.h"
#include "registry/app_context.h"
#include "registry/link_types.h"
#include "support/shown_messages.h"
#include "support/test_context.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The fixture joins the window's serial port to one end of a memory pipe and collects whatever
// comes out of the other end in written. Delivery goes through test.loop, so a test has to run the
// loop before it looks at written.
class ComDlgTest : public ::testing::Test {
protected:
    ComDlgTest() : com(test.context().comDlg()) {
        com.SetSerialPort(&port);
        pipe.b().setReceiveHandler(
            [this](const platform::Bytes& chunk) { written.insert(written.end(), chunk.begin(), chunk.end()); });
    }
    // The window must let go of the port here, while both still exist: port and pipe are destroyed
    // before test, which owns the window.
    ~ComDlgTest() override {
        com.Destroy();
        com.SetSerialPort(nullptr);
        pipe.b().setReceiveHandler(nullptr);
    }
    CService& Service() { return test.context().service(); }
    void SetPort(const std::string& text) {
        Service().WriteSetting(comm_settings::ModeSection(0, 0), "CommPort", text);
    }
    bool Shown(int text_id) const { return CountShown(test.presenter, text_id) > 0; }

    // Declaration order matters: the pipe needs the loop in test, the port needs the pipe, and com
    // refers into test's context.
    TestContext test;
    platform::MemoryPipe pipe{test.loop};
    platform::MemorySerialPort port{pipe.a()};
    CComDlg& com;
    Bytes written;
};

TEST_F(ComDlgTest, TheSerialPortOpensOnTheDeviceOfItsComName) {
    SetPort("COM3");
    // The mode setting says "COM3" while this key is "COM 3"; both have to come down to port
    // number 3 for the device to be found.
    Service().WriteSetting(comm_settings::kPortsSection, "COM 3", "/dev/ttyUSB7");
    Service().WriteSetting(comm_settings::ModeSection(0, 0), "BaudRate", "38400");
    Service().WriteSetting(comm_settings::ModeSection(0, 0), "Parity", "Even");
    EXPECT_EQ(com.Connect(0), kSerialOpen);
    EXPECT_EQ(port.openedDevice, "/dev/ttyUSB7");
    // Baud rate and parity come from the settings above, with Even shortened to E. The 8 and the 1
    // are not written by this test, so they are defaults.
    EXPECT_EQ(port.settings().text(), "38400,E,8,1");
    com.HangUp();
    EXPECT_EQ(com.connectionState, kClosed);
    EXPECT_FALSE(port.isOpen());
    // A relative text is no device: the default rule applies.
    Service().WriteSetting(comm_settings::kPortsSection, "COM 3", "ttyUSB7");
    EXPECT_EQ(comm_settings::SerialDevicePath(3).rfind("/dev/tty", 0), 0u);
}

TEST_F(ComDlgTest, ABadPortNumberAsksForTheDetectionAndAFailedOpenIsReported) {
    for (const char* text : {"COM 0", "COM 300"}) {
        test.presenter.shown.clear();
        SetPort(text);
        // The answer is queued before Connect because the question is asked and answered inside
        // that call. Cancel declines the detection, so Connect returns 0 without trying to open
        // the port.
        test.presenter.answers.push_back(platform::mb::IdCancel);
        EXPECT_EQ(com.Connect(1), 0);
        EXPECT_TRUE(Shown(32852));
        EXPECT_FALSE(Shown(32816));
        EXPECT_FALSE(port.isOpen());
    }
    test.presenter.shown.clear();
    SetPort("COM 2");
    port.failOpen = true;
    EXPECT_EQ(com.Connect(1), 0);
    // This must be an ASSERT, since the next line indexes the list.
    ASSERT_EQ(test.presenter.shown.size(), 2u);
    EXPECT_NE(test.presenter.shown[0].text.find("cannot open"), std::string::npos);
    EXPECT_TRUE(Shown(32816));
}

TEST_F(ComDlgTest, FramesAreWrittenByStateAndAlwaysLogged) {
    com.SetVisible(true);
    const Bytes ack = BuildFrame(0x02);
    // A nonzero start value makes the reset visible: SendBytes puts the count back to 0 even
    // though the link is closed.
    com.tickCount = 5;
    com.SendBytes(ack);  // closed: logged, not written
    test.loop.runFor(1);
    EXPECT_TRUE(written.empty());
    EXPECT_EQ(com.tickCount, 0);
    // The newest log line is at the front. The escaped question marks keep the text from
    // containing the trigraph for an opening brace.
    EXPECT_NE(com.MessagesLog().GetLines().front().find("?\?\?<-0D 02 FD 0A  acknowledge (PC->Panel)"),
              std::string::npos);
    ASSERT_EQ(com.Connect(0), kSerialOpen);
    com.SendBytes(ack);
    test.loop.runFor(1);
    // Equality with a single ack also shows that the frame sent while closed was dropped, not kept
    // for the moment the port opened.
    EXPECT_EQ(written, ack);
    EXPECT_EQ(com.SendBytes({}), 0);
    // Hidden, the window lists no frames; text lines still go in.
    com.SetVisible(false);
    const std::size_t lines = com.MessagesLog().GetLines().size();
    com.SendBytes(ack);
    EXPECT_EQ(com.MessagesLog().GetLines().size(), lines);
    com.AddLogLine("a text line");
    EXPECT_EQ(com.MessagesLog().GetLines().size(), lines + 1);
}

TEST_F(ComDlgTest, CodesNeverReachTheLogFile) {
    com.SetVisible(true);
    com.OnSaveToLog(true);
    ASSERT_EQ(com.Connect(0), kSerialOpen);
    CPanel& panel = test.context().panel();
    panel.SetSessionFlags(CPanel::kLoggedIn);
    com.Create();
    panel.Image().Write(522, {0x98});  // an access code, sent as filler behind a byte at 520
    panel.Image().Write(523, {0x76});
    // The frame carries address 520 (0x0208) low byte first as 08 02, then the given 01, then the
    // image bytes from 521 on: 00 and the two code bytes, which the log must show as ** **.
    ASSERT_TRUE(panel.SendMemoryMessage(0x41, 520, {1}));
    com.OnSaveToLog(false);
    auto file = platform::readFile(com.LogFilePath(), 1 << 20);
    ASSERT_TRUE(file);
    const std::string text(file->begin(), file->end());
    EXPECT_NE(text.find("0D 41 08 02 01 00 ** ** "), std::string::npos) << text;
    EXPECT_EQ(text.find("98 76"), std::string::npos);
    // Nor the checksum, which would give away their sum.
    EXPECT_NE(text.find(" ** 0A "), std::string::npos) << text;
    EXPECT_NE(com.LogFilePath().find("Messages_0.log"), std::string::npos);
}

TEST_F(ComDlgTest, TimersTickTheSessionAndPollOnlyNewerModels) {
    com.Create();
    test.loop.runFor(3000);
    EXPECT_EQ(com.tickCount, 3);
    com.StartKeepAliveTimer(250);  // no newer model open: no poll timer
    // Calling the handler directly counts a tick without time passing, so 3 becomes 4.
    com.OnTimer(CComDlg::kPollTimerId);
    EXPECT_EQ(com.tickCount, 4);
    com.Destroy();
    // A timer still running after Destroy would bring the count to 7 here.
    test.loop.runFor(3000);
    EXPECT_EQ(com.tickCount, 4);
}

TEST_F(ComDlgTest, ModemAnswersAreParsedOnTheCommandLine) {
    ASSERT_EQ(com.Connect(0), kSerialOpen);
    // Setting the state by hand makes the window read incoming bytes as modem text without a
    // dialling sequence.
    com.connectionState = kModemCommandLine;
    auto say = [&](const std::string& text) {
        pipe.b().write(Bytes(text.begin(), text.end()));
        test.loop.runFor(1);
    };
    say("CONNECT 9600\r\n");
    EXPECT_EQ(com.lastModemAnswer, "CONNECT 9600");
    // substr(9) skips the nine characters that precede the message text in a log line.
    EXPECT_EQ(com.MessagesLog().GetLines().front().substr(9), "MODEM->CONNECT 9600");
    const std::size_t lines = com.MessagesLog().GetLines().size();
    say("NMBR = 5551234\r\n");
    EXPECT_EQ(com.callerNumber, "5551234");
    // The CR LF pair ends one line, so the answer adds one log entry and not a second, empty one.
    EXPECT_EQ(com.MessagesLog().GetLines().size(), lines + 1);
    say(std::string(150, 'x') + "\r");
    // An overlong line is logged cut to 101 of its 150 characters, with dots in place of the
    // arrow.
    EXPECT_EQ(com.MessagesLog().GetLines().front().substr(9), "MODEM..." + std::string(101, 'x'));
}

TEST_F(ComDlgTest, TheBaudRateTogglesAndDoesNotReopenForTheSame) {
    ASSERT_EQ(com.Connect(0), kSerialOpen);
    // An argument of -1 switches between two rates: the first call lands on 300, the second on
    // 9600.
    com.ChangeBaudRate(-1);
    EXPECT_EQ(port.settings().baud, 300);
    com.ChangeBaudRate(-1);
    EXPECT_EQ(port.settings().baud, 9600);
    const std::size_t lines = com.MessagesLog().GetLines().size();
    com.ChangeBaudRate(9600);
    // An unchanged log is the evidence here that asking for the current rate did nothing.
    EXPECT_EQ(com.MessagesLog().GetLines().size(), lines);
}

TEST_F(ComDlgTest, TheWindowTitleNamesItsChannel) {
    EXPECT_EQ(com.WindowTitle(), "Messages window");
    test.context().app().m_nInstance = 2;
    EXPECT_EQ(com.WindowTitle(), "Messages window (2)");
    // The function is static, yet its path follows the instance number set above. A mode without a
    // section, such as 5, gives an empty text.
    EXPECT_EQ(CComDlg::GetModeRegistryKey(10), "Communications\\2\\Tcp-IP");
    EXPECT_EQ(CComDlg::GetModeRegistryKey(5), "");
}

}  // namespace
