/*
 * Shows the progress of a transfer as its controller reports it. Each changed signal runs Refresh,
 * which copies texts, position, animation frame and visibility into the widgets. Cancelling only
 * notifies the controller, and the window stays until the controller turns invisible.
 */
#include "link/ui/progress_dlg_view.h"

#include <QPainter>
#include <QPixmap>
#include <QPushButton>

#include "link/progress_dlg.h"
#include "model/ui/qt_text.h"
#include "model/ui/translate_qt.h"
#include "ui_progress_dlg_view.h"

namespace {

// One of the six frames of the transfer animation: a dot travelling between
// the computer and the panel.
QPixmap AnimationFrame(int frame) {
    constexpr int kSize = 32;
    QPixmap pixmap(kSize, kSize);
    // A new pixmap has undefined content, so it is cleared before painting.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::darkGray, 2));
    painter.drawRect(2, 8, 9, 12);   // the computer
    painter.drawRect(21, 6, 9, 16);  // the panel
    painter.setBrush(QColor(0, 120, 215));
    painter.setPen(Qt::NoPen);
    // Frame 0 puts the dot at x 11, the computer's right edge, and frame 5 at 21, the panel's left
    // edge.
    const int x = 11 + frame * 2;
    painter.drawEllipse(QPoint(x, 24), 2, 2);
    return pixmap;
}

}  // namespace

CProgressDlgView::CProgressDlgView(CProgressDlg& controller, const Texts& texts, QWidget* parent)
    : QDialog(parent), m_controller(controller), m_ui(std::make_unique<Ui::CProgressDlgView>()) {
    m_ui->setupUi(this);
    // Gives the window title its text id before the translation runs.
    SetTextId(this, 33038);
    TranslateWidgetTree(this, texts);
    connect(m_ui->cancelButton, &QPushButton::clicked, this, [this] { m_controller.OnCancel(); });
    m_changed = m_controller.changed.connect([this] { Refresh(); });
    Refresh();
}

CProgressDlgView::~CProgressDlgView() = default;

void CProgressDlgView::reject() { m_controller.OnCancel(); }

void CProgressDlgView::Refresh() {
    // An empty caption leaves the title as it is.
    if (!m_controller.GetCaption().empty()) setWindowTitle(ToQString(m_controller.GetCaption()));
    m_ui->headText->setText(ToQString(m_controller.GetHeadText()));
    m_ui->stepText->setText(ToQString(m_controller.GetStepText()));
    // An upper bound of 0 makes QProgressBar show a busy indicator.
    m_ui->progressBar->setRange(0, m_controller.GetUpperBound());
    m_ui->progressBar->setValue(m_controller.GetPosition());
    m_ui->cancelButton->setEnabled(m_controller.IsCancelEnabled());
    const int frame = m_controller.GetAnimationFrame();
    // A negative frame means no animation.
    if (frame < 0)
        m_ui->animation->clear();
    else
        m_ui->animation->setPixmap(AnimationFrame(frame));
    if (m_controller.IsVisible() != isVisible()) setVisible(m_controller.IsVisible());
}
