/*
 * Sets the cursor on mouse moves and on leaving, and emits clicked() when the left button is
 * released inside the label.
 */
#include "shell/ui/static_link.h"

#include <QMouseEvent>

// Without tracking, moves arrive only while a button is held.
CStaticLink::CStaticLink(QWidget* parent) : QLabel(parent) { setMouseTracking(true); }

void CStaticLink::SetBitmap(const QPixmap& picture) { setPixmap(picture); }

void CStaticLink::mouseMoveEvent(QMouseEvent* event) {
    setCursor(Qt::PointingHandCursor);
    QLabel::mouseMoveEvent(event);
}

void CStaticLink::leaveEvent(QEvent* event) {
    setCursor(Qt::ArrowCursor);
    QLabel::leaveEvent(event);
}

void CStaticLink::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit clicked();
    QLabel::mouseReleaseEvent(event);
}
