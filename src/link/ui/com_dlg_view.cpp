/*
 * Keeps the messages window and its controller in step. Visibility runs both ways: the
 * controller's changed signal shows or hides the window, and the window's own show and hide events
 * report back. The log has a signal of its own, which reloads just the list's model.
 */
#include "link/ui/com_dlg_view.h"

#include <QCheckBox>
#include <QPushButton>

#include "link/com_dlg.h"
#include "link/ui/messages_log_model.h"
#include "model/ui/qt_text.h"
#include "model/ui/translate_qt.h"
#include "ui_com_dlg_view.h"

CComDlgView::CComDlgView(CComDlg& controller, const Texts& texts, QWidget* parent)
    : QDialog(parent), m_controller(controller), m_ui(std::make_unique<Ui::CComDlgView>()) {
    m_ui->setupUi(this);
    setModal(false);
    TranslateWidgetTree(this, texts);
    m_logModel = new MessagesLogModel(m_controller.MessagesLog(), m_ui->messages->font(), this);
    m_ui->messages->setModel(m_logModel);
    connect(m_ui->saveToLog, &QCheckBox::toggled, this, [this](bool on) {
        m_controller.OnSaveToLog(on);
        // A file that cannot be opened leaves the box cleared; ticking again tries again.
        const QSignalBlocker blocker(m_ui->saveToLog);
        // With signals blocked, clearing the box here does not run this handler a second time.
        m_ui->saveToLog->setChecked(m_controller.MessagesLog().IsSavingToLog());
    });
    connect(m_ui->clearButton, &QPushButton::clicked, this, [this] { m_controller.OnClear(); });
    connect(m_ui->closeButton, &QPushButton::clicked, this, [this] { m_controller.SetVisible(false); });
    m_controllerChanged = m_controller.changed.connect([this] { Refresh(); });
    m_logChanged = m_controller.MessagesLog().changed.connect([this] { m_logModel->Reload(); });
    Refresh();
}

CComDlgView::~CComDlgView() = default;

void CComDlgView::reject() { m_controller.SetVisible(false); }

void CComDlgView::Refresh() {
    setWindowTitle(ToQString(m_controller.WindowTitle()));
    // The comparison ends the circle: setVisible raises a show or hide event, which calls the
    // controller again, and by then both sides agree.
    if (m_controller.IsVisible() != isVisible()) setVisible(m_controller.IsVisible());
}

void CComDlgView::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    m_controller.SetVisible(true);
}

void CComDlgView::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    // Minimising also sends a hide event, but Qt still counts the window as visible then, so the
    // controller keeps it as shown.
    if (!isVisible()) m_controller.SetVisible(false);
}
