// The dial dialog's one-second tick: each state's row.

#include "link/com_dlg.h"
#include "link/dial_dlg.h"
#include "model/link_modes.h"
#include "model/multi_lang.h"
#include "model/service.h"
#include "model/tarv_app.h"
#include "panel/panel.h"
#include "platform/presenter.h"
#include "platform/text.h"
#include "registry/link_types.h"

namespace {

// Matched anywhere in the answer, so "+CME ERROR: 3" counts as a failure through "ERROR".
const char* const kFailureWords[] = {"NO CARRIER", "NO DIALTONE", "NO DIAL TONE", "BUSY", "ERROR", "NO ANSWER"};

bool Contains(const std::string& text, const char* word) { return text.find(word) != std::string::npos; }

bool HasFailureWord(const std::string& text) {
    for (const char* word : kFailureWords)
        if (Contains(text, word)) return true;
    return false;
}

// The modem's answer as the dialling step reads it: upper-cased, with room
// behind it, so that a short answer still compares.
std::string Padded(const std::string& answer) { return platform::asciiUpper(answer + std::string(11, ' ')); }

// "%s" of a language's text filled with one text; any other '%' stays.
std::string FormatWith(const std::string& pattern, const std::string& value) {
    // The value goes in as plain text, so a '%' in a modem's answer is not read as a format.
    std::string out = pattern;
    const std::size_t at = out.find("%s");
    if (at != std::string::npos) out.replace(at, 2, value);
    return out;
}

// The modes whose panel, once logged in, is handed the number to call back.
bool IsDataCallbackMode(int mode) { return LinkModeOf(mode).callBack == CallBack::DataCall; }

}  // namespace

// Runs the current state's row on a copy of the last modem answer, then counts the tick. Rows
// reset m_tick when they start a wait, so it holds the seconds since then. Failure answers are
// kept first, for the message in TickExhausted.
void DialDlg::OnTimer() {
    if (IsEnded()) return;
    std::string answer = m_com.lastModemAnswer;
    if (Contains(answer, "NO DIALTONE") || Contains(answer, "NO DIAL TONE")) SetStatus(33003);
    if (Contains(answer, "NO CARRIER")) SetStatus(33004);
    if (HasFailureWord(answer)) {
        m_lastFailureAnswer = answer;
        m_com.lastFailureAnswer = answer;
    }
    // A row sets this to end the tick at once, leaving m_tick as the row or the method it called
    // set it.
    bool returned = false;
    switch (m_state) {
    case kInitModem:
        TickInitModem(answer);
        // The answer was cleared by TickInitModem, so this first look finds neither "OK" nor
        // "RING" and only starts the count.
        if (m_state == kWaitInitOk) TickWaitInitOk(answer, returned);
        break;
    case kWaitInitOk: TickWaitInitOk(answer, returned); break;
    case kReady: TickReady(answer, returned); break;
    case kDialling:
        if (m_dialStep == 0) {
            SetStatus(33008);
            m_tick = 0;
            m_dialStep = 1;
            OnConnect();
            if (IsEnded()) return;
            // The last call's answer, such as "NO CARRIER", would otherwise be read by the next
            // tick as the failure of the new call.
            m_com.lastModemAnswer.clear();
            answer.clear();
        } else if (m_dialStep == 1) {
            TickDialStep1(answer);
        } else {
            TickDialStep2(answer);
        }
        break;
    case kConnected: TickConnected(returned); break;
    case kLoggingIn: TickLoggingIn(returned); break;
    case kExhausted: TickExhausted(answer); break;
    case kModemFailed: TickModemFailed(true); break;
    case kPrepareAnswer: TickPrepareAnswer(); break;
    case kWaitAnswerOk: TickWaitAnswerOk(); break;
    case kWaitIncoming: TickWaitIncoming(returned); break;
    case kAnswered: TickAnswered(); break;
    case kCallbackFailed: TickCallbackFailed(); break;
    default: break;  // Idle, Failed: a synchronous step runs, or nothing is left to do
    }
    if (returned || IsEnded()) return;
    ++m_tick;
    Changed();
}

void DialDlg::TickInitModem(std::string& answer) {
    // The pump below lets further ticks in; in kIdle they do nothing, so the port is not opened
    // twice.
    m_state = kIdle;
    answer.clear();
    SetStatus(33005);
    StartProgress(0);
    DisableControls();
    if (!m_com.OpenModemPort()) {
        m_state = kModemFailed;
        return;
    }
    PumpMessagesFor(100);
    if (IsEnded()) return;
    SendToModem(CComDlg::GetModemInitString(ModeSection()));
    m_tick = 0;
    m_state = kWaitInitOk;
}

void DialDlg::TickWaitInitOk(const std::string& answer, bool& returned) {
    if (Contains(answer, "RING")) {
        m_com.lastModemAnswer.clear();
        SetStatus(43198);
        m_state = kInitModem;
        returned = true;
        return;
    }
    // Only the bare answer "OK" makes the modem ready. It is tested before the deadline, so an
    // "OK" seen on the fifth tick still counts.
    if (answer == "OK") {
        SetStatus(33007);
        m_tick = 0;
        m_state = kReady;
        TickReady(answer, returned);
        return;
    }
    if (m_tick >= kModemAnswerTicks) m_state = kModemFailed;
}

void DialDlg::TickReady(const std::string& answer, bool& returned) {
    if (Contains(answer, "RING")) {
        m_com.lastModemAnswer.clear();
        SetStatus(43198);
        m_state = kInitModem;
        returned = true;
        return;
    }
    m_connectEnabled = m_phoneEdit.size() >= 2;
    if (HasModeRight() && !m_redialAutomatically) {
        m_phoneEditEnabled = true;
        m_modeListEnabled = true;
    }
    m_tick = 0;
    Changed();
    // Nobody to press Connect: the dialog dials itself.
    if (m_redialAutomatically || !m_windowShown) OnConnect();
}

void DialDlg::TickDialStep1(const std::string& answer) {
    SetStatus(m_attempts % 2 == 1 ? 33009 : 43264);
    m_hangUpEnabled = true;
    const std::string a = Padded(answer);
    if (a.rfind("CONNECT", 0) == 0) {
        // A connection on the first call of a pair closes the pair, 1 becoming 2, so that a later
        // redial starts a new one.
        if (m_attempts % 2 == 1) ++m_attempts;
        m_tick = 0;
        m_com.connectionState = kModemDataLine;
        StartProgress(m_firstMessageDelay + 10);
        m_state = kConnected;
    } else if (HasFailureWord(a)) {
        // A failure word on the first PSTN call makes the second pointless: 1 becomes 2 and step 2
        // treats the pair as done. The timeout below leaves the count odd, so the second call
        // follows the pause.
        if (m_attempts % 2 == 1 && !CComDlg::IsGsmMode(m_currentMode)) ++m_attempts;
        SendToModem("ATH\r");
        m_tick = 0;
        StartProgress(kRedialPause_s);
        m_dialStep = 2;
    } else if (m_tick > m_waitLimit) {
        SendToModem("ATH\r");
        m_tick = 0;
        StartProgress(kRedialPause_s);
        m_dialStep = 2;
    } else {
        SetProgressPosition(m_tick);
    }
}

// The pause between calls. With an odd count it only waits for the second call of the pair. With
// an even count the pair is over: for a maximum of 4, a count of 6 gives 7, below 8, and goes on,
// while 8 gives 9 and ends in kExhausted.
void DialDlg::TickDialStep2(const std::string& answer) {
    if (m_attempts % 2 == 0) {
        if (m_attempts + 1 >= 2 * m_attemptsMax) {
            m_state = kExhausted;
            return;
        }
        if (m_twoNumbers) {
            // The toggle starts true, so the first change goes to the second number. Its mode may
            // differ, so the modem is initialised again instead of waiting out the pause, and
            // m_redialAutomatically makes TickReady dial. Attempts are counted over both numbers.
            m_numberToggle = !m_numberToggle;
            m_currentNumber = m_numberToggle ? m_firstNumber : m_secondNumber;
            m_currentMode = m_numberToggle ? m_firstMode : m_secondMode;
            LoadModeSettings();
            RefreshNumberAndMode();
            m_redialAutomatically = true;
            m_state = kInitModem;
            return;
        }
        if (CComDlg::IsGsmMode(m_currentMode)) {
            m_tick = 0;
            m_redialAutomatically = true;
            m_state = kInitModem;
            return;
        }
    }
    SetStatus(Contains(answer, "RING") ? 43198 : 33010);
    if (m_tick > kRedialPause_s) {
        m_dialStep = 0;
        m_tick = 0;
    } else {
        SetProgressPosition(m_tick);
        m_hangUpEnabled = false;
    }
}

void DialDlg::TickConnected(bool& returned) {
    SetStatus(33011);
    m_hangUpEnabled = false;
    m_waitCursor = true;
    // m_tick was set to 0 on "CONNECT" and grows by one, so the equality is met once: with
    // FirstMsgDelay 0, when m_tick is 10.
    if (m_tick == m_firstMessageDelay + 10) {
        StartProgress(0);
        m_waitCursor = false;
        m_com.connectionState = kModemDataLine;
        SetStatus(33012);
        if (m_bLoginAfterConnect) {
            m_panel.Login();
            m_loginTicks = 0;
            m_state = kLoggingIn;
        } else {
            m_state = kIdle;
            OnOK();
            returned = true;
            return;
        }
    }
    SetProgressPosition(m_tick);
}

void DialDlg::TickLoggingIn(bool& returned) {
    const std::uint32_t flags = m_panel.GetSessionFlags();
    if (flags == CPanel::kLoggedIn) {
        // The first login only hands over the call-back number. After the panel's call
        // TickAnswered has set m_callAnswered, so the second login ends the dialog instead of
        // arranging another call.
        if (IsDataCallbackMode(m_currentMode) && !m_callAnswered) {
            ArrangeCallback();
            returned = true;
            return;
        }
        m_state = kIdle;
        OnOK();
    } else if (flags == 0) {
        m_state = kIdle;
        FailAndClose();
    } else if (++m_loginTicks > kLoginTicks) {
        m_com.AddLogLine("Dial: the login did not end in time");
        m_state = kIdle;
        FailAndClose();
    }
}

void DialDlg::TickExhausted(const std::string& answer) {
    // A tick that comes while the message or the logout is still running returns here, so the end
    // is handled once.
    if (m_exhaustionHandled) return;
    m_exhaustionHandled = true;
    if (m_lastFailureAnswer.empty()) m_lastFailureAnswer = Padded(answer);
    if (LinkModeOf(m_currentMode).callBack == CallBack::Dtmf) {
        m_lastFailureAnswer = "END RETRIES";
        m_com.lastFailureAnswer = m_lastFailureAnswer;
    }
    if (m_lastFailureAnswer.rfind("BUSY", 0) == 0) {
        m_services.messages.ShowMessageById(32843);
    } else {
        const std::string pattern = m_services.texts.GetText(33000, "Modem response: %s\nTry to connect later");
        m_services.messages.ShowMessage(FormatWith(pattern, m_lastFailureAnswer), platform::mb::IconError);
    }
    m_tick = 0;
    // FailAndClose logs out while the channel counts as a command line; it is marked closed only
    // afterwards.
    m_com.connectionState = kModemCommandLine;
    FailAndClose();
    m_com.connectionState = kClosed;
}

// With no operator the dialog closes. Otherwise it rests in kIdle until the operator acts: with
// mode_list and the right to change it, choosing another mode starts the initialisation again.
// TickWaitAnswerOk passes false and leaves the list as it is.
void DialDlg::TickModemFailed(bool mode_list) {
    if (NoOperator()) {
        if (m_app.commandBusyMask & 0x10) {
            m_state = kIdle;
            // Through the utility object, so that an unattended run's silent
            // mode answers it rather than a box that nobody closes.
            m_services.messages.ShowMessage(m_services.texts.GetText(33006, "Status: Modem not responding"), 0);
        }
        FailAndClose();
        return;
    }
    SetStatus(33006);
    m_state = kIdle;
    if (mode_list && HasModeRight()) m_modeListEnabled = true;
    Changed();
}

void DialDlg::TickPrepareAnswer() {
    SetStatus(43154);
    m_tick = 0;
    m_state = kIdle;
    m_com.OpenModemPort();
    PumpMessagesFor(100);
    if (IsEnded()) return;
    // A telephone line's panel calls back at the telephone modes' rate.
    if (CComDlg::IsPstnMode(m_com.GetWorkingMode("0"))) m_com.ChangeBaudRate(300);
    // S0=1 tells the modem to answer by itself at the first ring, so the panel's call needs no
    // command from here.
    SendToModem(CComDlg::GetModemInitString(ModeSection()) + "S0=1");
    m_tick = 0;
    m_state = kWaitAnswerOk;
}

void DialDlg::TickWaitAnswerOk() {
    if (Contains(m_com.lastModemAnswer, "OK")) {
        StartProgress(static_cast<int>(platform::parseLeadingInt(ModeSetting("Wait For Incoming Call", "45"))));
        m_tick = 0;
        m_state = kWaitIncoming;
    } else if (m_tick >= kModemAnswerTicks) {
        TickModemFailed(false);
    }
}

void DialDlg::TickWaitIncoming(bool& returned) {
    if (m_progressVisible && m_tick <= m_progressUpper) SetProgressPosition(m_tick);
    const std::string answer = platform::asciiUpper(m_com.lastModemAnswer);
    if (Contains(answer, "NO CARRIER")) {
        OnHangUp();
        returned = true;
        return;
    }
    if (Contains(answer, "RING")) SetStatus(43153);
    if (Contains(answer, "CONNECT")) {
        m_tick = 0;
        m_state = kAnswered;
        StartProgress(m_firstMessageDelay + 6);
        return;
    }
    int limit = static_cast<int>(platform::parseLeadingInt(ModeSetting("Wait For Incoming Call", "45")));
    // While the last answer still holds "RING" the wait is 15 seconds longer: by default it gives
    // up when m_tick is 61 instead of 46. Giving up leads to the redial pause, where the attempts
    // are checked.
    if (Contains(answer, "RING")) limit += 15;
    if (m_tick > limit) {
        SendToModem("ATH\r");
        m_state = kDialling;
        m_dialStep = 2;
        m_tick = 0;
        StartProgress(kRedialPause_s);
    }
}

void DialDlg::TickAnswered() {
    m_callAnswered = true;
    SetStatus(33012);
    m_waitCursor = true;
    // The same single match as in TickConnected, with 6 in place of 10. The session is started on
    // the panel's own call, and TickLoggingIn then waits for it with a fresh count.
    if (m_tick == m_firstMessageDelay + 6) {
        m_waitCursor = false;
        m_com.connectionState = kModemDataLine;
        m_panel.SendSessionStart();
        m_loginTicks = 0;
        m_state = kLoggingIn;
    }
    SetProgressPosition(m_tick);
}

void DialDlg::TickCallbackFailed() {
    SetStatus(35275);
    StartProgress(0);
    // kFailed has no row in OnTimer, so an operator sees the status until closing the dialog.
    // FailAndClose called from it shows no further message.
    m_state = kFailed;
    if (NoOperator()) FailAndClose();
}
