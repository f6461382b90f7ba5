#pragma once
// The panel session's own keypad interface, current while no remote keypad
// window is open: status rows go into the site's status tables (49 the
// panel, others the device rows); lines, displays and buttons are ignored.

#include "panel/keypilot_interface.h"

class CPanel;

class SessionKeypilot : public CKeypilotInterface {
public:
    explicit SessionKeypilot(CPanel& panel) : m_panel(panel) {}

    bool InsertLine(int, const std::string&) override { return false; }
    int GetLineCount() const override { return 0; }
    bool ClearLines() override { return false; }
    void SetDisplayText(int, const std::string&) override {}
    int UpdateStatus(int table_id, int row, const std::string& field_name, const std::string& value) override;
    void EnableControls(bool, bool) override {}

private:
    CPanel& m_panel;
};

// The session's own keypad interface of the running application context.
CKeypilotInterface& GetSessionKeypilotInterface();
