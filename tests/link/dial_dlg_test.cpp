// The dial dialog's state machine against the modem emulator on virtual
// time: attempt counting, the answers it reads, the operator's buttons,
// the messages it ends with, and what it refuses.

#include <gtest/gtest.h>

#include <optional>

#include "link/callback_number.h"
#include "link/dial_dlg.h"
#include "link/link_dialog_windows.h"
#include "model/communication_settings.h"
#include "model/table_def.h"
#include "model/tarv_model.h"
#include "modem_fixture.h"
#include "registry/link_types.h"
#include "support/shown_messages.h"

namespace {

using panelsim::CallFault;

class DialDlgTest : public ::testing::Test {
protected:
    DialDlgTest() { f.Start("classic30"); }

    // Runs a dial dialog as the communications window does; the result.
    int Dial(bool login = true) {
        f.session.SetDownloadCode("5555");
        f.com.lastFailureAnswer.clear();
        DialDlg dialog(f.com, f.loop, f.site.test.context().services(), f.site.test.context().panel(),
                       f.site.test.context().app());
        dialog.m_bLoginAfterConnect = login;
        const int result = dialog.DoModal();
        attempts = dialog.GetAttempts();
        mode = dialog.GetCurrentMode();
        return result;
    }
    int Count(int text_id) const { return CountShown(f.site.test.presenter, text_id); }

    ModemFixture f;
    int attempts = 0;
    int mode = -1;
};

TEST_F(DialDlgTest, AGsmNumberThatDoesNotAnswerIsCalledFourTimesWithoutPauses) {
    f.UseMode(GSM_DigitalDirect);
    f.modem->failNextCalls(CallFault::NoAnswer, -1);
    const std::int64_t start = f.loop.now();
    EXPECT_EQ(Dial(), DialDlg::IdCancel);
    EXPECT_EQ(f.modem->dialled().size(), 4u);
    EXPECT_EQ(attempts, 8);
    // Four 45-second waits and the initialisations between them: no 12-second pauses.
    EXPECT_LT(f.loop.now() - start, 4 * 45000 + 4 * 12000);
    EXPECT_EQ(Count(32851), 0);
}

TEST_F(DialDlgTest, AConnectOnTheFirstCallOfAPairConnects) {
    panelsim::ModemConfig quick;
    quick.panelAnswerRings = 1;
    f.Start("classic30", quick);
    f.UseMode(PSTN_Direct);
    EXPECT_EQ(Dial(), DialDlg::IdOk);
    EXPECT_EQ(f.modem->dialled().size(), 1u);
    EXPECT_EQ(attempts, 2);
    EXPECT_EQ(f.session.GetSessionFlags(), CPanel::kLoggedIn);
    EXPECT_EQ(Count(32848), 1);
}

TEST_F(DialDlgTest, WithoutLoginTheDialogEndsTenSecondsAfterTheCarrier) {
    f.UseMode(PSTN_Direct);
    EXPECT_EQ(Dial(false), DialDlg::IdOk);
    EXPECT_EQ(f.com.connectionState, kModemDataLine);
    EXPECT_EQ(f.session.GetSessionFlags(), 0u);
    EXPECT_EQ(f.panel->counters().loginsAccepted, 0u);
    EXPECT_EQ(Count(32848), 0);
}

TEST_F(DialDlgTest, ARingWhileInitialisingStartsTheInitialisationAgain) {
    f.UseMode(PSTN_Direct);
    // Someone calls just after the initialisation string went out.
    f.loop.singleShot(1500, [&] { f.modem->incomingCall("5551234", false); });
    EXPECT_EQ(Dial(), DialDlg::IdOk);
    EXPECT_TRUE(f.LoggedLine("MODEM->RING"));
    // The init string went out again after the unexpected call.
    int inits = 0;
    for (const std::string& line : f.modem->commandLines()) inits += line.rfind("ATX3S10=14", 0) == 0;
    EXPECT_GE(inits, 2);
}

TEST_F(DialDlgTest, AModemThatDoesNotAnswerEndsAnUnattendedRunWithoutABox) {
    f.UseMode(PSTN_Direct);
    f.modem->setPoweredOff(true);
    // Without a window nobody can choose another mode: the dialog ends.
    EXPECT_EQ(Dial(), DialDlg::IdCancel);
    EXPECT_EQ(Count(32851), 0);
    EXPECT_TRUE(f.modem->dialled().empty());
    // The automatic download mode over the database: its note goes through
    // the utility object, which silent mode answers.
    CService& service = f.site.test.context().service();
    f.Write("Advance", "ADM Active", "1");
    f.site.test.context().app().commandBusyMask = 0x10;
    service.EnableMessageBoxes(false);
    f.site.test.presenter.shown.clear();
    EXPECT_EQ(Dial(), DialDlg::IdCancel);
    EXPECT_TRUE(f.site.test.presenter.shown.empty());
    service.EnableMessageBoxes(true);
    EXPECT_EQ(Dial(), DialDlg::IdCancel);
    bool noted = false;
    for (const auto& request : f.site.test.presenter.shown) noted |= request.text == "Status: Modem not responding";
    EXPECT_TRUE(noted);
    f.site.test.context().app().commandBusyMask = 0;
}

TEST_F(DialDlgTest, TheSitesModeCellMayNameTheMode) {
    f.Start("harbour64");
    CTarvDoc& document = f.site.Document();
    CTableDef* account = document.GetTableById(0);
    const int mode_column = document.GetModel()->GetPrimaryCommModeField();
    ASSERT_GE(mode_column, 0);
    struct Case {
        const char* cell;
        int mode;
    };
    for (const Case& c : {Case{"GSM Digital Direct", GSM_DigitalDirect}, Case{"4", GSM_DigitalDirect},
                          Case{"", PSTN_Direct}, Case{"Pigeon", PSTN_Direct}}) {
        account->SetValue(0, mode_column, c.cell);
        f.modem->setPoweredOff(true);  // the mode is chosen at once; no call needed
        Dial();
        EXPECT_EQ(mode, c.mode) << c.cell;
        // The dialog's mode becomes the channel's working mode.
        EXPECT_EQ(f.com.GetWorkingMode("0"), c.mode) << c.cell;
    }
}

TEST_F(DialDlgTest, ACallBackNumberThatDoesNotFitIsRefusedBeforeAnyCall) {
    struct Case {
        int mode;
        const char* number;
        int text_id;
    };
    for (const Case& c : {Case{PSTN_Callback, "5550199000111222", kCallbackNumberTooLong},
                          Case{GSM_DigitalCallback, "+445550199", kCallbackNumberTooLong},
                          Case{GSM_DTMF_Callback, "555E199", kCallbackNumberNotTones}}) {
        f.UseMode(c.mode);
        f.Write(f.ModeSection(c.mode), "CallbackPhone", c.number);
        const std::size_t calls = f.modem->dialled().size();
        EXPECT_EQ(Dial(), DialDlg::IdCancel) << c.number;
        EXPECT_EQ(Count(c.text_id), 1) << c.number;
        EXPECT_EQ(f.modem->dialled().size(), calls) << c.number;
        f.site.test.presenter.shown.clear();
    }
}

TEST_F(DialDlgTest, GarbageFromTheModemNeitherStopsNorHangsTheDialler) {
    f.UseMode(PSTN_Direct);
    // Noise, unknown words, long lines and stray control bytes all through
    // the dialling.
    const std::string noise[] = {"\r\nFOO BAR\r\n", std::string(500, 'x') + "\r", "\x01\x02\xff\xfe\r\n",
                                 "\r\nCONNEC",      "\r\n+CME: 99\r\n",           std::string(3000, '\n')};
    int round = 0;
    const platform::TimerId timer = f.loop.startTimer(700, [&] { f.modem->sendToDte(noise[round++ % 6]); });
    const std::int64_t start = f.loop.now();
    const int result = Dial();
    f.loop.killTimer(timer);
    // It got through, or gave up within its own limits.
    EXPECT_TRUE(result == DialDlg::IdOk || result == DialDlg::IdCancel);
    EXPECT_LT(f.loop.now() - start, 20 * 60 * 1000);
    EXPECT_LE(f.com.modemLine.size(), 101u);
}

// The operator's window: a fake that presses the buttons as a test says.
class OperatorWindows : public LinkDialogWindows {
public:
    std::function<void(DialDlg&)> onChange;
    std::unique_ptr<ShownWindow> ShowDialDlg(DialDlg& dialog) override {
        connection = dialog.changed.connect([this, &dialog] {
            if (onChange) onChange(dialog);
        });
        return std::make_unique<ShownWindow>();
    }
    std::unique_ptr<ShownWindow> ShowAutoDetDlg(CAutoDetDlg&) override { return nullptr; }
    std::optional<std::string> PickFromList(const std::string&, const std::vector<std::string>&) override {
        return std::nullopt;
    }
    platform::Connection connection;
};

// Mode 5, listed as "Obsolete Not used", is no call-back mode: chosen in
// the dialog's list it dials, logs in and ends there, and its number is
// not checked as a call-back number.
TEST_F(DialDlgTest, TheObsoleteModeFiveWaitsForNoCallBack) {
    f.UseMode(PSTN_Direct);
    OperatorWindows windows;
    f.com.SetDialogWindows(&windows);
    bool chose = false;
    bool pressed_connect = false;
    windows.onChange = [&](DialDlg& dialog) {
        if (!chose && dialog.IsConnectEnabled()) {
            chose = true;
            f.loop.post([&dialog] { dialog.OnSelchangeMode(5); });
        } else if (chose && !pressed_connect && dialog.GetCurrentMode() == 5 && dialog.IsConnectEnabled()) {
            pressed_connect = true;
            f.loop.post([&dialog] { dialog.OnConnect(); });
        }
    };
    EXPECT_EQ(Dial(), DialDlg::IdOk);
    EXPECT_EQ(mode, 5);
    EXPECT_TRUE(pressed_connect);
    EXPECT_EQ(f.session.GetSessionFlags(), CPanel::kLoggedIn);
    EXPECT_EQ(f.com.connectionState, kModemDataLine);
    EXPECT_EQ(f.modem->counters().callsAnswered, 0);
    EXPECT_EQ(f.modem->counters().callbacks, 0);
    EXPECT_EQ(Count(32848), 1);
    f.com.SetDialogWindows(nullptr);
    // A number no data call-back could hand over whole is nobody's concern.
    EXPECT_EQ(CallbackNumberProblem("+445550199", 5), 0);
    EXPECT_EQ(CallbackNumberProblem("+445550199", PSTN_Callback), kCallbackNumberTooLong);
}

TEST_F(DialDlgTest, TheOperatorConnectsHangsUpAndCancels) {
    f.UseMode(PSTN_Direct);
    OperatorWindows windows;
    f.com.SetDialogWindows(&windows);
    // Ready waits for Connect; Hang Up during the first call ends it and
    // the retry follows; Cancel during the pause ends the dialog.
    bool pressed_connect = false;
    bool hung_up = false;
    windows.onChange = [&](DialDlg& dialog) {
        if (!pressed_connect && dialog.IsConnectEnabled()) {
            pressed_connect = true;
            f.loop.post([&dialog] { dialog.OnConnect(); });
        } else if (pressed_connect && !hung_up && dialog.IsHangUpEnabled()) {
            hung_up = true;
            f.loop.post([&dialog] { dialog.OnHangUp(); });
        } else if (hung_up && dialog.GetDialStep() == 2 && !dialog.IsEnded()) {
            f.loop.post([&dialog] { dialog.OnCancel(); });
        }
    };
    EXPECT_EQ(Dial(), DialDlg::IdCancel);
    EXPECT_TRUE(pressed_connect);
    EXPECT_TRUE(hung_up);
    EXPECT_EQ(f.modem->dialled().size(), 1u);
    EXPECT_EQ(f.session.ConnectFailure(1), 1);
    EXPECT_EQ(Count(32851), 0);
    EXPECT_FALSE(f.modem->callUp());
    f.com.SetDialogWindows(nullptr);
}

// The unattended modes are this program's mode word, not the profile's
// "ADM Active", which every instance shares and a crash leaves at "1": an
// operator's dial with that stale mark still waits for Connect, and an
// automatic download of this program dials by itself whatever the profile
// says.
TEST_F(DialDlgTest, OnlyThisProgramsAutomaticDownloadDialsByItself) {
    f.UseMode(PSTN_Direct);
    OperatorWindows windows;
    f.com.SetDialogWindows(&windows);
    CTarvApp& app = f.site.test.context().app();
    struct Case {
        const char* profile;
        std::uint32_t modeWord;
        bool automatic;
    };
    // The dial that gets through comes last: the line stays up after it.
    for (const Case& c : {Case{"1", 0, false}, Case{"0", CPanel::kSqlAutomaticDownload, true}}) {
        SCOPED_TRACE(c.profile + std::string(" ") + std::to_string(c.modeWord));
        f.Write("Advance", "ADM Active", c.profile);
        app.commandBusyMask = c.modeWord;
        const std::size_t calls_before = f.modem->dialled().size();
        std::optional<bool> automatic;
        windows.onChange = [&](DialDlg& dialog) {
            if (automatic || !dialog.IsConnectEnabled()) return;
            automatic = dialog.IsRedialAutomatic();
            // An operator who sees Connect waiting closes the dialog instead.
            if (!*automatic) f.loop.post([&dialog] { dialog.OnCancel(); });
        };
        const int result = Dial();
        ASSERT_TRUE(automatic.has_value());
        EXPECT_EQ(*automatic, c.automatic);
        EXPECT_EQ(result, c.automatic ? DialDlg::IdOk : DialDlg::IdCancel);
        // The automatic dial makes its call (a pair on a line that rings long).
        if (c.automatic)
            EXPECT_GE(f.modem->dialled().size() - calls_before, 1u);
        else
            EXPECT_EQ(f.modem->dialled().size(), calls_before);
    }
    app.commandBusyMask = 0;
    f.com.SetDialogWindows(nullptr);
}

}  // namespace
