/*
 * Keeps an editable copy of the modem values between the profile and a window. OnInitDialog loads
 * two profile sections into arrays of texts and flags, the setters and OnDefault change only those
 * arrays, and OnOK writes them back. The caller has to set m_nMode before OnInitDialog, because
 * the name of the mode's section is worked out there once and reused by OnDefault and OnOK. Edits
 * end in MarkChanged, which enables OK and tells the listeners.
 */
#include "link/modem_settings.h"

#include "link/opts_comm_number_field.h"
#include "model/communication_settings.h"
#include "model/link_modes.h"
#include "model/service.h"
#include "platform/text.h"
#include "registry/link_types.h"

namespace {

constexpr const char* kRecommendedList = "Modems.txt";
// Four ordinary characters, not a control character; OnDefault cuts them from the end of a modem's
// string.
constexpr const char* kLineEnd = "<cr>";

}  // namespace

CMdmSetDlg::CMdmSetDlg(AppServices services, std::unique_ptr<CommHardware> hardware, std::string home_folder,
                       int channel)
    : m_services(services), m_hardware(std::move(hardware)), m_homeFolder(std::move(home_folder)), m_channel(channel) {}

CMdmSetDlg::~CMdmSetDlg() = default;

void CMdmSetDlg::OnInitDialog() {
    const int channel = m_channel;
    // The section name is fixed here. A later change of m_nMode would alter which rows are shown,
    // but not where OnOK writes.
    m_modeSection = comm_settings::ModeSection(m_nMode, channel);
    m_commonSection = comm_settings::ModemCommonSection(channel);
    const ProfileSettings& settings = m_services.settings;
    auto common = [&](const char* entry, const char* fallback) {
        return settings.GetSetting(m_commonSection, entry, fallback);
    };
    auto own = [&](const char* entry, std::string_view fallback) {
        return settings.GetSetting(m_modeSection, entry, fallback);
    };
    auto number = [](const std::string& text) { return platform::parseLeadingInt(text); };

    // Any non-zero way dials by pulses, as the dialler reads it.
    m_dialWay = number(common("DialWay", "0")) != 0 ? kPulse : kTone;
    m_checks[kDisconnectIdle] = number(common("DisconnectIdle", "0")) != 0;
    // The stored text goes through a number and back, so the field shows a plain number. The dial
    // attempts below keep their stored text instead.
    m_texts[kIdleTime] = std::to_string(number(common("DisconnectIdleTime", "30")));
    m_texts[kFirstMsgDelay] = std::to_string(number(common("FirstMsgDelay", "0")));
    m_checks[kWaitDialTone] = number(common("WaitDialTone", "0")) != 0;
    m_texts[kDialAttempts] = common("Dial Attempts Max", "4");
    m_checks[kIgnoreCD] = number(own("IgnoreCD", "0")) != 0;
    m_texts[kInitCommands] = own("ModemInitCommands", "");
    m_checks[kUseOnlyAddInit] = number(own("UseOnlyAddInitCommand", comm_settings::kUseOnlyAddInitDialogDefault)) != 0;
    m_texts[kThreeRingsTime] =
        comm_settings::ThreeRingsShownText(own("Three Rings Time", comm_settings::kThreeRingsUnset), m_nMode);
    // Without an entry of its own, this wait takes the rings text just worked out, so the rings
    // line must come first: if that shows "40", this shows "40" too. OnOK then writes both, and
    // from then on they are independent.
    m_texts[kWaitForConnection] = own("Wait for Connection Time", m_texts[kThreeRingsTime]);
    // Loading is not an edit. The flag is cleared before the notification, so that listeners
    // already see OK disabled.
    m_changed = false;
    changed.notify();
}

void CMdmSetDlg::MarkChanged() {
    m_changed = true;
    changed.notify();
}

// Any value other than kTone is taken as pulse, so 2 is kept as 1 and OnOK writes only "0" or "1".
void CMdmSetDlg::SetDialWay(int dial_way) {
    m_dialWay = dial_way == kTone ? kTone : kPulse;
    MarkChanged();
}

// Setting the text a field already holds is ignored, so it does not enable OK.
void CMdmSetDlg::SetText(Text field, std::string text) {
    if (field < 0 || field >= kTextCount || m_texts[field] == text) return;
    m_texts[field] = std::move(text);
    MarkChanged();
}

void CMdmSetDlg::SetCheck(Check box, bool on) {
    if (box < 0 || box >= kCheckCount) return;
    m_checks[box] = on;
    MarkChanged();
}

// In the GSM modes only the separate connection row goes; the rings row stays and takes over its
// meaning through RingsLabelTextId.
bool CMdmSetDlg::IsRowShown(Row row) const {
    if (m_nMode == Server) return false;
    if (row == Row::WaitForConnection) return !comm_settings::IsGsmMode(m_nMode);
    return true;
}

int CMdmSetDlg::RingsLabelTextId() const {
    return comm_settings::IsGsmMode(m_nMode) ? kConnectionLabelText : kRingsLabelText;
}

// Looks up the modem by the device name stored in the profile, so a modem picked on the options
// page but not yet applied is not used. The profile stays unchanged until OnOK.
void CMdmSetDlg::OnDefault() {
    const std::string device = m_services.settings.GetSetting(m_modeSection, "DeviceName", "");
    std::string init = m_hardware->ModemInitString(device);
    const std::string line_end = kLineEnd;
    // Only one ending is cut, and only when something stands before it: "ATZ<cr>" has 7 characters
    // and keeps the first 3, "ATZ", while a bare "<cr>" stays as it is.
    if (init.size() > line_end.size() && init.compare(init.size() - line_end.size(), line_end.size(), line_end) == 0)
        init.erase(init.size() - line_end.size());
    m_texts[kInitCommands] = std::move(init);
    MarkChanged();
}

std::string CMdmSetDlg::GetRecommendedListFile(int mode) { return LinkModeOf(mode).modem ? kRecommendedList : ""; }

// Going through SetText means that choosing the string already shown does not count as a change.
void CMdmSetDlg::OnRecommendedString(std::string init_string) { SetText(kInitCommands, std::move(init_string)); }

bool CMdmSetDlg::OnOK() {
    // Both numbers are checked before the first write, so a refusal leaves the profile as it was.
    // The idle time is checked even while idle disconnection is off, because it is written in
    // either case.
    const auto idle = ParseNumberField(m_texts[kIdleTime], kMinIdleTime_s, kMaxIdleTime_s);
    if (!idle) {
        ShowNumberFieldPrompt(m_services.messages, kMinIdleTime_s, kMaxIdleTime_s);
        return false;
    }
    const auto delay = ParseNumberField(m_texts[kFirstMsgDelay], kMinFirstMsgDelay_s, kMaxFirstMsgDelay_s);
    if (!delay) {
        ShowNumberFieldPrompt(m_services.messages, kMinFirstMsgDelay_s, kMaxFirstMsgDelay_s);
        return false;
    }
    ProfileSettings& settings = m_services.settings;
    auto flag = [](bool on) { return on ? "1" : "0"; };
    // The parsed number is written, not the text as typed.
    settings.WriteSetting(m_commonSection, "FirstMsgDelay", std::to_string(*delay));
    settings.WriteSetting(m_commonSection, "DialWay", std::to_string(m_dialWay));
    settings.WriteSetting(m_commonSection, "DisconnectIdleTime", std::to_string(*idle));
    settings.WriteSetting(m_commonSection, "DisconnectIdle", flag(m_checks[kDisconnectIdle]));
    settings.WriteSetting(m_commonSection, "WaitDialTone", flag(m_checks[kWaitDialTone]));
    // Stored as text, just as OnInitDialog shows it without parsing.
    settings.WriteSetting(m_commonSection, "Dial Attempts Max", platform::trim(m_texts[kDialAttempts]));
    // A mode without a section of its own keeps nothing of its own (an
    // empty section would be the profile's root).
    if (m_modeSection.empty()) return true;
    settings.WriteSetting(m_modeSection, "IgnoreCD", flag(m_checks[kIgnoreCD]));
    settings.WriteSetting(m_modeSection, "ModemInitCommands", platform::trim(m_texts[kInitCommands]));
    settings.WriteSetting(m_modeSection, "UseOnlyAddInitCommand", flag(m_checks[kUseOnlyAddInit]));
    settings.WriteSetting(m_modeSection, "Three Rings Time", platform::trim(m_texts[kThreeRingsTime]));
    settings.WriteSetting(m_modeSection, "Wait for Connection Time", platform::trim(m_texts[kWaitForConnection]));
    return true;
}

void CMdmSetDlg::OnHelp() { m_services.messages.ShowHelpContents(); }
