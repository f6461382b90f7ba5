/*
 * Mirrors a controller in a dialog: the controller's changed signal runs Refresh, which copies its
 * texts, progress and visibility into the widgets. Control goes back by one path, OnCancel, and
 * the dialog does not close itself on it. It leaves the screen when the controller no longer
 * reports itself visible.
 */
#include "link/ui/gateway_connection_status_view.h"

#include <QPushButton>
#include <QStyle>

#include <algorithm>

#include "link/gateway_connection_status.h"
#include "model/ui/qt_text.h"
#include "model/ui/translate_qt.h"
#include "ui_gateway_connection_status_view.h"

CGatewayConnectionStatusView::CGatewayConnectionStatusView(CGatewayConnectionStatus& controller, const Texts& texts,
                                                           QWidget* parent)
    : QDialog(parent), m_controller(controller), m_ui(std::make_unique<Ui::CGatewayConnectionStatusView>()) {
    m_ui->setupUi(this);
    setWindowModality(Qt::ApplicationModal);
    TranslateWidgetTree(this, texts);
    connect(m_ui->cancelButton, &QPushButton::clicked, this, [this] { m_controller.OnCancel(); });
    m_changed = m_controller.changed.connect([this] { Refresh(); });
    Refresh();
}

CGatewayConnectionStatusView::~CGatewayConnectionStatusView() = default;

void CGatewayConnectionStatusView::reject() { m_controller.OnCancel(); }

void CGatewayConnectionStatusView::Refresh() {
    m_ui->statusLine->setText(ToQString(m_controller.GetStatusLine()));
    m_ui->countdownLine->setText(ToQString(m_controller.GetCountdownText()));
    // QProgressBar takes a range of 0 to 0 as a busy indicator, so an upper bound of 0 is raised
    // to 1.
    m_ui->progressBar->setRange(0, std::max(1, m_controller.GetProgressRange()));
    m_ui->progressBar->setValue(m_controller.GetProgressPosition());
    m_ui->cancelButton->setEnabled(m_controller.IsCancelEnabled());
    // The window is made hidden at the start and refreshed at every tick:
    // the style's picture is loaded only for a shown window, and again only
    // when it changes.
    if (m_controller.IsVisible())
        ShowIcon(m_controller.IsFailed() ? QStyle::SP_MessageBoxCritical : QStyle::SP_MessageBoxInformation);
    // Comes last, so that the window appears with its texts and icon already set.
    if (m_controller.IsVisible() != isVisible()) setVisible(m_controller.IsVisible());
}

void CGatewayConnectionStatusView::ShowIcon(int icon) {
    // The starting value -1 is no standard pixmap, so the first call gets past this test.
    if (icon == m_shownIcon) return;
    m_shownIcon = icon;
    m_ui->statusIcon->setPixmap(style()->standardIcon(static_cast<QStyle::StandardPixmap>(icon)).pixmap(32, 32));
}
