#pragma once
// The login dialog: the operator types a user name and a password (15
// characters each). It can carry the installation's own line of text and
// logo ("Settings" / "LoginCustomText" and "LoginCustomFileName").

#include <QDialog>

#include <memory>
#include <string>

#include "platform/secret_text.h"

class ProfileSettings;
class Texts;

namespace Ui {
class CUserPassDlg;
}

class CUserPassDlg : public QDialog {
    Q_OBJECT
public:
    // settings: where the installation's text and logo are named.
    CUserPassDlg(const Texts& texts, const ProfileSettings& settings, QWidget* parent = nullptr);
    ~CUserPassDlg() override;

    // What was typed; empty unless the dialog ended with OK.
    const std::string& GetUserName() const { return m_userName; }
    // Hands the typed password over; the dialog keeps no copy.
    SecretText TakePassword() { return std::move(m_password); }

    void accept() override;
    void reject() override;

private:
    void LoadCustomLogo(const ProfileSettings& settings);

    std::unique_ptr<Ui::CUserPassDlg> m_ui;
    std::string m_userName;
    SecretText m_password;
};
