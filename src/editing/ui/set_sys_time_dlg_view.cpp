#include "editing/ui/set_sys_time_dlg_view.h"

#include "editing/set_sys_time_dlg.h"
#include "model/ui/qt_text.h"
#include "model/ui/translate_qt.h"
#include "ui_set_sys_time_dlg_view.h"

CSetSysTimeDlgView::CSetSysTimeDlgView(CSetSysTimeDlg& controller, const Texts& texts, QWidget* parent)
    : QDialog(parent), m_controller(controller), m_ui(std::make_unique<Ui::CSetSysTimeDlgView>()) {
    m_ui->setupUi(this);
    TranslateWidgetTree(this, texts);
    m_ui->dateEdit->setText(ToQString(controller.dateText));
    m_ui->timeEdit->setText(ToQString(controller.timeText));
    connect(m_ui->sendButton, &QPushButton::clicked, this, &CSetSysTimeDlgView::accept);
    connect(m_ui->cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

CSetSysTimeDlgView::~CSetSysTimeDlgView() = default;

void CSetSysTimeDlgView::accept() {
    m_controller.dateText = ToStdString(m_ui->dateEdit->text());
    m_controller.timeText = ToStdString(m_ui->timeEdit->text());
    if (m_controller.OnSend()) QDialog::accept();
}
