/*
 * Shows the modal login box and holds what was typed until the caller takes it. The constructor
 * translates the form, applies the installation's text and logo from the settings and fits the
 * window to what is then visible. The members are filled in accept() alone; reject() and the
 * destructor empty the password field instead.
 */
#include "shell/ui/user_pass_dlg.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>

#include "model/profile_settings.h"
#include "model/ui/qt_text.h"
#include "model/ui/translate_qt.h"
#include "shell/modify_user_form.h"
#include "shell/ui/qt_secret.h"
#include "ui_user_pass_dlg.h"

namespace {

void SetTextColour(QLabel* label, const QColor& colour) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

}  // namespace

CUserPassDlg::CUserPassDlg(const Texts& texts, const ProfileSettings& settings, QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::CUserPassDlg>()) {
    m_ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint);  // no caption
    setModal(true);
    SetTextId(m_ui->buttons->button(QDialogButtonBox::Ok), 1);
    SetTextId(m_ui->buttons->button(QDialogButtonBox::Cancel), 2);
    TranslateWidgetTree(this, texts);

    m_ui->customText->setText(ToQString(settings.GetSetting("Settings", "LoginCustomText", "")));
    // Without a custom text its line would leave a gap above the greeting.
    m_ui->customText->setVisible(!m_ui->customText->text().isEmpty());
    SetTextColour(m_ui->customText, QColor(100, 0, 0));
    SetTextColour(m_ui->greeting, QColor(0, 100, 200));
    SetTextColour(m_ui->operatorLabel, QColor(0, 100, 0));
    SetTextColour(m_ui->passwordLabel, QColor(0, 100, 0));
    // The limit is the one ModifyUserForm defines, so the login and the editing of operators
    // cannot drift apart.
    for (QLineEdit* edit : {m_ui->userName, m_ui->password}) edit->setMaxLength(ModifyUserForm::kMaxFieldLength);
    m_ui->buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    connect(m_ui->buttons, &QDialogButtonBox::accepted, this, &CUserPassDlg::accept);
    connect(m_ui->buttons, &QDialogButtonBox::rejected, this, &CUserPassDlg::reject);

    LoadCustomLogo(settings);
    // Must follow the showing or hiding of the custom text and the logo, which changes the size
    // the layout asks for.
    adjustSize();
    m_ui->userName->setFocus();
}

CUserPassDlg::~CUserPassDlg() { m_ui->password->clear(); }

// With no file named, or a picture that does not load, the logo is hidden and the login goes on
// without it.
void CUserPassDlg::LoadCustomLogo(const ProfileSettings& settings) {
    std::string file = settings.GetSetting("Settings", "LoginCustomFileName", "");
    QPixmap picture;
    if (!file.empty() && picture.load(ToQString(file))) {
        // The picture is stretched to the label without keeping its proportions: one of 400 by 100
        // on a square label comes out square.
        m_ui->logo->setPixmap(picture.scaled(m_ui->logo->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        m_ui->logo->show();
    } else {
        m_ui->logo->hide();
    }
}

// The members are filled before the base class ends the dialog, so they are ready when the caller
// gets its result.
void CUserPassDlg::accept() {
    m_password = TakeSecretText(m_ui->password);
    m_userName = ToStdString(m_ui->userName->text());
    QDialog::accept();
}

void CUserPassDlg::reject() {
    m_ui->password->clear();
    QDialog::reject();
}
