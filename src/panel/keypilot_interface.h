#pragma once
// What the message layer and the update objects show on the remote keypad:
// lines of its message list, its display lines, status rows and its buttons.
// The keypad window implements it while it is open; otherwise the panel
// session's own implementation writes the status rows into the site's
// status tables and ignores the rest.

#include <string>

class CKeypilotInterface {
public:
    virtual ~CKeypilotInterface() = default;
    // Inserts a line into the message list at position (-1: at the end);
    // whether the line is shown.
    virtual bool InsertLine(int position, const std::string& text) = 0;
    virtual int GetLineCount() const = 0;
    // Empties the message list; whether it was cleared on screen.
    virtual bool ClearLines() = 0;
    virtual void SetDisplayText(int display, const std::string& text) = 0;
    // One status row: the field (column) name and its value, for a row of a
    // status table (49 the panel, 48 the zones).
    virtual int UpdateStatus(int table_id, int row, const std::string& field_name, const std::string& value) = 0;
    virtual void EnableControls(bool connected, bool flag) = 0;
};
