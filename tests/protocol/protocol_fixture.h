#pragma once
// A newer panel's site for the message-layer tests: device tables with the
// columns the diagnostic writers look for, a zones' status table (48) and
// the panel status table (49), and recorders for the keypad and the device
// action dialog.

#include <string>
#include <tuple>
#include <vector>

#include "model/site_fixture.h"
#include "panel/action_on_new_device.h"
#include "panel/keypilot_interface.h"
#include "panel/panel.h"

class RecordingKeypad : public CKeypilotInterface {
public:
    bool InsertLine(int position, const std::string& text) override {
        lines.emplace_back(position, text);
        return true;
    }
    int GetLineCount() const override { return static_cast<int>(lines.size()); }
    bool ClearLines() override {
        lines.clear();
        return true;
    }
    void SetDisplayText(int display, const std::string& text) override { displays.emplace_back(display, text); }
    int UpdateStatus(int table_id, int row, const std::string& field, const std::string& value) override {
        rows.emplace_back(table_id, row, field, value);
        return 0;
    }
    void EnableControls(bool connected, bool flag) override { controls.emplace_back(connected, flag); }

    // The lines' texts alone.
    std::vector<std::string> LineTexts() const;
    // Whether a status row was set to the value.
    bool HasRow(int table_id, int row, const std::string& field, const std::string& value) const;

    std::vector<std::pair<int, std::string>> lines;
    std::vector<std::pair<int, std::string>> displays;
    std::vector<std::tuple<int, int, std::string, std::string>> rows;
    std::vector<std::pair<bool, bool>> controls;
};

class RecordingActionDialog : public ActionOnNewDevice {
public:
    void ShowEnrollmentResult(const std::string& text, int code) override { results.emplace_back(text, code); }
    std::vector<std::pair<std::string, int>> results;
};

// The model: type 7, zones (13, 8 rows), keyfobs (6), sirens (17), the
// zones' status table (48), the panel status table (49), the zone names (5)
// and an event log (7).
std::string NewerPanelModel(const std::string& model_line_extra = "");

// A site whose cells the tests reach by table id and column title (a
// missing column fails the test).
class TableSite : public SiteFixture {
public:
    // Shows a table in the grid.
    void Show(int table_id);
    std::string Cell(int table_id, int row, const std::string& column);
    COLORREF Colour(int table_id, int row, const std::string& column);
    int Column(int table_id, const std::string& column);
    void SetCell(int table_id, int row, const std::string& column, const std::string& text);
};

class ProtocolSite : public TableSite {
public:
    // Opens the model with the given protocol generation.
    explicit ProtocolSite(int protocol_version = 3, const std::string& model_line_extra = "");

    static COLORREF Palette(int index);

    CPanel& panel;
};
