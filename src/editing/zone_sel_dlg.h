#pragma once
// The zone selection dialog's controller, CZoneSelDlg ("Zone Selection"):
// "None" and the site's zones with name, number, type (and, from the zone
// names table of the oldest panels, enrolled and chime), for a zone
// reference cell of the grid. The opener sets `selectionText` (the cell's
// text) and `zoneNameTable`; after OK `selectionText` holds "Z%02d: %s",
// "None", or, in the check-box list of table 63, several references each
// followed by a blank; empty when nothing was chosen. Its Qt window is
// editing/ui/zone_sel_dlg_view.h.

#include <string>
#include <vector>

class CPanel;
class CTableDef;
class CTarvApp;
class Texts;
class UserMessages;

class CZoneSelDlg {
public:
    static constexpr int kCaptionText = 33018;
    static constexpr int kNoneText = 35031;
    static constexpr int kColumnTexts[] = {33019, 33020, 33021, 33022, 33023};
    // The grid table whose zone cells take several zones.
    static constexpr int kMultiZoneTable = 63;

    struct Row {
        std::string name;
        std::string number;
        std::string type;
        std::string enrolled;
        std::string chime;
        int icon = 0;
        bool checked = false;
    };

    CZoneSelDlg(CPanel& panel, CTarvApp& app, const Texts& texts, UserMessages& messages);

    void OnInitDialog();
    // OK, Enter or a double-click: fills selectionText from the choice.
    void Choose();

    const std::vector<Row>& Rows() const { return m_rows; }
    bool HasCheckBoxes() const { return m_checkBoxes; }
    int Selected() const { return m_selected; }
    void Select(int row) { m_selected = row >= 0 && row < static_cast<int>(m_rows.size()) ? row : -1; }
    void SetChecked(int row, bool on);
    std::string Caption() const;
    std::vector<std::string> ColumnTitles() const;

    std::string selectionText;
    CTableDef* zoneNameTable = nullptr;

private:
    void AddNamesTableRows();
    void AddDeviceTableRows();

    CPanel& m_panel;
    CTarvApp& m_app;
    const Texts& m_texts;
    UserMessages& m_messages;
    std::string m_none;
    std::vector<Row> m_rows;
    bool m_checkBoxes = false;
    int m_selected = -1;
};
