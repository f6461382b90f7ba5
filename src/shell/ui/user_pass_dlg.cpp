#include "shell/ui/user_pass_dlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include "model/service.h"
#include "model/ui/translate_qt.h"
#include "shell/modify_user_form.h"
#include "shell/ui/qt_secret.h"
#include "shell/user_texts.h"

namespace {

constexpr int kGreetingText = 32977;
constexpr int kOperatorText = 32978;
constexpr int kPasswordText = 32979;
constexpr int kLogoWidth = 107;  // the logo's place, in pixels
constexpr int kLogoHeight = 63;

QLabel* ColouredLabel(const QString& text, const QColor& colour, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

}  // namespace

CUserPassDlg::CUserPassDlg(QWidget* parent) : QDialog(parent) {
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint);  // no caption
    setModal(true);

    m_customText = ColouredLabel(QString::fromStdString(theService().GetSetting("Settings", "LoginCustomText", "")),
                                 QColor(100, 0, 0), this);
    m_customText->setObjectName("customText");
    m_customText->setAlignment(Qt::AlignCenter);
    auto* greeting = ColouredLabel(QString::fromStdString(UserText(kGreetingText)), QColor(0, 100, 200), this);
    greeting->setObjectName("greeting");
    greeting->setAlignment(Qt::AlignCenter);

    m_userEdit = new QLineEdit(this);
    m_userEdit->setObjectName("userName");
    m_passwordEdit = new QLineEdit(this);
    m_passwordEdit->setObjectName("password");
    m_passwordEdit->setEchoMode(QLineEdit::Password);
    for (QLineEdit* edit : {m_userEdit, m_passwordEdit}) edit->setMaxLength(ModifyUserForm::kMaxFieldLength);

    auto* form = new QFormLayout;
    form->addRow(ColouredLabel(QString::fromStdString(UserText(kOperatorText)), QColor(0, 100, 0), this), m_userEdit);
    form->addRow(ColouredLabel(QString::fromStdString(UserText(kPasswordText)), QColor(0, 100, 0), this),
                 m_passwordEdit);

    m_logo = new QLabel(this);
    m_logo->setObjectName("logo");
    m_logo->setFixedSize(kLogoWidth, kLogoHeight);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    ok->setDefault(true);
    TranslateWindowText(ok, 1);
    TranslateWindowText(buttons->button(QDialogButtonBox::Cancel), 2);
    connect(buttons, &QDialogButtonBox::accepted, this, &CUserPassDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CUserPassDlg::reject);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_logo);
    bottom->addWidget(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_customText);
    layout->addWidget(greeting);
    layout->addLayout(form);
    layout->addLayout(bottom);

    LoadCustomLogo();
    ApplyLayoutDirection(this);
    m_userEdit->setFocus();
}

CUserPassDlg::~CUserPassDlg() { m_passwordEdit->clear(); }

void CUserPassDlg::LoadCustomLogo() {
    std::string file = theService().GetSetting("Settings", "LoginCustomFileName", "");
    QPixmap picture;
    if (!file.empty() && picture.load(QString::fromStdString(file))) {
        m_logo->setPixmap(picture.scaled(m_logo->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        m_logo->show();
    } else {
        m_logo->hide();
    }
}

void CUserPassDlg::accept() {
    m_password = TakeSecretText(m_passwordEdit);
    m_userName = m_userEdit->text().toStdString();
    QDialog::accept();
}

void CUserPassDlg::reject() {
    m_passwordEdit->clear();
    QDialog::reject();
}
