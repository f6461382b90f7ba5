/*
 * Holds the state of a modal dialog that adds a device to a panel slot or deletes the one there.
 * Initialisation fills the texts from the row, ID and key set by the opener; the operator's edits
 * then change them, and the changed signal tells the view to redraw. Sending checks the ID, builds
 * a payload for the chosen action and passes it to the panel. The panel's answer comes back
 * separately as an enrollment result, which is accepted only while the dialog is open.
 */
#include "editing/action_on_new_device_dlg.h"

#include <algorithm>
#include <cctype>

#include "model/texts.h"
#include "model/user_messages.h"
#include "panel/device_type_tables.h"
#include "panel/enrollment_text_tables.h"
#include "panel/panel.h"
#include "platform/presenter.h"
#include "platform/text.h"

namespace {

constexpr int kKeyLength = 3;
constexpr int kIdLength = 4;
// Result lines shorter than this are padded with blanks to kPaddedLength.
constexpr int kShortLine = 60;
constexpr int kLastResultCode = 16;
const char* const kWiredKey = "050";

// An empty text is not a number here. Taking each char as unsigned keeps isdigit defined for bytes
// above 127.
bool AllDigits(const std::string& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

// The edit boxes take digits only, up to their width.
std::string DigitsOnly(const std::string& text, std::size_t width) {
    std::string digits;
    for (const char c : text)
        if (std::isdigit(static_cast<unsigned char>(c)) && digits.size() < width) digits += c;
    return digits;
}

}  // namespace

ActionOnNewDeviceDlg::ActionOnNewDeviceDlg(CPanel& panel, const Texts& texts, UserMessages& messages,
                                           platform::Presenter& presenter, ViewRunner run_view, Beeper beep)
    : m_panel(panel),
      m_texts(texts),
      m_messages(messages),
      m_presenter(presenter),
      m_runView(std::move(run_view)),
      m_beep(std::move(beep)),
      m_keys(deviceNumberKeys.begin(), deviceNumberKeys.end()) {
    choice = Choice::AddDevice;
}

bool ActionOnNewDeviceDlg::RunModal() {
    InitDialog();
    if (!m_runView) return false;
    // m_open is true only while the view runs, and ShowEnrollmentResult drops whatever arrives
    // outside that time. Without a view runner the state is still initialised, but the dialog
    // reports that it was not shown.
    m_open = true;
    const bool shown = m_runView(*this);
    m_open = false;
    return shown;
}

void ActionOnNewDeviceDlg::InitDialog() {
    m_caption = platform::format("Device # %02d", row);
    const auto found = std::find(m_keys.begin(), m_keys.end(), deviceNumberText);
    // A key that is not in the list shows the first entry, so the list must not be empty.
    m_keyIndex = found == m_keys.end() ? 0 : static_cast<int>(found - m_keys.begin());
    m_keyText = m_keys[static_cast<std::size_t>(m_keyIndex)];
    m_keyName = GetDeviceNumberLabel(m_keyText);
    // Pads to four digits, 57 becoming "0057", because AddPayload accepts no other length.
    m_idText = platform::format("%04d", deviceId);
    choice = Choice::AddDevice;
    changed.notify();
}

void ActionOnNewDeviceDlg::ChooseAdd() {
    choice = Choice::AddDevice;
    changed.notify();
}

void ActionOnNewDeviceDlg::ChooseDelete() {
    choice = Choice::DeleteDevice;
    changed.notify();
}

void ActionOnNewDeviceDlg::ChooseShowSettings() {
    choice = Choice::ShowSettings;
    changed.notify();
}

void ActionOnNewDeviceDlg::SelectKey(int index) {
    // An index outside the list, such as -1 for no selection, changes nothing.
    if (index < 0 || index >= static_cast<int>(m_keys.size())) return;
    m_keyIndex = index;
    deviceNumberText = m_keys[static_cast<std::size_t>(index)];
    m_keyText = deviceNumberText;
    m_keyName = GetDeviceNumberLabel(m_keyText);
    changed.notify();
}

// Keeps the first three digits of what was typed, so "0a512" becomes "051". A key outside the list
// sets the index to -1, and the previous label stays until the typed key has one of its own.
void ActionOnNewDeviceDlg::TypeKey(const std::string& text) {
    m_keyText = DigitsOnly(text, kKeyLength);
    const auto found = std::find(m_keys.begin(), m_keys.end(), m_keyText);
    m_keyIndex = found == m_keys.end() ? -1 : static_cast<int>(found - m_keys.begin());
    if (const std::string name = GetDeviceNumberLabel(m_keyText); !name.empty()) m_keyName = name;
    changed.notify();
}

void ActionOnNewDeviceDlg::SetIdText(const std::string& text) {
    m_idText = DigitsOnly(text, kIdLength);
    bool warned = false;
    if (deviceNumberText == kWiredKey) {
        const long wire = platform::parseLeadingInt(m_idText.substr(0, kIdLength));
        // For this key the ID must be 1 or 2. Any other number shows the message and is not taken
        // over into deviceId, though the typed text stays.
        if (wire == 0 || wire >= 3) {
            m_messages.ShowMessage("Please choose range of 1-2", 0);
            warned = true;
        }
    }
    // Waits for all four digits, so the range message does not appear while the ID is still being
    // typed.
    if (m_idText.size() > 3 && !warned) TakeOverId();
    changed.notify();
}

// An empty ID counts as 0. Outside 0 to 8191 the message is shown and deviceId keeps its former
// value: 8191 passes, 8192 does not.
bool ActionOnNewDeviceDlg::TakeOverId() {
    const long id = m_idText.empty() ? 0 : platform::parseLeadingInt(m_idText);
    if (id < 0 || id > kMaxDeviceId) {
        m_messages.ShowMessage(platform::format("Please enter an integer between 0 and %d.", kMaxDeviceId), 0);
        return false;
    }
    deviceId = static_cast<int>(id);
    return true;
}

std::vector<std::uint8_t> ActionOnNewDeviceDlg::AddPayload() const {
    // A short key or ID would shift every byte after it: the panel would
    // read another slot and number, so such an add is never made.
    if (m_keyText.size() != kKeyLength || !AllDigits(m_keyText) || GetDeviceNumberLabel(m_keyText).empty()) return {};
    if (m_idText.size() != kIdLength || !AllDigits(m_idText)) return {};
    // The slot travels as row - 1 in a single byte, which limits row to 1 to 256.
    if (row < 1 || row > 256) return {};
    // Key and ID go out as digit characters, not as numbers. Key "050", ID "0002" and row 3 give
    // the seven characters 0500002, then the bytes 2 and 0.
    std::vector<std::uint8_t> payload(m_keyText.begin(), m_keyText.end());
    payload.insert(payload.end(), m_idText.begin(), m_idText.end());
    payload.push_back(static_cast<std::uint8_t>(row - 1));
    payload.push_back(0);
    return payload;
}

void ActionOnNewDeviceDlg::SendToPanel() {
    // Clears the result of an earlier send, so that a code found afterwards belongs to this one.
    resultCode = 0;
    if (!TakeOverId()) return;
    // Rewrites a short entry such as "57" as "0057" before AddPayload checks its length.
    m_idText = platform::format("%04d", deviceId);
    changed.notify();
    if (choice != Choice::AddDevice && choice != Choice::DeleteDevice) {
        SetResultLine("Please Select Action or cancel");
        if (m_beep) m_beep(100, 100);
        return;
    }
    const bool remove = choice == Choice::DeleteDevice;
    std::vector<std::uint8_t> payload;
    if (remove) {
        if (row < 1 || row > 256) return;
        platform::MessageRequest question;
        question.text = "Are you sure? ";
        question.caption = "Delete RF-ID Confirmation";
        question.style = platform::mb::YesNo | platform::mb::IconInformation;
        if (m_texts.IsRightToLeft()) question.style |= platform::mb::RightAligned | platform::mb::RightToLeftReading;
        // Any answer other than Yes ends the call before anything is sent.
        if (m_presenter.showMessage(question) != platform::mb::IdYes) return;
        // A delete names only the slot, without key or ID: row 1 gives the bytes 0 and 0.
        payload = {static_cast<std::uint8_t>(row - 1), 0};
    } else {
        payload = AddPayload();
        if (payload.empty()) {
            SetResultLine("Choose a device number of the list and a four-digit ID");
            if (m_beep) m_beep(100, 100);
            return;
        }
    }
    m_panel.SendAddDeleteDevice(payload, deviceType, remove ? 1 : 0);
}

// Returning false keeps the dialog open, with the range message already shown by TakeOverId.
bool ActionOnNewDeviceDlg::Close() {
    // What was sent decides the result: closing without sending keeps -1,
    // so the grid records no device that the panel never took.
    if (!TakeOverId()) return false;
    m_idText = platform::format("%04d", deviceId);
    return true;
}

// Only codes 1 to 16 are stored in resultCode. Code 0 reports a deletion, -1 shows the caller's
// text as it is, and any other code, such as 17, is shown as not found; none of these changes
// resultCode.
void ActionOnNewDeviceDlg::ShowEnrollmentResult(const std::string& text, int code) {
    if (!m_open) return;
    std::string line;
    if (code == 0) {
        line = "Ok Device deleted";
    } else if (code == -1) {
        line = text;
    } else if (code >= 1 && code <= kLastResultCode) {
        resultCode = code;
        line = TextAt(enrollmentResultTexts, code) + platform::format(",result #%d", code);
    } else {
        line = platform::format("Enrollment result #%d not found", code);
    }
    SetResultLine(std::move(line));
}

void ActionOnNewDeviceDlg::SetResultLine(std::string line) {
    // "Ok Device deleted" has 17 characters and is filled up to 100, while a line of 60 or more is
    // kept as it is.
    if (line.size() < kShortLine) line.resize(kPaddedLength, ' ');
    m_resultLine = std::move(line);
    changed.notify();
}
