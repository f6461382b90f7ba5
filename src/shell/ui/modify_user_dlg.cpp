/*
 * Runs one dialog for the operator store's tasks, with m_form deciding the wording, the fields
 * shown and when the action button may be pressed. The constructor fills the widgets from the
 * form, text changes pass through UpdateChangeButton, and a press reaches OnChange, which moves
 * the input into members before accept() ends exec(). The caller reads those members through the
 * getters afterwards. Cancelling and destruction both clear the password fields.
 */
#include "shell/ui/modify_user_dlg.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>

#include "model/ui/qt_text.h"
#include "model/ui/translate_qt.h"
#include "shell/ui/qt_secret.h"
#include "ui_modify_user_dlg.h"

CModifyUserDlg::CModifyUserDlg(ModifyUserMode mode, CUser& user, const Texts& texts, std::function<void()> show_help,
                               QWidget* parent)
    : QDialog(parent), m_form(mode, user), m_ui(std::make_unique<Ui::CModifyUserDlg>()) {
    m_ui->setupUi(this);
    setModal(true);
    // Translation comes before the form's texts are set, so the wording for the mode is what
    // remains on the labels and button.
    TranslateWidgetTree(this, texts);
    setWindowTitle(ToQString(m_form.Caption()));
    m_ui->description->setText(ToQString(m_form.Description()));
    m_ui->passwordLabel->setText(ToQString(m_form.PasswordLabel()));
    m_ui->secondLabel->setText(ToQString(m_form.SecondPasswordLabel()));
    m_ui->action->setText(ToQString(m_form.ActionText()));
    for (QLineEdit* edit : {m_ui->userName, m_ui->password, m_ui->secondPassword}) {
        edit->setMaxLength(ModifyUserForm::kMaxFieldLength);
        connect(edit, &QLineEdit::textChanged, this, &CModifyUserDlg::UpdateChangeButton);
    }
    QStringList levels;
    for (const std::string& text : m_form.LevelTexts()) levels << ToQString(text);
    RefillComboBox(m_ui->accessLevel, levels);
    m_ui->accessLevel->setCurrentIndex(m_form.InitialSelection());
    m_ui->accessLevel->setEnabled(m_form.IsLevelListEnabled());
    m_ui->secondLabel->setVisible(m_form.ShowsSecondPassword());
    m_ui->secondPassword->setVisible(m_form.ShowsSecondPassword());
    m_ui->levelLabel->setVisible(m_form.ShowsLevelList());
    m_ui->accessLevel->setVisible(m_form.ShowsLevelList());

    connect(m_ui->action, &QPushButton::clicked, this, &CModifyUserDlg::OnChange);
    connect(m_ui->cancel, &QPushButton::clicked, this, &CModifyUserDlg::reject);
    auto* help = new QShortcut(QKeySequence::HelpContents, this);
    // The callback is moved into the lambda and lives as long as the shortcut; an empty one makes
    // F1 do nothing.
    connect(help, &QShortcut::activated, this, [show_help = std::move(show_help)] {
        if (show_help) show_help();
    });

    m_ui->userName->setFocus();
    // The button's first state is set here, because untouched fields have emitted no textChanged.
    UpdateChangeButton();
}

QPushButton* CModifyUserDlg::ActionButton() const { return m_ui->action; }

CModifyUserDlg::~CModifyUserDlg() {
    // The clearing can emit textChanged and so run UpdateChangeButton, which still finds m_ui
    // alive here.
    m_ui->password->clear();
    m_ui->secondPassword->clear();
}

void CModifyUserDlg::UpdateChangeButton() {
    QByteArray password = m_ui->password->text().toUtf8();
    QByteArray second = m_ui->secondPassword->text().toUtf8();
    auto view = [](const QByteArray& bytes) {
        return std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    };
    bool enabled = m_form.IsActionEnabled(ToStdString(m_ui->userName->text()), view(password), view(second));
    // The views point into these two arrays, so they are wiped only after the form has answered.
    WipeBytes(password.data(), static_cast<std::size_t>(password.size()));
    WipeBytes(second.data(), static_cast<std::size_t>(second.size()));
    m_ui->action->setEnabled(enabled);
}

void CModifyUserDlg::OnChange() {
    if (!m_ui->action->isEnabled()) return;
    m_userName = ToStdString(m_ui->userName->text());
    m_password = TakeSecretText(m_ui->password);
    // When the second field is hidden, m_newPassword keeps its initial value.
    if (m_form.ShowsSecondPassword()) m_newPassword = TakeSecretText(m_ui->secondPassword);
    m_accessLevel = m_form.AccessLevelFor(m_ui->accessLevel->currentIndex());
    accept();
}

// Escape and the window's close button also end here, not just Cancel.
void CModifyUserDlg::reject() {
    m_ui->password->clear();
    m_ui->secondPassword->clear();
    QDialog::reject();
}
