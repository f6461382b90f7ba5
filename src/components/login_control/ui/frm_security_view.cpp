/*
 * Binds the login window to its controller: the fields are filled from it once, and later edits
 * are written back as they happen. The controller therefore already holds the current texts when
 * accept submits them. It also decides whether a submit ends the dialog, while reject always
 * cancels and closes.
 */
#include "components/login_control/ui/frm_security_view.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include "components/login_control/frm_security.h"
#include "components/login_control/ui/nexora_logo.h"
#include "ui_frm_security_view.h"

namespace QorvTurnpike {

frmSecurityView::frmSecurityView(frmSecurity& form, QWidget* parent)
    : QDialog(parent), m_form(form), m_ui(std::make_unique<Ui::frmSecurityView>()) {
    m_ui->setupUi(this);
    m_ui->imgLogo->setPixmap(NexoraLogo(64));
    // The boxes are filled before their signals are connected, so this first fill does not write
    // back into the controller.
    m_ui->txtUsername->setText(QString::fromStdString(form.txtUsername));
    m_ui->txtPassword->setText(QString::fromStdString(form.txtPassword));
    m_ui->chkGatewayList->setChecked(form.chkGatewayList);
    connect(m_ui->txtUsername, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_form.txtUsername = text.toStdString(); });
    connect(m_ui->txtPassword, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_form.txtPassword = text.toStdString(); });
    // clicked is emitted for the operator's action but not for setChecked, so OnGatewayListClicked
    // does not run for changes made by code.
    connect(m_ui->chkGatewayList, &QCheckBox::clicked, this,
            [this](bool checked) { m_form.OnGatewayListClicked(checked); });
    // Connect is the default button: Enter in either box submits too.
    connect(m_ui->btnConnect, &QPushButton::clicked, this, [this] { accept(); });
    connect(m_ui->btnExit, &QPushButton::clicked, this, [this] { reject(); });
    setFixedSize(sizeHint());
}

frmSecurityView::~frmSecurityView() = default;

void frmSecurityView::accept() {
    m_form.SubmitLogin();
    // A submit that leaves the controller open keeps the window up, and the operator can correct
    // the entries and try again.
    if (m_form.IsClosed()) QDialog::accept();
}

void frmSecurityView::reject() {
    m_form.Cancel();
    QDialog::reject();
}

}  // namespace QorvTurnpike
