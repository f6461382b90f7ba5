// The port auto-detection over several in-memory ports on virtual time:
// which answers count, which ports are offered and stored, Cancel, and
// the port count.

#include <gtest/gtest.h>

#include <memory>

#include "link/auto_det_dlg.h"
#include "link/com_dlg.h"
#include "link/link_dialog_windows.h"
#include "model/communication_settings.h"
#include "model/service.h"
#include "panel/panel_frame.h"
#include "panelsim/modem_emulator.h"
#include "panelsim/simulated_panel.h"
#include "platform/test/memory_pipe.h"
#include "registry/link_types.h"
#include "support/routed_serial_port.h"
#include "support/shown_messages.h"
#include "support/temp_folder.h"
#include "support/test_context.h"

namespace {

class PickingWindows : public LinkDialogWindows {
public:
    std::unique_ptr<ShownWindow> ShowDialDlg(DialDlg&) override { return nullptr; }
    std::unique_ptr<ShownWindow> ShowAutoDetDlg(CAutoDetDlg& dialog) override {
        shown = &dialog;
        return std::make_unique<ShownWindow>();
    }
    std::optional<std::string> PickFromList(const std::string&, const std::vector<std::string>& items) override {
        offered = items;
        return choice;
    }
    CAutoDetDlg* shown = nullptr;
    std::vector<std::string> offered;
    std::optional<std::string> choice;
};

class AutoDetTest : public ::testing::Test {
protected:
    AutoDetTest() : com(test.context().comDlg()) {
        com.SetDeviceRoot(devices.path());
        com.SetSerialPort(&ports);
        com.Create();
        com.SetDialogWindows(&windows);
    }
    ~AutoDetTest() override {
        com.SetDialogWindows(nullptr);
        com.Destroy();
        com.SetSerialPort(nullptr);
        for (auto& panel : panels) panel->detach();
    }
    // Ports 1..count present; a panel on each of `with_panel`.
    void MakePorts(int count, const std::vector<int>& with_panel) {
        for (int i = 0; i < count; ++i) {
            devices.write("dev/ttyS" + std::to_string(i), "");
            devices.write("sys/class/tty/ttyS" + std::to_string(i) + "/type", "4\n");
            lines.push_back(std::make_unique<platform::MemoryPipe>(test.loop, 9600));
            ports.AddLine("/dev/ttyS" + std::to_string(i), lines.back()->a());
        }
        for (int number : with_panel) {
            panels.push_back(std::make_unique<panelsim::SimulatedPanel>(test.loop));
            panels.back()->attach(lines[static_cast<std::size_t>(number - 1)]->b());
        }
    }
    std::string StoredPort() {
        return test.context().service().GetSetting(comm_settings::ModeSection(Serial, 0), "CommPort", "");
    }

    TestContext test;
    TempFolder devices;
    // The lines outlive the port routed to them.
    std::vector<std::unique_ptr<platform::MemoryPipe>> lines;
    RoutedSerialPort ports;
    std::vector<std::unique_ptr<panelsim::SimulatedPanel>> panels;
    PickingWindows windows;
    CComDlg& com;
};

TEST_F(AutoDetTest, OnlyAnAccessDeniedOrAnIdentificationOfItsLengthCounts) {
    struct Case {
        std::vector<std::uint8_t> frame;
        bool found;
    };
    std::vector<std::uint8_t> bad_sum = BuildFrame(0x08);
    bad_sum[2] ^= 0xFF;
    const Case cases[] = {
        {BuildFrame(0x08), true},    {BuildFrame(0x22, std::vector<std::uint8_t>(10, 0)), true},
        {BuildFrame(0x22), false},   {BuildFrame(0x08, std::vector<std::uint8_t>(10, 0)), false},
        {BuildFrame(0x02), false},   {bad_sum, false},
        {{0x0D, 0x08, 0x0A}, false},
    };
    for (const Case& c : cases) {
        CAutoDetDlg dialog(com, test.loop, test.context().services(), test.context().panel());
        dialog.OnPacketReceived(c.frame);
        EXPECT_EQ(dialog.GetState() == CAutoDetDlg::kPanelFound, c.found) << c.frame.size() << " " << int(c.frame[1]);
    }
    EXPECT_EQ(CAutoDetDlg::BuildProbeFrame(),
              (std::vector<std::uint8_t>{0x0D, 0x24, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xDB, 0x0A}));
}

TEST_F(AutoDetTest, SeveralPanelsAreOfferedAndTheChosenPortStored) {
    MakePorts(4, {2, 4});
    windows.choice = "COM 4";
    EXPECT_EQ(com.RunAutoDetection(), CAutoDetDlg::IdOk);
    EXPECT_EQ(windows.offered, (std::vector<std::string>{"COM 2", "COM 4"}));
    EXPECT_EQ(StoredPort(), "COM 4");
    EXPECT_EQ(com.connectionState, kClosed);
    EXPECT_FALSE(com.IsSerialPortOpen());
    // Declining the list stores nothing.
    test.context().service().WriteSetting(comm_settings::ModeSection(Serial, 0), "CommPort", "COM 9");
    windows.choice.reset();
    EXPECT_EQ(com.RunAutoDetection(), CAutoDetDlg::IdCancel);
    EXPECT_EQ(StoredPort(), "COM 9");
}

TEST_F(AutoDetTest, OnePanelIsStoredWithoutAList) {
    MakePorts(3, {3});
    const std::int64_t start = test.loop.now();
    EXPECT_EQ(com.RunAutoDetection(), CAutoDetDlg::IdOk);
    EXPECT_TRUE(windows.offered.empty());
    EXPECT_EQ(StoredPort(), "COM 3");
    // Two silent ports: the panel probe, the modem probe and the pause each.
    EXPECT_GE(test.loop.now() - start, 2 * 6900);
    EXPECT_LT(test.loop.now() - start, 2 * 6900 + 5000);
}

// A modem with its result codes off answers "AT" with the echo alone: that
// is a modem too, and its port is left at once, not after the whole wait.
TEST_F(AutoDetTest, AModemThatOnlyEchoesIsLeftWithoutTheWholeWait) {
    MakePorts(2, {2});
    panelsim::ModemEmulator modem(test.loop);
    modem.attachDte(lines[0]->b());
    lines[0]->a().write(std::vector<std::uint8_t>{'A', 'T', 'Q', '1', '\r'});
    test.loop.runFor(100);
    const std::int64_t start = test.loop.now();
    EXPECT_EQ(com.RunAutoDetection(), CAutoDetDlg::IdOk);
    EXPECT_EQ(StoredPort(), "COM 2");
    EXPECT_EQ(modem.commandLines().back(), "AT");
    // The panel probe of port 1, a few ticks of the modem probe and the
    // pause; not the modem probe's three seconds.
    EXPECT_LT(test.loop.now() - start, 3100 + 1000 + 700 + 2000);
    modem.detachDte();
}

TEST_F(AutoDetTest, CancelStillStoresWhatWasFound) {
    MakePorts(3, {1});
    windows.choice = "COM 1";
    // Cancel once port 1 has answered.
    test.loop.singleShot(5000, [this] { windows.shown->OnCancel(); });
    EXPECT_EQ(com.RunAutoDetection(), CAutoDetDlg::IdCancel);
    EXPECT_EQ(StoredPort(), "COM 1");
    EXPECT_EQ(com.connectionState, kClosed);
    // Cancel before the first port is tried: no panel was detected.
    test.context().service().WriteSetting(comm_settings::ModeSection(Serial, 0), "CommPort", "COM 7");
    test.loop.singleShot(50, [this] { windows.shown->OnCancel(); });
    EXPECT_EQ(com.RunAutoDetection(), CAutoDetDlg::IdCancel);
    EXPECT_EQ(CountShown(test.presenter, 33044), 1);
    EXPECT_EQ(StoredPort(), "COM 7");
}

TEST_F(AutoDetTest, WithoutAPortCountFourPortsAreTried) {
    com.SetDeviceRoot(devices / "nothing-here");
    EXPECT_EQ(com.GetComPortCount(), 4);
    bool logged = false;
    for (const std::string& line : com.MessagesLog().GetLines())
        logged |= line.find("Not able to count ports - ") != std::string::npos;
    EXPECT_TRUE(logged);
    EXPECT_EQ(com.RunAutoDetection(), CAutoDetDlg::IdCancel);
    EXPECT_EQ(ports.opened, (std::vector<std::string>{"/dev/ttyS0", "/dev/ttyS1", "/dev/ttyS2", "/dev/ttyS3"}));
    EXPECT_EQ(CountShown(test.presenter, 33044), 1);
}

}  // namespace
