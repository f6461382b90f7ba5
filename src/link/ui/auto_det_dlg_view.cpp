/*
 * Shows the state of a port search that the controller runs. The dialog decides nothing itself:
 * cancelling and help are passed to the controller, and each changed signal makes Refresh read the
 * texts, the progress and the end of the search anew.
 */
#include "link/ui/auto_det_dlg_view.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

#include "link/auto_det_dlg.h"
#include "model/ui/qt_text.h"
#include "model/ui/translate_qt.h"
#include "ui_auto_det_dlg_view.h"

namespace {

// A serial plug with a magnifier: the port being searched.
QPixmap SearchPicture() {
    constexpr int kSize = 40;
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::darkGray, 2));
    painter.setBrush(QColor(220, 220, 220));
    painter.drawRoundedRect(4, 8, 22, 14, 3, 3);
    painter.setBrush(Qt::darkGray);
    // Four pins at x = 9, 13, 17 and 21, inside the plug's body, which spans 4 to 26.
    for (int i = 0; i < 4; ++i) painter.drawEllipse(QPoint(9 + i * 4, 15), 1, 1);
    // Without a fill the lens leaves the plug visible beneath it.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(0, 120, 215), 3));
    painter.drawEllipse(QPoint(25, 24), 7, 7);
    painter.drawLine(30, 29, 36, 36);
    return pixmap;
}

}  // namespace

CAutoDetDlgView::CAutoDetDlgView(CAutoDetDlg& controller, const Texts& texts, QWidget* parent)
    : QDialog(parent), m_controller(controller), m_ui(std::make_unique<Ui::CAutoDetDlgView>()) {
    m_ui->setupUi(this);
    TranslateWidgetTree(this, texts);
    m_ui->picture->setPixmap(SearchPicture());
    connect(m_ui->cancelButton, &QPushButton::clicked, this, [this] { m_controller.OnCancel(); });
    m_changed = m_controller.changed.connect([this] { Refresh(); });
    Refresh();
}

CAutoDetDlgView::~CAutoDetDlgView() = default;

// Esc and the close box arrive here. The base class is not called, so the dialog does not hide
// itself; the controller decides what follows.
void CAutoDetDlgView::reject() { m_controller.OnCancel(); }

void CAutoDetDlgView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1) {
        m_controller.OnHelp();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CAutoDetDlgView::Refresh() {
    setWindowTitle(ToQString(m_controller.GetCaption()));
    m_ui->cancelButton->setText(ToQString(m_controller.GetCancelText()));
    m_ui->statusText->setText(ToQString(m_controller.GetStatusText()).trimmed());
    // QProgressBar shows a busy animation for the range 0 to 0, so an upper end of 0 becomes 1 and
    // the bar stays empty. The range comes before the position, because a value outside the
    // current range is ignored.
    m_ui->progressBar->setRange(0, std::max(m_controller.GetProgressUpper(), 1));
    m_ui->progressBar->setValue(m_controller.GetProgressPosition());
    m_ui->cancelButton->setEnabled(!m_controller.IsEnded());
}
