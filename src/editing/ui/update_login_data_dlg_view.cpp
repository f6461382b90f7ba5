#include "editing/ui/update_login_data_dlg_view.h"

#include "editing/update_login_data_dlg.h"
#include "model/ui/qt_text.h"
#include "model/ui/translate_qt.h"
#include "ui_update_login_data_dlg_view.h"

CUpdateLoginDataDlgView::CUpdateLoginDataDlgView(CUpdateLoginDataDlg& controller, const Texts& texts, QWidget* parent)
    : QDialog(parent), m_controller(controller), m_ui(std::make_unique<Ui::CUpdateLoginDataDlgView>()) {
    m_ui->setupUi(this);
    TranslateWidgetTree(this, texts);
    connect(m_ui->downloadEdit, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_controller.downloadCode = ToStdString(text);
        Refresh();
    });
    connect(m_ui->installerEdit, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_controller.installerCode = ToStdString(text);
        Refresh();
    });
    connect(m_ui->updateButton, &QPushButton::clicked, this, [this] { OnUpdate(); });
    connect(m_ui->cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    m_changed = m_controller.changed.connect([this] { Refresh(); });
    Refresh();
    m_ui->downloadEdit->setFocus();
}

CUpdateLoginDataDlgView::~CUpdateLoginDataDlgView() = default;

void CUpdateLoginDataDlgView::Refresh() {
    if (m_ui->downloadEdit->text() != ToQString(m_controller.downloadCode))
        m_ui->downloadEdit->setText(ToQString(m_controller.downloadCode));
    if (m_ui->installerEdit->text() != ToQString(m_controller.installerCode))
        m_ui->installerEdit->setText(ToQString(m_controller.installerCode));
    const bool enabled = m_controller.ControlsEnabled();
    m_ui->downloadEdit->setEnabled(enabled);
    m_ui->installerEdit->setEnabled(enabled);
    m_ui->cancelButton->setEnabled(enabled);
    m_ui->updateButton->setEnabled(m_controller.IsUpdateEnabled());
}

void CUpdateLoginDataDlgView::OnUpdate() {
    switch (m_controller.OnUpdate()) {
    case CUpdateLoginDataDlg::Outcome::StayOpen: m_ui->installerEdit->setFocus(); break;
    case CUpdateLoginDataDlg::Outcome::Ok: done(QDialog::Accepted); break;
    case CUpdateLoginDataDlg::Outcome::Cancel: done(QDialog::Rejected); break;
    }
}
