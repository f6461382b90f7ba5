#include "editing/bypass_dlg.h"

#include <algorithm>
#include <vector>

#include "model/tarv_app.h"
#include "model/texts.h"
#include "model/user_messages.h"
#include "panel/panel.h"
#include "panel/panel_lookups.h"
#include "platform/text.h"
#include "protocol/protocol2.h"

namespace {

// Zone types a fire zone has: one on newer panels, two on older ones.
constexpr int kNewerFireType = 11;
constexpr int kOlderFireTypes[] = {4, 41};
constexpr std::size_t kUnbypassHalf = 8;
// An older panel's message carries 32 zones in each half; its argument
// byte names the bank (0 zones 1 to 32, 1 zones 33 to 64).
constexpr std::size_t kBankBytes = 4;
constexpr int kBanks = 2;

bool AnySet(const std::uint8_t* bytes, std::size_t count) {
    return std::any_of(bytes, bytes + count, [](std::uint8_t b) { return b != 0; });
}

}  // namespace

CBypassDlg::CBypassDlg(CPanel& panel, CProtocol2& layer, CTarvApp& app, platform::Loop& loop, const Texts& texts,
                       UserMessages& messages)
    : m_panel(panel), m_layer(layer), m_app(app), m_loop(loop), m_texts(texts), m_messages(messages) {}

CBypassDlg::~CBypassDlg() {
    if (m_watchTimer) m_loop.killTimer(m_watchTimer);
}

std::string CBypassDlg::Caption() const { return m_texts.GetText(kCaptionText, "Bypass Operation"); }
std::string CBypassDlg::SendText() const { return m_texts.GetText(kSendText, "Send"); }
std::string CBypassDlg::ExitText() const { return m_texts.GetText(kExitText, "Exit"); }

bool CBypassDlg::Newer() const { return m_app.panelProtocolVersion >= 3; }

int CBypassDlg::ZoneCount() const { return std::clamp(GetZoneCount(), 0, kMaxZones); }

bool CBypassDlg::IsFireZone(int zone) const {
    const int type = m_layer.GetZoneType(zone);
    if (Newer()) return type == kNewerFireType;
    return std::find(std::begin(kOlderFireTypes), std::end(kOlderFireTypes), type) != std::end(kOlderFireTypes);
}

bool CBypassDlg::IsChoosable(int zone) const { return m_layer.IsZoneEnrolled(zone) && !IsFireZone(zone); }

void CBypassDlg::OnInitDialog() {
    FillZoneBoxes();
    EnableZoneBoxes(true);
    if (!m_watchTimer) m_watchTimer = m_loop.startTimer(kSessionWatch_ms, [this] { OnSessionWatch(); });
}

void CBypassDlg::FillZoneBoxes() {
    const std::string fire = m_texts.GetText(kFireText, "Fire");
    const int count = ZoneCount();
    for (int j = 0; j < kMaxZones; ++j) {
        ZoneBox& box = m_boxes[static_cast<std::size_t>(j)];
        box.visible = j < count;
        if (!box.visible) {
            box = ZoneBox{};
            continue;
        }
        box.enabled = IsChoosable(j);
        box.label = platform::format("%02d: ", j + 1) + m_layer.GetZoneName(j);
        if (Newer())
            box.label += "(" + m_layer.GetZoneTypeName(m_layer.GetZoneType(j)) + ")";
        else if (IsFireZone(j))
            box.label += "(" + fire + ")";
        // What the panel holds: an older panel's last status reading tells
        // it as well as a newer panel's device data.
        box.checked = m_layer.IsZoneHeldBypassed(j);
    }
    changed.notify();
}

void CBypassDlg::EnableZoneBoxes(bool enable) {
    const int count = ZoneCount();
    for (int j = 0; j < count; ++j) m_boxes[static_cast<std::size_t>(j)].enabled = enable && IsChoosable(j);
    m_sendEnabled = enable && (m_bypassPending || m_unbypassPending);
    m_exitEnabled = enable;
    changed.notify();
}

void CBypassDlg::ToggleZone(int index, bool checked) {
    if (index < 0 || index >= kMaxZones || m_busy) return;
    m_boxes[static_cast<std::size_t>(index)].checked = checked;
    const auto byte = static_cast<std::size_t>(index / 8);
    const auto mask = static_cast<std::uint8_t>(1u << (index % 8));
    // The last click of a zone wins: it stands in one half only.
    std::uint8_t& bypass = m_changes[byte];
    std::uint8_t& unbypass = m_changes[kUnbypassHalf + byte];
    if (checked) {
        bypass |= mask;
        unbypass &= static_cast<std::uint8_t>(~mask);
    } else {
        unbypass |= mask;
        bypass &= static_cast<std::uint8_t>(~mask);
    }
    m_bypassPending = AnySet(m_changes.data(), kUnbypassHalf);
    m_unbypassPending = AnySet(m_changes.data() + kUnbypassHalf, kUnbypassHalf);
    m_sendEnabled = m_bypassPending || m_unbypassPending;
    changed.notify();
}

void CBypassDlg::ClearChanges() {
    m_changes.fill(0);
    m_bypassPending = false;
    m_unbypassPending = false;
}

void CBypassDlg::OnSend() {
    if (m_busy || !(m_bypassPending || m_unbypassPending)) return;
    m_busy = true;
    EnableZoneBoxes(false);
    if (Newer()) {
        SendNewer();
        ClearChanges();
        EnableZoneBoxes(true);
    } else {
        const bool ok = SendOlder();
        ClearChanges();
        EnableZoneBoxes(ok);
    }
    m_exitEnabled = true;
    m_busy = false;
    changed.notify();
}

bool CBypassDlg::SendOlder() {
    // Each bank that holds a change goes as one 0xAA message: the zones to
    // bypass in bytes 3-6, those to take back in bytes 7-10. Zones 33 to 64
    // never share a message with zones 1 to 32, so choosing one can never
    // read as taking back another.
    bool ok = true;
    bool sent = false;
    for (int bank = 0; bank < kBanks && ok; ++bank) {
        const std::uint8_t* bypass = m_changes.data() + bank * kBankBytes;
        const std::uint8_t* unbypass = m_changes.data() + kUnbypassHalf + bank * kBankBytes;
        if (!AnySet(bypass, kBankBytes) && !AnySet(unbypass, kBankBytes)) continue;
        CProtocol2::Bytes message(11, 0);
        message[0] = message_op::Bypass;
        message[1] = static_cast<std::uint8_t>(bank);
        std::copy(bypass, bypass + kBankBytes, message.begin() + 3);
        std::copy(unbypass, unbypass + kBankBytes, message.begin() + 3 + kBankBytes);
        ok = m_layer.SendFrame(message) == CProtocol2::kSendAnswered;
        sent = true;
    }
    if (!sent) return true;
    if (ok) {
        m_layer.RequestStatus();
        FillZoneBoxes();
    }
    return ok;
}

void CBypassDlg::SendNewer() {
    if (m_bypassPending) {
        m_panel.SendBypassZones(std::vector<std::uint8_t>(m_changes.begin(), m_changes.begin() + kUnbypassHalf), 0);
        m_loop.sleep(10);
    }
    if (!m_unbypassPending) return;
    // The library takes one command at a time: the unbypass waits for the
    // session to finish the one before it, messages running meanwhile.
    const bool idle = m_loop.runUntil(
        [this] { return (m_panel.GetSessionFlags() & CPanel::kWaitingReply) == 0 && !m_layer.IsCommandInProgress(); },
        kUnbypassWait_ms);
    if (!idle) {
        // Not sent: say so, and show the zones as the panel holds them
        // rather than as the operator left them.
        m_messages.ShowMessageById(kUnbypassDroppedText);
        FillZoneBoxes();
        return;
    }
    m_panel.SendBypassZones(std::vector<std::uint8_t>(m_changes.begin() + kUnbypassHalf, m_changes.end()), 1);
}

bool CBypassDlg::OnCancel() {
    if (m_panel.GetSessionFlags() & CPanel::kWaitingReply) {
        m_messages.ShowMessageById(kWaitText);
        return false;
    }
    return true;
}

void CBypassDlg::OnSessionWatch() {
    if (m_panel.GetSessionFlags() != 0) return;
    m_loop.killTimer(m_watchTimer);
    m_watchTimer = 0;
    EnableZoneBoxes(false);
    m_exitEnabled = true;
    changed.notify();
}
