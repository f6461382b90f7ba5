#pragma once
// The "Modem Dial Up..." dialog as a controller: the communications window
// opens every modem link through it. One state machine, driven by a
// one-second timer, initialises the modem, dials the site's number (the
// PSTN double call, GSM data calls, the alternation of two numbers),
// counts attempts, waits for the carrier and the first message, starts the
// panel login, and for the call-back modes hands the panel a call-back
// number and answers the panel's call. Its Qt view shows the status line,
// the seconds of the current wait, the number and the mode, and forwards
// Connect, Hang Up and Cancel.
//
// Every wait here has a deadline: the modem and panel waits count ticks or
// run the session's bounded waits. Only an operator is waited for without
// one (Ready, a modem that does not answer); with no window there is no
// operator, and the dialog then behaves as in the automatic download mode:
// it dials at once and closes on every final failure.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/app_services.h"
#include "platform/loop.h"
#include "platform/signal.h"

class CComDlg;
class CPanel;
class CTarvApp;
class ShownWindow;

class DialDlg {
public:
    enum State : int {
        kIdle = -1,
        kInitModem = 0,
        kWaitInitOk = 1,
        kReady = 2,
        kDialling = 3,
        kConnected = 4,
        kLoggingIn = 5,
        kExhausted = 6,
        kModemFailed = 7,
        kPrepareAnswer = 12,
        kWaitAnswerOk = 13,
        kWaitIncoming = 14,
        kAnswered = 15,
        kCallbackFailed = 17,
        kFailed = 18,
    };
    enum Result : int { kRunning = 0, IdOk = 1, IdCancel = 2 };
    static constexpr int kTimerId = 9999;
    static constexpr int kTick_ms = 1000;
    // The pause between two calls, and the modem's time to answer a command.
    static constexpr int kRedialPause_s = 12;
    static constexpr int kModemAnswerTicks = 5;
    // A login the session has not ended by then ends here (the session's own
    // give-up, 14 resends 9 ticks apart, comes well before).
    static constexpr int kLoginTicks = 180;

    // The panel session it logs in with; the application for the models
    // loaded, the channel, the operator's rights and the busy modes.
    DialDlg(CComDlg& com, platform::Loop& loop, AppServices services, CPanel& panel, CTarvApp& app);
    ~DialDlg();
    DialDlg(const DialDlg&) = delete;
    DialDlg& operator=(const DialDlg&) = delete;

    // Set by the caller before the run (true after construction).
    bool m_bLoginAfterConnect = true;

    // Runs the dialog until it ends: IdOk with a modem data line (and,
    // when asked, a logged-in session), IdCancel otherwise. With
    // show_window the installed dialog windows show it.
    int DoModal(bool show_window = true);

    // The timer and the operator's actions.
    void OnInitDialog();
    void OnTimer();
    void OnConnect();
    void OnHangUp();
    void OnSelchangeMode(int mode);
    void OnChangePhoneNumber(const std::string& text);
    void OnOK();
    void OnCancel();
    void OnHelp();

    // What the view shows.
    const std::string& GetCaption() const { return m_caption; }
    const std::string& GetStatusText() const { return m_statusText; }
    const std::string& GetDeviceName() const { return m_deviceName; }
    const std::string& GetSecondDeviceText() const { return m_secondDeviceText; }
    const std::string& GetPhoneEdit() const { return m_phoneEdit; }
    bool IsConnectEnabled() const { return m_connectEnabled; }
    bool IsHangUpEnabled() const { return m_hangUpEnabled; }
    bool IsPhoneEditEnabled() const { return m_phoneEditEnabled; }
    bool IsModeListEnabled() const { return m_modeListEnabled; }
    bool IsModeListVisible() const { return m_modeListVisible; }
    // The mode list: names with their mode numbers, and the selected entry
    // (-1: none).
    const std::vector<std::pair<std::string, int>>& GetModeEntries() const { return m_modeEntries; }
    int GetSelectedModeEntry() const { return m_selectedModeEntry; }
    bool IsProgressVisible() const { return m_progressVisible; }
    int GetProgressUpper() const { return m_progressUpper; }
    int GetProgressPosition() const { return m_progressPosition; }
    bool IsWaitCursor() const { return m_waitCursor; }
    bool IsEnded() const { return m_result != kRunning; }
    platform::Signal<> changed;

    // State that the caller and the tests read.
    int GetState() const { return m_state; }
    int GetDialStep() const { return m_dialStep; }
    int GetAttempts() const { return m_attempts; }
    int GetCurrentMode() const { return m_currentMode; }
    const std::string& GetCurrentNumber() const { return m_currentNumber; }
    bool IsCallAnswered() const { return m_callAnswered; }
    const std::string& GetLastFailureAnswer() const { return m_lastFailureAnswer; }
    // Where a synchronous step stands, for the view and tests.
    bool IsRedialAutomatic() const { return m_redialAutomatically; }
    bool HasTwoNumbers() const { return m_twoNumbers; }

    // Texts of the status line, by id (the built-in English text).
    static const char* StatusDefault(int status_id);

private:
    // Opening.
    void LoadSitePrimaryNumber();
    void LoadSiteNumbers();
    void LoadModeSettings();
    void RefreshNumberAndMode();
    std::string ModeSection() const;
    std::string ModeSetting(const char* entry, const char* fallback) const;
    std::string CommonSetting(const char* entry, const char* fallback) const;
    bool AdmActive() const;
    bool NoOperator() const;

    // The rows of the tick.
    void TickInitModem(std::string& answer);
    void TickWaitInitOk(const std::string& answer, bool& returned);
    void TickReady(const std::string& answer, bool& returned);
    void TickDialStep1(const std::string& answer);
    void TickDialStep2(const std::string& answer);
    void TickConnected(bool& returned);
    void TickLoggingIn(bool& returned);
    void TickExhausted(const std::string& answer);
    void TickModemFailed(bool mode_list);
    void TickPrepareAnswer();
    void TickWaitAnswerOk();
    void TickWaitIncoming(bool& returned);
    void TickAnswered();
    void TickCallbackFailed();

    // The call-back arrangements.
    void ArrangeCallback();
    bool RequestDtmfCallback(const std::string& number, const std::string& callback_number);
    bool InitGsmModem();
    void PrepareGsmAnswer();
    std::string DtmfDownloadCode() const;

    // Ending.
    void FailAndClose();
    void End(int result);

    void SetStatus(int status_id);
    void StartProgress(int seconds);
    void SetProgressPosition(int position);
    void DisableControls();
    void SendToModem(const std::string& command);
    int PumpMessagesFor(int ms);
    bool HasModeRight() const;
    void Changed() { changed.notify(); }

    CComDlg& m_com;
    platform::Loop& m_loop;
    AppServices m_services;
    CPanel& m_panel;
    CTarvApp& m_app;
    platform::TimerId m_timer = 0;
    int m_result = kRunning;
    bool m_windowShown = false;
    bool m_inTimer = false;

    std::string m_caption;
    std::string m_statusText;
    std::string m_deviceName;
    std::string m_secondDeviceText;
    std::string m_phoneEdit;
    bool m_connectEnabled = false;
    bool m_hangUpEnabled = false;
    bool m_phoneEditEnabled = false;
    bool m_modeListEnabled = false;
    bool m_modeListVisible = true;
    std::vector<std::pair<std::string, int>> m_modeEntries;
    int m_selectedModeEntry = -1;
    bool m_progressVisible = false;
    int m_progressUpper = 0;
    int m_progressPosition = 0;
    bool m_waitCursor = false;

    int m_dialStep = 0;
    int m_state = kInitModem;
    int m_attemptsMax = 4;
    int m_attempts = 0;
    int m_threeRingsTime = 15;
    int m_waitForConnectionTime = 15;
    int m_waitLimit = 0;
    int m_firstMessageDelay = 0;
    int m_tick = 0;
    bool m_redialAutomatically = false;
    bool m_callAnswered = false;
    bool m_twoNumbers = false;
    std::string m_currentNumber;
    int m_currentMode = -1;
    bool m_numberToggle = true;
    std::string m_firstNumber;
    int m_firstMode = -1;
    std::string m_secondNumber;
    int m_secondMode = -1;
    bool m_finalMessageShown = false;
    bool m_exhaustionHandled = false;
    std::string m_statusPrefix;
    std::string m_lastFailureAnswer;
    int m_loginTicks = 0;
};
