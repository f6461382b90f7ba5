/*
 * Drives a keypad window for the panel: it shows display lines and an event list, and sends
 * arming, status and bypass commands through the protocol layer. OnInitDialog makes this object
 * the layer's current interface, so incoming text arrives through InsertLine and SetDisplayText,
 * and a timer then starts the first reading. Commands switch the controls off, mark the window
 * busy, send, and set the controls again from the outcome. The view learns of changes through
 * changed.notify(). Panels of protocol version 3 and up take their own branch in several methods.
 */
#include "editing/keypilot_dlg.h"

#include "model/service.h"
#include "model/tarv_app.h"
#include "model/texts.h"
#include "model/user_messages.h"
#include "panel/panel.h"
#include "panel/user_code.h"
#include "platform/text.h"
#include "protocol/protocol2.h"

namespace {

// Arm indexes this table and the notes below with the button's number, so both must keep the order
// of Button.
constexpr int kArmState[] = {5, 4, 0};  // Away, Home, Disarm
constexpr const char* kNoCodeNotes[] = {"Please first upload user-code table then Away",
                                        "Please first upload user-code table then Home",
                                        "Please first upload user-code table then disarm"};
// The newer panels' pause after the first reading, while their answers come.
constexpr int kNewerSettle_ms = 2000;

}  // namespace

CKeypilotDlg::CKeypilotDlg(CPanel& panel, CProtocol2& layer, CTarvApp& app, platform::Loop& loop, const Texts& texts,
                           UserMessages& messages)
    : m_panel(panel), m_layer(layer), m_app(app), m_loop(loop), m_texts(texts), m_messages(messages) {}

CKeypilotDlg::~CKeypilotDlg() {
    // The timer callbacks hold this object's pointer and must not fire once it is gone.
    if (m_firstTimer) m_loop.killTimer(m_firstTimer);
    if (m_watchTimer) m_loop.killTimer(m_watchTimer);
    // The interface current before the window opened (the session's own,
    // which writes the status rows) takes over again.
    if (m_layer.currentKeypilotInterface == this) m_layer.currentKeypilotInterface = m_previousInterface;
}

std::string CKeypilotDlg::Text(int id, const char* fallback) const { return m_texts.GetText(id, fallback); }
std::string CKeypilotDlg::Caption() const { return Text(kCaptionText, "Keypilot"); }
bool CKeypilotDlg::Newer() const { return m_app.panelProtocolVersion >= 3; }
bool CKeypilotDlg::LoggedIn() const { return (m_panel.GetSessionFlags() & CPanel::kLoggedIn) != 0; }

// ---------------------------------------------------------------- opening

void CKeypilotDlg::OnInitDialog() {
    m_hasWindow = true;
    // Without this test a second opening would record the window as its own predecessor, and the
    // destructor would then put back a pointer to a dead object.
    if (m_layer.currentKeypilotInterface != this) m_previousInterface = m_layer.currentKeypilotInterface;
    m_layer.currentKeypilotInterface = this;
    m_layer.messageLayerListening = 1;
    m_lcdText = Text(kInitializingText, "Initialization...");
    EnableControls(false, true);
    m_controls.latchkeyShown = m_showLatchkey;
    m_app.partitionActive.fill(0);
    // EnableControls above has already shown the partitions, with the values from before the fill,
    // so they are shown again.
    ShowPartitions();
    m_firstTimer = m_loop.startTimer(kFirstReading_ms, [this] { OnFirstReading(); });
    changed.notify();
}

void CKeypilotDlg::OnFirstReading() {
    // The timer serves as a one-time delay: stopping it first keeps the reading from starting
    // twice.
    m_loop.killTimer(m_firstTimer);
    m_firstTimer = 0;
    SetStatusLine(Text(kTransferringText, "Transferring Data..."));
    m_busy = true;
    m_controls.ok = false;
    changed.notify();
    bool ok = m_layer.ReadPanelStatus(-3) == 1;
    if (Newer()) {
        m_busy = false;
        m_controls.ok = true;
        if (ok) EnableControls(true, true);
        changed.notify();
        m_loop.sleep(kNewerSettle_ms);
        return;
    }
    m_busy = false;
    // A failed clock reading counts as a failed start, just like a failed status reading.
    if (ok) ok = ShowPanelDateTime();
    m_controls.ok = true;
    if (ok) {
        SetStatusLine("");
        EnableControls(true, true);
        m_watchTimer = m_loop.startTimer(kSessionWatch_ms, [this] { OnSessionWatch(); });
    } else {
        // Set directly, because the SetStatusLine call that follows redraws the first three lines
        // together.
        m_lines[0] = Text(kInitFailedText, "Initialization...Failed");
        SetStatusLine("");
        EnableControls(false, true);
    }
    changed.notify();
}

void CKeypilotDlg::OnSessionWatch() {
    // No flag set at all means the session is over. The watch then turns the controls off and ends
    // itself, so this happens once per start of the watch.
    if (m_panel.GetSessionFlags() != 0) return;
    EnableControls(false, true);
    m_loop.killTimer(m_watchTimer);
    m_watchTimer = 0;
}

// ---------------------------------------------------------------- display

void CKeypilotDlg::ShowLcd(int lines) {
    std::string text;
    for (int i = 0; i < lines; ++i) {
        // The break goes between lines, so an empty line still takes its row: "A", "" and "B" give
        // "A", a blank row and "B".
        if (i) text += "\n";
        text += m_lines[static_cast<std::size_t>(i)];
    }
    m_lcdText = text;
    changed.notify();
}

void CKeypilotDlg::SetStatusLine(const std::string& text) {
    if (!m_hasWindow) return;
    m_lines[1] = text;
    ShowLcd(3);
}

void CKeypilotDlg::SetDateTimeLine(const std::string& text) {
    if (!m_hasWindow) return;
    m_lines[2] = text;
    ShowLcd(3);
}

// The date comes as day, month, year and the hour is the third time byte: date bytes 5, 3, 24
// stand for 5 March 2024. Returns false without touching the display when the panel does not
// answer with 1.
bool CKeypilotDlg::ShowPanelDateTime() {
    CProtocol2::Bytes date, time;
    if (m_layer.GetPanelDateTime(date, time) != 1) return false;
    DateTimeFields value;
    value.year = 2000 + date[2];
    value.month = date[1];
    value.day = date[0];
    value.minute = time[1];
    value.hour = time[2];
    SetDateTimeLine(CService::FormatDate(value, m_dayFirstDate) + " " + CService::FormatTime(value, m_clock24Hour));
    return true;
}

// ---------------------------------------------------------------- the interface

bool CKeypilotDlg::InsertLine(int position, const std::string& text) {
    // Before the window exists the text is queued at the end whatever the position, and false
    // tells the caller that it was not shown.
    if (!m_hasWindow) {
        lineQueue.push_back(text);
        return false;
    }
    // Positions outside the list mean its end: with 3 events, both -1 and 4 insert at 3.
    if (position < 0 || position > static_cast<int>(m_events.size())) position = static_cast<int>(m_events.size());
    m_events.insert(m_events.begin() + position, text);
    changed.notify();
    return true;
}

// Counts whichever store InsertLine currently fills.
int CKeypilotDlg::GetLineCount() const { return static_cast<int>(m_hasWindow ? m_events.size() : lineQueue.size()); }

bool CKeypilotDlg::ClearLines() {
    if (!m_hasWindow) {
        lineQueue.clear();
        return false;
    }
    m_events.clear();
    changed.notify();
    return true;
}

void CKeypilotDlg::SetDisplayText(int display, const std::string& text) {
    if (!m_hasWindow) return;
    // Displays count from 1, the array from 0. A number out of range changes no line, but the
    // display is still redrawn.
    if (display >= 1 && display <= kDisplayLines) {
        m_lines[static_cast<std::size_t>(display - 1)] = text;
        // A newer panel's status update ends with line 4: the buttons follow.
        if (display == 4 && Newer()) EnableControls(true, true);
    }
    ShowLcd(kDisplayLines);
}

// Sets the buttons from the layer's present state: arming needs a ready panel as well as `enable`,
// while disarm and status need `enable` alone. Passing true for refresh_partitions also resets the
// operator's partition ticks, through ShowPartitions.
void CKeypilotDlg::EnableControls(bool enable, bool refresh_partitions) {
    if (!m_hasWindow) return;
    const bool ready = m_layer.IsReadyToArm();
    const int arm_state = m_layer.GetArmState() & 0x0F;
    // Only the low four bits of the arm state count here, so 0x17 is taken as 7 and allows bypass
    // on an older panel.
    const bool can_bypass = Newer() ? m_layer.CanBypass() : (arm_state == 0 || arm_state == 7);
    m_controls.away = m_controls.home = m_controls.instant = enable && ready;
    m_controls.latchkey = enable && ready && m_showLatchkey;
    m_controls.disarm = m_controls.status = enable;
    m_controls.bypass = enable && can_bypass;
    if (refresh_partitions) ShowPartitions();
    changed.notify();
}

// ---------------------------------------------------------------- partitions

void CKeypilotDlg::ShowPartitions() {
    if (!Newer()) return;
    m_controls.partitionsShown = m_app.partitionsInUse == 1;
    for (std::size_t i = 0; i < 3; ++i) {
        const std::uint8_t present = m_app.partitionActive[i];
        m_controls.partitionShown[i] = m_controls.partitionsShown;
        // Any value but 0 lets the operator use the box; only 1 ticks it beforehand.
        m_controls.partitionEnabled[i] = present != 0;
        m_partitionChecked[i] = present == 1;
    }
}

void CKeypilotDlg::SetPartitionChecked(int index, bool on) {
    if (index >= 0 && index < 3) m_partitionChecked[static_cast<std::size_t>(index)] = on;
}

// Builds the mask Arm sends, bit 0 for the first partition: the first and third ticked give 1 + 4
// = 5. A ticked box counts only while its partition's value is 1, and without partitions in use
// the mask is 0.
std::uint8_t CKeypilotDlg::GetSelectedPartitions() const {
    if (m_app.partitionsInUse != 1) return 0;
    std::uint8_t mask = 0;
    for (std::size_t i = 0; i < 3; ++i)
        if (m_app.partitionActive[i] == 1 && m_partitionChecked[i]) mask |= static_cast<std::uint8_t>(1u << i);
    return mask;
}

// ---------------------------------------------------------------- commands

void CKeypilotDlg::Arm(Button button) {
    const auto index = static_cast<std::size_t>(button);
    const bool arming = button != Button::Disarm;
    // Instant applies to Away and Home but not to Disarm, latchkey to Away alone; a leftover
    // choice therefore does not alter the other commands.
    const int code = CProtocol2::ArmCode(kArmState[index], arming && m_instant, button == Button::Away && m_latchkey);
    if (Newer()) {
        std::uint8_t first = 0, second = 0;
        if (m_layer.GetArmingCode(first, second) == UserCodeCheck::Missing)
            m_messages.ShowMessage(kNoCodeNotes[index], 0);
    }
    SetStatusLine(Text(kTransferringText, "Transferring Data..."));
    // The partitions are not refreshed here, because that would overwrite the ticks
    // GetSelectedPartitions reads for the sending below.
    EnableControls(false, false);
    m_busy = true;
    changed.notify();
    const bool ok = m_layer.SendArming(code, GetSelectedPartitions()) == CProtocol2::kSendAnswered;
    m_busy = false;
    // A command that got no answer still leaves the controls usable while the session is logged
    // in, so the operator can try again.
    EnableControls(ok || LoggedIn(), false);
    SetStatusLine(ok ? Text(kStateAfterLogoutText, "Panel state will change after logout") : "");
}

void CKeypilotDlg::OnStatus() {
    SetStatusLine(Text(kTransferringText, "Transferring Data..."));
    EnableControls(false, true);
    m_busy = true;
    changed.notify();
    if (!Newer()) {
        const bool ok = m_layer.RequestStatus() == CProtocol2::kSendAnswered;
        m_busy = false;
        EnableControls(ok || LoggedIn(), false);
        SetStatusLine("");
        return;
    }
    // Emptied before the request, so that lines arriving for it do not mix with the earlier ones.
    ClearLines();
    m_panel.RequestKeypilotData();
    m_busy = false;
    EnableControls(true, true);
}

void CKeypilotDlg::OnBypass() {
    m_messages.ShowMessageById(kBypassNoteText);
    // The bypass action is optional, and calling an empty std::function would throw.
    if (m_runBypass) m_runBypass();
    // The session is looked at afresh, since it may have ended while the note or the bypass action
    // ran.
    EnableControls(LoggedIn(), true);
}

bool CKeypilotDlg::OnOK() {
    const bool waiting = (m_panel.GetSessionFlags() & CPanel::kWaitingReply) != 0;
    // A pending reply blocks closing on every panel. Older panels also need the status reading
    // complete, unless nobody is logged in: then it could hold the window open for nothing.
    const bool may_close = Newer() ? !waiting : !waiting && (m_layer.GetStatusReadComplete() || !LoggedIn());
    if (!may_close) {
        // One note at a time: a second request while it is open shows none.
        if (!m_refusing) {
            m_refusing = true;
            m_messages.ShowMessageById(kWaitText);
            m_refusing = false;
        }
        return false;
    }
    // Undoes the setting made in OnInitDialog, and only once closing is granted; a refused request
    // leaves the layer listening.
    m_layer.messageLayerListening = 0;
    return true;
}
