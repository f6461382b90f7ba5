#pragma once
// Stands in for the remote keypad while the server mode reads a caller's
// status: it keeps the message lines the message layer gives the keypad,
// in the order the keypad would show them, and passes status rows on to
// the interface it replaces (when there is one).

#include <string>
#include <vector>

#include "panel/keypilot_interface.h"

class StatusLineCollector : public CKeypilotInterface {
public:
    // status_rows: where status rows still go (the panel session's own
    // interface); may be null.
    explicit StatusLineCollector(CKeypilotInterface* status_rows = nullptr) : m_statusRows(status_rows) {}

    const std::vector<std::string>& Lines() const { return m_lines; }

    bool InsertLine(int position, const std::string& text) override;
    int GetLineCount() const override { return static_cast<int>(m_lines.size()); }
    bool ClearLines() override;
    void SetDisplayText(int /*display*/, const std::string& /*text*/) override {}
    int UpdateStatus(int table_id, int row, const std::string& field_name, const std::string& value) override;
    void EnableControls(bool /*connected*/, bool /*flag*/) override {}

private:
    CKeypilotInterface* m_statusRows;
    std::vector<std::string> m_lines;
};
