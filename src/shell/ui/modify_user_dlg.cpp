#include "shell/ui/modify_user_dlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "model/service.h"
#include "model/tarv_app.h"
#include "model/ui/translate_qt.h"
#include "shell/ui/qt_secret.h"

namespace {

constexpr int kUserNameLabelText = 32983;

QString Q(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

CModifyUserDlg::CModifyUserDlg(ModifyUserMode mode, QWidget* parent) : QDialog(parent), m_form(mode, *theApp().m_user) {
    setModal(true);
    setWindowTitle(Q(m_form.Caption()));

    auto* description = new QLabel(Q(m_form.Description()), this);
    description->setObjectName("description");
    auto* user_label = new QLabel("User name:", this);
    TranslateWindowText(user_label, kUserNameLabelText);
    m_userEdit = new QLineEdit(this);
    m_userEdit->setObjectName("userName");
    auto* password_label = new QLabel(Q(m_form.PasswordLabel()), this);
    m_passwordEdit = new QLineEdit(this);
    m_passwordEdit->setObjectName("password");
    auto* second_label = new QLabel(Q(m_form.SecondPasswordLabel()), this);
    m_secondEdit = new QLineEdit(this);
    m_secondEdit->setObjectName("secondPassword");
    for (QLineEdit* edit : {m_userEdit, m_passwordEdit, m_secondEdit}) {
        edit->setMaxLength(ModifyUserForm::kMaxFieldLength);
        connect(edit, &QLineEdit::textChanged, this, &CModifyUserDlg::UpdateChangeButton);
    }
    m_passwordEdit->setEchoMode(QLineEdit::Password);
    m_secondEdit->setEchoMode(QLineEdit::Password);

    auto* level_label = new QLabel("Access Level", this);
    m_levelList = new QComboBox(this);
    m_levelList->setObjectName("accessLevel");
    QStringList levels;
    for (const std::string& text : m_form.LevelTexts()) levels << Q(text);
    RefillComboBox(m_levelList, levels);
    m_levelList->setCurrentIndex(m_form.InitialSelection());
    m_levelList->setEnabled(m_form.IsLevelListEnabled());

    auto* form = new QFormLayout;
    form->addRow(user_label, m_userEdit);
    form->addRow(password_label, m_passwordEdit);
    form->addRow(second_label, m_secondEdit);
    form->addRow(level_label, m_levelList);
    if (!m_form.ShowsSecondPassword()) {
        second_label->hide();
        m_secondEdit->hide();
    }
    if (!m_form.ShowsLevelList()) {
        level_label->hide();
        m_levelList->hide();
    }

    auto* buttons = new QDialogButtonBox(this);
    m_action = buttons->addButton(Q(m_form.ActionText()), QDialogButtonBox::AcceptRole);
    m_action->setObjectName("action");
    m_action->setDefault(true);
    QPushButton* cancel = buttons->addButton(QDialogButtonBox::Cancel);
    TranslateWindowText(cancel, 2);
    connect(m_action, &QPushButton::clicked, this, &CModifyUserDlg::OnChange);
    connect(cancel, &QPushButton::clicked, this, &CModifyUserDlg::reject);
    auto* help = new QShortcut(QKeySequence::HelpContents, this);
    connect(help, &QShortcut::activated, this, [] { theService().ShowHelpContents(); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(description);
    layout->addLayout(form);
    layout->addWidget(buttons);
    ApplyLayoutDirection(this);

    m_userEdit->setFocus();
    UpdateChangeButton();
}

CModifyUserDlg::~CModifyUserDlg() {
    m_passwordEdit->clear();
    m_secondEdit->clear();
}

void CModifyUserDlg::UpdateChangeButton() {
    QByteArray password = m_passwordEdit->text().toUtf8();
    QByteArray second = m_secondEdit->text().toUtf8();
    auto view = [](const QByteArray& bytes) {
        return std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    };
    bool enabled = m_form.IsActionEnabled(m_userEdit->text().toStdString(), view(password), view(second));
    WipeBytes(password.data(), static_cast<std::size_t>(password.size()));
    WipeBytes(second.data(), static_cast<std::size_t>(second.size()));
    m_action->setEnabled(enabled);
}

void CModifyUserDlg::OnChange() {
    if (!m_action->isEnabled()) return;
    m_userName = m_userEdit->text().toStdString();
    m_password = TakeSecretText(m_passwordEdit);
    if (m_form.ShowsSecondPassword()) m_newPassword = TakeSecretText(m_secondEdit);
    m_accessLevel = m_form.AccessLevelFor(m_levelList->currentIndex());
    accept();
}

void CModifyUserDlg::reject() {
    m_passwordEdit->clear();
    m_secondEdit->clear();
    QDialog::reject();
}
