/*
 * Draws the icons in code instead of loading image files. Both public functions paint with
 * antialiasing on a transparent pixmap and wrap it in a QIcon. Row images combine a coloured
 * status dot with a warning triangle laid over it; button icons are a few lines and simple shapes.
 * Nothing is cached, so each call with a picture paints anew.
 */
#include "sites/ui/site_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// The drawing code uses fixed pixel positions on these squares, so a larger size alone would leave
// the picture small in the top left corner.
constexpr int kRowSize = 16;
constexpr int kButtonSize = 18;

QPixmap Blank(int size) {
    // A new pixmap has undefined contents, so it must be filled before anything is painted on it.
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// The batch status of images 0-3 and 5-8: waiting, in process, done, failed.
QColor StatusColour(int status) {
    switch (status) {
    case 0: return QColor(150, 150, 150);
    case 1: return QColor(0, 110, 220);
    case 2: return QColor(0, 160, 60);
    // 3 lands here, and so would a number outside 0 to 3.
    default: return QColor(210, 40, 40);
    }
}

// Spans 7 to 16 across and starts 6 down, so it covers only the lower right part of the dot, which
// ends at 11, and the status colour stays visible.
void DrawProblemMark(QPainter& painter) {
    QPainterPath triangle;
    triangle.moveTo(11.5, 6);
    triangle.lineTo(16, 15.5);
    triangle.lineTo(7, 15.5);
    triangle.closeSubpath();
    painter.setPen(QPen(QColor(120, 80, 0), 1));
    painter.setBrush(QColor(255, 200, 0));
    painter.drawPath(triangle);
    painter.setPen(QPen(Qt::black, 1.2));
    painter.drawLine(QPointF(11.5, 9), QPointF(11.5, 12.5));
    painter.drawPoint(QPointF(11.5, 14));
}

}  // namespace

QIcon SiteRowIcon(int image) {
    // 0 to 3 are plain dots, 5 to 8 the same dots with the mark, and 10 is the mark alone. 4 and 9
    // have no picture and give a null icon, like numbers out of range.
    if (image < 0 || image > 10 || image == 4 || image == 9) return {};
    QPixmap pixmap = Blank(kRowSize);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    if (image != 10) {
        // Example: image 7 gives 7 % 5 = 2, the green dot, and gets the mark as it is at least 5;
        // image 2 is the same dot without it.
        const int status = image % 5;
        painter.setPen(QPen(StatusColour(status).darker(140), 1));
        painter.setBrush(StatusColour(status));
        painter.drawEllipse(QRectF(1, 1, 10, 10));
    }
    if (image >= 5) DrawProblemMark(painter);
    return QIcon(pixmap);
}

QIcon SitesButtonIconOf(SitesButtonIcon which) {
    QPixmap pixmap = Blank(kButtonSize);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(60, 60, 60), 1.2));
    // There is no default branch, so a new enumerator without its own case would give an empty
    // picture.
    switch (which) {
    case SitesButtonIcon::Open:
        painter.setBrush(QColor(240, 200, 90));
        painter.drawRect(QRectF(2, 5, 14, 10));
        painter.drawRect(QRectF(2, 3, 6, 2));
        break;
    case SitesButtonIcon::New:
        painter.setBrush(Qt::white);
        painter.drawRect(QRectF(4, 2, 10, 14));
        painter.setPen(QPen(QColor(0, 140, 60), 2));
        painter.drawLine(QPointF(9, 6), QPointF(9, 12));
        painter.drawLine(QPointF(6, 9), QPointF(12, 9));
        break;
    case SitesButtonIcon::Copy:
        painter.setBrush(Qt::white);
        painter.drawRect(QRectF(2, 2, 9, 11));
        // Drawn second and filled white, so it hides the corner of the first sheet and appears in
        // front of it.
        painter.drawRect(QRectF(7, 5, 9, 11));
        break;
    case SitesButtonIcon::Delete:
        painter.setPen(QPen(QColor(200, 30, 30), 2.5));
        painter.drawLine(QPointF(4, 4), QPointF(14, 14));
        painter.drawLine(QPointF(14, 4), QPointF(4, 14));
        break;
    case SitesButtonIcon::Search:
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(QColor(40, 40, 40), 2));
        painter.drawEllipse(QRectF(2, 2, 9, 9));
        painter.drawLine(QPointF(10, 10), QPointF(16, 16));
        break;
    }
    return QIcon(pixmap);
}
