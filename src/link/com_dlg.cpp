#include "link/com_dlg.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>

#include "link/auto_det_dlg.h"
#include "link/dbg_comm_monitor.h"
#include "link/dial_dlg.h"
#include "link/serial_device_path.h"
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
#include "registry/app_context.h"
#include "registry/link_types.h"

namespace {

// The modem's answer words, in the order they are looked for.
const char* const kModemAnswers[] = {"NO CARRIER", "NO DIALTONE", "NO DIAL TONE", "BUSY",    "ERROR",
                                     "NO ANSWER",  "OK",          "RING",         "CONNECT", "ECAV"};
constexpr std::size_t kLongestModemLine = 100;
// A modem takes "+++" as its escape only after this much silence before
// and after it (the usual guard time, S12 = 50).
// A modem takes "+++" as its escape only after a silence longer than its
// guard time (S12, one second by default) on both sides; a pause of just
// the guard time leaves the escape to chance and "ATH" may reach the panel
// as data. Half a second more covers a modem whose timer ticks late.
constexpr int kEscapeGuard_ms = 1500;

// How long the line needs to carry bytes at a speed: ten bits a byte.
std::int64_t LineTime_ms(std::size_t bytes, int baud) {
    if (baud <= 0) return 0;
    return (static_cast<std::int64_t>(bytes) * 10 * 1000 + baud - 1) / baud;
}

// An echoed tone command may carry a code: its tones are never logged
// (the separators stay, as in the line that was sent).
void MaskTones(std::string& line) {
    const std::size_t at = line.find("+VTS=");
    if (at == std::string::npos) return;
    for (std::size_t i = at + 5; i < line.size(); ++i)
        if (std::isalnum(static_cast<unsigned char>(line[i]))) line[i] = '*';
}

CPanel* Panel() {
    AppContext* context = AppContext::currentOrNull();
    return context ? &context->panel() : nullptr;
}

bool NewerModelOpen() { return GetOpenModelType() >= 7; }

// The traffic monitor, while it has its window.
CDbgCommMonitor* TrafficMonitor() {
    AppContext* context = AppContext::currentOrNull();
    CDbgCommMonitor* monitor = context ? context->app().theCommMonitor : nullptr;
    return monitor && monitor->HasWindow() ? monitor : nullptr;
}

void RemoveAll(std::string& text, const std::string& what) {
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what)) text.erase(at, what.size());
}

// The channel (instance number) whose settings the window uses.
int ChannelNumber() {
    AppContext* context = AppContext::currentOrNull();
    return context ? context->app().m_nInstance : 0;
}

// Log time stamps follow the loop's clock (virtual time in tests), from the
// wall clock at the start.
CMessagesLog::Clock LoopWallClock(platform::Loop& loop) {
    const auto wall_start = std::chrono::system_clock::now();
    const std::int64_t loop_start = loop.now();
    return [&loop, wall_start, loop_start] { return wall_start + std::chrono::milliseconds(loop.now() - loop_start); };
}

}  // namespace

CComDlg::CComDlg(platform::Loop& loop, platform::SerialPort& serial)
    : m_loop(loop), m_builtWithSerial(&serial), m_serial(&serial), m_log(LoopWallClock(loop)) {
    SetSerialPort(&serial);
}

CComDlg::~CComDlg() {
    if (AppContext* context = AppContext::currentOrNull();
        context && context->app().m_pAutoDetDlg == m_autoDetDlg.get())
        context->app().m_pAutoDetDlg = nullptr;
    Destroy();
    CloseSocket();
    m_serial->setReceiveHandler(nullptr);
    if (m_serial->isOpen()) m_serial->close();
}

void CComDlg::SetSerialPort(platform::SerialPort* serial) {
    if (!serial) serial = m_builtWithSerial;
    if (m_serial != serial) {
        if (m_serial->isOpen()) m_serial->close();
        m_serial->setReceiveHandler(nullptr);
    }
    m_serial = serial;
    m_serial->setReceiveHandler([this](const platform::Bytes& chunk) { OnCommSerial(chunk); });
}

void CComDlg::SetVisible(bool visible) {
    if (m_visible == visible) return;
    m_visible = visible;
    changed.notify();
}

void CComDlg::Create() {
    if (m_created) return;
    m_created = true;
    m_log.Clear();
    tickCount = 0;
    m_sessionTimer = m_loop.startTimer(kSessionTick_ms, [this] { OnTimer(kSessionTimerId); });
}

void CComDlg::Destroy() {
    if (m_sessionTimer != 0) m_loop.killTimer(m_sessionTimer);
    if (m_pollTimer != 0) m_loop.killTimer(m_pollTimer);
    m_sessionTimer = m_pollTimer = 0;
    m_created = false;
    m_log.SetSaveToLog(false, "");
}

// ---------------------------------------------------------------- settings

int CComDlg::GetWorkingMode(const std::string& fallback) {
    communicationMode = static_cast<int>(platform::parseLeadingInt(
        theService().GetSetting(comm_settings::WorkingModeSection(ChannelNumber()), "Mode", fallback)));
    return communicationMode;
}

void CComDlg::SetWorkingMode(int mode) {
    theService().WriteSetting(comm_settings::WorkingModeSection(ChannelNumber()), "Mode", platform::format("%d", mode));
    communicationMode = mode;
}

std::string CComDlg::GetModeRegistryKey(unsigned char mode) {
    return comm_settings::ModeSection(mode, ChannelNumber());
}

std::string CComDlg::GetDefaultBaudRate(unsigned char mode) { return comm_settings::DefaultBaudRate(mode); }

std::string CComDlg::GetModemInitString(const std::string& section) {
    return comm_settings::ModemInitString(section, ChannelNumber());
}

bool CComDlg::IsModemMode(unsigned char mode) { return comm_settings::IsModemMode(mode); }
bool CComDlg::IsCallbackMode(unsigned char mode) { return comm_settings::IsCallbackMode(mode); }
bool CComDlg::IsPstnMode(int mode) { return comm_settings::IsPstnMode(mode); }
bool CComDlg::IsGsmMode(int mode) { return comm_settings::IsGsmMode(mode); }

// ---------------------------------------------------------------- connect

int CComDlg::Connect(int login_after_connect) {
    lastLinkError.clear();
    modemLine.clear();
    lastModemAnswer.clear();
    callerNumber.clear();
    const int mode = GetWorkingMode("0");
    switch (mode) {
    case Serial:
        if (ConnectSerial(login_after_connect) < 0) return 0;
        break;
    case PSTN_Direct:
    case PSTN_Callback:
    case GSM_DigitalDirect:
    case GSM_DTMF_Callback:
    case GSM_DigitalCallback:
    case Server:
        // The dial dialog logs in itself once the line is up.
        lastFailureAnswer.clear();
        if ((m_modemDialer ? m_modemDialer(login_after_connect)
                           : RunDialDialog(login_after_connect) == DialDlg::IdOk) == 0) {
            connectionState = kClosed;
            if (m_serial->isOpen()) m_serial->close();
            return 0;
        }
        break;
    case Gateway:
        // The gateway session starts on the gateway's own "connected" status.
        if (!m_gatewayConnector || m_gatewayConnector(login_after_connect) == 0) {
            if (connectionState == kGatewayConnecting) connectionState = kClosed;
            return 0;
        }
        break;
    case TcpIp:
        if (!socketsReady) {
            theService().ShowMessageById(32854);
            return 0;
        }
        if (ConnectTcp() != kClosed && login_after_connect) {
            if (CPanel* panel = Panel()) panel->Login();
        }
        break;
    default: break;  // modes without a link open nothing
    }
    if (connectionState == kClosed) theService().ShowMessageById(32816);
    return connectionState;
}

// -1 when the operator declined; the state otherwise.
int CComDlg::ConnectSerial(int login_after_connect) {
    const std::string section = GetModeRegistryKey(Serial);
    CService& service = theService();
    int port = comm_settings::ComPortNumber(service.GetSetting(section, "CommPort", "COM 1"));
    if (port < 1 || port > 255) {
        if (service.ShowMessageById(32852) != platform::mb::IdOk) return -1;
        if (!(m_autoDetection ? m_autoDetection() : RunAutoDetection() == CAutoDetDlg::IdOk)) return -1;
        port = comm_settings::ComPortNumber(service.GetSetting(section, "CommPort", "COM 1"));
    }
    const std::string settings_text = comm_settings::SerialSettingsText(section, "9600");
    std::optional<platform::SerialSettings> settings = platform::SerialSettings::parse(settings_text);
    std::string error;
    if (!settings) {
        error = "Invalid port settings: " + settings_text;
    } else {
        settings->handshaking = 0;
        if (m_serial->isOpen()) m_serial->close();
        const std::string device = m_scan.DevicePath(port);
        if (m_serial->open(device, *settings, &error)) {
            m_portNumber = port;
            connectionState = kSerialOpen;
            if (login_after_connect)
                if (CPanel* panel = Panel()) panel->Login();
            return connectionState;
        }
    }
    ShowLinkError(error);
    if (!m_serial->isOpen()) connectionState = kClosed;
    return connectionState;
}

int CComDlg::ConnectTcp() {
    if (connectionState == kTcpIpConnected && m_socket && m_socketConnected) return connectionState;
    CloseSocket();
    connectionState = kClosed;
    const std::string section = GetModeRegistryKey(TcpIp);
    CService& service = theService();
    const std::string address = platform::trim(service.GetSetting(section, "Remote IP", "0.0.0.0"));
    const int port = static_cast<int>(platform::parseLeadingInt(service.GetSetting(section, "Remote Port", "80")));
    m_socketConnected = false;
    m_socketFailed = false;
    int error = 0;
    platform::TcpConnection::Callbacks callbacks;
    auto refusal = std::make_shared<int>(0);
    callbacks.onConnected = [this, refusal](int result) {
        if (result == 0)
            m_socketConnected = true;
        else
            m_socketFailed = true;
        *refusal = result;
    };
    callbacks.onData = [this](const std::uint8_t* data, std::size_t size) {
        OnDataArrivalSocket(std::vector<std::uint8_t>(data, data + size));
    };
    callbacks.onClosed = [this](int result) { OnSocketClosed(result); };
    if (port > 0 && port < 65536) m_socket = platform::TcpConnection::connect(m_loop, address, port, callbacks, &error);
    if (m_socket) {
        m_loop.runUntil([this] { return m_socketConnected || m_socketFailed || !m_socket; }, kTcpConnectTimeout_ms);
    }
    if (!m_socket || !m_socketConnected) {
        const bool timed_out = m_socket && !m_socketFailed;
        CloseSocket();
        if (*refusal != 0) error = *refusal;
        std::string reason = error != 0  ? std::strerror(error)
                             : timed_out ? platform::format("no answer within %d s", kTcpConnectTimeout_ms / 1000)
                             : port <= 0 || port >= 65536 ? std::string("no port")
                                                          : std::string("no such address");
        lastLinkError = platform::format("TCP/IP connect to %s:%d failed: %s", address.c_str(), port, reason.c_str());
        AddLogLine(lastLinkError);
        return kClosed;
    }
    connectionState = kTcpIpConnected;
    AddLogLine(platform::format("TCP/IP connected to %s:%d", address.c_str(), port));
    return connectionState;
}

void CComDlg::CloseSocket() {
    if (m_socket) m_socket->close();
    m_socket.reset();
    m_socketConnected = false;
}

void CComDlg::OnSocketClosed(int error) {
    m_socketFailed = true;
    m_socketConnected = false;
    if (connectionState != kTcpIpConnected) return;
    AddLogLine(error == 0 ? "TCP/IP connection closed by the panel" : "TCP/IP connection lost");
    // The session cannot go on without its link: it ends here, not after
    // its resends run out.
    CPanel* panel = Panel();
    if (panel && panel->GetSessionFlags() != 0) panel->Logout(false);
    CloseSocket();
    connectionState = kClosed;
}

void CComDlg::ShowLinkError(const std::string& text) {
    lastLinkError = text;
    // Through the utility object: an unattended run's silent mode answers
    // it, so no box waits for an operator who is not there. The messages
    // list keeps it either way.
    AddLogLine(text);
    if (AppContext::currentOrNull()) theService().ShowMessage(text, platform::mb::Ok | platform::mb::IconError);
}

void CComDlg::HangUp() {
    switch (connectionState) {
    case kModemCommandLine:
    case kModemDataLine: {
        // The commands go out in the hanging-up state, which writes them
        // and reads the modem's answer as modem text; "+++" is taken as the
        // escape only with a silence longer than the guard time before and
        // after it. The guard waits run the loop: queued output has to
        // leave meanwhile, or the modem would see "+++" and "ATH" as one
        // burst and stay on line.
        connectionState = kHangingUp;
        WaitForEscapeGuard();
        SendText("+++");
        WaitForEscapeGuard();
        SendModemCommand("ATH\r");
        AppContext* context = AppContext::currentOrNull();
        if (context && (context->app().commandBusyMask & 0x1)) {
            m_loop.sleep(1000);
        } else if (CPanel* panel = Panel()) {
            std::string answer;
            panel->WaitForModemAnswer(2000, {"OK"}, answer);
        }
        if (m_serial->isOpen()) m_serial->close();
        connectionState = kClosed;
        break;
    }
    case kSerialOpen:
        if (m_serial->isOpen()) m_serial->close();
        connectionState = kClosed;
        break;
    case kTcpIpConnected:
        // Logout ends a TCP/IP session as it ends a serial one.
        CloseSocket();
        connectionState = kClosed;
        break;
    case kGatewayConnected:
        connectionState = kGatewayClosing;
        if (m_gatewayDisconnect) m_gatewayDisconnect();
        break;
    default: break;
    }
    callerNumber.clear();
    tickCount = 0;
}

// ---------------------------------------------------------------- output

int CComDlg::SendBytes(const std::vector<std::uint8_t>& frame) { return Send(frame, nullptr); }

int CComDlg::Send(const std::vector<std::uint8_t>& frame, const std::vector<bool>* hidden) {
    if (frame.empty()) return 0;
    switch (connectionState) {
    case kSerialOpen:
    case kModemCommandLine:
    case kModemDataLine:
    case kAutoDetectPort:
    case kHangingUp:
        if (m_serial->isOpen()) {
            m_serial->write(frame);
            // The guard silence counts from the last byte on the line, not
            // from the write: queued bytes leave at the line's speed.
            m_lineBusyUntil_ms =
                std::max(m_loop.now(), m_lineBusyUntil_ms) + LineTime_ms(frame.size(), m_serial->settings().baud);
        }
        break;
    case kTcpIpConnected:
        if (m_socket && m_socketConnected) m_socket->send(frame.data(), frame.size());
        break;
    case kGatewayConnected:
        if (m_gatewayOutput) m_gatewayOutput(frame);
        break;
    default: break;
    }
    if (hidden) {
        if (m_visible) AddLogLine(CMessagesLog::FormatFrame(frame, kSent, connectionState, m_portNumber, hidden));
    } else {
        LogFrame(frame, kSent);
    }
    if (CDbgCommMonitor* monitor = TrafficMonitor()) {
        const std::vector<bool> masked = hidden    ? *hidden
                                         : Panel() ? Panel()->SecretBytesOf(frame)
                                                   : std::vector<bool>();
        monitor->AddSentBytes(frame.data(), static_cast<int>(frame.size()), &masked);
    }
    tickCount = 0;
    return 1;
}

void CComDlg::WaitForEscapeGuard() {
    if (m_lineBusyUntil_ms < 0) return;
    const std::int64_t quiet_ms = m_loop.now() - m_lineBusyUntil_ms;
    if (quiet_ms < kEscapeGuard_ms) m_loop.runFor(static_cast<int>(kEscapeGuard_ms - quiet_ms));
}

void CComDlg::SendText(const std::string& text) { SendBytes(std::vector<std::uint8_t>(text.begin(), text.end())); }

void CComDlg::SendModemCommand(std::string text) {
    lastModemAnswer.clear();
    lastModemLine.clear();
    if (text.find('\r') == std::string::npos) text += '\r';
    SendText(text);
}

void CComDlg::SendModemCommandHiding(std::string text, std::size_t at, std::size_t count) {
    lastModemAnswer.clear();
    lastModemLine.clear();
    if (text.find('\r') == std::string::npos) text += '\r';
    std::vector<bool> hidden(text.size(), false);
    // Only the code's own characters: the separators of a tone list stay,
    // so the masked line still shows how many tones went out.
    for (std::size_t i = at; i < at + count && i < text.size(); ++i)
        hidden[i] = std::isalnum(static_cast<unsigned char>(text[i])) != 0;
    Send(std::vector<std::uint8_t>(text.begin(), text.end()), &hidden);
}

bool CComDlg::OpenProbePort(int port_number, const std::string& settings_text) {
    std::optional<platform::SerialSettings> settings = platform::SerialSettings::parse(settings_text);
    if (!settings) return false;
    settings->handshaking = 0;
    if (m_serial->isOpen()) m_serial->close();
    std::string error;
    if (!m_serial->open(m_scan.DevicePath(port_number), *settings, &error)) return false;
    m_portNumber = port_number;
    return true;
}

bool CComDlg::IsSerialPortOpen() const { return m_serial->isOpen(); }

void CComDlg::CloseSerialPort() {
    if (m_serial->isOpen()) m_serial->close();
    modemLine.clear();
}

int CComDlg::RunDialDialog(int login_after_connect) {
    DialDlg dialog(*this, m_loop);
    dialog.m_bLoginAfterConnect = login_after_connect != 0;
    return dialog.DoModal();
}

int CComDlg::RunAutoDetection() {
    if (!m_autoDetDlg) {
        m_autoDetDlg = std::make_unique<CAutoDetDlg>(*this, m_loop);
        if (AppContext* context = AppContext::currentOrNull()) context->app().m_pAutoDetDlg = m_autoDetDlg.get();
    }
    return m_autoDetDlg->DoModal();
}

int CComDlg::GetComPortCount() {
    std::vector<comm_settings::SerialPortEntry> ports;
    std::string error;
    if (!m_scan.List(ports, &error)) {
        AddLogLine("Not able to count ports - " + error);
        return 4;
    }
    int highest = 0;
    for (const comm_settings::SerialPortEntry& port : ports) highest = std::max(highest, port.number);
    const int count = std::max(static_cast<int>(ports.size()), highest);
    return count >= 1 && count <= 255 ? count : 4;
}

bool CComDlg::OpenModemPort() {
    if (connectionState != kClosed) return true;
    const int mode = GetWorkingMode("0");
    const std::string section = GetModeRegistryKey(static_cast<unsigned char>(mode));
    CService& service = theService();
    const int port = comm_settings::ComPortNumber(service.GetSetting(section, "CommPort", "COM 1"));
    if (port < 1 || port > 255) {
        service.ShowMessageById(32853);
        return false;
    }
    const std::string settings_text =
        comm_settings::SerialSettingsText(section, GetDefaultBaudRate(static_cast<unsigned char>(mode)));
    std::optional<platform::SerialSettings> settings = platform::SerialSettings::parse(settings_text);
    std::string error = "Invalid port settings: " + settings_text;
    if (settings) {
        settings->handshaking = 2;
        AddLogLine(platform::format("OpenModemPort(%d):%s", port, settings_text.c_str()));
        if (m_serial->open(m_scan.DevicePath(port), *settings, &error)) {
            m_serial->setRts(false);
            m_serial->setDtr(true);
            m_portNumber = port;
            connectionState = kModemCommandLine;
            return true;
        }
    }
    ShowLinkError(error);
    if (!m_serial->isOpen()) connectionState = kClosed;
    return false;
}

void CComDlg::ChangeBaudRate(int baud) {
    const int mode = GetWorkingMode("0");
    const std::string section = GetModeRegistryKey(static_cast<unsigned char>(mode));
    const std::string current = m_serial->settings().text();
    if (baud == -1) baud = current.find("9600") != std::string::npos ? 300 : 9600;
    if (current.find(platform::format("%d", baud)) != std::string::npos) return;
    CService& service = theService();
    const std::string text =
        platform::format("%d,%s,8,%s", baud, service.GetSetting(section, "Parity", "None").substr(0, 1).c_str(),
                         service.GetSetting(section, "Stop Bits", "1").c_str());
    std::optional<platform::SerialSettings> settings = platform::SerialSettings::parse(text);
    if (!settings) return;
    settings->handshaking = m_serial->settings().handshaking;
    AddLogLine(platform::format("Change port baudrate to:%d", baud));
    m_serial->close();
    std::string error;
    if (!m_serial->open(m_scan.DevicePath(m_portNumber), *settings, &error)) ShowLinkError(error);
}

// ---------------------------------------------------------------- timers

void CComDlg::StartKeepAliveTimer(int period_ms) {
    if (!NewerModelOpen()) return;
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
        panel->PollTick();
        return;
    }
    panel->OnTimerTick();
    ++tickCount;
}

// ---------------------------------------------------------------- input

void CComDlg::HandToSession(const std::vector<std::uint8_t>& chunk) {
    if (CPanel* panel = Panel()) panel->OnBytesReceived(chunk);
    PanelMessageLayer* layer = session_links::MessageLayer();
    if (layer && (layer->IsListening() || (NewerModelOpen() && layer->IsExtendedReplyExpected())))
        layer->OnBytesReceived(chunk);
}

void CComDlg::OnCommSerial(const std::vector<std::uint8_t>& chunk) {
    if (!m_serial->isOpen() || chunk.empty()) return;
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
    for (std::uint8_t byte : chunk) {
        if (byte >= 0x20) {
            if (modemLine.size() > kLongestModemLine) modemLine.erase(0, 1);
            modemLine += static_cast<char>(byte);
            continue;
        }
        if (modemLine.size() > 1) {
            lastModemLine = modemLine;
            std::string text;
            bool answer = false;
            for (const char* word : kModemAnswers) {
                if (modemLine.find(word) != std::string::npos) {
                    answer = true;
                    break;
                }
            }
            if (answer) {
                text = "MODEM->" + modemLine;
                lastModemAnswer = modemLine;
            } else if (modemLine.find("NMBR") != std::string::npos) {
                std::string number = modemLine;
                RemoveAll(number, "NMBR");
                RemoveAll(number, "=");
                callerNumber = platform::trim(number);
                text = "MODEM->" + modemLine + "(" + callerNumber + ")";
            } else {
                text = "MODEM..." + modemLine;
            }
            MaskTones(text);
            AddLogLine(text);
        }
        modemLine.clear();
    }
}

void CComDlg::OnDataArrivalSocket(const std::vector<std::uint8_t>& chunk) {
    if (!m_socket || chunk.empty()) return;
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
    if (code == 83) {
        connectionState = kGatewayConnected;
        if (CPanel* panel = Panel()) panel->SendStartFrame();
    } else if (code < 0) {
        if (connectionState == kGatewayConnected)
            HangUp();
        else
            connectionState = kClosed;
    }
}

void CComDlg::OnConnectionTerminatedGateway() {
    if (connectionState == kGatewayConnected)
        if (CPanel* panel = Panel()) panel->Logout(false);
    connectionState = kClosed;
}

void CComDlg::OnAutoDetectFrame(const std::vector<std::uint8_t>& frame) {
    if (m_autoDetectReceiver)
        m_autoDetectReceiver(frame);
    else if (m_autoDetDlg)
        m_autoDetDlg->OnPacketReceived(frame);
}

// ---------------------------------------------------------------- log

void CComDlg::AddLogLine(const std::string& text) { m_log.AddLogLine(text); }

void CComDlg::LogFrame(const std::vector<std::uint8_t>& frame, int direction) {
    if (frame.empty() || !m_visible) return;
    std::vector<bool> hidden;
    if (CPanel* panel = Panel()) hidden = panel->SecretBytesOf(frame);
    AddLogLine(CMessagesLog::FormatFrame(frame, direction, connectionState, m_portNumber, &hidden));
}

void CComDlg::LogBytes(const std::uint8_t* bytes, int count, int direction) {
    if (!bytes || count < 1) return;
    LogFrame(std::vector<std::uint8_t>(bytes, bytes + count), direction);
}

std::string CComDlg::LogFilePath() const {
    AppContext* context = AppContext::currentOrNull();
    // In this user's data folder: the home folder holds delivered files only.
    const std::filesystem::path folder = context ? context->app().GetDataFolder() : std::filesystem::path();
    if (!folder.empty()) platform::makePrivateFolder(folder);
    return (folder / platform::format("Messages_%d.log", ChannelNumber())).string();
}

void CComDlg::OnSaveToLog(bool on) { m_log.SetSaveToLog(on, LogFilePath()); }

std::string CComDlg::WindowTitle() const {
    const std::string title = theMultiLang().GetText(32880, "Messages window");
    const int channel = ChannelNumber();
    return channel > 1 ? platform::format("%s (%d)", title.c_str(), channel) : title;
}
