// The dial dialog's opening, the operator's actions and its end. The tick
// rows are in dial_dlg_tick.cpp, the call-back arrangements in
// dial_dlg_callback.cpp.

#include "link/dial_dlg.h"

#include "link/callback_number.h"
#include "link/com_dlg.h"
#include "link/comm_mode_names.h"
#include "link/link_dialog_windows.h"
#include "model/communication_settings.h"
#include "model/current_operator.h"
#include "model/field_kind.h"
#include "model/link_modes.h"
#include "model/multi_lang.h"
#include "model/service.h"
#include "model/table_def.h"
#include "model/tarv_app.h"
#include "model/tarv_doc.h"
#include "model/tarv_model.h"
#include "model/tarv_models.h"
#include "panel/panel.h"
#include "platform/text.h"
#include "registry/link_types.h"

namespace {

struct StatusText {
    int id;
    const char* text;
};

// SetStatus hands these English texts to GetText as the fallback. StatusDefault takes the first
// row with a matching id, so the order is free but a repeated id would not be reached.
constexpr StatusText kStatusTexts[] = {
    {33002, "Calling..."},
    {33003, "No dial tone, Disconnecting"},
    {33004, "Carier not detected, Disconnecting"},
    {33005, "Initializing modem..."},
    {33006, "Modem not responding"},
    {33007, "Ready"},
    {33008, "Connecting..."},
    {33009, "Waiting for 3 rings..."},
    {33010, "Waiting 12 seconds..."},
    {33011, "Logging in..."},
    {33012, "Login..."},
    {35275, "Communications failure"},
    {43153, "Incoming call"},
    {43154, "Waiting for incoming call"},
    {43198, "Unexpected Incoming Call"},
    {43264, "Dialing for Connection"},
};

int SettingNumber(const std::string& text) { return static_cast<int>(platform::parseLeadingInt(text)); }

}  // namespace

const char* DialDlg::StatusDefault(int status_id) {
    for (const StatusText& status : kStatusTexts)
        if (status.id == status_id) return status.text;
    return "";
}

DialDlg::DialDlg(CComDlg& com, platform::Loop& loop, AppServices services, CPanel& panel, CTarvApp& app)
    : m_com(com), m_loop(loop), m_services(services), m_panel(panel), m_app(app) {}

DialDlg::~DialDlg() {
    // The timer's callback holds this object's pointer, so a timer still running must be stopped
    // before the object goes. A stopped timer has left m_timer at 0.
    if (m_timer != 0) m_loop.killTimer(m_timer);
}

// Runs the dialog to its end: OnInitDialog starts the timer, the ticks and the operator's actions
// move the state on, and End stores the result that lets the loop finish. With no window
// m_windowShown is false, and TickReady then dials by itself.
int DialDlg::DoModal(bool show_window) {
    m_result = kRunning;
    std::unique_ptr<ShownWindow> window;
    LinkDialogWindows* windows = show_window ? m_com.GetDialogWindows() : nullptr;
    // The window first: the opening's texts and states reach it at once.
    if (windows) window = windows->ShowDialDlg(*this);
    m_windowShown = window != nullptr;
    OnInitDialog();
    // The dialog's own waits all end by its ticks; only an operator in
    // front of the window is waited for without a limit.
    while (m_result == kRunning) m_loop.runUntil([this] { return m_result != kRunning; }, 60 * 60 * 1000);
    if (m_timer != 0) m_loop.killTimer(m_timer);
    m_timer = 0;
    window.reset();
    return m_result;
}

// ---------------------------------------------------------------- opening

void DialDlg::OnInitDialog() {
    m_numberToggle = true;
    CPanel& panel = m_panel;
    if (panel.SiteBinding() == CPanel::kBindNewSite)
        LoadSitePrimaryNumber();
    else
        LoadSiteNumbers();
    // A number given to the channel replaces the site's numbers just loaded. It is dialled alone,
    // in the channel's working mode.
    if (const std::string& given = m_com.GetDialNumber(); !given.empty()) {
        m_firstNumber = platform::trim(given);
        m_firstMode = m_com.GetWorkingMode("0");
        m_secondNumber.clear();
        m_secondMode = -1;
        m_twoNumbers = false;
        m_currentNumber = m_firstNumber;
        m_currentMode = m_firstMode;
    }

    m_modeEntries.clear();
    for (const LinkMode& row : LinkModes()) {
        if (!row.inDialList) continue;
        std::string name;
        comm_modes::GetModeName(row.id, name);
        m_modeEntries.emplace_back(name, row.id);
    }
    const CTarvModel* model = GetOpenModel();
    m_modeListVisible = !(m_app.m_models.HasOnlyLegacyModels() ||
                          (model && model->type == 0 && panel.SiteBinding() != CPanel::kBindNewSite));

    m_exhaustionHandled = false;
    m_finalMessageShown = false;
    // With this set TickReady dials without waiting for Connect. TickDialStep2 also sets it for
    // redials, so it can become true in an attended run.
    m_redialAutomatically = AdmActive();
    m_callAnswered = false;
    m_state = kInitModem;
    m_attempts = 0;
    m_dialStep = 0;
    m_loginTicks = 0;
    m_attemptsMax = SettingNumber(CommonSetting("Dial Attempts Max", "4"));
    m_firstMessageDelay = SettingNumber(CommonSetting("FirstMsgDelay", "0"));
    m_statusPrefix = m_services.texts.GetText(33001, "Status: ");

    // This order is needed: LoadModeSettings replaces a negative mode by the channel's, and
    // RefreshNumberAndMode then shows the settled mode.
    LoadModeSettings();
    RefreshNumberAndMode();
    panel.ClearConnectFailures();

    // The language's caption replaces the mode name; without one the caption
    // is empty and the window keeps the title of its form.
    m_caption = m_services.texts.GetText(32995, "");
    DisableControls();
    // A second opening must not leave the old timer beside the new one, or m_tick would advance
    // twice a second.
    if (m_timer != 0) m_loop.killTimer(m_timer);
    m_timer = m_loop.startTimer(kTick_ms, [this] { OnTimer(); });
    Changed();
}

void DialDlg::LoadSitePrimaryNumber() {
    m_firstNumber.clear();
    m_secondNumber.clear();
    m_firstMode = m_secondMode = -1;
    CTarvDoc* document = m_app.GetDocument();
    const CTarvModel* model = document ? document->GetModel() : nullptr;
    if (document && model) {
        const CTableDef* account = document->GetTableById(TableId::Account);
        const int column = model->GetPrimaryPhoneField();
        if (account && column >= 0) m_firstNumber = platform::trim(account->GetValue(0, column));
        m_firstMode = m_com.GetWorkingMode("0");
    }
    m_twoNumbers = false;
    m_currentNumber = m_firstNumber;
    m_currentMode = m_firstMode;
}

// Reads up to two pairs of number and mode from row 0 of the account table. A second number that
// remains sets m_twoNumbers, which lets TickDialStep2 alternate. Without a document or model the
// mode stays -1 and LoadModeSettings replaces it.
void DialDlg::LoadSiteNumbers() {
    m_firstNumber.clear();
    m_secondNumber.clear();
    m_firstMode = m_secondMode = -1;
    CTarvDoc* document = m_app.GetDocument();
    const CTarvModel* model = document ? document->GetModel() : nullptr;
    const CTableDef* account = document ? document->GetTableById(TableId::Account) : nullptr;
    if (document && model) {
        auto read_pair = [&](int phone_column, int mode_column, std::string& number, int& mode) {
            if (!account || phone_column < 0) return;
            number = platform::trim(account->GetValue(0, phone_column));
            if (mode_column < 0) return;
            const std::string text = account->GetValue(0, mode_column);
            // The field may hold a mode's number or its name. "5" is taken as mode 5; a text that
            // yields 0, "0" itself included, is looked up by name.
            mode = SettingNumber(text);
            if (mode == 0) mode = comm_modes::GetModeByName(text);
        };
        read_pair(model->GetPrimaryPhoneField(), model->GetPrimaryCommModeField(), m_firstNumber, m_firstMode);
        read_pair(model->GetSecondaryPhoneField(), model->GetSecondaryCommModeField(), m_secondNumber, m_secondMode);
        if (m_firstMode == -1) m_firstMode = 1;
        // A site with only a second number is dialled as if that were the first. A mode of -1
        // moved up with it is settled later by LoadModeSettings.
        if (!m_secondNumber.empty() && m_firstNumber.empty()) {
            m_firstNumber = m_secondNumber;
            m_firstMode = m_secondMode;
            m_secondNumber.clear();
            m_secondMode = -1;
        }
    }
    m_twoNumbers = !m_secondNumber.empty();
    m_currentNumber = m_firstNumber;
    m_currentMode = m_firstMode;
}

void DialDlg::LoadModeSettings() {
    // Without a site the dialog has no mode of its own: the channel's.
    if (m_currentMode < 0) m_currentMode = m_com.GetWorkingMode("0");
    // The mode must be settled before any setting is read: ModeSection casts it to unsigned char,
    // so -1 would ask for the section of mode 255.
    m_com.SetWorkingMode(m_currentMode);
    m_deviceName = ModeSetting("DeviceName", "unavailable");
    m_secondDeviceText.clear();
    m_threeRingsTime = SettingNumber(ModeSetting("Three Rings Time", "-1"));
    // Here -1 stands for no configured time. OnConnect uses this limit for GSM calls and for the
    // first call of a PSTN pair.
    if (m_threeRingsTime == -1) m_threeRingsTime = CComDlg::IsGsmMode(m_currentMode) ? 45 : 15;
    m_waitForConnectionTime = SettingNumber(ModeSetting("Wait for Connection Time", "15"));
    m_waitLimit = 0;
    Changed();
}

void DialDlg::RefreshNumberAndMode() {
    m_phoneEdit = m_currentNumber;
    std::string name;
    comm_modes::GetModeName(m_currentMode, name);
    m_caption = name;
    for (std::size_t i = 0; i < m_modeEntries.size(); ++i)
        if (m_modeEntries[i].first == name) m_selectedModeEntry = static_cast<int>(i);
    Changed();
}

std::string DialDlg::ModeSection() const {
    return CComDlg::GetModeRegistryKey(static_cast<unsigned char>(m_currentMode));
}

std::string DialDlg::ModeSetting(const char* entry, const char* fallback) const {
    return m_services.settings.GetSetting(ModeSection(), entry, fallback);
}

std::string DialDlg::CommonSetting(const char* entry, const char* fallback) const {
    return m_services.settings.GetSetting(comm_settings::ModemCommonSection(m_app.m_nInstance), entry, fallback);
}

// This program's own automatic download runs, from its mode word: the
// profile's "ADM Active" is shared by every instance and stays "1" after a
// crash, so it is written for older readers but never read here.
bool DialDlg::AdmActive() const {
    return (m_app.commandBusyMask & (CPanel::kCommandLineDownload | CPanel::kSqlAutomaticDownload)) != 0;
}

bool DialDlg::NoOperator() const { return AdmActive() || !m_windowShown; }

bool DialDlg::HasModeRight() const { return m_app.OperatorHasRight(kRightSitesAndLogin); }

// ---------------------------------------------------------------- actions

void DialDlg::OnConnect() {
    m_currentNumber = platform::trim(m_phoneEdit);
    // A call-back number the panel cannot be given whole is refused before
    // any call: the panel would call a wrong number.
    const std::string callback = ModeSetting("CallbackPhone", "");
    if (const int problem = CallbackNumberProblem(callback, m_currentMode); problem != 0) {
        m_services.messages.ShowMessageById(problem);
        m_state = kCallbackFailed;
        Changed();
        return;
    }
    if (LinkModeOf(m_currentMode).callBack == CallBack::Dtmf) {
        // A code digit without a tone would be refused by the modem call
        // after call: the arrangement is refused before any.
        if (const int problem = DownloadCodeProblem(DtmfDownloadCode()); problem != 0) {
            m_services.messages.ShowMessageById(problem);
            m_state = kCallbackFailed;
            Changed();
            return;
        }
        // The request has added 2 to m_attempts, a whole pair, so the state set by OnHangUp either
        // redials or finds the attempts used up. A dialog that ended meanwhile must not get a new
        // state.
        if (!RequestDtmfCallback(m_currentNumber, callback) && !IsEnded()) OnHangUp();
        return;
    }
    const bool pulse = SettingNumber(CommonSetting("DialWay", "0")) != 0;
    SendToModem(std::string(pulse ? "ATDP" : "ATDT") + m_currentNumber + "\r");
    const bool gsm = CComDlg::IsGsmMode(m_currentMode);
    // A PSTN call adds 1: odd is the first call of a pair, even the second, which waits for the
    // carrier. A GSM call adds 2 and counts as a whole pair. With a maximum of 4, that allows
    // eight PSTN calls or four GSM calls before TickDialStep2 stops.
    m_attempts += gsm ? 2 : 1;
    m_waitLimit = (m_attempts % 2 == 1 || gsm) ? m_threeRingsTime : m_waitForConnectionTime;
    m_tick = 0;
    m_state = kDialling;
    m_dialStep = 1;
    m_callAnswered = false;
    DisableControls();
    SetStatus(33002);
    StartProgress(m_waitLimit);
}

// Drops the call but not the dialog: step 2 of the dialling state goes on from here. m_attempts is
// left alone, so hanging up the first PSTN call of a pair leads to the second after the pause.
void DialDlg::OnHangUp() {
    m_panel.AbortModemWait();
    SendToModem("ATH\r");
    StartProgress(kRedialPause_s);
    m_tick = 0;
    m_state = kDialling;
    m_dialStep = 2;
    Changed();
}

// Another mode starts again from the modem's initialisation, which is also how an operator leaves
// the idle state after a modem that did not answer. A mode belonging to a site number brings that
// number with it; if both share the mode, the first is taken.
void DialDlg::OnSelchangeMode(int mode) {
    DisableControls();
    if (mode == m_currentMode) return;
    m_twoNumbers = false;
    m_currentMode = mode;
    if (mode == m_firstMode)
        m_currentNumber = m_firstNumber;
    else if (mode == m_secondMode)
        m_currentNumber = m_secondNumber;
    LoadModeSettings();
    RefreshNumberAndMode();
    m_state = kInitModem;
    Changed();
}

// The typed text waits in m_phoneEdit until OnConnect trims it into m_currentNumber. A different
// number ends the alternation, which would otherwise put a site number back.
void DialDlg::OnChangePhoneNumber(const std::string& text) {
    m_phoneEdit = text;
    if (platform::trim(text) != m_currentNumber) m_twoNumbers = false;
    Changed();
}

void DialDlg::OnOK() {
    if (m_com.connectionState == kModemDataLine) {
        if (!m_finalMessageShown && m_bLoginAfterConnect) {
            m_services.messages.ShowMessageById(32848);
            m_finalMessageShown = true;
        }
        End(IdOk);
    } else if (m_connectEnabled) {
        OnConnect();
    }
}

void DialDlg::OnCancel() {
    // Set before the logout, because a tick that runs during it may reach FailAndClose, which then
    // closes without a message of its own.
    m_finalMessageShown = true;
    CPanel& panel = m_panel;
    panel.NoteConnectCancelled();
    panel.AbortModemWait();
    m_waitCursor = true;
    panel.Logout(false);
    m_waitCursor = false;
    End(IdCancel);
}

void DialDlg::OnHelp() { m_services.messages.ShowHelpContents(); }

void DialDlg::FailAndClose() {
    // The logout pumps the loop: ticks that come meanwhile find the dialog
    // failed and do nothing, so it closes once and decides on the state it
    // closed from.
    const bool from_idle = m_state == kIdle;
    m_state = kFailed;
    m_waitCursor = true;
    m_panel.Logout(false);
    m_waitCursor = false;
    // TickLoggingIn sets kIdle before it calls, so a failed login shows this message.
    // TickExhausted calls while in kExhausted, having shown its own, and gets no second one.
    if (!m_finalMessageShown && from_idle) {
        m_services.messages.ShowMessageById(32851);
        m_finalMessageShown = true;
    }
    End(IdCancel);
}

// The first result stands, so a close that follows one made by a tick during a logout changes
// nothing. Storing m_result ends DoModal's loop.
void DialDlg::End(int result) {
    if (m_result != kRunning) return;
    m_result = result;
    if (m_timer != 0) m_loop.killTimer(m_timer);
    m_timer = 0;
    m_state = kIdle;
    Changed();
}

// ---------------------------------------------------------------- helpers

void DialDlg::SetStatus(int status_id) {
    m_statusText = m_statusPrefix + m_services.texts.GetText(status_id, StatusDefault(status_id));
    Changed();
}

void DialDlg::StartProgress(int seconds) {
    m_progressVisible = seconds >= 1;
    if (m_progressVisible) {
        m_progressUpper = seconds;
        m_progressPosition = 0;
    }
    Changed();
}

void DialDlg::SetProgressPosition(int position) {
    // Positions past the range are dropped, so a row can pass m_tick without checking it against
    // the bar.
    if (position > m_progressUpper) return;
    m_progressPosition = position;
    Changed();
}

void DialDlg::DisableControls() {
    m_connectEnabled = m_hangUpEnabled = m_phoneEditEnabled = m_modeListEnabled = false;
    Changed();
}

void DialDlg::SendToModem(const std::string& command) { m_com.SendModemCommand(command); }

int DialDlg::PumpMessagesFor(int ms) { return m_panel.PumpMessagesFor(ms); }
