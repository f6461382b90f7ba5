#pragma once
// The engine's link and panel session in the program: the communications
// window dials (its dial dialog runs headless in the unattended modes) and
// CPanel logs in, writes and logs out.

#include "unattended/adm_session.h"

class CComDlg;
class CPanel;

class PanelAdmSession : public AdmSession {
public:
    PanelAdmSession(CPanel& panel, CComDlg& link) : m_panel(panel), m_link(link) {}

    void ClearConnectFailures() override;
    bool Connect() override;
    bool WasDenied() const override;
    bool WasCancelled() const override;
    bool IsModelUnknown() const override;
    std::string LastModemAnswer() const override;
    void Logout() override;
    void SetDownloadCode(const std::string& code) override;
    void SetSiteBinding(int binding) override;
    bool IsCellEditable(const CTableDef* table, int column, int record) const override;
    bool ValidateCode(CTableDef* table, int column, int record, const std::string& data) override;
    bool WriteCell(CTableDef* table, int column, int record, const std::string& data) override;
    bool WriteByte(std::uint8_t command, std::uint32_t address, std::uint8_t value) override;

private:
    CPanel& m_panel;
    CComDlg& m_link;
};
