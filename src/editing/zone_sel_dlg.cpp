/*
 * Lists the zones an operator can pick and turns the pick into reference texts such as "Z05:
 * Door". OnInitDialog reads the old choice from selectionText, fills the rows from the names table
 * or the device tables depending on the protocol version, and empties selectionText; Choose writes
 * the new choice there. Row 0 stands for "None" in both cases, so real zones start at row 1.
 */
#include "editing/zone_sel_dlg.h"

#include <cstdlib>

#include "model/field_kind.h"
#include "model/table_def.h"
#include "model/tarv_app.h"
#include "model/tarv_doc.h"
#include "model/texts.h"
#include "model/user_messages.h"
#include "panel/panel.h"
#include "platform/text.h"

namespace {

constexpr int kNameColumn = 2;
constexpr int kDeviceSettingsKind = 29;
constexpr std::uint32_t kHiddenTable = 0x10;
constexpr const char* kUploadFirst =
    "Please first upload the corresponding table under diagnostic-folder !\n such zone,keyfob,siren,keypad ...";

// Pads the number to two digits, which OnInitDialog relies on when it reads them back from
// positions 1 and 2.
std::string Reference(int zone, const std::string& name) { return platform::format("Z%02d: %s", zone, name.c_str()); }

}  // namespace

CZoneSelDlg::CZoneSelDlg(CPanel& panel, CTarvApp& app, const Texts& texts, UserMessages& messages)
    : m_panel(panel), m_app(app), m_texts(texts), m_messages(messages), m_none(texts.GetText(kNoneText, "None")) {}

std::string CZoneSelDlg::Caption() const { return m_texts.GetText(kCaptionText, "Zone Selection"); }

std::vector<std::string> CZoneSelDlg::ColumnTitles() const {
    static constexpr const char* kDefaults[] = {"Zone name", "#", "Type", "Enrolled", "Chime"};
    std::vector<std::string> titles;
    // The two arrays are matched by index, so a title added to kColumnTexts needs its default at
    // the same place.
    for (std::size_t i = 0; i < std::size(kColumnTexts); ++i)
        titles.push_back(m_texts.GetText(kColumnTexts[i], kDefaults[i]));
    return titles;
}

void CZoneSelDlg::OnInitDialog() {
    m_rows.clear();
    m_rows.push_back(Row{m_none, "", "", "", "", 0, false});
    // The preselection: the two digits of a "Z%02d: %s" text, row 0 for None.
    int preselect = -1;
    // "Z05: Door" gives "05" and so row 5. Without a usable number preselect stays -1, and a row
    // beyond the list is dropped once the rows are known.
    if (selectionText.size() > 7) preselect = std::atoi(selectionText.substr(1, 2).c_str());
    if (selectionText == "None" || selectionText == m_none) preselect = 0;
    const CTarvDoc* document = m_app.GetDocument();
    const CTableDef* current = document ? document->GetTable(document->GetCurrentTableIndex()) : nullptr;
    m_checkBoxes = current && current->GetId() == kMultiZoneTable;
    if (m_app.panelProtocolVersion <= 0)
        AddNamesTableRows();
    else
        AddDeviceTableRows();
    m_selected = preselect >= 0 && preselect < static_cast<int>(m_rows.size()) ? preselect : -1;
    // From here on the text stays empty until Choose runs, so closing without a choice leaves no
    // reference behind.
    selectionText.clear();
}

void CZoneSelDlg::AddNamesTableRows() {
    if (!zoneNameTable) return;
    const CTableDef& names = *zoneNameTable;
    for (int record = 0; record < names.GetRowCount(); ++record) {
        Row row;
        row.name = names.GetValue(record, kNameColumn);
        // The icon follows the type's place among the options of column 1; the first option gives
        // icon 1.
        row.icon = 1 + names.FindOption(1, names.GetValue(record, 1));
        row.number = names.GetValue(record, 0);
        row.type = names.GetValue(record, 1);
        row.enrolled = names.GetValue(record, 3);
        row.chime = names.GetValue(record, 4);
        m_rows.push_back(row);
    }
}

void CZoneSelDlg::AddDeviceTableRows() {
    CTarvDoc* document = m_app.GetDocument();
    const CTableDef* zones = document ? document->GetTableById(TableId::Zones) : nullptr;
    if (document && zones) {
        for (int t = 0; t < document->GetTableCount(); ++t) {
            const CTableDef* table = document->GetTable(t);
            if (!table || table->GetKind() != kDeviceSettingsKind || (table->GetFlags() & kHiddenTable)) continue;
            for (int i = 0; i < table->GetRowCount(); ++i) {
                // Row i means the same zone in the zones table and in the device table; the status
                // comes from the former, the texts from the latter.
                if (zones->GetRowStatus(i) == 0) continue;
                std::string type_name;
                m_panel.GetDeviceTypeEntry(zones, i + 1, nullptr, &type_name);
                // Keeps a zone under a table whose name occurs in the zone's device type name, so
                // the tables do not list each other's devices.
                if (type_name.find(table->GetName()) == std::string::npos) continue;
                Row row;
                row.name = table->GetValue(i, kNameColumn);
                row.number = table->GetValue(i, 0);
                row.type = table->GetValue(i, 1);
                row.icon = static_cast<int>(m_rows.size()) + 1;
                m_rows.push_back(row);
            }
        }
    }
    // Just the "None" row is left, either for want of a document or zones table or because no zone
    // matched.
    if (m_rows.size() == 1) m_messages.ShowMessage(kUploadFirst, 0);
}

void CZoneSelDlg::SetChecked(int row, bool on) {
    if (row >= 0 && row < static_cast<int>(m_rows.size())) m_rows[static_cast<std::size_t>(row)].checked = on;
}

void CZoneSelDlg::Choose() {
    selectionText.clear();
    if (m_checkBoxes) {
        for (std::size_t r = 0; r < m_rows.size(); ++r) {
            if (!m_rows[r].checked) continue;
            // Each checked zone adds its reference and a blank: zones 3 and 5 give "Z03: Hall Z05:
            // Door ".
            const int number = r == 0 ? 0 : std::atoi(m_rows[r].number.c_str());
            if (number != 0)
                selectionText += Reference(number, m_rows[r].name) + " ";
            else
                selectionText = "None ";
        }
        return;
    }
    if (m_selected < 0) return;
    const Row& row = m_rows[static_cast<std::size_t>(m_selected)];
    // Writes the fixed English word rather than the translated m_none; OnInitDialog recognises
    // both.
    if (m_selected == 0)
        selectionText = "None";
    else if (m_app.panelProtocolVersion <= 0)
        selectionText = Reference(m_selected, row.name);
    else
        selectionText = Reference(std::atoi(row.number.c_str()), row.name);
}
