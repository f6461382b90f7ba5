// The port auto-detection end to end: among the serial ports, one with a
// panel and one with a modem; the panel's port is found, the modem's is
// skipped, the found port is stored, and the connection goes on through
// it to a login and an upload. Once on in-memory lines, once on real
// pseudo-terminal pairs.

#include <gtest/gtest.h>

#include <memory>

#include "link/auto_det_dlg.h"
#include "link/com_dlg.h"
#include "link/serial_device_path.h"
#include "model/communication_settings.h"
#include "model/tarv_model.h"
#include "model/tarv_models.h"
#include "panel/panel.h"
#include "panelsim/modem_emulator.h"
#include "panelsim/simulated_panel.h"
#include "platform/fd_channel.h"
#include "platform/termios_serial_port.h"
#include "platform/test/memory_pipe.h"
#include "registry/link_types.h"
#include "site_fixture.h"
#include "support/routed_serial_port.h"
#include "support/shown_messages.h"
#include "support/temp_folder.h"

namespace {

class PortDetection : public ::testing::Test {
protected:
    PortDetection() : loop(site.test.loop), com(site.test.context().comDlg()), session(site.test.context().panel()) {
        site.BuildSample("classic30");
        site.LoadCatalogue();
        auto config = *panelsim::PanelConfig::preset("classic30");
        panel = std::make_unique<panelsim::SimulatedPanel>(loop, config);
        modem = std::make_unique<panelsim::ModemEmulator>(loop);
        CTarvModel* model = site.test.context().app().m_models.FindModel(CTarvModel::MakeKey(0, 0, 21));
        site.Document().SetModel(model);
        site.Document().NewFromTemplate();
        // No port of this machine takes part.
        com.SetDeviceRoot(devices.path());
        com.Create();
        com.SetVisible(true);
        // An impossible port asks for the detection; the presenter answers OK.
        Service().WriteSetting(comm_settings::ModeSection(Serial, 0), "CommPort", "COM 0");
    }
    ~PortDetection() override {
        com.Destroy();
        com.SetSerialPort(nullptr);
        modem->detachDte();
        panel->detach();
    }
    CService& Service() { return site.test.context().service(); }

    // Connects in the serial mode; the detection runs first.
    void DetectConnectAndUpload() {
        session.SetDownloadCode("5555");
        ASSERT_EQ(com.Connect(1), kSerialOpen);
        EXPECT_TRUE(CountShown(site.test.presenter, 32852) > 0);
        EXPECT_EQ(Service().GetSetting(comm_settings::ModeSection(Serial, 0), "CommPort", ""), "COM 1");
        ASSERT_NE(com.AutoDetection(), nullptr);
        EXPECT_EQ(com.AutoDetection()->GetFoundPorts(), std::vector<unsigned>{1});
        // The modem's port answered "AT" and was left out.
        ASSERT_FALSE(modem->commandLines().empty());
        EXPECT_EQ(modem->commandLines().front(), "AT");
        ASSERT_TRUE(loop.runUntil([&] { return session.GetSessionFlags() == CPanel::kLoggedIn; }, 60000));
        panel->memory().poke(0x100, std::vector<std::uint8_t>{7, 8, 9});
        ASSERT_TRUE(session.CustomizedFullUpload(2));
        ASSERT_TRUE(loop.runUntil([&] { return !(session.GetSessionFlags() & CPanel::kWholeUpload); }, 600000));
        EXPECT_EQ(session.Image().Byte(0x101), 8);
        EXPECT_TRUE(session.Logout(true));
    }

    SiteFixture site;
    platform::VirtualLoop& loop;
    CComDlg& com;
    CPanel& session;
    TempFolder devices;
    // The lines outlive the ends attached to them (the destructor detaches).
    std::unique_ptr<platform::MemoryPipe> panel_line;
    std::unique_ptr<platform::MemoryPipe> modem_line;
    RoutedSerialPort ports;
    std::unique_ptr<panelsim::SimulatedPanel> panel;
    std::unique_ptr<panelsim::ModemEmulator> modem;
};

TEST_F(PortDetection, FindsThePanelsPortAndSkipsTheModemsOnMemoryLines) {
    // Three ports: the panel on the first, the modem on the second, and a
    // third that does not open.
    for (int i = 0; i < 3; ++i) {
        devices.write("dev/ttyS" + std::to_string(i), "");
        devices.write("sys/class/tty/ttyS" + std::to_string(i) + "/type", "4\n");
    }
    panel_line = std::make_unique<platform::MemoryPipe>(loop, 9600);
    modem_line = std::make_unique<platform::MemoryPipe>(loop, 9600);
    ports.AddLine("/dev/ttyS0", panel_line->a());
    ports.AddLine("/dev/ttyS1", modem_line->a());
    com.SetSerialPort(&ports);
    panel->attach(panel_line->b());
    modem->attachDte(modem_line->b());
    EXPECT_EQ(com.GetComPortCount(), 3);
    DetectConnectAndUpload();
    EXPECT_EQ(ports.opened,
              (std::vector<std::string>{"/dev/ttyS0", "/dev/ttyS1", "/dev/ttyS1", "/dev/ttyS2", "/dev/ttyS0"}));
}

TEST_F(PortDetection, FindsThePanelsPortAndSkipsTheModemsOnPseudoTerminals) {
    loop.setDescriptorSettle(20);
    platform::PseudoTerminal panel_pty;
    platform::PseudoTerminal modem_pty;
    std::string error;
    ASSERT_TRUE(panel_pty.open(&error)) << error;
    ASSERT_TRUE(modem_pty.open(&error)) << error;
    platform::FdChannel panel_channel(loop);
    platform::FdChannel modem_channel(loop);
    panel_channel.attach(panel_pty.controllerFd());
    modem_channel.attach(modem_pty.controllerFd());
    panel->attach(panel_channel);
    modem->attachDte(modem_channel);
    // The machine has no serial ports of its own; the two are configured.
    devices.write("dev/null", "");
    Service().WriteSetting(comm_settings::kPortsSection, "COM 1", panel_pty.deviceName());
    Service().WriteSetting(comm_settings::kPortsSection, "COM 2", modem_pty.deviceName());
    EXPECT_EQ(com.GetComPortCount(), 2);
    DetectConnectAndUpload();
    modem->detachDte();
    panel->detach();
    panel_channel.detach();
    modem_channel.detach();
}

}  // namespace
