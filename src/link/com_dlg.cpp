/*
 * Joins the panel session to the link that carries it: serial cable, modem, TCP/IP or gateway.
 * Connect opens the transport of the stored working mode, and Send gives a frame to the transport
 * that is not closed, then logs it and copies it to the traffic monitor. Incoming bytes go to the
 * panel and, when it wants them, the message layer; serial bytes in the modem's command or hang-up
 * state are parsed as text instead. The transports share connectionState through the Host adapter,
 * and the dial and auto-detection dialogs borrow this window. Timers started here drive the
 * panel's session tick and polling.
 */
#include "link/com_dlg.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>

#include "link/auto_det_dlg.h"
#include "link/dbg_comm_monitor.h"
#include "link/dial_dlg.h"
#include "link/serial_device_path.h"
#include "model/app_services.h"
#include "model/communication_settings.h"
#include "model/multi_lang.h"
#include "model/service.h"
#include "model/tarv_app.h"
#include "model/tarv_doc.h"
#include "model/tarv_model.h"
#include "panel/panel.h"
#include "panel/panel_message_layer.h"
#include "panel/session_links.h"
#include "platform/presenter.h"
#include "platform/serial_port.h"
#include "platform/tcp/tcp_connection.h"
#include "platform/text.h"
#include "platform/user_folders.h"
#include "registry/link_types.h"

namespace {

// The modem's answer words, in the order they are looked for.
const char* const kModemAnswers[] = {"NO CARRIER", "NO DIALTONE", "NO DIAL TONE", "BUSY",    "ERROR",
                                     "NO ANSWER",  "OK",          "RING",         "CONNECT", "ECAV"};
constexpr std::size_t kLongestModemLine = 100;
constexpr int kNoLinkText = 32816;

// An echoed tone command may carry a code: its tones are never logged
// (the separators stay, as in the line that was sent).
void MaskTones(std::string& line) {
    // The search result points at the plus sign, so masking starts 5 characters on, behind the
    // equals sign: "AT+VTS=1,2,A" becomes "AT+VTS=*,*,*".
    const std::size_t at = line.find("+VTS=");
    if (at == std::string::npos) return;
    for (std::size_t i = at + 5; i < line.size(); ++i)
        if (std::isalnum(static_cast<unsigned char>(line[i]))) line[i] = '*';
}

bool NewerModelOpen() { return GetOpenModelType() >= 7; }

void RemoveAll(std::string& text, const std::string& what) {
    // The search restarts at the front after an erase, so a match formed by the joined ends is
    // removed too. An empty word would match at 0 without end, so callers must pass one with text.
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what)) text.erase(at, what.size());
}

// Log time stamps follow the loop's clock (virtual time in tests), from the
// wall clock at the start.
CMessagesLog::Clock LoopWallClock(platform::Loop& loop) {
    // Both start values are taken once and the loop's elapsed time is added: a loop that went from
    // 1000 to 3500 ms stamps 2.5 s after the wall start. Later changes of the system clock do not
    // shift the stamps. The returned function refers to the loop, which must outlive the log.
    const auto wall_start = std::chrono::system_clock::now();
    const std::int64_t loop_start = loop.now();
    return [&loop, wall_start, loop_start] { return wall_start + std::chrono::milliseconds(loop.now() - loop_start); };
}

}  // namespace

// The window as its transports see it.
class CComDlg::Host final : public TransportHost {
public:
    explicit Host(CComDlg& com) : m_com(com) {}

    int ConnectionState() const override { return m_com.connectionState; }
    void SetConnectionState(int state) override { m_com.connectionState = state; }
    int Channel() const override { return m_com.ChannelNumber(); }
    int WorkingMode() override { return m_com.GetWorkingMode("0"); }
    void SendLogged(const std::vector<std::uint8_t>& bytes, const std::vector<bool>* hidden) override {
        m_com.Send(bytes, hidden);
    }
    void AddLogLine(const std::string& text) override { m_com.AddLogLine(text); }
    void LinkFailed(const std::string& text, bool show) override {
        if (show) {
            m_com.ShowLinkError(text);
            return;
        }
        // Leaves the same record as ShowLinkError, without a message box.
        m_com.lastLinkError = text;
        m_com.AddLogLine(text);
    }
    void ClearModemAnswers() override {
        m_com.lastModemAnswer.clear();
        m_com.lastModemLine.clear();
    }
    void ClearFailureAnswer() override { m_com.lastFailureAnswer.clear(); }
    bool WaitForModemAnswer(int ms, const std::string& word) override {
        std::string answer;
        return m_com.m_panel.WaitForModemAnswer(ms, {word}, answer);
    }
    bool ServerModeRuns() const override { return (m_com.m_app.commandBusyMask & 0x1) != 0; }
    bool SocketsReady() const override { return m_com.socketsReady != 0; }
    void SocketData(const std::vector<std::uint8_t>& chunk) override { m_com.OnDataArrivalSocket(chunk); }
    void EndSession() override {
        CPanel& panel = m_com.m_panel;
        if (panel.GetSessionFlags() != 0) panel.Logout(false);
    }

private:
    // Borrowed: the window owns this adapter through m_host.
    CComDlg& m_com;
};

// The transports receive the host and the serial line by reference. Members are initialised in the
// order the class declares them, so m_host and m_line have to be declared ahead of the transports.
CComDlg::CComDlg(platform::Loop& loop, platform::SerialPort& serial, const AppServices& services, CPanel& panel,
                 CTarvApp& app)
    : m_loop(loop),
      m_settings(services.settings),
      m_messages(services.messages),
      m_texts(services.texts),
      m_panel(panel),
      m_app(app),
      m_log(LoopWallClock(loop)),
      m_host(std::make_unique<Host>(*this)),
      m_line(loop, serial, [this](const std::vector<std::uint8_t>& chunk) { OnCommSerial(chunk); }),
      m_serialCable(*m_host, m_line, m_settings, m_messages),
      m_modem(*m_host, m_line, loop, m_settings, m_messages),
      m_tcpIp(*m_host, loop, m_settings, m_messages),
      m_gateway(*m_host) {
    // A null function installs the default, here the dial dialog and below the auto-detection
    // dialog; callers can replace either one later.
    SetModemDialer(nullptr);
    SetAutoDetection(nullptr);
}

CComDlg::~CComDlg() {
    // The application's pointer is cleared only when it names this window's dialog, so one that
    // points elsewhere survives.
    if (m_app.m_pAutoDetDlg == m_autoDetDlg.get()) m_app.m_pAutoDetDlg = nullptr;
    Destroy();
}

void CComDlg::SetModemDialer(LinkOpener dialer) {
    if (!dialer) dialer = [this](int login_after_connect) {
        return RunDialDialog(login_after_connect) == DialDlg::IdOk ? 1 : 0;
    };
    m_modem.SetDialer(std::move(dialer));
}

void CComDlg::SetAutoDetection(std::function<bool()> detection) {
    if (!detection) detection = [this] { return RunAutoDetection() == CAutoDetDlg::IdOk; };
    m_serialCable.SetAutoDetection(std::move(detection));
}

LinkTransport* CComDlg::Transport(LinkTransportKind kind) {
    for (LinkTransport* transport : Transports())
        if (transport->Kind() == kind) return transport;
    // Null for a kind no transport has. Connect relies on this for modes without a link.
    return nullptr;
}

std::array<LinkTransport*, 4> CComDlg::Transports() { return {&m_serialCable, &m_modem, &m_tcpIp, &m_gateway}; }

// Finds the link in use by state: the first transport, in the order of Transports, that is not
// closed, or null when they all are.
LinkTransport* CComDlg::Carrier() {
    for (LinkTransport* transport : Transports())
        if (transport->State() != kClosed) return transport;
    return nullptr;
}

bool CComDlg::CarriesSession() {
    for (const LinkTransport* transport : Transports())
        if (transport->CarriesSession()) return true;
    return false;
}

void CComDlg::SetVisible(bool visible) {
    if (m_visible == visible) return;
    m_visible = visible;
    changed.notify();
}

void CComDlg::Create() {
    // A repeated call keeps the running timer and the log's lines; Destroy clears the flag, so the
    // window can be created again.
    if (m_created) return;
    m_created = true;
    m_log.Clear();
    tickCount = 0;
    m_sessionTimer = m_loop.startTimer(kSessionTick_ms, [this] { OnTimer(kSessionTimerId); });
}

void CComDlg::Destroy() {
    // The timer functions hold this object's address, so both timers must be stopped before it
    // goes. The ids are zeroed afterwards, which lets the destructor call this after an explicit
    // Destroy.
    if (m_sessionTimer != 0) m_loop.killTimer(m_sessionTimer);
    if (m_pollTimer != 0) m_loop.killTimer(m_pollTimer);
    m_sessionTimer = m_pollTimer = 0;
    m_created = false;
    m_log.SetSaveToLog(false, "");
}

// ---------------------------------------------------------------- settings

int CComDlg::GetWorkingMode(const std::string& fallback) {
    // Reading the mode also refreshes communicationMode, so the member follows the stored setting
    // at each call. The fallback stands in for a missing entry.
    communicationMode = static_cast<int>(platform::parseLeadingInt(
        m_settings.GetSetting(comm_settings::WorkingModeSection(ChannelNumber()), "Mode", fallback)));
    return communicationMode;
}

void CComDlg::SetWorkingMode(int mode) {
    m_settings.WriteSetting(comm_settings::WorkingModeSection(ChannelNumber()), "Mode", platform::format("%d", mode));
    communicationMode = mode;
}

std::string CComDlg::GetModeRegistryKey(unsigned char mode) {
    // A static method has no window to ask, so the channel comes from the settings code and not
    // from ChannelNumber.
    return comm_settings::ModeSection(mode, comm_settings::CurrentChannel());
}

std::string CComDlg::GetDefaultBaudRate(unsigned char mode) { return comm_settings::DefaultBaudRate(mode); }

std::string CComDlg::GetModemInitString(const std::string& section) {
    return comm_settings::ModemInitString(section, comm_settings::CurrentChannel());
}

bool CComDlg::IsModemMode(unsigned char mode) { return comm_settings::IsModemMode(mode); }
bool CComDlg::IsCallbackMode(unsigned char mode) { return comm_settings::IsCallbackMode(mode); }
bool CComDlg::IsPstnMode(int mode) { return comm_settings::IsPstnMode(mode); }
bool CComDlg::IsGsmMode(int mode) { return comm_settings::IsGsmMode(mode); }

// ---------------------------------------------------------------- connect

int CComDlg::Connect(int login_after_connect) {
    // Cleared first, so that what these fields hold after the attempt comes from this attempt.
    lastLinkError.clear();
    modemLine.clear();
    lastModemAnswer.clear();
    callerNumber.clear();
    // A mode without a link (the obsolete ones, unknown values) opens nothing.
    if (LinkTransport* transport = Transport(LinkModeOf(GetWorkingMode("0")).transport)) {
        const int opened = transport->Open(login_after_connect);
        // A refusal returns at once, without the general no-link message below.
        if (opened == LinkTransport::kRefused) return 0;
        // The login is sent here only if it was asked for, the link opened and the transport does
        // not log in by itself; otherwise the panel would get two logins.
        if (opened != kClosed && login_after_connect && !transport->LogsInItself())
            if (CPanel* panel = Panel()) panel->Login();
    }
    // Looks at the state as it is now, not at what Open returned, so a link lost during the login
    // is reported as well.
    if (connectionState == kClosed) m_messages.ShowMessageById(kNoLinkText);
    return connectionState;
}

void CComDlg::ShowLinkError(const std::string& text) {
    lastLinkError = text;
    // Through the utility object: an unattended run's silent mode answers
    // it, so no box waits for an operator who is not there. The messages
    // list keeps it either way.
    AddLogLine(text);
    m_messages.ShowMessage(text, platform::mb::Ok | platform::mb::IconError);
}

void CComDlg::HangUp() {
    // With no link open there is nothing to close, but the caller's number and the tick count are
    // still reset.
    if (LinkTransport* transport = Carrier()) transport->Close();
    callerNumber.clear();
    tickCount = 0;
}

// ---------------------------------------------------------------- output

int CComDlg::SendBytes(const std::vector<std::uint8_t>& frame) { return Send(frame, nullptr); }

int CComDlg::Send(const std::vector<std::uint8_t>& frame, const std::vector<bool>* hidden) {
    if (frame.empty()) return 0;
    // With no link open the frame goes nowhere, yet it is still logged and 1 is returned. The
    // result tells an empty frame from a sent one; it does not confirm delivery.
    if (LinkTransport* transport = Carrier()) transport->Send(frame);
    // A caller that knows which bytes are secret passes its own mask. Without one, LogFrame asks
    // the panel for the mask.
    if (hidden) {
        if (m_visible) AddLogLine(CMessagesLog::FormatFrame(frame, kSent, connectionState, m_line.PortNumber(), hidden));
    } else {
        LogFrame(frame, kSent);
    }
    if (CDbgCommMonitor* monitor = TrafficMonitor()) {
        // The monitor gets the same masking as the log: the caller's mask, else the panel's. It is
        // worked out again because LogFrame skips its own while the window is hidden.
        const std::vector<bool> masked = hidden    ? *hidden
                                         : Panel() ? Panel()->SecretBytesOf(frame)
                                                   : std::vector<bool>();
        monitor->AddSentBytes(frame.data(), static_cast<int>(frame.size()), &masked);
    }
    // OnTimer adds one per session tick, so the count tells how many ticks have passed since the
    // last frame went out.
    tickCount = 0;
    return 1;
}

void CComDlg::SendText(const std::string& text) { SendBytes(std::vector<std::uint8_t>(text.begin(), text.end())); }

void CComDlg::SendModemCommand(std::string text) { m_modem.SendCommand(std::move(text)); }

void CComDlg::SendModemCommandHiding(std::string text, std::size_t at, std::size_t count) {
    m_modem.SendCommandHiding(std::move(text), at, count);
}

bool CComDlg::OpenProbePort(int port_number, const std::string& settings_text) {
    return m_serialCable.OpenProbe(port_number, settings_text);
}

bool CComDlg::IsSerialPortOpen() const { return m_line.IsOpen(); }

void CComDlg::CloseSerialPort() {
    m_line.Close();
    // An unfinished line would otherwise run into the first text of the next port opened.
    modemLine.clear();
}

int CComDlg::RunDialDialog(int login_after_connect) {
    DialDlg dialog(*this, m_loop, AppServices{m_texts, m_messages, m_settings}, m_panel, m_app);
    dialog.m_bLoginAfterConnect = login_after_connect != 0;
    return dialog.DoModal();
}

int CComDlg::RunAutoDetection() {
    // Unlike the dial dialog, this one is kept after its run: OnAutoDetectFrame and the
    // application hold on to it, and a second run starts it afresh.
    if (!m_autoDetDlg) {
        m_autoDetDlg =
            std::make_unique<CAutoDetDlg>(*this, m_loop, AppServices{m_texts, m_messages, m_settings}, m_panel);
        m_app.m_pAutoDetDlg = m_autoDetDlg.get();
    }
    return m_autoDetDlg->DoModal();
}

int CComDlg::GetComPortCount() {
    std::vector<comm_settings::SerialPortEntry> ports;
    std::string error;
    if (!m_line.Scan().List(ports, &error)) {
        AddLogLine("Not able to count ports - " + error);
        return 4;
    }
    int highest = 0;
    for (const comm_settings::SerialPortEntry& port : ports) highest = std::max(highest, port.number);
    // The scan walks the numbers from 1 to this result, so the highest number matters more than
    // the count: with COM 1 and COM 7 present the answer is 7, not 2. A result of 0 or above 255
    // is replaced by 4, the same figure as when the ports cannot be listed.
    const int count = std::max(static_cast<int>(ports.size()), highest);
    return count >= 1 && count <= 255 ? count : 4;
}

bool CComDlg::OpenModemPort() { return m_modem.OpenPort(); }

void CComDlg::ChangeBaudRate(int baud) {
    const int mode = GetWorkingMode("0");
    const std::string section = GetModeRegistryKey(static_cast<unsigned char>(mode));
    const std::string current = m_line.Port().settings().text();
    // -1 asks for the other of two speeds: settings that contain "9600" give 300, and other
    // settings give 9600.
    if (baud == -1) baud = current.find("9600") != std::string::npos ? 300 : 9600;
    // The port already runs at this speed, so it is not closed and reopened for nothing.
    if (current.find(platform::format("%d", baud)) != std::string::npos) return;
    const std::string text =
        platform::format("%d,%s,8,%s", baud, m_settings.GetSetting(section, "Parity", "None").substr(0, 1).c_str(),
                         m_settings.GetSetting(section, "Stop Bits", "1").c_str());
    std::optional<platform::SerialSettings> settings = platform::SerialSettings::parse(text);
    // Stored parity or stop bits that make no valid settings leave the port open as it is.
    if (!settings) return;
    // The text carries speed, parity, data bits and stop bits but no handshaking, so that is taken
    // over from the open port; reopening would otherwise lose it.
    settings->handshaking = m_line.Port().settings().handshaking;
    AddLogLine(platform::format("Change port baudrate to:%d", baud));
    std::string error;
    if (!m_line.Reopen(*settings, &error)) ShowLinkError(error);
}

// ---------------------------------------------------------------- timers

void CComDlg::StartKeepAliveTimer(int period_ms) {
    if (!NewerModelOpen()) return;
    // A running poll timer is replaced, so a new period does not leave two of them ticking.
    // Periods below 1 ms are raised to 1.
    if (m_pollTimer != 0) m_loop.killTimer(m_pollTimer);
    m_pollTimer = m_loop.startTimer(std::max(period_ms, 1), [this] { OnTimer(kPollTimerId); });
}

void CComDlg::StopKeepAliveTimer() {
    if (!NewerModelOpen()) return;
    if (m_pollTimer != 0) m_loop.killTimer(m_pollTimer);
    m_pollTimer = 0;
}

void CComDlg::OnTimer(int timer_id) {
    CPanel* panel = Panel();
    if (!panel) return;
    if (timer_id == kPollTimerId && NewerModelOpen()) {
        // A poll returns before the count below, so tickCount advances with session ticks and not
        // with the polling period.
        panel->PollTick();
        return;
    }
    panel->OnTimerTick();
    ++tickCount;
}

// ---------------------------------------------------------------- input

void CComDlg::HandToSession(const std::vector<std::uint8_t>& chunk) {
    // The panel sees the chunk first. The message layer is asked afterwards whether it wants the
    // same bytes, so a change the panel makes while handling them already counts.
    if (CPanel* panel = Panel()) panel->OnBytesReceived(chunk);
    PanelMessageLayer* layer = session_links::MessageLayer();
    if (layer && (layer->IsListening() || (NewerModelOpen() && layer->IsExtendedReplyExpected())))
        layer->OnBytesReceived(chunk);
}

void CComDlg::OnCommSerial(const std::vector<std::uint8_t>& chunk) {
    // Bytes delivered after the line was closed are dropped.
    if (!m_line.IsOpen() || chunk.empty()) return;
    // The monitor gets the bytes before they are sorted, so it shows modem text as well as panel
    // frames.
    if (CDbgCommMonitor* monitor = TrafficMonitor())
        monitor->AddReceivedBytes(chunk.data(), static_cast<int>(chunk.size()));
    // While hanging up the modem answers its commands: modem text too.
    if (connectionState == kModemCommandLine || connectionState == kHangingUp) {
        ParseModemText(chunk);
        return;
    }
    HandToSession(chunk);
}

void CComDlg::ParseModemText(const std::vector<std::uint8_t>& chunk) {
    // modemLine lives on between calls, so an answer that arrives as "CONN" and then "ECT" is put
    // together. A byte below 0x20, such as a carriage return, ends the line.
    for (std::uint8_t byte : chunk) {
        if (byte >= 0x20) {
            // Text without a line end keeps its newest 101 characters: at that length the oldest
            // one goes before the next is added.
            if (modemLine.size() > kLongestModemLine) modemLine.erase(0, 1);
            modemLine += static_cast<char>(byte);
            continue;
        }
        // The line feed after a carriage return ends an empty line, which is skipped here; lines
        // of a single character are skipped too.
        if (modemLine.size() > 1) {
            lastModemLine = modemLine;
            std::string text;
            bool answer = false;
            for (const char* word : kModemAnswers) {
                // A word may stand anywhere in the line and the whole line is kept, so "CONNECT
                // 9600" still carries its speed.
                if (modemLine.find(word) != std::string::npos) {
                    answer = true;
                    break;
                }
            }
            if (answer) {
                text = "MODEM->" + modemLine;
                lastModemAnswer = modemLine;
            } else if (modemLine.find("NMBR") != std::string::npos) {
                // Caller identification: "NMBR = 123" loses the word and the equals sign, and
                // trimming leaves "123".
                std::string number = modemLine;
                RemoveAll(number, "NMBR");
                RemoveAll(number, "=");
                callerNumber = platform::trim(number);
                text = "MODEM->" + modemLine + "(" + callerNumber + ")";
            } else {
                text = "MODEM..." + modemLine;
            }
            // Masks the log text alone, so code that compares lastModemLine still sees the line as
            // it came.
            MaskTones(text);
            AddLogLine(text);
        }
        modemLine.clear();
    }
}

void CComDlg::OnDataArrivalSocket(const std::vector<std::uint8_t>& chunk) {
    if (!m_tcpIp.HasSocket() || chunk.empty()) return;
    // TCP/IP is a byte stream: frames are cut from it as from a serial line,
    // whatever the pieces it arrives in.
    HandToSession(chunk);
}

void CComDlg::OnDataReceivedGateway(const std::vector<std::uint8_t>& block) {
    if (block.empty()) return;
    // The message layer listens to the gateway as to every other link.
    HandToSession(block);
}

void CComDlg::OnConnectionStatusGateway(int code, const std::string& text) {
    gatewayStatusText = text;
    gatewayStatusCode = code;
    // Code 83 marks the gateway as connected and starts the session at once. Negative codes end
    // the link, and the rest are just kept in the two status fields.
    if (code == 83) {
        connectionState = kGatewayConnected;
        if (CPanel* panel = Panel()) panel->SendStartFrame();
    } else if (code < 0) {
        // A connected link is hung up through its transport; an attempt that had not got that far
        // just has its state reset.
        if (connectionState == kGatewayConnected)
            HangUp();
        else
            connectionState = kClosed;
    }
}

void CComDlg::OnConnectionTerminatedGateway() {
    // The session is logged out before the state goes to kClosed, while the link still counts as
    // connected.
    if (connectionState == kGatewayConnected)
        if (CPanel* panel = Panel()) panel->Logout(false);
    connectionState = kClosed;
}

void CComDlg::OnAutoDetectFrame(const std::vector<std::uint8_t>& frame) {
    // A receiver that was set takes the frame ahead of the dialog. With neither present the frame
    // is dropped.
    if (m_autoDetectReceiver)
        m_autoDetectReceiver(frame);
    else if (m_autoDetDlg)
        m_autoDetDlg->OnPacketReceived(frame);
}

// ---------------------------------------------------------------- log

void CComDlg::AddLogLine(const std::string& text) { m_log.AddLogLine(text); }

void CComDlg::LogFrame(const std::vector<std::uint8_t>& frame, int direction) {
    // Frames are formatted only while the window is visible. Text lines take the other way,
    // through AddLogLine, and are kept in either case.
    if (frame.empty() || !m_visible) return;
    std::vector<bool> hidden;
    if (CPanel* panel = Panel()) hidden = panel->SecretBytesOf(frame);
    AddLogLine(CMessagesLog::FormatFrame(frame, direction, connectionState, m_line.PortNumber(), &hidden));
}

void CComDlg::LogBytes(const std::uint8_t* bytes, int count, int direction) {
    if (!bytes || count < 1) return;
    LogFrame(std::vector<std::uint8_t>(bytes, bytes + count), direction);
}

CDbgCommMonitor* CComDlg::TrafficMonitor() const {
    CDbgCommMonitor* monitor = m_app.theCommMonitor;
    // A monitor without a window counts as none, so callers skip the masking and copying for it.
    return monitor && monitor->HasWindow() ? monitor : nullptr;
}

int CComDlg::ChannelNumber() const { return m_app.m_nInstance; }

std::string CComDlg::LogFilePath() const {
    // In this user's data folder: the home folder holds delivered files only.
    const std::filesystem::path folder = m_app.GetDataFolder();
    if (!folder.empty()) platform::makePrivateFolder(folder);
    // The channel number keeps the logs of several instances apart, as in "Messages_2.log". With
    // no data folder known, the result is the bare file name.
    return (folder / platform::format("Messages_%d.log", ChannelNumber())).string();
}

void CComDlg::OnSaveToLog(bool on) { m_log.SetSaveToLog(on, LogFilePath()); }

std::string CComDlg::WindowTitle() const {
    const std::string title = m_texts.GetText(32880, "Messages window");
    const int channel = ChannelNumber();
    // Channel 1 keeps the plain title, while channel 2 shows "Messages window (2)", which tells
    // the windows of several instances apart.
    return channel > 1 ? platform::format("%s (%d)", title.c_str(), channel) : title;
}
