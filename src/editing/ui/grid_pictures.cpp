/*
 * Paints the grid's small pictures in code and keeps each finished pixmap for later calls.
 * GridPicture looks a picture number up in its store, and on a miss Draw picks the painting
 * function and size for it. As pixmaps are involved, it needs a running QGuiApplication and
 * belongs on the GUI thread.
 */
#include "editing/ui/grid_pictures.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include "editing/main_table.h"

namespace {

constexpr int kSmall = 12;
constexpr int kLarge = 16;

// A new pixmap's content is undefined, so it is cleared to transparent; otherwise stray pixels
// could show around the shapes.
QPixmap Canvas(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// Two triangles with a gap of 3 between their bases. As y grows downwards, the first, with its tip
// at 0.5, points up and the second points down.
QPixmap SortMarker() {
    QPixmap pixmap = Canvas(kSmall);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(90, 90, 90));
    painter.drawPolygon(QPolygonF({QPointF(2, 4.5), QPointF(10, 4.5), QPointF(6, 0.5)}));
    painter.drawPolygon(QPolygonF({QPointF(2, 7.5), QPointF(10, 7.5), QPointF(6, 11.5)}));
    return pixmap;
}

QPixmap ListMarker(int size) {
    QPixmap pixmap = Canvas(size);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(150, 150, 150), 1));
    painter.setBrush(QColor(236, 236, 236));
    // The half-pixel offset centres the 1-pixel outline on whole pixels and keeps it inside the
    // canvas: at size 12 it runs from 0.5 to 11.5.
    painter.drawRoundedRect(QRectF(0.5, 0.5, size - 1, size - 1), 2, 2);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(50, 50, 50));
    // At size 12 the margin is 3, giving a downward triangle from (3, 4.8) and (9, 4.8) to its tip
    // at (6, 8.4).
    const double m = size / 4.0;
    painter.drawPolygon(
        QPolygonF({QPointF(m, size * 0.4), QPointF(size - m, size * 0.4), QPointF(size / 2.0, size * 0.7)}));
    return pixmap;
}

QPixmap DialogMarker(int size) {
    QPixmap pixmap = Canvas(size);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(150, 150, 150), 1));
    painter.setBrush(QColor(236, 236, 236));
    painter.drawRoundedRect(QRectF(0.5, 0.5, size - 1, size - 1), 2, 2);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(50, 50, 50));
    // At size 12 the three dots have radius 1.5 and centres at x 3, 6 and 9, all at y 7.44.
    const double r = size / 12.0 + 0.5;
    for (int i = 1; i <= 3; ++i) painter.drawEllipse(QPointF(size * i / 4.0, size * 0.62), r, r);
    return pixmap;
}

QPixmap CheckBox(int size, bool checked) {
    QPixmap pixmap = Canvas(size);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(110, 110, 110), 1));
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(0.5, 0.5, size - 1, size - 1));
    if (checked) {
        // The tick's width grows with the box: 2 at size 12, about 2.7 at size 16.
        painter.setPen(QPen(QColor(20, 110, 20), size / 6.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPainterPath tick;
        tick.moveTo(size * 0.22, size * 0.52);
        tick.lineTo(size * 0.42, size * 0.74);
        tick.lineTo(size * 0.78, size * 0.28);
        // The white brush of the box is still set and would fill the open path, so it is taken off
        // to leave just the stroke.
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(tick);
    }
    return pixmap;
}

// A number without a case gives a null pixmap, which draws nothing.
QPixmap Draw(int picture) {
    switch (picture) {
    case CMainTable::kSortMarker: return SortMarker();
    case CMainTable::kListMarker: return ListMarker(kSmall);
    case CMainTable::kListMarkerLarge: return ListMarker(kLarge);
    case CMainTable::kDialogMarker: return DialogMarker(kSmall);
    case CMainTable::kDialogMarkerLarge: return DialogMarker(kLarge);
    case CMainTable::kChecked: return CheckBox(kSmall, true);
    case CMainTable::kCheckedLarge: return CheckBox(kLarge, true);
    case CMainTable::kUnchecked: return CheckBox(kSmall, false);
    case CMainTable::kUncheckedLarge: return CheckBox(kLarge, false);
    default: return {};
    }
}

}  // namespace

// The store lives as long as the program. Null results are kept too, so an unknown number is not
// tried again, and returning by value is cheap because QPixmap shares its data.
QPixmap GridPicture(int picture) {
    static QHash<int, QPixmap> drawn;
    auto it = drawn.find(picture);
    if (it == drawn.end()) it = drawn.insert(picture, Draw(picture));
    return *it;
}
