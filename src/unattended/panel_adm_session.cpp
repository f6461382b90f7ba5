/*
 * Passes the engine's session calls on to the panel and the communications window.
 * ClearConnectFailures belongs before the Connect calls for an account, since the queries after
 * them read what the attempts left in both objects. WriteCell and WriteByte report success only
 * after the panel's reply.
 */
#include "unattended/panel_adm_session.h"

#include "link/com_dlg.h"
#include "model/table_def.h"
#include "panel/panel.h"

void PanelAdmSession::ClearConnectFailures() {
    m_panel.ClearConnectFailures();
    // The answers of the account before must not decide this one's code.
    m_link.lastModemAnswer.clear();
    m_link.lastFailureAnswer.clear();
}

bool PanelAdmSession::Connect() { return m_link.Connect(1) != 0; }
bool PanelAdmSession::WasDenied() const { return m_panel.WasDenied(); }
bool PanelAdmSession::WasCancelled() const { return m_panel.ConnectFailure(1) != 0; }
bool PanelAdmSession::IsModelUnknown() const { return m_panel.IsModelUnknown(); }
// The dial dialog hangs up after a failed call, so the modem's very last
// answer is its "OK"; the failure it met is kept apart.
std::string PanelAdmSession::LastModemAnswer() const {
    return m_link.lastFailureAnswer.empty() ? m_link.lastModemAnswer : m_link.lastFailureAnswer;
}
void PanelAdmSession::Logout() { m_panel.Logout(true); }
void PanelAdmSession::SetDownloadCode(const std::string& code) { m_panel.SetDownloadCode(code); }
void PanelAdmSession::SetSiteBinding(int binding) { m_panel.SetSiteBinding(binding); }

bool PanelAdmSession::IsCellEditable(const CTableDef* table, int column, int record) const {
    // The leading :: picks the free function; without it the method would call itself.
    return ::IsCellEditable(table, column, record);
}

bool PanelAdmSession::ValidateCode(CTableDef* table, int column, int record, const std::string& data) {
    return m_panel.ValidateCodeCell(table, column, record, data, false);
}

// SetCellValue gets only the cell's position, so the table must hold the text before it runs.
// Without a reply AutoSendCell is skipped, but the table keeps the new text.
bool PanelAdmSession::WriteCell(CTableDef* table, int column, int record, const std::string& data) {
    std::string text = data;
    m_panel.CheckCommModeCell(table, column, record, text);
    table->SetValue(record, column, text);
    m_panel.SetCellValue(table, record, column, true);
    if (!m_panel.WaitForReply(-1)) return false;
    m_panel.AutoSendCell(table, column, record, text);
    return true;
}

bool PanelAdmSession::WriteByte(std::uint8_t command, std::uint32_t address, std::uint8_t value) {
    // The image is written before the message goes out, so it holds the value even when sending
    // fails or no reply comes.
    m_panel.Image().Write(address, {value});
    if (!m_panel.SendMemoryMessage(command, address, {value})) return false;
    return m_panel.WaitForReply(-1);
}
