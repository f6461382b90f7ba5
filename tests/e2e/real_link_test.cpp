// The session over real descriptors on real time: the simulated panel on
// the far side of a pseudo-terminal, and on a TCP listener on loopback.

#include <gtest/gtest.h>

#include <memory>

#include "link/com_dlg.h"
#include "link/opts_comm.h"
#include "link/serial_device_path.h"
#include "model/communication_settings.h"
#include "model/service.h"
#include "model/table_def.h"
#include "model/tarv_app.h"
#include "model/tarv_doc.h"
#include "model/tarv_model.h"
#include "model/tarv_models.h"
#include "panel/panel.h"
#include "panel/panel_frame.h"
#include "panelsim/simulated_panel.h"
#include "panelsim/tcp_panel_server.h"
#include "platform/fd_channel.h"
#include "platform/poll_loop.h"
#include "platform/tcp/tcp_connection.h"
#include "platform/tcp/tcp_listener.h"
#include "platform/termios_serial_port.h"
#include "platform/test/recording_presenter.h"
#include "protocol/protocol2.h"
#include "registry/link_types.h"
#include "shell/context_builder.h"
#include "support/shown_messages.h"
#include "support/temp_folder.h"
#include "template_site.h"

namespace {

// Runs the program's connection, login and transfers over operating system descriptors, with the
// far end played in the same process. A test puts a simulated panel, or a bare TCP peer, behind a
// pseudo-terminal or a loopback port, stores the matching communication settings, opens a site and
// connects. Program and far end share one poll loop, so neither side moves unless that loop runs.
// After a request to one side, tests therefore run it until the other side's state shows the
// effect, with a limit in real milliseconds.
class RealLink : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(folder / "home");
        std::string error;
        // The two models have to be in the home folder before LoadAll reads the catalogue from it.
        for (const char* stem : {"classic30", "harbour64"})
            ASSERT_TRUE(
                BuildModelIntoHome(std::string(TARV_MODELS_DIR) + "/" + stem + ".model", folder / "home", 0, error))
                << error;
        ContextOptions options;
        options.loop = &loop;
        options.presenter = &presenter;
        options.configRoot = folder / "config";
        options.dataRoot = folder / "data";
        options.workingDirectory = folder / "home";
        options.serialPort = &serial;
        context = BuildAppContext(std::move(options));
        context->app().m_models.LoadAll(folder / "home");
        context->app().SetDocument(std::make_unique<CTarvDoc>());
        context->comDlg().Create();
        context->comDlg().SetVisible(true);
    }
    void TearDown() override {
        // The test framework calls this even when SetUp stopped at a failed model build, and then
        // there is no context yet.
        if (context) context->comDlg().Destroy();
    }

    // Type and subtype select the model from the loaded catalogue: 0 and 21 go with the classic30
    // panel, 7 and 3 with harbour64. The model is set first, because the new document is made from
    // its template.
    void OpenSite(std::uint8_t type, std::uint8_t subtype) {
        CTarvDoc& document = *context->app().GetDocument();
        document.SetModel(context->app().m_models.FindModel(CTarvModel::MakeKey(0, type, subtype)));
        ASSERT_TRUE(document.NewFromTemplate());
    }
    // A result of 0 from Connect means that no link was opened. Otherwise the loop runs until the
    // login succeeds or the flags fall back to 0, which ends the wait early when the session has
    // given up. The last line tells these outcomes and the timeout apart.
    bool LogIn() {
        CPanel& session = context->panel();
        session.SetDownloadCode("5555");
        if (context->comDlg().Connect(1) == 0) return false;
        loop.runUntil([&] { return (session.GetSessionFlags() & CPanel::kLoggedIn) || session.GetSessionFlags() == 0; },
                      10000);
        return (session.GetSessionFlags() & CPanel::kLoggedIn) != 0;
    }
    // Has to come before LogIn, which connects by the stored settings. Mode 10 selects TCP/IP, and
    // the address and port are kept in that mode's own section.
    void UseTcp(int port) {
        CService& service = context->service();
        service.WriteSetting(comm_settings::WorkingModeSection(0), "Mode", "10");
        service.WriteSetting(comm_settings::ModeSection(10, 0), "Remote IP", "127.0.0.1");
        service.WriteSetting(comm_settings::ModeSection(10, 0), "Remote Port", std::to_string(port));
    }
    bool Shown(int text_id) const { return CountShown(presenter, text_id) > 0; }

    // The order of these members matters: the serial port is built on the loop, and the context
    // holds pointers to loop, presenter and port. Being declared last, the context is destroyed
    // first.
    platform::PollLoop loop;
    platform::RecordingPresenter presenter;
    TempFolder folder;
    platform::TermiosSerialPort serial{loop};
    std::unique_ptr<AppContext> context;
};

TEST_F(RealLink, OverAPseudoTerminal) {
    platform::PseudoTerminal pty;
    std::string error;
    ASSERT_TRUE(pty.open(&error)) << error;
    platform::FdChannel line(loop);
    line.attach(pty.controllerFd());
    panelsim::SimulatedPanel panel(loop, *panelsim::PanelConfig::preset("classic30"));
    panel.attach(line);
    // Five events go into the panel's log before the login, so the upload meets a log that is not
    // empty.
    for (int i = 0; i < 5; ++i) panel.logEvent(static_cast<std::uint8_t>(i + 1), 'B');
    OpenSite(0, 21);
    // "COM 1" is the name the site keeps; the device is this machine's.
    context->service().WriteSetting(comm_settings::kPortsSection, "COM 1", pty.deviceName());

    ASSERT_TRUE(LogIn());
    EXPECT_EQ(context->comDlg().connectionState, kSerialOpen);
    CPanel& session = context->panel();
    ASSERT_TRUE(session.CustomizedFullUpload(2));
    ASSERT_TRUE(loop.runUntil([&] { return !(session.GetSessionFlags() & CPanel::kWholeUpload); }, 60000));
    EXPECT_TRUE(Shown(32841));
    // The range 0x4DF to 0x51F is 0x41 bytes and is compared with the panel's own memory, so no
    // expected values are spelled out.
    EXPECT_EQ(session.Image().Read(0x4DF, 0x520 - 0x4DF),
              panel.memory().read(0x4DF, 0x41));
    EXPECT_TRUE(session.Logout(true));
    // The program is logged out at once, but the panel learns of it only when the loop delivers
    // the frame.
    loop.runUntil([&] { return !panel.loggedIn(); }, 2000);
    EXPECT_FALSE(panel.loggedIn());
    panel.detach();
}

// Every speed the Communications page offers opens the termios port,
// those without a constant of their own (14400, 28800, 56600) too.
TEST_F(RealLink, EveryRateTheOptionsPageOffersOpensThePort) {
    platform::PseudoTerminal pty;
    std::string error;
    ASSERT_TRUE(pty.open(&error)) << error;
    platform::FdChannel line(loop);
    line.attach(pty.controllerFd());
    panelsim::SimulatedPanel panel(loop, *panelsim::PanelConfig::preset("classic30"));
    panel.attach(line);
    OpenSite(0, 21);
    CService& service = context->service();
    service.WriteSetting(comm_settings::kPortsSection, "COM 1", pty.deviceName());
    for (const std::string& rate : COptsComm::BaudRateTexts()) {
        service.WriteSetting(comm_settings::ModeSection(Serial, 0), "BaudRate", rate);
        ASSERT_TRUE(LogIn()) << rate << ": " << context->comDlg().lastLinkError;
        // A pseudo-terminal passes bytes whatever speed is set, so a login alone would not show
        // the rate. The port's settings are read back for that.
        EXPECT_EQ(serial.settings().baud, std::stoi(rate));
        EXPECT_TRUE(context->panel().Logout(false));
        // The next round starts with a new login, so the panel must have left this session first.
        loop.runUntil([&] { return !panel.loggedIn(); }, 2000);
    }
    // The text that a refused TCP connect shows further down; here it must not have appeared at
    // any of the rates.
    EXPECT_FALSE(Shown(32816));
    panel.detach();
}

TEST_F(RealLink, OverTcpOnLoopback) {
    panelsim::SimulatedPanel panel(loop, *panelsim::PanelConfig::preset("harbour64"));
    panelsim::TcpPanelServer server(loop, panel);
    std::string error;
    // Port 0 lets the system choose a free port, so the settings can be written only after listen
    // has succeeded.
    ASSERT_TRUE(server.listen("127.0.0.1", 0, &error)) << error;
    UseTcp(server.port());
    OpenSite(7, 3);

    ASSERT_TRUE(LogIn());
    CPanel& session = context->panel();
    EXPECT_EQ(context->comDlg().connectionState, kTcpIpConnected);
    EXPECT_EQ(session.BlockSize(), 176);
    // Two tables read as the table upload reads them (the whole upload,
    // with its pause before every read, runs on virtual time elsewhere).
    CTableDef* system = context->app().GetDocument()->GetTableById(1);
    std::vector<std::uint32_t> addresses;
    // Both calls add to the same list, so one upload then reads the two tables together.
    session.PrepareRssiUpload(system, addresses);
    session.PrepareRssiUpload(context->app().GetDocument()->GetTableById(4), addresses);
    // Changed after the login, so the image can have these bytes only through the upload that
    // follows.
    panel.memory().poke(0x320, std::vector<std::uint8_t>{9, 8, 7, 6});
    ASSERT_TRUE(session.UploadDiagnosticTables(addresses, "Tables"));
    EXPECT_EQ(session.Image().Read(0x320, 0x342 - 0x320),
              panel.memory().read(0x320, 0x22));
    system->SetValue(0, 0, "033");
    // With false as the last argument the value is stored and DownloadTable sends it; "033"
    // arrives as the number 33 at 0x320.
    ASSERT_TRUE(session.SetCellValue(system, 0, 0, false));
    ASSERT_TRUE(session.DownloadTable(system));
    EXPECT_EQ(panel.memory().read(0x320, 1)[0], 33);

    // Logout ends a TCP/IP session: the panel sees its caller go.
    EXPECT_TRUE(session.Logout(true));
    // The program's side is closed as soon as Logout returns. The server notices the closed
    // connection later, hence the wait below.
    EXPECT_EQ(context->comDlg().connectionState, kClosed);
    loop.runUntil([&] { return !server.connected(); }, 2000);
    EXPECT_FALSE(server.connected());
    EXPECT_FALSE(panel.loggedIn());
}

TEST_F(RealLink, AFailedTcpConnectIsAFailure) {
    int port = 0;
    {
        // Borrows a free port from the system and gives it up at the end of the block, so the
        // connect that follows finds nobody listening there.
        auto probe = platform::TcpListener::listen(loop, "127.0.0.1", 0, [](platform::UniqueFd) {});
        ASSERT_TRUE(probe);
        port = probe->localPort();
    }
    UseTcp(port);
    OpenSite(7, 3);
    EXPECT_FALSE(LogIn());
    EXPECT_EQ(context->comDlg().connectionState, kClosed);
    EXPECT_TRUE(Shown(32816));
    EXPECT_EQ(context->panel().GetSessionFlags(), 0u);
}

// The message layer takes its frames from TCP/IP as from a serial line.
TEST_F(RealLink, TheMessageLayerOverTcp) {
    panelsim::SimulatedPanel panel(loop, *panelsim::PanelConfig::preset("classic30"));
    panelsim::TcpPanelServer server(loop, panel);
    std::string error;
    ASSERT_TRUE(server.listen("127.0.0.1", 0, &error)) << error;
    UseTcp(server.port());
    OpenSite(0, 21);
    ASSERT_TRUE(LogIn());
    CProtocol2& layer = context->protocol();
    // Switched on after the login and off before the logout, so the message layer listens only
    // while there is a session.
    layer.messageLayerListening = 1;
    EXPECT_EQ(layer.ReadPanelStatus(-3), 1);
    EXPECT_EQ(layer.GetZoneName(0), "Front door");
    EXPECT_TRUE(layer.IsZoneEnrolled(0));
    EXPECT_EQ(layer.SendArming(CProtocol2::ArmCode(4, false, false), 0), 1);
    // No further wait is needed: the panel has already changed its state when SendArming returns
    // 1.
    EXPECT_EQ(panel.state(), panelsim::PanelState::Home);
    layer.messageLayerListening = 0;
    EXPECT_TRUE(context->panel().Logout(false));
}

// A panel whose answers TCP splits and joins: the frames are cut from the
// stream all the same.
TEST_F(RealLink, FramesSplitOrJoinedByTcpAreAllTaken) {
    std::unique_ptr<platform::TcpConnection> peer;
    std::vector<std::uint8_t> heard;
    // The far end is a plain connection here, so the test itself decides where the byte stream is
    // cut. The accepted connection is kept in peer, and what the program sends gathers in heard.
    auto listener = platform::TcpListener::listen(loop, "127.0.0.1", 0, [&](platform::UniqueFd fd) {
        platform::TcpConnection::Callbacks callbacks;
        callbacks.onData = [&](const std::uint8_t* data, std::size_t size) {
            heard.insert(heard.end(), data, data + size);
        };
        peer = platform::TcpConnection::adopt(loop, std::move(fd), std::move(callbacks));
    });
    ASSERT_TRUE(listener);
    UseTcp(listener->localPort());
    OpenSite(0, 21);
    CPanel& session = context->panel();
    session.SetDownloadCode("5555");
    // Connect is called directly because LogIn would sit waiting for an answer that this test has
    // yet to send.
    ASSERT_EQ(context->comDlg().Connect(1), kTcpIpConnected);
    // The answer is held back until the connection is accepted and the program has sent at least
    // 14 bytes.
    ASSERT_TRUE(loop.runUntil([&] { return peer && heard.size() >= 14; }, 5000));

    // The identification in two pieces, a little apart.
    const std::vector<std::uint8_t> identification = BuildFrame(0x22, {0, 0, 0, 0, 21, 0, 0, 0, 0, 0});
    peer->send(identification.data(), 6);
    // Without the pause TCP could deliver both pieces together, and nothing would be split.
    loop.runFor(30);
    peer->send(identification.data() + 6, identification.size() - 6);
    ASSERT_TRUE(loop.runUntil([&] { return (session.GetSessionFlags() & CPanel::kLoggedIn) != 0; }, 5000));

    // Two frames in one piece: the memory block asked for and a stray
    // acknowledge behind it.
    std::vector<std::uint8_t> joined = BuildFrame(0x33, {0x00, 0x03, 1, 2, 3, 4, 5, 6, 7, 8});
    const std::vector<std::uint8_t> acknowledge = BuildFrame(0x02);
    joined.insert(joined.end(), acknowledge.begin(), acknowledge.end());
    // ReadMemory runs the loop while it waits, so the posted answer goes out from inside that
    // call. Sent directly, it would be on its way before the block had been asked for.
    loop.post([&] { peer->send(joined.data(), joined.size()); });  // once the request is out
    EXPECT_TRUE(session.ReadMemory(0x5A, 0x300, 1));
    EXPECT_EQ(session.Image().Byte(0x300), 1);
    EXPECT_EQ(session.Image().Byte(0x307), 8);
}

}  // namespace
