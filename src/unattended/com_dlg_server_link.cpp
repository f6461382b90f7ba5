/*
 * Holds no state of its own: port, arming and line go to the window's modem, and answers are read
 * from the window's fields.
 */
#include "unattended/com_dlg_server_link.h"

#include "link/com_dlg.h"

bool ComDlgServerLink::OpenPort() { return m_link.Modem().OpenPort(); }

bool ComDlgServerLink::Arm(const std::string& answer_command) { return m_link.Modem().Answer(answer_command); }

std::string ComDlgServerLink::LastAnswer() const { return m_link.lastModemAnswer; }

std::string ComDlgServerLink::CallerNumber() const { return m_link.callerNumber; }

// Cleared together, so no text of an earlier call is taken for the next one's.
void ComDlgServerLink::ClearAnswers() {
    m_link.lastModemAnswer.clear();
    m_link.lastModemLine.clear();
    m_link.callerNumber.clear();
}

void ComDlgServerLink::TakeLine() { m_link.Modem().TakeLine(); }
