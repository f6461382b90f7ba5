/*
 * Offers the last five names of a zone list and replaces the chosen one, first in the panel, then
 * in the image, then in the site. OnInitDialog fills the entries and OnSelectEntry moves the
 * choice; OnSend checks newName, sends it in two 8-byte halves per area and calls RecordName once
 * the zone-name area has taken both. m_selected links these steps: it stays -1 when no entries
 * were filled, and OnSend then refuses. The image has to be written before RecordName runs,
 * because RecordName reloads the tables from it.
 */
#include "editing/zone_name_update_dlg.h"

#include "model/field_kind.h"
#include "model/service.h"
#include "model/table_def.h"
#include "model/tarv_app.h"
#include "model/tarv_doc.h"
#include "model/tarv_model.h"
#include "model/user_messages.h"
#include "panel/panel.h"
#include "platform/presenter.h"
#include "platform/text.h"

namespace {

constexpr int kNameColumn = 2;
constexpr int kDeviceSettingsKind = 29;
constexpr std::uint32_t kHiddenTable = 0x10;
constexpr std::uint32_t kNameBytes = 16;
constexpr std::uint32_t kHalf = 8;
constexpr const char* kNonLatin = "Warning: Cannot send SMS with none Latin alphabet!";

// Null counts as "no", so the result of GetTable or CurrentTable can be passed in without a test
// of its own.
bool IsDeviceSettingsTable(const CTableDef* table) {
    return table && table->GetKind() == kDeviceSettingsKind && !(table->GetFlags() & kHiddenTable);
}

const CTableDef* CurrentTable(const CTarvDoc& document) { return document.GetTable(document.GetCurrentTableIndex()); }

}  // namespace

CZoneNameUpdateDLg::CZoneNameUpdateDLg(CPanel& panel, CTarvApp& app, const PanelTextEncoding& panel_text,
                                       UserMessages& messages, StatusText status)
    : m_panel(panel), m_app(app), m_panelText(panel_text), m_messages(messages), m_status(std::move(status)) {}

void CZoneNameUpdateDLg::OnInitDialog() {
    // Emptied ahead of the early returns, so reopening without a usable list keeps no old entries
    // and leaves OnSend refusing.
    m_entries.clear();
    m_selected = -1;
    const CTarvDoc* document = m_app.GetDocument();
    const CTarvModel* model = document ? document->GetModel() : nullptr;
    if (!model) return;
    const CTableDef* names = NamesTableForSend();
    if (names && model->type >= 7) {
        // A shown zone-settings table (or table 11) lends its names only
        // when its column 2 is the list Send replaces entries of: a table
        // of that kind with other columns (the zones' own table, a group)
        // would offer nothing, or the wrong names.
        const CTableDef* current = CurrentTable(*document);
        if (current && (current->GetKind() == kDeviceSettingsKind || current->GetId() == TableId::Schedule11) &&
            current->GetOptionCount(kNameColumn) == names->GetOptionCount(kNameColumn))
            names = current;
    }
    // No table gives a count of 0, which the next test turns away together with lists shorter than
    // five; the loop's first index therefore cannot be negative. A list of 40 names offers options
    // 35 to 39.
    const int count = names ? names->GetOptionCount(kNameColumn) : 0;
    if (count < kFreeNames) return;
    for (int option = count - kFreeNames; option < count; ++option)
        m_entries.push_back(names->GetOptionText(kNameColumn, option));
    m_selected = 0;
    changed.notify();
}

void CZoneNameUpdateDLg::OnSelectEntry(int entry) {
    if (entry < 0 || entry >= static_cast<int>(m_entries.size())) return;
    m_selected = entry;
    // Text typed for the former entry must not be sent to the address of the new one.
    newName.clear();
    changed.notify();
}

CTableDef* CZoneNameUpdateDLg::NamesTableForSend() const {
    CTarvDoc* document = m_app.GetDocument();
    const CTarvModel* model = document ? document->GetModel() : nullptr;
    if (!model) return nullptr;
    return document->GetTableById(model->type < 7 ? TableId::ZoneNames : TableId::ZoneSettings35);
}

bool CZoneNameUpdateDLg::Write(std::uint8_t opcode, std::uint32_t address, const std::vector<std::uint8_t>& half) {
    // A frame that did not go out has no answer to wait for; the session's
    // wait ends at its longest when the panel stays silent.
    return m_panel.SendMemoryMessage(opcode, address, half) && m_panel.WaitForReply(0);
}

bool CZoneNameUpdateDLg::OnSend() {
    if (m_sending || m_selected < 0) return false;
    CTarvDoc* document = m_app.GetDocument();
    const CTarvModel* model = document ? document->GetModel() : nullptr;
    CTableDef* names = NamesTableForSend();
    // A table found here also proves that document and model exist, since NamesTableForSend
    // returns null without them; model is used further down without another test.
    if (!names) return false;
    // The limit counts characters, not UTF-8 bytes. Each character becomes one panel byte below,
    // so 15 of them always leave room for a closing blank in the 16-byte field.
    if (platform::utf8Length(newName) > kLongestName) {
        m_messages.ShowMessageById(kNameTooLong);
        newName.clear();
        changed.notify();
        return false;
    }
    const std::string panel_text = m_panelText.ToPanelText(newName);
    // A text the conversion altered is not sent at once. It goes back into the edit box for the
    // operator to see, and the next Send proceeds if the conversion then leaves it unchanged.
    if (panel_text != newName) {
        m_messages.ShowMessageById(kNotRepresentable);
        newName = panel_text;
        changed.notify();
        return false;
    }

    // Holds m_sending for the rest of OnSend and clears it on each return path. The closing
    // notification also tells the view about the changed entry, which OnSend does not announce
    // itself.
    struct Sending {
        CZoneNameUpdateDLg& dialog;
        explicit Sending(CZoneNameUpdateDLg& d) : dialog(d) {
            dialog.m_sending = true;
            dialog.changed.notify();
        }
        ~Sending() {
            dialog.m_sending = false;
            dialog.changed.notify();
        }
    } sending(*this);

    // The name as the panel's bytes, padded with blanks to 16.
    bool latin = true;
    std::vector<std::uint8_t> bytes;
    for (std::size_t pos = 0; pos < panel_text.size();) {
        const std::uint32_t c = platform::utf8Next(panel_text, pos);
        // One character above 0x7F is enough to skip the SMS area; the zone-name area still gets
        // the name.
        if (c > 0x7F) latin = false;
        bytes.push_back(m_panelText.ToPanelChar(c));
    }
    if (!latin) m_messages.ShowMessage(kNonLatin, static_cast<int>(platform::mb::Ok | platform::mb::IconInformation));
    bytes.resize(kNameBytes, m_panelText.ToPanelChar(' '));
    const std::vector<std::uint8_t> first(bytes.begin(), bytes.begin() + kHalf);
    const std::vector<std::uint8_t> second(bytes.begin() + kHalf, bytes.end());

    const int option_count = names->GetOptionCount(kNameColumn);
    // The slot number lies five above the name's index in the list. With 40 options and the third
    // entry selected, n is 42, the address is 6320 + 16 * 42 = 6992, the second half goes to 7000,
    // and RecordName gets option 37.
    const auto n = static_cast<std::uint32_t>(option_count + m_selected);
    const std::uint32_t zone_at = kZoneNameArea + kNameBytes * n;
    // The second half goes out only after the first was answered. On failure neither the image nor
    // the lists have been touched yet.
    if (!Write(kZoneNameOpcode, zone_at, first) || !Write(kZoneNameOpcode, zone_at + kHalf, second)) {
        // Not in the panel: the site keeps the name it had.
        m_messages.ShowMessageById(kNotTaken);
        return false;
    }
    // The image holds what the panel holds, so a later download keeps it.
    m_panel.Image().Write(zone_at, bytes);
    if (latin) {
        const std::uint32_t sms_at = (model->type == 1 ? kSmsNameAreaOfType1 : kSmsNameArea) + kNameBytes * n;
        // Sent without Write so that the status text can appear between the sending and the wait
        // for the answer.
        bool sms_taken = m_panel.SendMemoryMessage(kSmsNameOpcode, sms_at, first);
        if (m_status)
            m_status(platform::format("Send mms address=%u => %x[Hex] zone#=%d", sms_at, sms_at, option_count));
        sms_taken = sms_taken && m_panel.WaitForReply(0) && Write(kSmsNameOpcode, sms_at + kHalf, second);
        // The zone name is the panel's now; only its SMS text is not.
        if (sms_taken)
            m_panel.Image().Write(sms_at, bytes);
        else
            m_messages.ShowMessageById(kSmsNameNotTaken);
    }
    // Runs whether or not the SMS text was taken, because the zone name alone decides what the
    // site records.
    RecordName(static_cast<int>(n) - kFreeNames, newName);
    m_entries[static_cast<std::size_t>(m_selected)] = newName;
    return true;
}

void CZoneNameUpdateDLg::RecordName(int option, const std::string& name) {
    CTarvDoc* document = m_app.GetDocument();
    const CTarvModel* model = document->GetModel();
    auto set = [&](CTableDef* table) {
        if (table) table->SetOptionText(kNameColumn, option, name);
    };
    // Chooses which lists carry the name: the zone names table for type 1, all visible device
    // settings tables from protocol version 1 on, otherwise the one table the entries are numbered
    // by.
    if (model->type == 1) {
        set(document->GetTableById(TableId::ZoneNames));
    } else if (m_app.panelProtocolVersion >= 1) {
        for (int t = 0; t < document->GetTableCount(); ++t)
            if (IsDeviceSettingsTable(document->GetTable(t))) set(document->GetTable(t));
    } else {
        set(NamesTableForSend());
    }
    if (model->flags >= 4) set(document->GetTableById(TableId::Schedule11));
    document->GetZoneNames().SetName(option, name);
    // The record is saved with the site.
    document->SetModifiedFlag(true);
    // Comes after the new option text is set, and relies on the image already holding the new
    // bytes.
    m_panel.LoadTablesFromImage();
    // With a device settings table on display, its visible siblings are loaded once more one by
    // one.
    if (model->type >= 7 && IsDeviceSettingsTable(CurrentTable(*document)))
        for (int t = 0; t < document->GetTableCount(); ++t)
            if (IsDeviceSettingsTable(document->GetTable(t)))
                m_panel.LoadTableFromImage(true, document->GetTable(t), false);
}
