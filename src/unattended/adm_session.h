#pragma once
// What the automatic download engine does with the link and the panel
// session: dial and log in, tell why a connection failed, log out, and
// write one cell or one special byte to the logged-in panel.
// PanelAdmSession is the program's (the communications window and CPanel);
// tests hand a fake.

#include <cstdint>
#include <string>

class CTableDef;

class AdmSession {
public:
    virtual ~AdmSession() = default;

    // Forgets the failure marks of the last connection.
    virtual void ClearConnectFailures() = 0;
    // Opens the link of the current mode and logs in (the dial dialog runs
    // headless); true when the session is logged in.
    virtual bool Connect() = 0;
    virtual bool WasDenied() const = 0;      // the panel refused the download code
    virtual bool WasCancelled() const = 0;   // the dialling was cancelled
    virtual bool IsModelUnknown() const = 0; // the panel named a model the catalogue lacks
    virtual std::string LastModemAnswer() const = 0;
    // Ends the session (sending the PC's time first when the settings ask).
    virtual void Logout() = 0;

    virtual void SetDownloadCode(const std::string& code) = 0;
    virtual void SetSiteBinding(int binding) = 0;

    // The cell rules of the session: restricted areas and PC-only columns,
    // and the site's code rules (silent).
    virtual bool IsCellEditable(const CTableDef* table, int column, int record) const = 0;
    virtual bool ValidateCode(CTableDef* table, int column, int record, const std::string& data) = 0;
    // Stores the text in the cell and writes it to the panel: false when
    // the panel did not answer (the cell keeps the new text).
    virtual bool WriteCell(CTableDef* table, int column, int record, const std::string& data) = 0;
    // One byte into the image and to the panel by the memory-write command;
    // false without an answer.
    virtual bool WriteByte(std::uint8_t command, std::uint32_t address, std::uint8_t value) = 0;
};
