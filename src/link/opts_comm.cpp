/*
 * Loads one channel's communication settings into the page's fields, lets setters edit them, and
 * writes back what was marked as changed. OnFirstShow fills the lists and fields and clears the
 * marks. Value setters leave a mark through Touch, SelectMode sets m_modeChosen, and Writes
 * combines the two for Validate and OnApply. OnModeChanged serves both loading and a new choice of
 * mode, with m_initialised telling them apart. Validate belongs before OnApply, which silently
 * skips a missing modem or a number that does not convert.
 */
#include "link/opts_comm.h"

#include <algorithm>

#include "link/callback_number.h"
#include "link/modem_settings.h"
#include "model/communication_settings.h"
#include "model/field_kind_table.h"
#include "model/link_modes.h"
#include "model/opts_profile_value.h"
#include "model/service.h"
#include "model/tarv_models.h"
#include "platform/secret_store.h"
#include "platform/text.h"
#include "registry/link_types.h"

namespace {

// These helpers are given GetMode's result as it is, so LinkModeOf is also asked about -1 when no
// mode is selected.
bool IsModem(int mode) { return LinkModeOf(mode).modem; }
bool IsCallback(int mode) { return LinkModeOf(mode).callBack != CallBack::None; }
bool IsSerialCable(int mode) { return LinkModeOf(mode).transport == LinkTransportKind::SerialCable; }
bool IsGateway(int mode) { return LinkModeOf(mode).transport == LinkTransportKind::Gateway; }

// A list selects the first entry that begins with the text, ignoring case;
// none when no entry does. An empty text selects nothing: no stored modem
// must not pick the first installed one, which OK would then write.
int FindByPrefix(const std::vector<std::string>& items, std::string_view text) {
    if (text.empty()) return -1;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (platform::startsWithIgnoringCase(items[i], text)) return static_cast<int>(i);
    return -1;
}

}  // namespace

std::string COptsComm::Read(const std::string& section, const char* entry, std::string_view fallback) const {
    return m_services.app.settings.GetSetting(section, entry, fallback);
}

// Writes a value unless the profile holds that very text already.
void COptsComm::WriteChanged(const std::string& section, const char* entry, const std::string& text) {
    // A missing entry is not the same as an empty one: writing "" where nothing is stored does
    // create the entry.
    const std::optional<std::string> stored = m_services.app.settings.FindSetting(section, entry);
    if (stored && *stored == text) return;
    m_services.app.settings.WriteSetting(section, entry, text);
}

// An empty result stands for no selection; OnApply and Validate test for it before using a list's
// value.
std::string COptsComm::Choice::Text() const {
    return selected >= 0 && static_cast<std::size_t>(selected) < items.size()
               ? items[static_cast<std::size_t>(selected)]
               : std::string();
}

// The parameter has been moved from by the time m_hardware is made, so the factory is called
// through m_services. That relies on m_services being declared before m_hardware.
COptsComm::COptsComm(CommOptionsServices services)
    : OptionsPage(kPageId), m_services(std::move(services)), m_hardware(m_services.hardware()) {}

COptsComm::~COptsComm() = default;

std::string COptsComm::Title() const { return m_services.app.texts.GetText(kTitleText, "Communications"); }

bool COptsComm::GetModeName(int mode, std::string& text) const {
    return LinkModeDisplayName(mode, m_services.app.texts, text);
}

int COptsComm::GetModeByName(const std::string& text) const {
    return LinkModeByDisplayName(text, m_services.app.texts);
}

// Takes the mode chosen on the page, which may not be applied yet, and gives the dialog a hardware
// object of its own. OnInitDialog is left to the caller.
std::unique_ptr<CMdmSetDlg> COptsComm::MakeModemSettings() const {
    auto settings =
        std::make_unique<CMdmSetDlg>(m_services.app, m_services.hardware(), m_services.homeFolder, m_services.channel);
    settings->m_nMode = GetMode();
    return settings;
}

std::vector<std::string> COptsComm::BaudRateTexts() {
    return {"300", "9600", "14400", "28800", "38400", "56600", "115200"};
}
std::vector<std::string> COptsComm::ParityTexts() { return {"Even", "Mark", "None", "Odd", "Space"}; }
std::vector<std::string> COptsComm::StopBitsTexts() { return {"1", "2"}; }

// Depends on m_channel, so OnFirstShow must copy the channel before anything asks for a section.
std::string COptsComm::ModeSectionOf(int mode) const { return comm_settings::ModeSection(mode, m_channel); }

void COptsComm::OnFirstShow() {
    // Stays false while loading, so that OnModeChanged does not replace the stored baud rate with
    // the mode's default.
    m_initialised = false;
    m_channel = m_services.channel;
    m_portCount = m_hardware->ComPortCount();
    // At least one port is offered, even when the hardware reports none.
    if (m_portCount < 1) m_portCount = 1;

    const bool older_panels_only = m_services.models.HasOnlyLegacyModels();
    m_modes = Choice{};
    m_modeIds.clear();
    for (const LinkMode& row : LinkModes()) {
        if (!row.onOptionsPage || (older_panels_only && !row.olderPanels)) continue;
        std::string name;
        GetModeName(row.id, name);
        // Both lists grow in the same step, even if GetModeName finds no name, because EntryOfMode
        // and GetMode use one index for both.
        m_modes.items.push_back(name);
        m_modeIds.push_back(row.id);
    }
    // A stored mode the list does not hold is shown as no selection (not as
    // another mode), so that pressing OK cannot replace it.
    const int stored = comm_settings::ReadWorkingMode(m_channel, Serial);
    m_modes.selected = EntryOfMode(stored);

    // Based on the stored mode rather than GetMode, so the line settings are read from its section
    // even when the list does not hold that mode.
    const std::string section = ModeSectionOf(stored);
    m_baudRates = Choice{BaudRateTexts(), -1};
    // A stored "9600" selects entry 1. A stored "19200" matches nothing and gives -1, so its empty
    // text keeps OnApply from writing over it.
    m_baudRates.selected =
        FindByPrefix(m_baudRates.items,
                     Read(section, "BaudRate", comm_settings::DefaultBaudRate(static_cast<unsigned char>(stored))));
    FillComPorts();
    m_comPorts.selected = FindByPrefix(m_comPorts.items, Read(section, "CommPort", "COM 1"));
    m_parities = Choice{ParityTexts(), -1};
    m_parities.selected = FindByPrefix(m_parities.items, Read(section, "Parity", "None"));
    m_stopBits = Choice{StopBitsTexts(), -1};
    m_stopBits.selected = FindByPrefix(m_stopBits.items, Read(section, "Stop Bits", "1"));
    m_autoSearch = comm_settings::ReadAutoSearchPort(m_channel);
    m_modems = Choice{m_hardware->ModemNames(), -1};
    m_modems.selected = FindByPrefix(m_modems.items, Read(section, "DeviceName", ""));

    comm_settings::GatewaySettings gateway =
        comm_settings::ReadGatewaySettings(m_channel, comm_settings::kGatewayOwnerIdPageDefault);
    // The raw stored text is needed here to see whether it is protected. A missing or empty
    // password does not count as plain.
    const std::optional<std::string> stored_password =
        m_services.app.settings.FindSetting(ModeSectionOf(Gateway), "GWUserPassword");
    m_gwPasswordStoredPlain =
        stored_password && !stored_password->empty() && !platform::SecretStore::isProtected(*stored_password);
    m_gwUpdateList = gateway.updateGatewayList;
    m_gwUserName = gateway.userName;
    m_gwPassword = SecretText(gateway.password);
    // Must follow the line above: the page's SecretText takes the password first, then this
    // temporary copy is wiped.
    WipeString(gateway.password);
    m_gwTimeout_s = gateway.timeout_s;
    m_gwOwnerId = gateway.ownerId;
    m_gwAddress = gateway.address;

    // Rebuilds the port list and looks up the modem again for the selected mode. It also empties
    // the call-back edits in a mode without call-back, which is why they are read again after it.
    OnModeChanged();
    // The call-back edits show the stored values of the mode's section,
    // also in a mode that does not use them (they are disabled there).
    m_callbackPhone = Read(section, "CallbackPhone", "");
    m_waitForCall = Read(section, "Wait For Incoming Call", "45");
    // Filling the fields is not a change by the operator, so the marks are cleared once everything
    // is loaded.
    m_modeChosen = false;
    m_touched.fill(false);
    m_initialised = true;
}

// Ports are numbered from 1 and entries from 0, so COM port 3 is entry 2. The selection is reset
// to none and left to the caller.
void COptsComm::FillComPorts() {
    m_comPorts = Choice{};
    for (int port = 1; port <= m_portCount; ++port) m_comPorts.items.push_back(comm_settings::ComPortText(port));
}

void COptsComm::OnModeChanged() {
    const int mode = GetMode();
    const std::string section = ModeSectionOf(mode);
    // Each mode's section names its own modem, so the selection has to follow the mode.
    m_modems.selected = FindByPrefix(m_modems.items, Read(section, "DeviceName", ""));
    if (IsCallback(mode)) {
        m_callbackPhone = Read(section, "CallbackPhone", "");
        m_waitForCall = Read(section, "Wait For Incoming Call", "45");
    } else {
        m_callbackPhone.clear();
        m_waitForCall.clear();
    }
    if (m_initialised) {
        // After a choice by the operator the baud rate becomes the new mode's default, while
        // parity and stop bits come from that mode's stored values.
        m_baudRates.selected =
            FindByPrefix(m_baudRates.items, comm_settings::DefaultBaudRate(static_cast<unsigned char>(mode)));
        // The line settings shown are those of the mode now chosen.
        m_parities.selected = FindByPrefix(m_parities.items, Read(section, "Parity", "None"));
        m_stopBits.selected = FindByPrefix(m_stopBits.items, Read(section, "Stop Bits", "1"));
    }
    // The old mode's ports are dropped first: a cable mode lists the machine's ports, a modem mode
    // shows the port of its modem, and other modes leave the list empty.
    m_comPorts = Choice{};
    if (IsSerialCable(mode)) {
        FillComPorts();
        m_comPorts.selected = FindByPrefix(m_comPorts.items, Read(ModeSectionOf(Serial), "CommPort", "COM 1"));
    } else if (IsModem(mode)) {
        OnModemChanged();
    }
}

void COptsComm::OnModemChanged() {
    const std::string name = m_modems.Text();
    // Without a modem there is no port to look up, so the port list stays as it is.
    if (!IsModem(GetMode()) || name.empty()) return;
    m_comPorts.items.push_back(comm_settings::ComPortText(m_hardware->ModemPortNumber(name)));
    m_comPorts.selected = static_cast<int>(m_comPorts.items.size()) - 1;
}

// The mark is set before the notification, so a listener that queries the page sees the finished
// state.
void COptsComm::Touch(Value value) {
    m_touched[value] = true;
    SetModified();
    changed.notify();
}

// The -1 for an unlisted mode is also what Choice uses for no selection, so the result can be
// assigned to it directly.
int COptsComm::EntryOfMode(int mode) const {
    const auto it = std::find(m_modeIds.begin(), m_modeIds.end(), mode);
    return it == m_modeIds.end() ? -1 : static_cast<int>(it - m_modeIds.begin());
}

int COptsComm::GetMode() const {
    const int entry = m_modes.selected;
    return entry >= 0 && static_cast<std::size_t>(entry) < m_modeIds.size() ? m_modeIds[static_cast<std::size_t>(entry)]
                                                                            : -1;
}

// Goes through the mode's number, so that both ways of choosing share the checks in SelectMode.
void COptsComm::SelectModeEntry(int index) {
    if (index >= 0 && static_cast<std::size_t>(index) < m_modeIds.size())
        SelectMode(m_modeIds[static_cast<std::size_t>(index)]);
}

void COptsComm::SelectMode(int mode) {
    const int entry = EntryOfMode(mode);
    // Choosing the current mode again must not set m_modeChosen, since that would make Apply write
    // every value shown for it.
    if (entry < 0 || mode == GetMode()) return;
    // The entry has to be set before OnModeChanged, which asks GetMode for the new mode. No single
    // value is touched, because m_modeChosen already makes Writes true for all of them.
    m_modes.selected = entry;
    m_modeChosen = true;
    OnModeChanged();
    SetModified();
    changed.notify();
}

void COptsComm::SelectComPort(int index) {
    // An index outside the list is refused, and so is any choice while the mode has the control
    // disabled.
    if (index < 0 || index >= static_cast<int>(m_comPorts.items.size()) || !IsEnabled(Control::ComPort)) return;
    m_comPorts.selected = index;
    Touch(kComPort);
}

void COptsComm::SelectBaudRate(int index) {
    if (index < 0 || index >= static_cast<int>(m_baudRates.items.size()) || !IsEnabled(Control::BaudRate)) return;
    m_baudRates.selected = index;
    Touch(kBaudRate);
}

void COptsComm::SelectModem(int index) {
    if (index < 0 || index >= static_cast<int>(m_modems.items.size()) || !IsEnabled(Control::Modem)) return;
    m_modems.selected = index;
    // The modem's port is brought up to date before Touch notifies, so listeners see modem and
    // port together.
    OnModemChanged();
    Touch(kDeviceName);
}

void COptsComm::SetAutoSearch(bool on) {
    m_autoSearch = on;
    Touch(kAutoSearch);
}

void COptsComm::SetCallbackPhone(std::string text) {
    if (text == m_callbackPhone) return;
    m_callbackPhone = std::move(text);
    Touch(kCallback);
}

// Shares its mark with the call-back number, so changing either one makes OnApply handle both.
void COptsComm::SetWaitForCall(std::string text) {
    if (text == m_waitForCall) return;
    m_waitForCall = std::move(text);
    Touch(kCallback);
}

void COptsComm::SetUpdateGatewayList(bool on) {
    m_gwUpdateList = on;
    Touch(kGwUpdateList);
}

void COptsComm::SetGatewayUserName(std::string text) {
    m_gwUserName = std::move(text);
    Touch(kGwUserName);
}

void COptsComm::SetGatewayPassword(std::string_view password) {
    // The same password again leaves no mark, so Apply does not store it anew.
    if (password == m_gwPassword.view()) return;
    m_gwPassword = SecretText(password);
    Touch(kGwPassword);
}

void COptsComm::SetGatewayTimeout(int seconds) {
    m_gwTimeout_s = seconds;
    Touch(kGwTimeout);
}

void COptsComm::SetGatewayOwnerId(int owner_id) {
    m_gwOwnerId = owner_id;
    Touch(kGwOwnerId);
}

// One mark covers all four parts; WriteChanged then leaves alone the parts that are already
// stored.
void COptsComm::SetGatewayAddress(const std::array<int, 4>& address) {
    m_gwAddress = address;
    Touch(kGwAddress);
}

bool COptsComm::IsEnabled(Control control) const {
    const int mode = GetMode();
    switch (control) {
    case Control::ComPort:
    case Control::AutoSearch: return IsSerialCable(mode);
    case Control::BaudRate: return LinkModeOf(mode).choosesBaudRate;
    // Disabled in every mode, yet OnApply still writes the values shown when a mode was chosen.
    case Control::Parity:
    case Control::StopBits: return false;  // the line's framing is fixed
    case Control::Modem:
    case Control::ModemSettings: return IsModem(mode);
    case Control::Callback: return IsCallback(mode);
    case Control::Gateway: return IsGateway(mode);
    }
    return false;
}

// Used by both Validate and OnApply, so the number checked is the number written.
std::string COptsComm::ConvertedCallbackPhone() const {
    // Upper-case hex digits after an optional "+", sixteen "F" for none.
    return m_services.fields.ConvertFieldValue(m_callbackPhone, FieldKindId::PhoneNumber,
                                               static_cast<int>(kCallbackDigits));
}

bool COptsComm::Validate() {
    const int mode = GetMode();
    // The other modes have nothing to refuse here, and neither does an empty mode selection if its
    // table row is no modem.
    if (!IsModem(mode)) return true;
    // Only values about to be written are checked, so an incomplete stored setting does not block
    // changes elsewhere on the page.
    if (Writes(kDeviceName) && m_modems.Text().empty()) {
        m_services.app.messages.ShowMessageById(kSelectModemText);
        return false;
    }
    if (IsCallback(mode) && Writes(kCallback)) {
        const std::string converted = ConvertedCallbackPhone();
        if (converted.empty()) {
            m_services.app.messages.ShowMessageById(kInvalidDataText);
            return false;
        }
        // A number the mode cannot hand the panel whole is refused here, not
        // only when a call is made.
        if (const int problem = CallbackNumberProblem(converted, mode); problem != 0) {
            // The result of the check is itself the number of the message to show; 0 means the
            // number is accepted.
            m_services.app.messages.ShowMessageById(problem);
            return false;
        }
    }
    return true;
}

void COptsComm::OnApply() {
    ProfileSettings& settings = m_services.app.settings;
    const int mode = GetMode();
    const std::string section = ModeSectionOf(mode);
    // The mode is written only after a choice on the page, so a stored mode missing from the list
    // is kept.
    if (m_modeChosen && mode >= 0)
        WriteChanged(comm_settings::WorkingModeSection(m_channel), "Mode", std::to_string(mode));

    std::string port_text;
    bool writes_port = false;
    if (IsModem(mode)) {
        // Stays empty when the number is not due for writing or does not convert. The test below
        // then keeps both stored call-back values.
        std::string phone = IsCallback(mode) && Writes(kCallback) ? ConvertedCallbackPhone() : std::string();
        if (!phone.empty()) {
            // The page takes over the converted form, so field and profile agree after Apply.
            m_callbackPhone = std::move(phone);
            WriteChanged(section, "CallbackPhone", m_callbackPhone);
            WriteChanged(section, "Wait For Incoming Call", m_waitForCall);
        }
        if (Writes(kDeviceName) && !m_modems.Text().empty()) {
            WriteChanged(section, "DeviceName", m_modems.Text());
            // Asked from the hardware for the modem being written, so DeviceName and CommPort
            // change together. The port list's selection is not used here.
            port_text = comm_settings::ComPortText(m_hardware->ModemPortNumber(m_modems.Text()));
            writes_port = true;
        }
    }
    if (IsSerialCable(mode)) {
        port_text = m_comPorts.Text();
        // A cable's port has its own mark, so changing only the baud rate does not write it.
        writes_port = Writes(kComPort);
        if (Writes(kAutoSearch)) WriteChanged(ModeSectionOf(Serial), "AutoSearchPort", m_autoSearch ? "1" : "0");
    }
    if (IsSerialCable(mode) || IsModem(mode)) {
        if (Writes(kBaudRate) && !m_baudRates.Text().empty()) WriteChanged(section, "BaudRate", m_baudRates.Text());
        if (writes_port && !port_text.empty()) WriteChanged(section, "CommPort", port_text);
        // Parity and stop bits have no marks of their own, so only a newly chosen mode writes
        // them.
        if (m_modeChosen && !m_parities.Text().empty()) WriteChanged(section, "Parity", m_parities.Text());
        if (m_modeChosen && !m_stopBits.Text().empty()) WriteChanged(section, "Stop Bits", m_stopBits.Text());
    }
    // Records whether the new password was stored, so that the step for plain passwords below does
    // not write a second time.
    bool password_written = false;
    if (IsGateway(mode)) {
        if (Writes(kGwUpdateList)) WriteChanged(section, "GWUpdateGatewayList", m_gwUpdateList ? "1" : "0");
        if (Writes(kGwUserName)) WriteChanged(section, "GWUserName", m_gwUserName);
        if (Writes(kGwPassword)) password_written = comm_settings::WriteGatewayPassword(m_channel, m_gwPassword.view());
        if (Writes(kGwTimeout)) WriteChanged(section, "GWTimeOut", std::to_string(m_gwTimeout_s));
        if (Writes(kGwOwnerId)) WriteChanged(section, "GWOwnerID", std::to_string(m_gwOwnerId));
        // Entry names count from 1: index 0 goes to GWIPAddressField1 and index 3 to
        // GWIPAddressField4.
        if (Writes(kGwAddress))
            for (std::size_t i = 0; i < m_gwAddress.size(); ++i)
                WriteChanged(section, platform::format("GWIPAddressField%zu", i + 1).c_str(),
                             std::to_string(m_gwAddress[i]));
    }
    // A password found in the clear is kept as it is, but protected.
    if (m_gwPasswordStoredPlain && !password_written) {
        // Works in any mode, because it names the Gateway section itself instead of using the
        // current one.
        std::string stored = settings.GetProtectedSetting(ModeSectionOf(Gateway), "GWUserPassword", "");
        password_written = comm_settings::WriteGatewayPassword(m_channel, stored);
        WipeString(stored);
    }
    // Cleared only after a successful write, so a failed attempt is repeated at the next Apply.
    if (password_written) m_gwPasswordStoredPlain = false;
    // With the marks cleared, another Apply writes only what is changed after this one.
    m_modeChosen = false;
    m_touched.fill(false);
}
