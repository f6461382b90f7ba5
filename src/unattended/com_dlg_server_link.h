#pragma once
// The server mode's modem line in the program: the communications window's
// modem transport and the answers it parsed.

#include "unattended/server_link.h"

class CComDlg;

class ComDlgServerLink : public ServerLink {
public:
    explicit ComDlgServerLink(CComDlg& link) : m_link(link) {}

    bool OpenPort() override;
    bool Arm(const std::string& answer_command) override;
    std::string LastAnswer() const override;
    std::string CallerNumber() const override;
    void ClearAnswers() override;
    void TakeLine() override;

private:
    CComDlg& m_link;
};
