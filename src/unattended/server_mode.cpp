/*
 * Drives the window of a server that answers calls. The constructor binds the panel to a new site;
 * OnInitDialog then starts the timer, or stops at the no-database state. SetState turns a state
 * number into text and colour, while the status flags fill the status column of the front call
 * line, which is the newest. OnExit stops the timer, logs out and resets the document; the
 * destructor gives back the message box setting and the panel's binding.
 */
#include "unattended/server_mode.h"

#include <cstdio>

#include "model/service.h"
#include "model/tarv_doc.h"
#include "panel/panel.h"
#include "sites/sql_connection.h"
#include "unattended/adm_host.h"
#include "unattended/server_link.h"

namespace {

// What the window shows in a state: the id of its text, the words handed along as fallback, and
// the background.
struct StateLook {
    int state;
    int textId;
    const char* text;
    ServerColour background;
};

constexpr const char* kInitText = "I N I T I A L I Z A T I O N";
constexpr ServerColour kCallBlue{0, 0, 255};

// Searched by state number, so the order of rows does not matter. Numbers without a row, such as
// 18 to 97, get kUnknownLook.
constexpr StateLook kLooks[] = {
    {0, 43374, kInitText, {100, 100, 100}},
    {1, 43374, kInitText, {120, 120, 120}},
    {2, 43374, kInitText, {140, 140, 140}},
    {3, 43374, kInitText, {160, 160, 160}},
    {4, 43375, "W A I T I N G", {0, 100, 100}},
    {5, 43376, "INCOMING CALL", {30, 30, 255}},
    {6, 43377, "L O G I N", {10, 10, 255}},
    {7, 43378, "RECEIVE ACCOUNT NUMBER", kCallBlue},
    {8, 43379, "SEND DATA", kCallBlue},
    {9, 43380, "UPLOAD PANEL CONFIGURATION", kCallBlue},
    {10, 43398, "GET STATUS", kCallBlue},
    {11, 43397, "UPDATE TIME AND DATE", kCallBlue},
    {12, 43383, "UPDATE DATABASE", kCallBlue},
    {13, 43382, "SAVING DATA TO FILE", kCallBlue},
    {14, 43384, "REPORT RESULT TO PANEL", kCallBlue},
    {15, 43381, "CLOSE COMMUNICATION", kCallBlue},
    {16, 43387, "SESSION FAILED", {255, 0, 0}},
    {17, 43381, "CLOSE COMMUNICATION", kCallBlue},
    {98, 43386, "NO DATABASE WAS CHOSEN", {120, 120, 0}},
    {99, 43385, "M O D E M   E R R O R", {255, 0, 0}},
    {100, 43388, "E X I T", {120, 120, 0}},
};
constexpr StateLook kUnknownLook{-1, 43389, "Server was not init", {90, 90, 90}};

const StateLook& LookOf(int state) {
    for (const StateLook& look : kLooks)
        if (look.state == state) return look;
    return kUnknownLook;
}

}  // namespace

namespace {

// Uses the system clock when no clock was handed in. A year of 0 is taken as a failed conversion
// and gives no time.
std::optional<LocalDateTime> LocalNow(const std::function<std::time_t()>& now) {
    const DateTimeFields fields = CService::LocalFields(now ? now() : std::time(nullptr));
    if (fields.year == 0) return std::nullopt;
    return LocalDateTime{fields.year, fields.month, fields.day, fields.hour, fields.minute, fields.second};
}

}  // namespace

// The schedule's clock is copied out of m_parts, because parts has been moved from by then;
// m_parts must therefore stay declared before m_schedule.
CServerMode::CServerMode(ServerModeParts parts)
    : m_parts(std::move(parts)),
      m_schedule([now = m_parts.now] { return LocalNow(now); }, PeriodicCallSchedule::ClockSeededRandom()) {
    m_parts.panel.SetSiteBinding(CPanel::kBindNewSite);
}

// The timer's callback holds this object, so the timer must not outlive it. Message boxes are put
// back to their earlier setting only if OnInitDialog silenced them.
CServerMode::~CServerMode() {
    if (m_timer) m_parts.loop.killTimer(m_timer);
    if (m_silent) m_parts.services.messages.EnableMessageBoxes(m_messagesWereOn);
    m_parts.panel.SetSiteBinding(CPanel::kBindCheckModel);
}

std::string CServerMode::Setting(const std::string& entry, const std::string& fallback) const {
    return m_parts.services.settings.GetSetting("Advance\\Server", entry, fallback);
}

std::string CServerMode::Text(int id, const char* fallback) const {
    return m_parts.services.texts.GetText(id, fallback);
}

// Each instance has a settings section of its own. An entry that is not a number reads as 0, not
// as the default of 10.
int CServerMode::FirstMsgDelay() const {
    const std::string section = "Communications\\" + std::to_string(m_parts.instance) + "\\ModemCommon";
    return std::atoi(m_parts.services.settings.GetSetting(section, "FirstMsgDelay", "10").c_str());
}

std::string CServerMode::Caption() const {
    std::string caption = Text(43060, "Server Mode");
    if (m_parts.instance > 1) caption += " (" + std::to_string(m_parts.instance) + ")";
    return caption;
}

void CServerMode::OnInitDialog() {
    m_callerIdColumn = std::atoi(Setting("CallerID", "0").c_str()) != 0;
    EnableButtons(false);
    if (m_parts.connection && m_parts.connection->IsConnected()) {
        // Set up before the timer starts, so the records exist by the first tick.
        m_records.emplace(*m_parts.connection, Text(43455, "Control Panel OK"));
        m_messagesWereOn = m_parts.services.messages.EnableMessageBoxes(false);
        m_silent = true;
        SetState(kInitialize);
        m_timer = m_parts.loop.startTimer(kTimerPeriod_ms, [this] { OnTimer(); });
    } else {
        SetState(kNoDatabase);
        // No timer runs here; EXIT is the way out of the window.
        m_exitEnabled = true;
    }
    changed.notify();
}

// A filling schedule outranks the state's own colour. The percentage is rounded down: of 144
// slots, 108 give 75, 124 give 86, and it takes 139 (96) to get past 95 to full red.
ServerColour CServerMode::BackgroundOf(int state, int taken_slots, int modem_retries, ServerColour current) {
    const int share = taken_slots * 100 / 144;
    if (share > 95) return {255, 0, 0};
    if (share >= 86) return {255, 0, 100};
    if (share >= 75) return {255, 100, 100};
    // A modem error keeps the colour shown for its first two tries.
    if (state == kModemError && modem_retries < 2) return current;
    return LookOf(state).background;
}

void CServerMode::SetState(int state, int text_id) {
    const StateLook& look = LookOf(state);
    std::string text = Text(look.textId, look.text);
    // Another text id changes the words only; the colour stays the state's, and so does the
    // fallback text.
    if (text_id != -1) text = Text(text_id, text.c_str());
    m_statusText = text;
    m_background = BackgroundOf(state, m_schedule.TakenSlots(), m_modemRetries, m_background);
    // Setting the same state again refreshes text and colour but does not restart its steps.
    if (state != m_state) {
        m_state = state;
        m_step = 0;
    }
    changed.notify();
}

// Three values are commands: 255 goes idle, 128 sets active and drops the other flags, 0 clears
// just the active flag. Other values are added to the flags already set.
void CServerMode::SetStatusFlags(int flag) {
    using namespace server_flags;
    if (m_flags == kIdle && flag == 0) return;
    if (flag == 255)
        m_flags = kIdle;
    else if (flag == 128)
        m_flags = kActive;
    else if (flag == 0)
        m_flags = static_cast<std::uint8_t>(m_flags & ~kActive);
    else
        m_flags = static_cast<std::uint8_t>(m_flags | flag);
    // Going idle leaves the newest line with the last status it showed.
    if (m_flags != kIdle) RefreshStatusColumn();
}

// Idle is compared as a whole value before single bits are tested. Active with upload and file
// gives "ACTIVE UF"; the same without active gives "UF".
std::string CServerMode::StatusTextOf(std::uint8_t flags) {
    using namespace server_flags;
    if (flags == kIdle) return "IDEL";
    if (flags == 0) return "OK";
    std::string text = (flags & kActive) ? "ACTIVE " : "";
    if (flags & kUpload) text += 'U';
    if (flags & kSession) text += 'C';
    if (flags & kFile) text += 'F';
    if (flags & kDatabase) text += 'D';
    return text;
}

std::string CServerMode::GetStatusText() const { return StatusTextOf(m_flags); }

void CServerMode::RefreshStatusColumn() {
    if (!m_lines.empty()) m_lines.front().status = GetStatusText();
    changed.notify();
}

void CServerMode::AddCallLine(const std::string& account) {
    // Numbers run from 1 to kLastCallNumber and then start again at 1.
    m_callNumber = m_callNumber >= kLastCallNumber ? 1 : m_callNumber + 1;
    ServerCallLine line;
    line.number = m_callNumber;
    line.account = account;
    const std::string caller = m_parts.link.CallerNumber();
    line.callerId = caller.empty() ? "N/A" : caller;
    // The dates in the program's own forms, on the handed clock.
    const std::time_t now = m_parts.now ? m_parts.now() : std::time(nullptr);
    const DateTimeFields when = CService::LocalFields(now);
    char date[16];
    std::snprintf(date, sizeof date, "%02d-%02d-%04d", when.day, when.month, when.year);
    char time[16];
    std::snprintf(time, sizeof time, "%02d:%02d", when.hour, when.minute);
    m_callDate = date;
    m_callTime = time;
    line.date = m_callDate;
    line.time = m_callTime;
    m_lines.push_front(line);
    while (static_cast<int>(m_lines.size()) > kMaxCallLines) m_lines.pop_back();
    // Has to follow push_front, since it writes the status into the front line, which would
    // otherwise still be the previous call's.
    SetStatusFlags(128);
    // The duration shown for a call is this counter, so it restarts with each new line.
    m_ticks = 0;
    changed.notify();
}

void CServerMode::ShowAccount(const std::string& account) {
    if (!m_lines.empty()) m_lines.front().account = account;
    changed.notify();
}

// Once the active flag is cleared, the line keeps the last duration written to it.
void CServerMode::ShowDuration() {
    if (!(m_flags & server_flags::kActive) || m_flags == server_flags::kIdle || m_lines.empty()) return;
    m_lines.front().duration = m_ticks;
    changed.notify();
}

void CServerMode::EnableButtons(bool on) {
    m_exitEnabled = m_restartEnabled = m_cleanEnabled = on;
    changed.notify();
}

// The next call is number 1 again. Until it comes there is no front line, and the updates of
// status, account and duration skip the list.
void CServerMode::OnClean() {
    m_callNumber = 0;
    m_lines.clear();
    changed.notify();
}

// Runs once, and does nothing from an incoming call up to a failed session, so a call in progress
// is not cut off. In other states it shuts down in a fixed order.
void CServerMode::OnExit() {
    if (m_closed) return;
    if (m_state >= kIncoming && m_state <= kSessionFailed) return;
    if (m_timer) {
        // Stopped before messages are pumped below, so that no tick arrives halfway through
        // closing. The zero keeps the destructor from killing the timer again.
        m_parts.loop.killTimer(m_timer);
        m_timer = 0;
    }
    EnableButtons(false);
    SetState(kExit);
    m_parts.panel.Logout(false);
    m_parts.panel.PumpMessagesFor(1000);
    if (CTarvDoc* document = m_parts.host.Document()) {
        document->SetModifiedFlag(false);
        ReleaseSite(*document);
        document->NewFromTemplate();
    }
    // Set before the callback, so an OnExit called from inside it returns at once.
    m_closed = true;
    changed.notify();
    if (m_onClosed) m_onClosed();
}
