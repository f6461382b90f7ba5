#include "panel/session_keypilot.h"

#include "panel/panel.h"
#include "protocol/protocol2.h"
#include "registry/app_context.h"

int SessionKeypilot::UpdateStatus(int table_id, int row, const std::string& field_name, const std::string& value) {
    return m_panel.UpdateStatus(table_id, row, value, field_name);
}

void SetCurrentKeypilotInterface(CKeypilotInterface* keypad) { theProtocol().currentKeypilotInterface = keypad; }

CKeypilotInterface& GetSessionKeypilotInterface() { return AppContext::current().sessionKeypilot(); }
