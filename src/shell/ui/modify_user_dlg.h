#pragma once
// The operator maintenance dialog: adds an operator, deletes one, or
// changes an operator's password (and, when chosen, the access level). It
// only collects what is typed; the operator store checks and writes.

#include <QDialog>

#include <string>

#include "shell/modify_user_form.h"
#include "platform/secret_text.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class CModifyUserDlg : public QDialog {
    Q_OBJECT
public:
    explicit CModifyUserDlg(ModifyUserMode mode, QWidget* parent = nullptr);
    ~CModifyUserDlg() override;

    // The results, after the action button closed the dialog.
    const std::string& GetUserName() const { return m_userName; }
    SecretText TakePassword() { return std::move(m_password); }
    SecretText TakeNewPassword() { return std::move(m_newPassword); }
    int GetAccessLevel() const { return m_accessLevel; }

    QPushButton* ActionButton() const { return m_action; }

    void reject() override;

private:
    void UpdateChangeButton();
    void OnChange();

    ModifyUserForm m_form;
    QLineEdit* m_userEdit = nullptr;
    QLineEdit* m_passwordEdit = nullptr;
    QLineEdit* m_secondEdit = nullptr;
    QComboBox* m_levelList = nullptr;
    QPushButton* m_action = nullptr;
    std::string m_userName;
    SecretText m_password;
    SecretText m_newPassword;
    int m_accessLevel = -1;
};
