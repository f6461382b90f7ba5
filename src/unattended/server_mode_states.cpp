// The state machine of the server mode: one tick, and the work of each
// state. Every state sets its step to -1 before it calls anything that
// waits (the waits run the loop, and the timer ticks inside them).

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "model/service.h"
#include "model/table_def.h"
#include "model/tarv_doc.h"
#include "model/tarv_model.h"
#include "panel/panel.h"
#include "platform/text.h"
#include "protocol/protocol2.h"
#include "sites/clients_interface.h"
#include "unattended/adm_host.h"
#include "unattended/server_link.h"
#include "unattended/server_mode.h"
#include "unattended/server_site_path.h"
#include "unattended/status_line_collector.h"

namespace {

constexpr int kAccountTable = 0;
constexpr int kCommSettingsTable = 4;
constexpr int kZoneNamesTable = 5;
constexpr int kEventLogTable = 7;
constexpr std::uint8_t kResultOpcode = 0x25;

// What a modem reports as the caller may be any text ("PRIVATE", "O"):
// only a phone number (digits, '+' first, at most 16 digits) is taken.
bool IsCallerPhoneNumber(const std::string& text) {
    // A leading '+' is not counted: "+4930123" has 7 digits and passes, "+" alone has none and
    // fails, and 17 digits are too many.
    const std::size_t first = !text.empty() && text[0] == '+' ? 1 : 0;
    const std::size_t digits = text.size() - first;
    if (digits == 0 || digits > 16) return false;
    return std::all_of(text.begin() + static_cast<std::ptrdiff_t>(first), text.end(),
                       [](unsigned char c) { return std::isdigit(c) != 0; });
}

bool Contains(const std::string& text, const char* word) { return text.find(word) != std::string::npos; }

// Lets the ring and connect checks match a modem's answer in either case. Taking each character as
// unsigned keeps toupper defined for bytes above 127.
std::string Upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

}  // namespace

// The order matters: first the call limits, then the counting, then the session check, and the
// state's own work last. A tick nested in a wait gets as far as the session check, and that is how
// a lost session or a reached limit moves the state on while the outer work is still waiting.
void CServerMode::OnTimer() {
    using namespace server_flags;
    const int first_delay = FirstMsgDelay();
    // Without a document nothing is counted either, so no limit can run out.
    if (!m_parts.host.Document()) return;

    // The call's limits: the result is reported at the first, the call is
    // given up at the second. Reaching the first also ends the panel
    // session, so that a wait of the outer tick returns.
    if (m_ticks >= kCallEnd_s) {
        // Cleared because the closing states do not count call time; a value left at the limit
        // would send every later tick back to kSessionFailed.
        m_ticks = 0;
        SetState(kSessionFailed);
    } else if (m_ticks == kCallLimit_s) {
        EndCallAtLimit();
    }

    // Before login, WaitModem and Incoming use m_ticks as their own short wait counter, so the
    // tick adds only idle time there. From kLogin to kReportResult it counts the seconds of the
    // call.
    if (m_state < kLogin || m_state >= kClose) {
        // Re-arming comes on the tick after 1800 idle ones, and RunState below then starts it in
        // the same tick.
        if (++m_idleTicks > kIdleRearm_s) {
            m_idleTicks = 0;
            SetState(kInitialize);
        }
    } else {
        ++m_ticks;
        ShowDuration();
        // Until Login has sent the session start there is no session to check, and the check would
        // end the call at once. With a first delay of 2, steps 0 to 7 are exempt; the tick that
        // reaches 8 sends the start.
        const bool login_delay = m_state == kLogin && m_step < first_delay + 6;
        if (!login_delay && m_state < kUpdateDatabase && !CheckSessionAlive()) return;
    }
    // Step -1 also parks a state whose work returned without choosing a successor. It then stays
    // until the session check, a limit or the idle count moves it.
    if (m_step == -1) return;
    RunState();
}

void CServerMode::EndCallAtLimit() {
    // With C set, ReportResult sends no message and only goes on to kClose.
    SetStatusFlags(server_flags::kSession);
    // Stepping past the limit makes the equality test in OnTimer fire once. The same tick counts
    // on to 902, so a call still stuck in kReportResult has about 14 more ticks before it is given
    // up at 915.
    m_ticks = kCallLimit_s + 1;
    // Whatever waits for the panel gives up now: the upload is aborted and
    // the session is over; the line is hung up when the modem is armed
    // again.
    m_parts.panel.Transfers().RequestAbortUpload();
    m_parts.panel.SetSessionFlags(0);
    SetState(kReportResult);
}

void CServerMode::RunState() {
    switch (m_state) {
    case kInitialize:
    // A closed call falls into the same work as a fresh start, so the tick after CloseCall arms
    // the modem for the next caller.
    case kClosed: InitializeModem(); break;
    case kWaitModem: WaitModem(); break;
    case kWaitRing: WaitRing(); break;
    case kIncoming: Incoming(); break;
    case kLogin: Login(); break;
    case kReceiveAccount: ReceiveAccount(); break;
    case kSendData: SendData(); break;
    case kUploadTables: Upload(); break;
    case kGetStatus: GetStatus(); break;
    case kUpdateClock: UpdateClock(); break;
    case kUpdateDatabase: UpdateDatabase(); break;
    case kSaveFile: SaveFile(); break;
    case kReportResult: ReportResult(); break;
    case kClose:
    case kSessionFailed: CloseCall(); break;
    case kModemError: ModemError(); break;
    // kNoDatabase and kExit have no work and simply stay.
    default: break;
    }
}

// Zero session flags mean the session is over. Up to kReceiveAccount there is nothing worth
// storing, so the call is closed; from kSendData to kUpdateClock it jumps to the database and file
// states, which keep what was already received. On false the caller must return at once, as the
// state may have changed.
bool CServerMode::CheckSessionAlive() {
    if (m_parts.panel.GetSessionFlags() != 0) return true;
    SetStatusFlags(server_flags::kSession);
    if (m_state <= kReceiveAccount)
        SetState(kSessionFailed);
    else if (m_state <= kUpdateClock)
        SetState(kUpdateDatabase);
    return false;
}

// Resets the figures of the previous call, then hangs up and arms the modem. The site path is
// cleared here and not in CloseCall, which still needs it for the lock file and the last status
// row.
void CServerMode::InitializeModem() {
    m_callDate.clear();
    m_callTime.clear();
    m_sitePath.clear();
    m_nextCallText.clear();
    m_account = "N/A";
    m_existingSite = false;
    SetStatusFlags(255);
    m_parts.link.ClearAnswers();
    EnableButtons(false);
    m_step = -1;
    // A failure here does not return: Logout still runs and the second open decides. If that and
    // the arming succeed, kWaitModem replaces the error state.
    if (!m_parts.link.OpenPort()) SetState(kModemError);
    // Ends any session and hangs the line up.
    m_parts.panel.Logout(false);
    if (!m_parts.link.OpenPort()) {
        SetState(kModemError);
        return;
    }
    m_ticks = 0;
    const bool caller_id = std::atoi(Setting("CallerID", "0").c_str()) != 0;
    // S0 is the modem register for the number of rings before it answers. With caller ID it waits
    // for the second ring, since the number commonly arrives between the first and the second.
    const std::string answer = caller_id ? "S0=2" + Setting("CallerIDModemString", "") : "S0=1";
    if (!m_parts.link.Arm(answer)) {
        SetState(kModemError);
        return;
    }
    SetState(kWaitModem);
    EnableButtons(true);
    // Looks for the answer in the same tick and counts as the first of WaitModem's five tries.
    WaitModem();
}

// Compares the last answer once per tick. The count goes 1 to 4 without an answer and the fifth
// look ends in kModemError. OK or an early RING clears the retry count, so only failures in a row
// add up.
void CServerMode::WaitModem() {
    const std::string answer = m_parts.link.LastAnswer();
    if (answer == "OK") {
        m_ticks = 0;
        m_modemRetries = 0;
        SetState(kWaitRing, 33007);
    } else if (Contains(answer, "RING")) {
        // An arriving call can no longer be cut off by Restart. InitializeModem turns the button
        // on again once the modem is armed.
        m_restartEnabled = false;
        m_ticks = 0;
        m_modemRetries = 0;
        SetState(kIncoming);
    } else if (++m_ticks >= 5) {
        SetState(kModemError, 33006);
    }
}

void CServerMode::WaitRing() {
    if (!Contains(Upper(m_parts.link.LastAnswer()), "RING")) return;
    m_restartEnabled = false;
    // Starts the connect wait of Incoming from zero.
    m_ticks = 0;
    SetState(kIncoming);
}

void CServerMode::Incoming() {
    // Cleared on every tick, so the idle limit cannot arm the modem anew in the middle of a
    // ringing call.
    m_idleTicks = 0;
    // The 31st tick gives up, but a CONNECT seen in that same tick still leads to kLogin, as that
    // state is set last. The count is not cleared on CONNECT, so seconds spent connecting are part
    // of the 900 of the call.
    if (++m_ticks > kConnectWait_s) SetState(kSessionFailed);
    if (!Contains(Upper(m_parts.link.LastAnswer()), "CONNECT")) return;
    m_step = -1;
    EnableButtons(false);
    m_parts.link.TakeLine();
    // The line shows "N/A" until ReceiveAccount knows the account.
    AddCallLine("N/A");
    SetState(kLogin);
}

// Counts one step per tick, sends the session start when the delay has passed, then waits for the
// login to finish. With a first delay of 2 the start goes out on the 8th tick.
void CServerMode::Login() {
    // The cap of 90 keeps plain counting from ever reaching 98, the step that means the start was
    // sent.
    if (m_step < kLoginStepCap) ++m_step;
    if (m_step == FirstMsgDelay() + 6) {
        m_parts.panel.SetSiteBinding(CPanel::kBindNewSite);
        m_parts.panel.SendSessionStart();
        m_step = 98;
    }
    if (m_step != 98) return;
    if (m_parts.panel.GetSessionFlags() & CPanel::kLoginPending) return;
    // The login may have ended by failing, which leaves no session flags; only a live session goes
    // on to read the account.
    if (!CheckSessionAlive()) return;
    SetState(kReceiveAccount);
}

void CServerMode::ReceiveAccount() {
    m_step = -1;
    CTarvDoc* document = m_parts.host.Document();
    CTarvModel* model = document ? document->GetModel() : nullptr;
    CTableDef* settings = document ? document->GetTableById(kCommSettingsTable) : nullptr;
    const int account_column = model && settings ? model->GetPanelAccountField(settings) : -1;
    if (account_column < 0) {
        // A model without an account column cannot name its caller.
        SetState(kSessionFailed);
        return;
    }
    // ReadCell waits, so a nested tick may have moved the state on; returning without SetState
    // keeps that newer state. If the read failed and the state is unchanged, step -1 parks it
    // until the session check or the limit acts.
    if (!m_parts.panel.ReadCell(settings, account_column, 0) || m_state != kReceiveAccount) return;
    const int prefix_column = model->GetPanelAccountPrefixField(settings);
    if (prefix_column >= 0 && (!m_parts.panel.ReadCell(settings, prefix_column, 0) || m_state != kReceiveAccount))
        return;
    // Brings the cells just read into the document's tables, from which the account number is
    // taken next.
    m_parts.panel.LoadTablesFromImage();
    m_account = CService::AccountNumberOf(document);
    ShowAccount(m_account);
    if (!OpenOrMakeSite(*document)) {
        // Going straight to kReportResult skips the upload, the database rows and the save, while
        // the panel can still be told the file failed.
        SetStatusFlags(server_flags::kFile);
        SetState(kReportResult);
        return;
    }
    m_parts.panel.UpdateTimeFormatCells();
    // Opening a stored site replaced the tables, so the caller's number is applied here. A site
    // just made already has it, and the filled cell makes this call do nothing.
    ApplyCallerId(*document);
    m_parts.panel.LoadTablesFromImage();
    UpdatePeriodicColumns();
    SetState(kSendData);
}

// Takes the path from the sites store, or builds one in the folder for new sites. The outcome in
// m_existingSite also steers the rest of the call: which tasks run and which transfer settings are
// read, kind 1 for an existing site and 0 for a new one.
bool CServerMode::OpenOrMakeSite(CTarvDoc& document) {
    std::string path = m_parts.sites ? m_parts.sites->GetFilePath(m_account, nullptr) : std::string();
    m_existingSite = !path.empty();
    if (!m_existingSite) {
        CTarvModel* model = document.GetModel();
        CTableDef* settings = document.GetTableById(kCommSettingsTable);
        if (model && settings && model->GetPanelAccountPrefixField(settings) >= 0) {
            ApplyReceiverNumber(document);
            // The prefix cell may just have changed, so the account is derived again before it
            // names the file.
            m_account = CService::AccountNumberOf(&document);
            ShowAccount(m_account);
        }
        std::string folder = Setting("ServerSaveToFolder", "");
        if (platform::trim(folder).empty()) folder = m_parts.sitesFolder;
        const std::optional<std::string> checked = NewSitePath(folder, m_account);
        // An account the panel sent that is no plain file name makes no file.
        if (!checked) return false;
        path = *checked;
        // A file already there is the account's site: it is opened, never
        // replaced by a fresh one.
        std::error_code error;
        // The error_code form reports a failed lookup as false instead of throwing out of the
        // timer.
        m_existingSite = std::filesystem::exists(path, error);
    }
    // Set before the file is opened or saved, so that ReleaseSite finds the lock file even if that
    // step fails.
    m_sitePath = path;
    if (m_existingSite) {
        document.SetModifiedFlag(false);
        if (!document.OnOpenDocument(path)) return false;
        document.SetTitle(path);
        document.SetPathName(path);
        m_parts.host.AddRecentFile(path);
        return true;
    }
    document.SetTitle(path);
    document.SetPathName(path);
    m_parts.host.AddRecentFile(path);
    CTarvModel* model = document.GetModel();
    CTableDef* account_table = document.GetTableById(kAccountTable);
    const int account_field = model ? model->GetAccountNumberField() : -1;
    // Written before the save, so the new file already carries its own account number.
    if (account_table && account_field >= 0) account_table->SetValue(0, account_field, m_account);
    ApplyCallerId(document);
    return document.OnSaveDocument(path);
}

void CServerMode::SendData() {
    // Step is still 0 here, so the state tries again on each tick until the panel's reply has
    // come.
    if (m_parts.panel.GetSessionFlags() & CPanel::kWaitingReply) return;
    m_step = -1;
    {
        // The block ends the applier's life before the next call is programmed. A new site cannot
        // go on without one, while an existing site then skips its tasks and goes on.
        std::unique_ptr<TaskApplier> applier = m_parts.makeApplier ? m_parts.makeApplier() : nullptr;
        if (!m_existingSite) {
            // A result of 0 returns with step -1, which leaves the state parked for the session
            // check or the call limit. The test after it covers a state changed by a nested tick.
            if (!applier || applier->ApplyFirstTimeTask() == 0) return;
            if (m_state != kSendData) return;
            m_parts.panel.LoadTablesFromImage();
        } else if (applier) {
            if (applier->ApplyAccountTasks(m_account, 2, 1) == 0) return;
            if (m_state != kSendData) return;
        }
    }
    if (ProgramNextPeriodicCall(m_account) && m_state == kSendData) SetState(kUploadTables);
}

// The step tells the phase: 0 not started, -1 starting, 99 started, 10 refused while still logged
// in. If the start fails and the login is gone too, the step stays -1 and the session check in
// OnTimer ends the call.
void CServerMode::Upload() {
    const std::uint32_t flags = m_parts.panel.GetSessionFlags();
    if (flags & CPanel::kWaitingReply) return;
    if (m_step == 0) {
        m_step = -1;
        const bool started = m_parts.panel.CustomizedFullUpload(m_existingSite ? 1 : 0);
        if (m_state != kUploadTables) return;
        if (started)
            m_step = 99;
        else if (m_parts.panel.GetSessionFlags() & CPanel::kLoggedIn)
            m_step = 10;
        return;
    }
    // The upload runs on between ticks; it is over when both flags are clear.
    if (flags & (CPanel::kWholeUpload | CPanel::kListUpload)) return;
    if (!CheckSessionAlive()) return;
    // An aborted or refused upload skips the status and the clock, but the database and file
    // states still run.
    if (m_parts.panel.Transfers().IsUploadAbortRequested() || m_step == 10) {
        SetStatusFlags(server_flags::kUpload);
        SetState(kUpdateDatabase);
    } else if (m_step == 99) {
        // Uploaded bytes reach only the panel image, so the tables are loaded here for the states
        // that store them.
        m_parts.panel.LoadTablesFromImage();
        SetState(kGetStatus);
    }
}

void CServerMode::GetStatus() {
    if (m_step != 99) {
        m_step = -1;
        std::string section;
        CService::GetTableListKey(m_existingSite ? 1 : 0, section);
        if (m_parts.services.settings.GetSetting(section, "Get System Status", "0") != "0") {
            CProtocol2& protocol = m_parts.protocol;
            CKeypilotInterface* previous = protocol.currentKeypilotInterface;
            // Stands in for the protocol's keypad interface while the status is read. It lives on
            // this stack frame, so the previous pointer must be back in place before any return
            // below.
            StatusLineCollector collector(previous);
            protocol.currentKeypilotInterface = &collector;
            protocol.messageLayerListening = 1;
            const int read = protocol.ReadPanelStatus(-3);
            protocol.messageLayerListening = 0;
            protocol.currentKeypilotInterface = previous;
            if (!read || m_state != kGetStatus) return;
            // The D bit set here also makes UpdateDatabase skip its own writes.
            if (!WriteStatusTable(collector.Lines())) SetStatusFlags(server_flags::kDatabase);
        }
        m_step = 99;
    }
    SetState(kUpdateClock);
}

void CServerMode::UpdateClock() {
    if (m_step != 99) {
        m_step = -1;
        std::string section;
        CService::GetTableListKey(m_existingSite ? 1 : 0, section);
        if (m_parts.services.settings.GetSetting(section, "Update Time And Date", "0") == "1") {
            m_parts.panel.PrepareClockUpdate();
            m_parts.panel.SetPanelDateTime(GetTimeZoneCorrection(m_parts.host.Document()));
            // Without a reply the state keeps step -1 and waits for the session check or the
            // limit.
            if (!m_parts.panel.WaitForReply(-1) || m_state != kUpdateClock) return;
        }
        m_step = 99;
    }
    SetState(kUpdateDatabase);
}

void CServerMode::UpdateDatabase() {
    using namespace server_flags;
    m_step = -1;
    // kIdle is 0xFF and has every bit set, so it is ruled out before a single bit is tested. After
    // an earlier failed write nothing more is written, and only the status column is refreshed.
    if (m_flags != kIdle && (m_flags & kDatabase)) {
        RefreshStatusColumn();
    } else {
        bool written = true;
        if (m_parts.panel.Transfers().IsEventLogUploaded()) {
            m_parts.panel.LoadTablesFromImage();
            std::vector<std::string> events;
            m_parts.panel.DecodeEventLogOf(events, kEventLogTable);
            written = AppendEventLog(events);
        }
        // The zone rows are tried only if the event log was stored or there was none to store.
        if (written && ZoneNamesUploaded()) written = WriteZoneDefinition();
        if (!written) SetStatusFlags(kDatabase);
    }
    if (m_state == kUpdateDatabase) SetState(kSaveFile);
}

// Choice 3 counts as no zone names and any other choice but 1 as uploaded. Choice 1 reads a map
// with one character per table id: "000001" has '1' at index 5 and gives true, while "00000" is
// too short and gives false. A missing map defaults to 60 zeros.
bool CServerMode::ZoneNamesUploaded() const {
    const int kind = m_existingSite ? 1 : 0;
    const int choice = m_parts.panel.GetCustomizeFullTransfer(kind);
    if (choice == 3) return false;
    if (choice != 1) return true;
    std::string section, entry;
    CService::GetTableListKey(kind, section, &entry);
    const std::string map = m_parts.services.settings.GetSetting(section, entry, std::string(60, '0'));
    return map.size() > kZoneNamesTable && map[kZoneNamesTable] != '0';
}

void CServerMode::SaveFile() {
    m_step = -1;
    CTarvDoc* document = m_parts.host.Document();
    // With F already set the save is not tried, as there is no properly opened file behind the
    // path.
    if (!(m_flags & server_flags::kFile) && (!document || !document->OnSaveDocument(m_sitePath)))
        SetStatusFlags(server_flags::kFile);
    if (m_state == kSaveFile) SetState(kReportResult);
}

void CServerMode::ReportResult() {
    using namespace server_flags;
    // The message goes out once, at step 0, and not after a session failure, when nobody is left
    // to receive it.
    if (m_step == 0 && (m_flags == kIdle || !(m_flags & kSession))) {
        m_step = -1;
        // Marks the call as over before the byte is sent. Outcome bits add up: a failed upload
        // (0x01) and a failed database write (0x08) give 0x09.
        SetStatusFlags(0);
        m_parts.panel.SendShortMessage(kResultOpcode, {0x01, m_flags});
        if (m_state != kReportResult) return;
        m_step = 1;
    }
    // Checked on each tick until the panel's reply is no longer awaited.
    if (!(m_parts.panel.GetSessionFlags() & CPanel::kWaitingReply)) SetState(kClose);
}

void CServerMode::CloseCall() {
    m_step = -1;
    // Taken before anything below can change the state, since both kClose and kSessionFailed end
    // here. Only a normal end without a database failure stores the last status.
    const bool normal_end = m_state == kClose;
    SetStatusFlags(0);
    if (normal_end && (m_flags == server_flags::kIdle || !(m_flags & server_flags::kDatabase)))
        UpdateLastPeriodicStatus();
    if (CTarvDoc* document = m_parts.host.Document()) {
        // The site was saved earlier if it was to be saved; the flag is cleared so the document
        // can be replaced by a blank one for the next caller.
        document->SetModifiedFlag(false);
        ReleaseSite(*document);
        document->NewFromTemplate();
    }
    SetState(kClosed);
}

void CServerMode::ModemError() {
    // The first two failures try again at once, the third parks the state. The count is not
    // cleared by the idle re-arm, so if that fails as well, the state is parked again straight
    // away.
    if (++m_modemRetries < 3)
        SetState(kInitialize);
    else
        m_step = -1;  // only the idle count arms the modem again
    EnableButtons(true);
    if (CTarvDoc* document = m_parts.host.Document()) ReleaseSite(*document);
}

// Works from m_sitePath alone, so it must run before InitializeModem clears it; with an empty path
// there is nothing to release.
void CServerMode::ReleaseSite(CTarvDoc& /*document*/) {
    if (!m_sitePath.empty() && CTarvDoc::CheckLockFile(m_sitePath)) CTarvDoc::DeleteLockFile(m_sitePath);
}

void CServerMode::ApplyCallerId(CTarvDoc& document) {
    if (std::atoi(Setting("CallerID", "0").c_str()) != 1) return;
    const std::string caller = m_parts.link.CallerNumber();
    CTarvModel* model = document.GetModel();
    CTableDef* table = document.GetTableById(kAccountTable);
    if (!IsCallerPhoneNumber(caller) || !model || !table) return;
    const int column = model->GetPrimaryPhoneField();
    const CTblHeading* heading = column >= 0 ? table->GetHeading(column) : nullptr;
    // A phone number already in the site is kept; only an empty or blank cell takes the caller's.
    // That makes repeated calls harmless.
    if (!heading || !platform::trim(table->GetValue(0, column)).empty()) return;
    // In the form the column keeps.
    const std::string number = m_parts.host.ConvertColumnValue(caller, *heading, model);
    if (number.empty()) return;
    table->SetValue(0, column, number);
    m_parts.panel.LoadTablesFromImage();
}
