/*
 * Steps through the serial ports from COM 1 to the last one with a state machine that does one
 * piece of work per timer tick. DoModal starts the scan and runs the loop until End sets a result;
 * OnTimer acts on m_nState, and OnPacketReceived moves it to kPanelFound when a panel's answer
 * comes in between ticks. m_nTicks measures a wait and restarts where the wait begins. The serial
 * line and connectionState belong to the CComDlg, whose state decides whether incoming bytes are
 * read as panel frames or as modem text.
 */
#include "link/auto_det_dlg.h"

#include "link/com_dlg.h"
#include "link/link_dialog_windows.h"
#include "model/service.h"
#include "panel/panel.h"
#include "panel/panel_frame.h"
#include "platform/text.h"
#include "registry/link_types.h"

namespace {

constexpr std::uint8_t kAccessDenied = 0x08;
constexpr std::uint8_t kIdentification = 0x22;
constexpr std::uint8_t kAcknowledge = 0x02;
constexpr std::uint8_t kEndOfSession = 0x0F;
constexpr const char* kModemProbeSettings = "300,n,8,1";

}  // namespace

CAutoDetDlg::CAutoDetDlg(CComDlg& com, platform::Loop& loop, AppServices services, CPanel& panel)
    : m_com(com), m_loop(loop), m_services(services), m_panel(panel) {}

CAutoDetDlg::~CAutoDetDlg() {
    if (m_timer != 0) m_loop.killTimer(m_timer);
}

std::vector<std::uint8_t> CAutoDetDlg::BuildProbeFrame() {
    std::vector<std::uint8_t> frame(14, 0);
    frame[0] = 0x0D;
    frame[1] = 0x24;
    frame[13] = 0x0A;
    // Sealed last, once the fixed bytes stand. The layout is the one OnPacketReceived expects of
    // opcodes from 0x20 up: 14 bytes, the opcode at index 1 and the checksum at index 12.
    SealFrame(frame);
    return frame;
}

int CAutoDetDlg::DoModal(bool show_window) {
    m_result = kRunning;
    std::unique_ptr<ShownWindow> window;
    LinkDialogWindows* windows = show_window ? m_com.GetDialogWindows() : nullptr;
    if (windows) window = windows->ShowAutoDetDlg(*this);
    // Remembered for PickAndStorePort, which opens its list only when this scan has a window.
    m_windowShown = window != nullptr;
    OnInitDialog();
    // Each port takes at most about 7 s; the scan ends by itself.
    while (m_result == kRunning) m_loop.runUntil([this] { return m_result != kRunning; }, 60 * 60 * 1000);
    // The timer stops and the port closes while the window still exists; the view is released
    // after that.
    OnDestroy();
    window.reset();
    return m_result;
}

void CAutoDetDlg::OnInitDialog() {
    m_probeFrame = BuildProbeFrame();
    SetProgress(100, 0);
    m_nTicks = 0;
    m_nPort = 1;
    ShowScanStatus(33042);
    m_nState = kScan;
    m_foundPorts.clear();
    m_nLastPort = m_com.GetComPortCount();
    // CComDlg keeps this object between runs, so a timer left from an earlier start is stopped
    // before a new one replaces it.
    if (m_timer != 0) m_loop.killTimer(m_timer);
    m_timer = m_loop.startTimer(kTick_ms, [this] { OnTimer(); });
}

std::string CAutoDetDlg::GetCaption() const { return m_services.texts.GetText(33041, "Remote auto detection"); }

std::string CAutoDetDlg::GetCancelText() const { return m_services.texts.GetText(2, "Cancel"); }

void CAutoDetDlg::OnTimer() {
    if (IsEnded()) return;
    switch (m_nState) {
    case kScan: Scan(); break;
    case kWaitPanel: WaitPanel(); break;
    case kPanelFound:
        // OnPacketReceived only sets the state. Recording and closing happen on this later tick,
        // so the port is not closed from inside the receive call that found the panel.
        m_foundPorts.push_back(static_cast<unsigned>(m_nPort));
        ClosePort();
        NextPort();
        break;
    case kModemFound:
        ClosePort();
        m_nState = kNextPort;
        break;
    case kNextPort: NextPort(); break;
    case kPause:
        if (m_nTicks <= kPauseTicks)
            StepProgress();
        else
            m_nState = kScan;
        break;
    case kWaitModem: WaitModem(); break;
    default: break;
    }
    if (IsEnded()) return;
    // Counted after the handler, even when the handler has just set it to 0, so a wait first sees
    // 1. WaitPanel therefore steps the bar on ticks 1 to 30 and gives up on 31, about 3.1 s after
    // the probe.
    ++m_nTicks;
}

void CAutoDetDlg::Scan() {
    if (m_nPort > m_nLastPort) {
        // Idle before the choice is offered: ticks that fire while the list is open then do
        // nothing, and the scan cannot end twice.
        m_nState = kIdle;
        m_nPort = 1;
        ShowScanStatus(33043);
        if (PickAndStorePort() == 1) {
            End(IdOk);
        } else {
            m_com.connectionState = kClosed;
            End(IdCancel);
        }
        return;
    }
    const std::string section = CComDlg::GetModeRegistryKey(Serial);
    const ProfileSettings& profile = m_services.settings;
    // Only the first letter of the parity is used, so the defaults give "9600,N,8,1".
    const std::string settings = platform::format("%s,%s,8,%s", profile.GetSetting(section, "BaudRate", "9600").c_str(),
                                                  profile.GetSetting(section, "Parity", "None").substr(0, 1).c_str(),
                                                  profile.GetSetting(section, "Stop Bits", "1").c_str());
    if (m_com.IsSerialPortOpen()) {
        ShowPortStatus(33045);
        m_nState = kNextPort;
        return;
    }
    if (!m_com.OpenProbePort(m_nPort, settings)) {
        ShowPortStatus(33046);
        m_nState = kNextPort;
        return;
    }
    ShowPortStatus(33047);
    m_panel.ClearLastFrameSent();
    m_com.connectionState = kAutoDetectPort;
    m_com.SendBytes(m_probeFrame);
    SetProgress(35, 0);
    m_nTicks = 0;
    m_nState = kWaitPanel;
}

void CAutoDetDlg::WaitPanel() {
    if (m_nTicks <= kPanelTicks) {
        StepProgress();
        return;
    }
    // No panel answered: perhaps a modem is there.
    m_com.CloseSerialPort();
    if (!m_com.OpenProbePort(m_nPort, kModemProbeSettings)) {
        // A port that does not reopen is skipped as one that does not open.
        m_com.connectionState = kClosed;
        ShowPortStatus(33046);
        m_nState = kNextPort;
        return;
    }
    // Answers left from an earlier port would make WaitModem report a modem here, so they are
    // cleared before the command goes out.
    m_com.lastModemAnswer.clear();
    m_com.lastModemLine.clear();
    m_com.modemLine.clear();
    // Set before sending, because CComDlg::OnCommSerial parses incoming bytes as modem text in
    // this state, and that parsing fills the fields WaitModem reads.
    m_com.connectionState = kModemCommandLine;
    m_com.SendText("AT\r");
    SetProgress(m_progressUpper, 0);
    m_nTicks = 0;
    m_nState = kWaitModem;
}

void CAutoDetDlg::WaitModem() {
    if (m_nTicks <= kModemTicks) {
        // With its result codes off a modem only echoes the command: that
        // line holds no answer word, so it is read as a line of its own.
        const std::string& answer = m_com.lastModemAnswer;
        // lastModemAnswer holds a whole line, so "OK" has to stand alone on it. Other answer
        // words, such as "BUSY", do not count and the wait goes on.
        if (answer == "OK" || answer == "ERROR" || m_com.lastModemLine == "AT")
            m_nState = kModemFound;
        else
            StepProgress();
        return;
    }
    ClosePort();
    m_nState = kNextPort;
}

void CAutoDetDlg::NextPort() {
    ++m_nPort;
    m_nState = kPause;
    m_nTicks = 0;
    m_com.tickCount = 0;
}

void CAutoDetDlg::ClosePort() {
    m_com.CloseSerialPort();
    m_com.connectionState = kClosed;
}

void CAutoDetDlg::OnPacketReceived(const std::uint8_t* frame, std::size_t length) {
    if (!frame || length < 4 || IsEnded()) return;
    // Opcodes below 0x20 come in frames of 4 bytes, the others in 14, with the checksum next to
    // last: index 2 or index 12. A frame that fails these checks is dropped and the wait simply
    // continues.
    const std::uint8_t opcode = frame[1];
    const std::size_t expected = opcode < 0x20 ? 4 : 14;
    if (length != expected) return;
    if (FrameChecksum(frame, length) != frame[length - 2]) return;
    CPanel& panel = m_panel;
    // A refused login proves a panel as well as an accepted one does. It opened no session, so an
    // acknowledgement is enough.
    if (length == 4 && opcode == kAccessDenied) {
        panel.SendMemoryMessage(kAcknowledge, 0, {});
        m_nState = kPanelFound;
    } else if (length == 14 && opcode == kIdentification) {
        // The panel accepted the login, so the session is acknowledged and ended again before the
        // scan moves on.
        panel.SendMemoryMessage(kAcknowledge, 0, {});
        panel.SendMemoryMessage(kEndOfSession, 0, {});
        panel.WaitForReply(0);
        m_nState = kPanelFound;
        panel.SetSessionWaitFlag(false);
    }
}

int CAutoDetDlg::PickAndStorePort() {
    if (m_foundPorts.empty()) {
        m_services.messages.ShowMessageById(33044);
        return 0;
    }
    int port = static_cast<int>(m_foundPorts.front());
    if (m_foundPorts.size() > 1) {
        std::vector<std::string> items;
        for (unsigned found : m_foundPorts) items.push_back(platform::format("COM %u", found));
        LinkDialogWindows* windows = m_windowShown ? m_com.GetDialogWindows() : nullptr;
        // With nobody to ask, the first port found is taken.
        if (windows) {
            const std::optional<std::string> chosen = windows->PickFromList("", items);
            if (!chosen) return 0;
            std::string text = *chosen;
            // The list's "COM 12" becomes " 12" and then 12. A choice that yields no number from 1
            // up is refused below and stores nothing.
            for (std::size_t at = text.find("COM"); at != std::string::npos; at = text.find("COM")) text.erase(at, 3);
            port = static_cast<int>(platform::parseLeadingInt(platform::trim(text)));
        }
    }
    if (port < 1) return 0;
    m_services.settings.WriteSetting(CComDlg::GetModeRegistryKey(Serial), "CommPort", platform::format("COM %d", port));
    return 1;
}

void CAutoDetDlg::OnCancel() {
    if (IsEnded()) return;
    // Idle first, so the scan stands still while the ports found so far are offered. The serial
    // port itself is closed in OnDestroy, once DoModal's loop ends.
    m_nState = kIdle;
    m_com.connectionState = kClosed;
    PickAndStorePort();
    End(IdCancel);
}

void CAutoDetDlg::OnDestroy() {
    if (m_com.IsSerialPortOpen()) m_com.CloseSerialPort();
    if (m_timer != 0) m_loop.killTimer(m_timer);
    // Zero marks the timer as gone, which keeps the destructor from stopping it a second time.
    m_timer = 0;
}

void CAutoDetDlg::OnHelp() { m_services.messages.ShowHelpContents(); }

void CAutoDetDlg::ShowScanStatus(int text_id) {
    const Texts& texts = m_services.texts;
    m_status = texts.GetText(33042, "Scanning ports...") + "\n";
    if (text_id == 33043) m_status += texts.GetText(33043, "Done");
    changed.notify();
}

void CAutoDetDlg::ShowPortStatus(int text_id) {
    const Texts& texts = m_services.texts;
    std::string pattern = texts.GetText(33047, "Scanning port") + " %d...\n";
    if (text_id == 33045)
        pattern += texts.GetText(33045, "Port already opened");
    else if (text_id == 33046)
        pattern += texts.GetText(33046, "Can not open port");
    // The port number goes where the (first) %d stands; the texts of a
    // language are never used as a format of their own.
    const std::size_t at = pattern.find("%d");
    if (at != std::string::npos) pattern.replace(at, 2, std::to_string(m_nPort));
    m_status = pattern;
    changed.notify();
}

void CAutoDetDlg::StepProgress() {
    if (m_progressPosition < m_progressUpper) ++m_progressPosition;
    changed.notify();
}

void CAutoDetDlg::SetProgress(int upper, int position) {
    m_progressUpper = upper;
    m_progressPosition = position;
    changed.notify();
}

void CAutoDetDlg::End(int result) {
    // The first result stands: if Cancel ends the scan while the list is open, the later End from
    // Scan changes nothing.
    if (m_result != kRunning) return;
    m_result = result;
    changed.notify();
}
