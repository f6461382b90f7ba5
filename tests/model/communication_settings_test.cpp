#include <gtest/gtest.h>

#include "model/communication_settings.h"
#include "model/service.h"
#include "registry/link_types.h"
#include "support/test_context.h"

using namespace comm_settings;

TEST(CommunicationSettings, SectionsPerModeAndChannel) {
    EXPECT_EQ(ModeSection(TcpIp, 0), "Communications\\0\\Tcp-IP");
    EXPECT_EQ(ModeSection(Serial, 2), "Communications\\2\\Serial");
    EXPECT_EQ(ModeSection(GSM_DTMF_Callback, 1), "Communications\\1\\GSM_DTMF_Callback");
    for (int mode : {3, 5, 11, -1}) EXPECT_EQ(ModeSection(mode, 0), "") << mode;
    EXPECT_EQ(WorkingModeSection(1), "Communications\\1\\WorkingMode");
    EXPECT_EQ(ModemCommonSection(0), "Communications\\0\\ModemCommon");
}

TEST(CommunicationSettings, ModeClasses) {
    for (int mode = 0; mode <= 11; ++mode) {
        auto m = static_cast<unsigned char>(mode);
        bool modem = mode == 1 || mode == 2 || mode == 4 || mode == 6 || mode == 7 || mode == 8;
        EXPECT_EQ(IsModemMode(m), modem) << mode;
        EXPECT_EQ(IsCallbackMode(m), mode == 2 || mode == 6 || mode == 7) << mode;
        EXPECT_EQ(IsPstnMode(mode), mode == 1 || mode == 2) << mode;
        EXPECT_EQ(IsGsmMode(mode), mode == 4 || mode == 6 || mode == 7) << mode;
        EXPECT_EQ(DefaultBaudRate(m), (mode == 1 || mode == 2) ? "300" : "9600") << mode;
    }
}

TEST(CommunicationSettings, PortNumbers) {
    struct Case {
        const char* text;
        int port;
    } cases[] = {{"COM 3", 3}, {"COM3", 3}, {"3", 3}, {" COM 12 ", 12}, {"", 0}, {"COM", 0}, {"COM 300", 300}, {"ttyUSB0", 0}};
    for (const auto& c : cases) EXPECT_EQ(ComPortNumber(c.text), c.port) << c.text;
}

TEST(CommunicationSettings, ModemInitStringAndSerialText) {
    TestContext test;
    const std::string section = ModeSection(PSTN_Direct, 0);
    EXPECT_EQ(ModemInitString(section, 0), "ATX3S10=14");
    theService().WriteSetting(ModemCommonSection(0), "WaitDialTone", "1");
    theService().WriteSetting(section, "IgnoreCD", "yes");
    theService().WriteSetting(section, "ModemInitCommands", "ATZ");
    EXPECT_EQ(ModemInitString(section, 0), "ATZX4S10=255");
    theService().WriteSetting(section, "UseOnlyAddInitCommand", "1");
    EXPECT_EQ(ModemInitString(section, 0), "ATZ");
    theService().WriteSetting(section, "ModemInitCommands", "A");
    EXPECT_EQ(ModemInitString(section, 0), "AT");

    const std::string serial = ModeSection(Serial, 0);
    EXPECT_EQ(SerialSettingsText(serial, "9600"), "9600,N,8,1");
    theService().WriteSetting(serial, "Parity", "Even");
    theService().WriteSetting(serial, "Stop Bits", "2");
    theService().WriteSetting(serial, "BaudRate", "38400");
    EXPECT_EQ(SerialSettingsText(serial, "9600"), "38400,E,8,2");
    // A stored empty value stays empty: the default is only for a missing one.
    theService().WriteSetting(serial, "CommPort", "");
    EXPECT_EQ(theService().GetSetting(serial, "CommPort", "COM 1"), "");
}
