#pragma once
// The operator maintenance dialog: adds an operator, deletes one, or
// changes an operator's password (and, when chosen, the access level). It
// only collects what is typed; the operator store checks and writes.

#include <QDialog>

#include <functional>
#include <memory>
#include <string>

#include "platform/secret_text.h"
#include "shell/modify_user_form.h"

class CUser;
class QPushButton;
class Texts;

namespace Ui {
class CModifyUserDlg;
}

class CModifyUserDlg : public QDialog {
    Q_OBJECT
public:
    // user: the operator store; show_help: the guide's contents (F1).
    CModifyUserDlg(ModifyUserMode mode, CUser& user, const Texts& texts, std::function<void()> show_help,
                   QWidget* parent = nullptr);
    ~CModifyUserDlg() override;

    // The results, after the action button closed the dialog.
    const std::string& GetUserName() const { return m_userName; }
    SecretText TakePassword() { return std::move(m_password); }
    SecretText TakeNewPassword() { return std::move(m_newPassword); }
    int GetAccessLevel() const { return m_accessLevel; }

    QPushButton* ActionButton() const;

    void reject() override;

private:
    void UpdateChangeButton();
    void OnChange();

    ModifyUserForm m_form;
    std::unique_ptr<Ui::CModifyUserDlg> m_ui;
    std::string m_userName;
    SecretText m_password;
    SecretText m_newPassword;
    int m_accessLevel = -1;
};
