/*
 * Scales pictures and paints a control's text over them. A failed load or an impossible size ends
 * in a null pixmap, which callers can test with isNull.
 */
#include "model/ui/picture_helpers.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPainter>
#include <QWidget>

QPixmap ScaleBitmap(const QPixmap& picture, int width, int height) {
    if (picture.isNull() || width <= 0 || height <= 0) return {};
    // Proportions are not kept: a 200 by 100 picture asked for at 50 by 50 is squeezed to a
    // square.
    return picture.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QPixmap LoadBitmapFile(const QString& path, int width, int height) {
    QPixmap picture;
    if (!picture.load(path)) return {};
    return ScaleBitmap(picture, width, height);
}

void DrawControlText(QPainter& painter, const QWidget& painted, const QWidget& control, const QColor& colour) {
    QString text = control.windowTitle();
    if (const auto* label = qobject_cast<const QLabel*>(&control)) text = label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(&control)) text = button->text();
    // Going through screen coordinates works however deeply the control is nested in the painted
    // window.
    const QPoint origin = painted.mapFromGlobal(control.mapToGlobal(QPoint(0, 0)));
    // The caller's font, pen and background mode come back with restore.
    painter.save();
    painter.setFont(control.font());
    painter.setPen(colour);
    painter.setBackgroundMode(Qt::TransparentMode);
    painter.drawText(QRect(origin, control.size()), Qt::AlignLeft | Qt::AlignTop, text);
    painter.restore();
}
