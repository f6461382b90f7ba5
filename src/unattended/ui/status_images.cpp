#include "unattended/ui/status_images.h"

#include <QPainter>
#include <QPixmap>

QIcon BatchStatusIcon(int image) {
    static const QColor kFills[] = {QColor(255, 255, 255), QColor(40, 90, 220), QColor(30, 160, 60),
                                    QColor(210, 40, 40)};
    if (image < 0 || image > 3) return {};
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor fill = kFills[image];
    // A white figure needs a dark outline to be seen on a white list.
    painter.setPen(QPen(image == 0 ? QColor(90, 90, 90) : fill.darker(150), 1));
    painter.setBrush(fill);
    painter.drawEllipse(QRectF(5, 1, 6, 6));                // head
    painter.drawRoundedRect(QRectF(3, 8, 10, 7.5), 3, 3);  // shoulders and body
    return QIcon(pixmap);
}

QIcon BlankStatusIcon() {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    return QIcon(pixmap);
}
