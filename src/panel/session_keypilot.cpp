/*
 * Passes the session's status rows on to the panel and gives access to the context's keypad
 * interface.
 */
#include "panel/session_keypilot.h"

#include "panel/panel.h"
#include "registry/app_context.h"

int SessionKeypilot::UpdateStatus(int table_id, int row, const std::string& field_name, const std::string& value) {
    // The panel takes the value before the field name; both are strings, so a swap would still
    // compile.
    return m_panel.UpdateStatus(table_id, row, value, field_name);
}

CKeypilotInterface& GetSessionKeypilotInterface() { return AppContext::current().sessionKeypilot(); }
