#pragma once
// The answering server mode's controller. It keeps a modem armed to answer,
// and for each call: logs in to the calling panel, reads its account,
// opens that account's site file (or makes one for an account seen for the
// first time), applies the account's waiting batch tasks (or the newest On
// First Time task), programs the panel's next periodic call, uploads the
// tables chosen for this kind of call, optionally reads the panel's status
// and sets its clock, stores what it learned in the database, saves the
// site file, reports a result byte to the panel, hangs up and arms the
// modem again. One call at a time.
//
// A one-second timer of the program's loop drives everything as a state
// machine. The waits of the panel session run the loop, so the tick
// re-enters during them: every state sets its step to -1 before it calls
// anything that waits, and a re-entered tick only counts time, shows the
// duration and checks the session. The Qt view shows the state text, its
// colours and the call list, and forwards EXIT, Restart and Clean.

#include <cstdint>
#include <ctime>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/app_services.h"
#include "platform/loop.h"
#include "platform/signal.h"
#include "unattended/periodic_call_schedule.h"
#include "unattended/server_records.h"
#include "unattended/task_applier.h"

class AdmHost;
class CClientsInterface;
class CPanel;
class CProtocol2;
class CSQLConnection;
class CTarvDoc;
class ServerLink;

// The outcome byte of a call.
namespace server_flags {
inline constexpr std::uint8_t kUpload = 0x01;    // U: the upload did not start or was aborted
inline constexpr std::uint8_t kSession = 0x02;   // C: the session ended, or the call reached its limit
inline constexpr std::uint8_t kFile = 0x04;      // F: the site file could not be opened or saved
inline constexpr std::uint8_t kDatabase = 0x08;  // D: a database write of the call failed
inline constexpr std::uint8_t kActive = 0x80;    // a call is in progress
inline constexpr std::uint8_t kIdle = 0xFF;      // no call since the modem was armed
}  // namespace server_flags

struct ServerColour {
    int red = 0;
    int green = 0;
    int blue = 0;
    bool operator==(const ServerColour&) const = default;
};

// One line of the call list.
struct ServerCallLine {
    int number = 0;
    std::string account;
    std::string callerId;  // "N/A" when the modem reported none
    std::string date;
    std::string time;
    int duration = 0;
    std::string status;
    bool warning = false;  // the panel reported a problem
};

// What the server mode works with; the composition (the main window, a
// test) hands it in.
struct ServerModeParts {
    AppServices& services;
    platform::Loop& loop;
    ServerLink& link;
    CPanel& panel;
    CProtocol2& protocol;
    AdmHost& host;               // the open document, conversions, the recent files
    CClientsInterface* sites;    // the sites store; null: every caller is new
    CSQLConnection* connection;  // null or closed: the window only offers EXIT
    // Builds the engine with its SQL task source open; null when it could
    // not be opened.
    std::function<std::unique_ptr<TaskApplier>()> makeApplier;
    // The wall clock (the program's: on virtual time in tests).
    std::function<std::time_t()> now;
    // Where new sites go when "ServerSaveToFolder" names no folder.
    std::string sitesFolder;
    int instance = 1;
};

class CServerMode {
public:
    enum State : int {
        kNone = -1,
        kInitialize = 0,
        kWaitModem = 3,
        kWaitRing = 4,
        kIncoming = 5,
        kLogin = 6,
        kReceiveAccount = 7,
        kSendData = 8,
        kUploadTables = 9,
        kGetStatus = 10,
        kUpdateClock = 11,
        kUpdateDatabase = 12,
        kSaveFile = 13,
        kReportResult = 14,
        kClose = 15,
        kSessionFailed = 16,
        kClosed = 17,
        kNoDatabase = 98,
        kModemError = 99,
        kExit = 100,
    };
    static constexpr int kTimerPeriod_ms = 1000;
    static constexpr int kCallLimit_s = 900;   // C, and the result is reported
    static constexpr int kCallEnd_s = 915;     // the call is given up
    static constexpr int kIdleRearm_s = 1800;  // the modem is armed again
    static constexpr int kConnectWait_s = 30;
    static constexpr int kLoginStepCap = 90;
    static constexpr int kMaxCallLines = 200;
    static constexpr int kLastCallNumber = 999;
    static constexpr int kWarningPicture = 10;
    static constexpr ServerColour kTextColour{221, 223, 232};

    explicit CServerMode(ServerModeParts parts);
    ~CServerMode();
    CServerMode(const CServerMode&) = delete;
    CServerMode& operator=(const CServerMode&) = delete;

    // The window's start: the columns, silent message boxes and the timer
    // when the database is open, else state 98.
    void OnInitDialog();
    // One tick of the state machine (the timer's).
    void OnTimer();
    // The buttons.
    void OnExit();
    void OnRestart() { SetState(kInitialize); }
    void OnClean();
    // Called once EXIT has ended the mode (the window then goes).
    void SetOnClosed(std::function<void()> closed) { m_onClosed = std::move(closed); }

    // What the view shows.
    int GetState() const { return m_state; }
    int GetStep() const { return m_step; }
    const std::string& StatusText() const { return m_statusText; }
    ServerColour StatusBackground() const { return m_background; }
    std::string Caption() const;
    std::string Text(int id, const char* fallback) const;
    const std::deque<ServerCallLine>& Lines() const { return m_lines; }
    bool HasCallerIdColumn() const { return m_callerIdColumn; }
    bool IsExitEnabled() const { return m_exitEnabled; }
    bool IsRestartEnabled() const { return m_restartEnabled; }
    bool IsCleanEnabled() const { return m_cleanEnabled; }
    bool IsClosed() const { return m_closed; }
    platform::Signal<> changed;

    // The call's figures (tests and the view).
    std::uint8_t StatusFlags() const { return m_flags; }
    std::string GetStatusText() const;
    static std::string StatusTextOf(std::uint8_t flags);
    const std::string& Account() const { return m_account; }
    const std::string& SitePath() const { return m_sitePath; }
    const std::string& NextCallText() const { return m_nextCallText; }
    int CallNumber() const { return m_callNumber; }
    int Ticks() const { return m_ticks; }
    int IdleTicks() const { return m_idleTicks; }

    // The state's text and colours; step 0 when the state changes.
    void SetState(int state, int text_id = -1);
    // 255 idle, 128 a call starts, 0 the call is over, else ORed in.
    void SetStatusFlags(int flag);
    // The background of a state by the share of taken day slots.
    static ServerColour BackgroundOf(int state, int taken_slots, int modem_retries, ServerColour current);

    // Chooses and programs the panel's next periodic call and records it.
    bool ProgramNextPeriodicCall(const std::string& account);

private:
    // server_mode_states.cpp
    void RunState();
    void InitializeModem();
    void WaitModem();
    void WaitRing();
    void Incoming();
    void Login();
    void ReceiveAccount();
    bool OpenOrMakeSite(CTarvDoc& document);
    void SendData();
    void Upload();
    void GetStatus();
    void UpdateClock();
    void UpdateDatabase();
    void SaveFile();
    void ReportResult();
    void CloseCall();
    void ModemError();
    void EndCallAtLimit();
    bool CheckSessionAlive();
    void ApplyReceiverNumber(CTarvDoc& document);
    // The account the call's rows are stored under: the site's key.
    std::string RecordAccount() const;
    void ApplyCallerId(CTarvDoc& document);
    void ReleaseSite(CTarvDoc& document);
    bool ZoneNamesUploaded() const;

    // server_mode_records.cpp: the call's rows in the database.
    bool UpdatePeriodicColumns();
    bool UpdateLastPeriodicStatus();
    bool WriteStatusTable(const std::vector<std::string>& lines);
    bool AppendEventLog(const std::vector<std::string>& events);
    bool WriteZoneDefinition();

    // server_mode.cpp
    void AddCallLine(const std::string& account);
    void ShowAccount(const std::string& account);
    void ShowDuration();
    void RefreshStatusColumn();
    void EnableButtons(bool on);
    std::string Setting(const std::string& entry, const std::string& fallback) const;
    int FirstMsgDelay() const;

    ServerModeParts m_parts;
    platform::TimerId m_timer = 0;
    std::function<void()> m_onClosed;

    int m_state = kNone;
    int m_step = 0;
    int m_ticks = 0;
    int m_idleTicks = 0;
    int m_modemRetries = 0;
    int m_callNumber = 0;
    std::string m_account;
    std::uint8_t m_flags = server_flags::kIdle;
    std::string m_callDate;
    std::string m_callTime;
    bool m_existingSite = false;
    std::string m_sitePath;
    std::string m_nextCallText;
    PeriodicCallSchedule m_schedule;
    std::optional<ServerRecords> m_records;  // while the database is open

    std::string m_statusText;
    ServerColour m_background{90, 90, 90};
    std::deque<ServerCallLine> m_lines;
    bool m_callerIdColumn = false;
    bool m_exitEnabled = false;
    bool m_restartEnabled = false;
    bool m_cleanEnabled = false;
    bool m_closed = false;
    bool m_silent = false;
    bool m_messagesWereOn = true;
};
