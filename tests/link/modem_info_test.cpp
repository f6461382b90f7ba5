// The serial ports and modems of a system, read from a made-up device tree
// and the settings store.

#include <gtest/gtest.h>

#include <filesystem>

#include "link/com_dlg.h"
#include "link/modem_info.h"
#include "link/serial_port_scan.h"
#include "model/registry_ex.h"
#include "model/service.h"
#include "model/tarv_app.h"
#include "platform/settings_store.h"
#include "support/temp_folder.h"
#include "support/test_context.h"

namespace {

class ModemInfoTest : public ::testing::Test {
protected:
    ModemInfoTest() {
        // ttyS0 is a node without a UART; ttyS1 has one; a USB adapter and
        // a USB modem with its descriptive name.
        devices.write("dev/ttyS0", "");
        devices.write("sys/class/tty/ttyS0/type", "0\n");
        devices.write("dev/ttyS1", "");
        devices.write("sys/class/tty/ttyS1/type", "4\n");
        devices.write("dev/ttyUSB0", "");
        devices.write("dev/ttyACM2", "");
        std::filesystem::create_directories(devices / "dev/serial/by-id");
        std::filesystem::create_symlink("../../ttyACM2", devices / "dev/serial/by-id/usb-Acme_Modem_12-if00");
    }
    // A modem described in the key store, as the discovery reads it.
    void Describe(int number, const std::string& name, const std::string& port) {
        Write(CModemInfo::GetModemKey(number), "FriendlyName", name);
        Write(CModemInfo::GetModemKey(number), "AttachedTo", port);
    }
    void Write(const std::string& key, const std::string& name, const std::string& text) {
        CRegistryEx registry(Root());
        ASSERT_TRUE(registry.CreateKey(Root(), key));
        ASSERT_TRUE(registry.WriteString(name, text));
    }
    void WriteSpeed(int number, std::uint32_t rate) {
        CRegistryEx registry(Root());
        ASSERT_TRUE(registry.CreateKey(Root(), CModemInfo::GetModemKey(number)));
        std::vector<std::uint8_t> dcb = {28, 0, 0, 0};
        for (int i = 0; i < 4; ++i) dcb.push_back(static_cast<std::uint8_t>(rate >> (8 * i)));
        ASSERT_TRUE(registry.WriteBinary("DCB", dcb));
    }
    RegistryRoot Root() { return RegistryRoot::LocalMachine(keys); }
    CService& Service() { return test.context().service(); }

    TestContext test;
    TempFolder devices;
    comm_settings::SerialPortScan scan{devices.path()};
    platform::SettingsStore keys{KeyStorePath(test.context().app().GetProfile()->path().parent_path())};
};

TEST_F(ModemInfoTest, PortsArePresentDevicesUnderTheirComNumbers) {
    std::vector<comm_settings::SerialPortEntry> ports;
    ASSERT_TRUE(scan.List(ports));
    ASSERT_EQ(ports.size(), 3u);
    EXPECT_EQ(ports[0].number, 1);
    EXPECT_EQ(ports[0].device, "/dev/ttyUSB0");
    EXPECT_EQ(ports[1].device, "/dev/ttyS1");
    EXPECT_EQ(ports[2].device, "/dev/ttyACM2");
    EXPECT_EQ(ports[2].name, "usb-Acme_Modem_12-if00");
    // A port with no device keeps the standard name; a configured path wins.
    EXPECT_EQ(scan.DevicePath(5), "/dev/ttyS4");
    Service().WriteSetting("Communications\\Ports", "COM 7", "/dev/null");
    EXPECT_EQ(scan.DevicePath(7), "/dev/null");
    ASSERT_TRUE(scan.List(ports));
    EXPECT_EQ(ports.back().number, 7);
    CComDlg& com = test.context().comDlg();
    com.SetDeviceRoot(devices.path());
    EXPECT_EQ(com.GetComPortCount(), 7);
}

// Beside a built-in port an adapter of the same index has a number too: the
// built-in ports keep theirs, a device whose number is taken gets the
// lowest free one, and a configured device is counted once.
TEST(SerialPortNumbers, EverySerialDevicePresentHasItsOwnComNumber) {
    TestContext test;
    TempFolder devices;
    devices.write("dev/ttyS0", "");
    devices.write("sys/class/tty/ttyS0/type", "4\n");
    devices.write("dev/ttyS1", "");
    devices.write("sys/class/tty/ttyS1/type", "0\n");
    for (const char* name : {"dev/ttyUSB0", "dev/ttyUSB1", "dev/ttyACM0"}) devices.write(name, "");
    comm_settings::SerialPortScan scan{devices.path()};
    auto listed = [&] {
        std::vector<std::pair<int, std::string>> numbered;
        std::vector<comm_settings::SerialPortEntry> ports;
        EXPECT_TRUE(scan.List(ports));
        for (const auto& port : ports) numbered.emplace_back(port.number, port.device);
        return numbered;
    };
    using Numbered = std::vector<std::pair<int, std::string>>;
    EXPECT_EQ(listed(), (Numbered{{1, "/dev/ttyS0"}, {2, "/dev/ttyUSB1"}, {3, "/dev/ttyUSB0"}, {4, "/dev/ttyACM0"}}));
    for (int number = 1; number <= 4; ++number) EXPECT_EQ(scan.DevicePath(number), listed()[number - 1].second);
    CComDlg& com = test.context().comDlg();
    com.SetDeviceRoot(devices.path());
    EXPECT_EQ(com.GetComPortCount(), 4);

    // A stored "COM n" that names a device keeps it, and that device has no
    // second number.
    const std::string adapter = (devices / "dev/ttyACM0").string();
    test.context().service().WriteSetting("Communications\\Ports", "COM 2", adapter);
    EXPECT_EQ(listed(), (Numbered{{1, "/dev/ttyS0"}, {2, adapter}, {3, "/dev/ttyUSB0"}, {4, "/dev/ttyUSB1"}}));
    EXPECT_EQ(scan.DevicePath(2), adapter);
}

TEST_F(ModemInfoTest, DescribedModemsComeFirstThenThePortsNoModemTakes) {
    Describe(0, "Hayes Optima", "COM2");
    Describe(3, "IP Virtual Modem", "COM 9");
    CModemInfo info(scan);
    std::vector<std::string> names;
    info.FillModemList(names);
    EXPECT_EQ(names,
              (std::vector<std::string>{"Hayes Optima", "ttyUSB0", "usb-Acme_Modem_12-if00", "IP Virtual Modem"}));
    EXPECT_EQ(info.CountModems(), 3);
    EXPECT_EQ(info.GetFirstModemName(), "Hayes Optima");
    EXPECT_EQ(info.FindModem("HAYES optima"), 0);
    EXPECT_EQ(info.GetModemPortNumber("hayes optima"), 2);
    EXPECT_EQ(info.GetModemPortNumber("usb-Acme_Modem_12-if00"), 3);
    EXPECT_EQ(info.FindModem(""), -1);
    EXPECT_EQ(info.GetModemPortNumber("Nonesuch"), 0);
    // A lower-numbered modem of the same name wins only with a port.
    Describe(4, "hayes OPTIMA", "COM 5");
    Describe(0, "Hayes Optima", "");
    EXPECT_EQ(info.FindModem("Hayes Optima"), 4);
}

// A modem without "AttachedTo" takes the port of the hardware key whose
// driver it is, found depth first under "Enum".
TEST_F(ModemInfoTest, AModemWithoutAttachedToTakesThePortOfItsHardwareKey) {
    Write(CModemInfo::GetModemKey(2), "FriendlyName", "Courier V.Everything");
    Write("Enum\\Root\\Other\\0000", "Driver", "Ports\\0000");
    Write("Enum\\USB\\VID_0001\\0007", "Driver", "MODEM\\0002");
    Write("Enum\\USB\\VID_0001\\0007", "PORTNAME", "COM9");
    CModemInfo info(scan);
    EXPECT_EQ(info.FindModem("courier v.everything"), 2);
    EXPECT_EQ(info.GetModemPortNumber("Courier V.Everything"), 9);
}

// Modems an earlier version described in the profile are read on: copied
// into the key store once, the speed as the "DCB" speed.
TEST_F(ModemInfoTest, ModemsDescribedInTheProfileAreCarriedOver) {
    const std::string old = std::string(CModemInfo::kProfileModemsSection) + "\\0001";
    Service().WriteSetting(old, "FriendlyName", "Hayes Optima");
    Service().WriteSetting(old, "AttachedTo", "COM 2");
    Service().WriteSetting(old, "BaudRate", "57600");
    Service().WriteSetting(old + "\\Settings", "Blind_Off", "X4");
    CModemInfo info(scan);
    EXPECT_EQ(info.FindModem("Hayes Optima"), 1);
    EXPECT_EQ(info.GetModemPortNumber("Hayes Optima"), 2);
    EXPECT_EQ(info.GetBaudRate("Hayes Optima"), 57600);
    EXPECT_EQ(info.BuildInitString("Hayes Optima", -1), "ATX4<cr>");
    // Once: a later change in the profile is not copied over the key store's.
    Service().WriteSetting(old, "FriendlyName", "Renamed");
    EXPECT_EQ(CModemInfo(scan).FindModem("Hayes Optima"), 1);
}

TEST_F(ModemInfoTest, TheInitialisationCommandComesFromTheDriversFragments) {
    Describe(0, "Hayes Optima", "COM2");
    const std::string settings = CModemInfo::GetModemKey(0) + "\\Settings";
    for (const auto& [value, text] : std::vector<std::pair<const char*, const char*>>{{"CallSetupFailTimer", "S7=<#>"},
                                                                                      {"InactivityTimeout", "S30=<#>"},
                                                                                      {"SpeakerMode_Dial", "M1"},
                                                                                      {"SpeakerMode_OFF", "M0"},
                                                                                      {"SpeakerVolume_Low", "L1"},
                                                                                      {"SpeakerVolume_Med", "L2"},
                                                                                      {"ErrorControl_On", "&Q5"},
                                                                                      {"Compression_On", "%C1"},
                                                                                      {"FlowControl_Hard", "&K3"},
                                                                                      {"Modulation_CCITT", "B0"},
                                                                                      {"Blind_Off", "X4"}})
        Write(settings, value, text);
    Write(CModemInfo::GetModemKey(0), "Reset", "ATZ");
    WriteSpeed(0, 57600);
    CModemInfo info(scan);
    struct Case {
        int speaker;
        const char* command;
    };
    for (const Case& c : {Case{-1, "ATS7=60S30=0&Q5%C1&K3B0X4<cr>"}, Case{0, "ATS7=60S30=0M0&Q5%C1&K3B0X4<cr>"},
                          Case{1, "ATS7=60S30=0L1M1&Q5%C1&K3B0X4<cr>"}, Case{2, "ATS7=60S30=0L2M1&Q5%C1&K3B0X4<cr>"},
                          Case{3, "ATS7=60S30=0M1&Q5%C1&K3B0X4<cr>"}, Case{9, "ATS7=60S30=0&Q5%C1&K3B0X4<cr>"}})
        EXPECT_EQ(info.BuildInitString("hayes optima", c.speaker), c.command) << c.speaker;
    // A port without a driver, an unknown or an empty name: no fragments.
    EXPECT_EQ(info.BuildInitString("ttyUSB0", 1), "AT<cr>");
    EXPECT_EQ(info.BuildInitString("Nonesuch", 1), "AT<cr>");
    EXPECT_EQ(info.BuildInitString("", -1), "AT<cr>");
    EXPECT_EQ(info.GetResetCommand("Hayes Optima"), "ATZ");
    EXPECT_EQ(info.GetBaudRate("Hayes Optima"), 57600);
    Write(CModemInfo::GetModemKey(0), "Reset", "none");
    WriteSpeed(0, 12345);
    EXPECT_EQ(info.GetResetCommand("Hayes Optima"), "");
    EXPECT_EQ(info.GetBaudRate("Hayes Optima"), 0);
}

}  // namespace
