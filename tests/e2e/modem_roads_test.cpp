// Every road of the modem link end to end on virtual time: the program's
// core dials through the modem emulator to the simulated panel, logs in
// and uploads; each road runs on an in-memory line and once over a real
// pseudo-terminal pair, so the termios port runs too.

#include <gtest/gtest.h>

#include "link/callback_number.h"
#include "link/dial_dlg.h"
#include "model/communication_settings.h"
#include "model/table_def.h"
#include "model/tarv_model.h"
#include "modem_fixture.h"
#include "registry/link_types.h"

namespace {

using panelsim::CallFault;

class ModemRoads : public ::testing::TestWithParam<ModemLine> {
protected:
    ModemRoads() : f(GetParam()) {}

    // Logs out and checks that the hang-up reached the modem as commands:
    // the escape was taken, the call ended, the panel's session with it.
    void LogOutAndCheckTheHangUp() {
        const int escapes = f.modem->counters().escapes;
        EXPECT_TRUE(f.session.Logout(true));
        EXPECT_EQ(f.com.connectionState, kClosed);
        EXPECT_EQ(f.modem->counters().escapes, escapes + 1);
        EXPECT_FALSE(f.modem->callUp());
        EXPECT_FALSE(f.panel->loggedIn());
    }

    ModemFixture f;
};

TEST_P(ModemRoads, PstnDirectDialsTheDoubleCallLogsInAndUploads) {
    f.Start("classic30");
    f.UseMode(PSTN_Direct);
    ASSERT_TRUE(f.Connect());
    // The first call rang three times and was hung up; the second was
    // answered at once.
    EXPECT_EQ(f.modem->dialled(), (std::vector<std::string>{"5550100", "5550100"}));
    EXPECT_TRUE(f.Shown(32848));
    EXPECT_TRUE(f.LoggedLine("MODEM->CONNECT 9600"));
    ASSERT_TRUE(f.UploadMatches());
    LogOutAndCheckTheHangUp();
}

TEST_P(ModemRoads, ABusyLineUsesTheAttemptsAndSaysTheLineIsBusy) {
    f.Start("classic30");
    f.UseMode(PSTN_Direct);
    f.modem->failNextCalls(CallFault::Busy, -1);
    EXPECT_FALSE(f.Connect());
    // Each busy first call of a pair counts the whole pair: four calls.
    EXPECT_EQ(f.modem->dialled().size(), 4u);
    EXPECT_TRUE(f.Shown(32843));
    EXPECT_EQ(f.com.connectionState, kClosed);
    EXPECT_EQ(f.com.lastFailureAnswer, "BUSY");
    EXPECT_FALSE(f.modem->callUp());
}

TEST_P(ModemRoads, NoAnswerRetriesThenAlternatesTheSitesTwoNumbers) {
    f.Start("harbour64");
    f.modem->setReach("5550111", panelsim::Reach::NoAnswer);
    // The site's primary number does not answer; its secondary is the panel's.
    f.SetSiteNumbers("5550111", "5550100", PSTN_Direct);
    f.Write(comm_settings::WorkingModeSection(0), "Mode", "1");
    ASSERT_TRUE(f.Connect());
    EXPECT_EQ(f.modem->dialled(), (std::vector<std::string>{"5550111", "5550111", "5550100", "5550100"}));
    ASSERT_TRUE(f.UploadMatches());
    LogOutAndCheckTheHangUp();
}

TEST_P(ModemRoads, NoAnswerOnOneNumberEndsWithTheModemsResponse) {
    f.Start("classic30");
    f.UseMode(PSTN_Direct);
    f.modem->failNextCalls(CallFault::NoAnswer, -1);
    const std::int64_t start = f.loop.now();
    EXPECT_FALSE(f.Connect());
    // Four pairs: a ring phase and a connect phase each, 12 s apart.
    EXPECT_EQ(f.modem->dialled().size(), 8u);
    EXPECT_GT(f.loop.now() - start, 8 * 15000 + 7 * 12000);
    EXPECT_NE(f.ShownText(platform::mb::IconError).find("Modem response: "), std::string::npos);
    EXPECT_EQ(f.com.connectionState, kClosed);
}

TEST_P(ModemRoads, GsmDataDirectLogsInAndUploads) {
    f.Start("harbour64");
    f.UseMode(GSM_DigitalDirect);
    ASSERT_TRUE(f.Connect());
    EXPECT_EQ(f.modem->dialled().size(), 1u);
    ASSERT_TRUE(f.UploadMatches());
    LogOutAndCheckTheHangUp();
}

TEST_P(ModemRoads, PstnCallBackByMemoryMessageAnswersThePanelsCall) {
    f.Start("classic30");
    f.UseMode(PSTN_Callback);
    ASSERT_TRUE(f.Connect());
    EXPECT_EQ(f.modem->callbackNumbers(), std::vector<std::string>{ModemFixture::kCallbackNumber});
    EXPECT_EQ(f.modem->counters().callsAnswered, 1);
    // The session on the panel's call began with its session start, not a login.
    EXPECT_EQ(f.panel->counters().loginsAccepted, 2u);
    ASSERT_TRUE(f.UploadMatches());
    LogOutAndCheckTheHangUp();
}

TEST_P(ModemRoads, GsmDataCallBackAnswersThePanelsCall) {
    f.Start("harbour64");
    f.UseMode(GSM_DigitalCallback);
    ASSERT_TRUE(f.Connect());
    EXPECT_EQ(f.modem->callbackNumbers(), std::vector<std::string>{ModemFixture::kCallbackNumber});
    ASSERT_TRUE(f.UploadMatches());
    LogOutAndCheckTheHangUp();
}

TEST_P(ModemRoads, GsmDtmfCallBackSendsTheCodeAsMaskedTonesAndAnswers) {
    f.Start("classic30");
    f.UseMode(GSM_DTMF_Callback);
    ASSERT_TRUE(f.Connect());
    EXPECT_EQ(f.modem->tonesHeard(), "*5555#*5555#*0#5550199#");
    EXPECT_EQ(f.modem->callbackNumbers(), std::vector<std::string>{ModemFixture::kCallbackNumber});
    // The code never reaches the messages list or its file.
    for (const std::string& logged : f.com.MessagesLog().GetLines())
        EXPECT_EQ(logged.find("5,5,5,5"), std::string::npos) << logged;
    EXPECT_TRUE(f.LoggedLine("AT+VTS=\"*,*,*,*,*,#\""));
    ASSERT_TRUE(f.UploadMatches());
    LogOutAndCheckTheHangUp();
}

// The options page stores sixteen 'F's for an empty call-back number: that
// padding is no tone. The panel is asked to call its own number back.
TEST_P(ModemRoads, GsmDtmfCallBackWithoutANumberSendsNoPaddingAsTones) {
    f.Start("classic30");
    f.UseMode(GSM_DTMF_Callback);
    f.Write(f.ModeSection(GSM_DTMF_Callback), "CallbackPhone", std::string(16, 'F'));
    ASSERT_TRUE(f.Connect());
    EXPECT_EQ(f.modem->tonesHeard(), "*5555#*5555#*0##");
    EXPECT_EQ(f.modem->callbackNumbers(), std::vector<std::string>{""});
    EXPECT_FALSE(f.LoggedLine("F,F"));
    LogOutAndCheckTheHangUp();
}

// The code goes as the login reads it, upper case; a digit that no tone
// carries is refused before any call.
TEST_P(ModemRoads, GsmDtmfCallBackSendsTheCodeInUpperCase) {
    f.Start("classic30");
    f.panel->setDownloadCode("3A7B");
    f.UseMode(GSM_DTMF_Callback);
    ASSERT_TRUE(f.Connect("3a7b"));
    EXPECT_EQ(f.modem->tonesHeard(), "*3A7B#*3A7B#*0#5550199#");
    LogOutAndCheckTheHangUp();
}

TEST_P(ModemRoads, GsmDtmfCallBackRefusesACodeWithoutTonesBeforeAnyCall) {
    f.Start("classic30");
    f.panel->setDownloadCode("3A7F");
    f.UseMode(GSM_DTMF_Callback);
    EXPECT_FALSE(f.Connect("3a7f"));
    EXPECT_TRUE(f.Shown(kDownloadCodeNotTones));
    EXPECT_EQ(f.modem->counters().callsPlaced, 0);
    EXPECT_EQ(f.modem->tonesHeard(), "");
    EXPECT_EQ(f.com.connectionState, kClosed);
    EXPECT_NE(f.com.lastFailureAnswer, "END RETRIES");
}

// The line handling of the answering server mode: the modem armed to
// answer, the caller's number, the data line and the panel's session.
TEST_P(ModemRoads, AnIncomingCallIsAnsweredAndItsSessionStarted) {
    f.Start("classic30");
    f.Write(comm_settings::WorkingModeSection(0), "Mode", "8");
    ASSERT_TRUE(f.com.OpenModemPort());
    f.com.SendModemCommand(CComDlg::GetModemInitString(f.ModeSection(Server)) + "S0=2#CID=1");
    ASSERT_TRUE(f.loop.runUntil([&] { return f.com.lastModemAnswer == "OK"; }, 5000));
    f.modem->incomingCall(ModemFixture::kPanelNumber);
    ASSERT_TRUE(f.loop.runUntil([&] { return f.com.lastModemAnswer.find("CONNECT") != std::string::npos; }, 30000));
    EXPECT_EQ(f.com.callerNumber, ModemFixture::kPanelNumber);
    f.com.connectionState = kModemDataLine;
    f.session.SendSessionStart();
    ASSERT_TRUE(f.loop.runUntil([&] { return f.session.GetSessionFlags() == CPanel::kLoggedIn; }, 30000));
    ASSERT_TRUE(f.UploadMatches());
    LogOutAndCheckTheHangUp();
}

TEST_P(ModemRoads, ACarrierLostMidUploadLeavesTheSiteAsItWas) {
    f.Start("classic30");
    f.UseMode(PSTN_Direct);
    ASSERT_TRUE(f.Connect());
    CTableDef* timers = f.site.Document().GetTableById(1);
    ASSERT_NE(timers, nullptr);
    const std::string before = timers->GetValue(0, 0);
    const std::vector<std::uint8_t> image_before = f.session.Image().Read(0, 0x800);
    f.panel->memory().poke(0x100, std::vector<std::uint8_t>{0x42, 0x43, 0x44});
    f.modem->dropCarrierAfter(1000);
    ASSERT_TRUE(f.session.CustomizedFullUpload(2));
    ASSERT_TRUE(f.loop.runUntil([&] { return f.session.GetSessionFlags() == 0; }, 600000));
    EXPECT_EQ(f.modem->counters().carrierLosses, 1);
    EXPECT_FALSE(f.session.IsUploaded());
    EXPECT_EQ(timers->GetValue(0, 0), before);
    EXPECT_EQ(f.session.Image().Read(0, 0x800),
              image_before);
    EXPECT_TRUE(f.Shown(32838));
    // The link was given up and the modem was told so.
    EXPECT_EQ(f.com.connectionState, kClosed);
    EXPECT_FALSE(f.modem->callUp());
}

INSTANTIATE_TEST_SUITE_P(Lines, ModemRoads, ::testing::Values(ModemLine::Memory, ModemLine::PseudoTerminal),
                         [](const ::testing::TestParamInfo<ModemLine>& info) {
                             return info.param == ModemLine::Memory ? "InMemory" : "PseudoTerminal";
                         });

}  // namespace
