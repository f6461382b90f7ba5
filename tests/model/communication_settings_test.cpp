/*
 * Checks how the communication settings are named, defaulted, read and written. The mode, port and
 * switch checks work on plain numbers and texts, while the storage checks create a TestContext,
 * which starts with nothing stored. Those put raw texts in through theService() and read them with
 * the comm_settings readers, or write with the comm_settings writers and look at the raw text.
 * Both sides meet in the section names, which are built from the channel and, for most settings
 * here, the mode. Writes within a test add up, so the order of its steps matters.
 */
#include <gtest/gtest.h>

#include "model/communication_settings.h"
#include "model/link_modes.h"
#include "model/service.h"
#include "model/tarv_app.h"
#include "registry/link_types.h"
#include "support/test_context.h"

using namespace comm_settings;

TEST(CommunicationSettings, SectionsPerModeAndChannel) {
    EXPECT_EQ(ModeSection(TcpIp, 0), "Communications\\0\\Tcp-IP");
    EXPECT_EQ(ModeSection(Serial, 2), "Communications\\2\\Serial");
    EXPECT_EQ(ModeSection(GSM_DTMF_Callback, 1), "Communications\\1\\GSM_DTMF_Callback");
    // The obsolete ids, the one past the last mode (so a new mode changes nothing here), and none.
    for (int mode : {3, 5, LinkModes().back().id + 1, -1}) EXPECT_EQ(ModeSection(mode, 0), "") << mode;
    // These two sections take the channel alone, so all modes of a channel share what is stored in
    // them.
    EXPECT_EQ(WorkingModeSection(1), "Communications\\1\\WorkingMode");
    EXPECT_EQ(ModemCommonSection(0), "Communications\\0\\ModemCommon");
}

TEST(CommunicationSettings, ModeClasses) {
    for (int mode = 0; mode <= 11; ++mode) {
        auto m = static_cast<unsigned char>(mode);
        // The ids are spelled as numbers because numbers are what the settings hold: a mode moved
        // to an id of another class would misread stored values, and it fails here.
        bool modem = mode == 1 || mode == 2 || mode == 4 || mode == 6 || mode == 7 || mode == 8;
        EXPECT_EQ(IsModemMode(m), modem) << mode;
        EXPECT_EQ(IsCallbackMode(m), mode == 2 || mode == 6 || mode == 7) << mode;
        EXPECT_EQ(IsPstnMode(mode), mode == 1 || mode == 2) << mode;
        // Mode 8 is a modem mode that is neither PSTN nor GSM, so the modem class is more than
        // those two together. It also takes 9600, as the 300 default belongs to modes 1 and 2.
        EXPECT_EQ(IsGsmMode(mode), mode == 4 || mode == 6 || mode == 7) << mode;
        EXPECT_EQ(DefaultBaudRate(m), (mode == 1 || mode == 2) ? "300" : "9600") << mode;
    }
}

TEST(CommunicationSettings, PortNumbers) {
    // The "COM" prefix and the blanks are optional, and 0 means that no port number was found. The
    // number is not cut to a byte: "COM 300" gives 300.
    struct Case {
        const char* text;
        int port;
    } cases[] = {{"COM 3", 3}, {"COM3", 3}, {"3", 3},         {" COM 12 ", 12},
                 {"", 0},      {"COM", 0},  {"COM 300", 300}, {"ttyUSB0", 0}};
    for (const auto& c : cases) EXPECT_EQ(ComPortNumber(c.text), c.port) << c.text;
}

TEST(CommunicationSettings, ModemInitStringAndSerialText) {
    TestContext test;
    const std::string section = ModeSection(PSTN_Direct, 0);
    // With nothing stored the string is built from the defaults alone: "AT", then X3, then S10=14.
    EXPECT_EQ(ModemInitString(section, 0), "ATX3S10=14");
    theService().WriteSetting(ModemCommonSection(0), "WaitDialTone", "1");
    theService().WriteSetting(section, "IgnoreCD", "yes");
    theService().WriteSetting(section, "ModemInitCommands", "ATZ");
    // The stored "ATZ" takes the place of the bare "AT", WaitDialTone turns X3 into X4, and
    // IgnoreCD turns S10=14 into S10=255. "yes" counts as on, since this switch is off only for
    // the exact text "0".
    EXPECT_EQ(ModemInitString(section, 0), "ATZX4S10=255");
    // Leaves out the generated X and S10 parts, so the stored command stands by itself.
    theService().WriteSetting(section, "UseOnlyAddInitCommand", "1");
    EXPECT_EQ(ModemInitString(section, 0), "ATZ");
    // An incomplete prefix still ends up as a usable "AT".
    theService().WriteSetting(section, "ModemInitCommands", "A");
    EXPECT_EQ(ModemInitString(section, 0), "AT");

    const std::string serial = ModeSection(Serial, 0);
    // The second argument is the baud rate for a section that stores none; 38400 replaces it
    // below. Parity is stored as a word but appears as its first letter, "Even" as E.
    EXPECT_EQ(SerialSettingsText(serial, "9600"), "9600,N,8,1");
    theService().WriteSetting(serial, "Parity", "Even");
    theService().WriteSetting(serial, "Stop Bits", "2");
    theService().WriteSetting(serial, "BaudRate", "38400");
    EXPECT_EQ(SerialSettingsText(serial, "9600"), "38400,E,8,2");
    // A stored empty value stays empty: the default is only for a missing one.
    theService().WriteSetting(serial, "CommPort", "");
    EXPECT_EQ(theService().GetSetting(serial, "CommPort", "COM 1"), "");
}

TEST(CommunicationSettings, SwitchesReadAsTheirReadersReadThem) {
    // The two readings part at "", "yes" and "00": as numbers they are zero, hence off, but they
    // are not the exact text "0", hence on. Swapping one reader for the other would change what
    // already stored settings mean.
    struct Case {
        const char* text;
        bool number;      // AutoSearchPort, GWUpdateGatewayList, DialWay
        bool exact_zero;  // UseOnlyAddInitCommand, WaitDialTone, IgnoreCD
    } cases[] = {{"0", false, false}, {"1", true, true},  {"", false, true}, {"yes", false, true},
                 {"00", false, true}, {" 2", true, true}, {"-1", true, true}};
    for (const auto& c : cases) {
        EXPECT_EQ(NumberSwitch(c.text), c.number) << c.text;
        EXPECT_EQ(SwitchUnlessExactlyZero(c.text), c.exact_zero) << c.text;
    }
}

TEST(CommunicationSettings, DefaultsBelongToTheReader) {
    TestContext test;
    CService& service = theService();
    // Nothing stored: each reader passes its own default.
    EXPECT_EQ(ReadWorkingMode(0), 0);
    EXPECT_EQ(ReadWorkingMode(0, -1), -1);  // start-up tells "never set"
    // The same missing owner id reads as 0 for one caller and 120 for the other, so the two
    // constants cannot be merged.
    EXPECT_EQ(ReadGatewaySettings(0, kGatewayOwnerIdPageDefault).ownerId, 0);
    EXPECT_EQ(ReadGatewaySettings(0, kGatewayOwnerIdConnectDefault).ownerId, 120);
    EXPECT_EQ(ReadFirstMessageDelay_s(0, kFirstMsgDelayDialDefault_s), 0);
    EXPECT_EQ(ReadFirstMessageDelay_s(0, kFirstMsgDelayServerDefault_s), 10);
    // The 0 is only the default for the owner id. The timeout of 120 and the zero address come
    // from the reader itself.
    const GatewaySettings gateway = ReadGatewaySettings(0, 0);
    EXPECT_EQ(gateway.timeout_s, 120);
    EXPECT_FALSE(gateway.updateGatewayList);
    EXPECT_EQ(gateway.AddressText(), "0.0.0.0");
    const TcpIpSettings tcp = ReadTcpIpSettings(0);
    EXPECT_FALSE(tcp.local);
    EXPECT_EQ(tcp.localPort, 80);
    EXPECT_EQ(tcp.remotePort, 80);
    EXPECT_EQ(tcp.remoteAddress, "0.0.0.0");
    EXPECT_FALSE(ReadAutoSearchPort(0));
    EXPECT_FALSE(ReadUpdateTimeDateOnLogout());

    // Stored values win over every default, an empty text included.
    const std::string gw = ModeSection(Gateway, 0);
    service.WriteSetting(gw, "GWOwnerID", "7");
    service.WriteSetting(gw, "GWIPAddressField1", "10");
    service.WriteSetting(gw, "GWIPAddressField4", "254");
    service.WriteSetting(gw, "GWUpdateGatewayList", "2");
    service.WriteSetting(ModeSection(TcpIp, 0), "Remote IP", "");
    service.WriteSetting(ModeSection(Serial, 0), "AutoSearchPort", "3");
    service.WriteSetting(ModemCommonSection(0), "FirstMsgDelay", "4");
    EXPECT_EQ(ReadGatewaySettings(0, kGatewayOwnerIdConnectDefault).ownerId, 7);
    EXPECT_EQ(ReadGatewaySettings(0, 0).AddressText(), "10.0.0.254");
    EXPECT_TRUE(ReadGatewaySettings(0, 0).updateGatewayList);
    EXPECT_EQ(ReadTcpIpSettings(0).remoteAddress, "");
    EXPECT_TRUE(ReadAutoSearchPort(0));
    EXPECT_EQ(ReadFirstMessageDelay_s(0, kFirstMsgDelayServerDefault_s), 4);
}

TEST(CommunicationSettings, ThreeRingsTimeStandsForTheModesWait) {
    // Exactly "-1" is shown as the mode's own wait, 45 seconds for GSM_DigitalDirect and 15 for
    // PSTN_Direct and Server. " -1" is shown as it stands, yet its number is still -1, so it also
    // waits 15. An empty text is no -1: it stays empty and gives 0 seconds.
    struct Case {
        const char* stored;
        int mode;
        const char* shown;
        int seconds;
    } cases[] = {{"-1", PSTN_Direct, "15", 15},       {"-1", GSM_DigitalDirect, "45", 45}, {"-1", Server, "15", 15},
                 {"30", GSM_DTMF_Callback, "30", 30}, {" -1", PSTN_Callback, " -1", 15},   {"", PSTN_Direct, "", 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(ThreeRingsShownText(c.stored, c.mode), c.shown) << c.stored << " " << c.mode;
        EXPECT_EQ(ThreeRingsSeconds(c.stored, c.mode), c.seconds) << c.stored << " " << c.mode;
    }
}

TEST(CommunicationSettings, WritersKeepEachChannelApartButShareTheLogoutSwitch) {
    TestContext test;
    ASSERT_TRUE(WriteWorkingMode(1, PSTN_Callback));
    ASSERT_TRUE(WriteWorkingMode(2, TcpIp));
    EXPECT_EQ(ReadWorkingMode(1), PSTN_Callback);
    EXPECT_EQ(ReadWorkingMode(2), TcpIp);
    EXPECT_EQ(ReadWorkingMode(0, -1), -1);
    // The mode is stored as its decimal id, not its name.
    EXPECT_EQ(theService().GetSetting("Communications\\2\\WorkingMode", "Mode", ""), "10");

    // The password is stored protected and read back in the clear; a plain
    // text found stored still reads.
    ASSERT_TRUE(WriteGatewayPassword(2, "s3cret"));
    const std::string stored = theService().GetSetting(ModeSection(Gateway, 2), "GWUserPassword", "");
    EXPECT_NE(stored, "s3cret");
    EXPECT_EQ(ReadGatewaySettings(2, 0).password, "s3cret");
    EXPECT_EQ(ReadGatewaySettings(1, 0).password, "");
    theService().WriteSetting(ModeSection(Gateway, 1), "GWUserPassword", "plain");
    EXPECT_EQ(ReadGatewaySettings(1, 0).password, "plain");

    // "UpdateTimeDateOnLogout" is one value for all channels; the command toggles it.
    ASSERT_TRUE(ToggleUpdateTimeDateOnLogout());
    EXPECT_TRUE(ReadUpdateTimeDateOnLogout());
    EXPECT_EQ(theService().GetSetting(kCommonSection, "UpdateTimeDateOnLogout", ""), "1");
    ASSERT_TRUE(ToggleUpdateTimeDateOnLogout());
    EXPECT_EQ(theService().GetSetting(kCommonSection, "UpdateTimeDateOnLogout", ""), "0");
    // The toggle flips what the reader makes of the text, not the text itself: "yes" reads as off,
    // so the next toggle switches on.
    theService().WriteSetting(kCommonSection, "UpdateTimeDateOnLogout", "yes");
    EXPECT_FALSE(ReadUpdateTimeDateOnLogout());
    ASSERT_TRUE(ToggleUpdateTimeDateOnLogout());
    EXPECT_TRUE(ReadUpdateTimeDateOnLogout());
}

TEST(CommunicationSettings, TheCurrentChannelIsTheInstanceNumber) {
    // Has to come before the TestContext, which brings the program object into being.
    EXPECT_EQ(CurrentChannel(), 0);  // no program running
    TestContext test;
    EXPECT_EQ(CurrentChannel(), 0);
    theApp().m_nInstance = 3;
    EXPECT_EQ(CurrentChannel(), 3);
    EXPECT_EQ(CurrentChannel(theApp()), 3);
    EXPECT_EQ(ComPortText(3), "COM 3");
}
