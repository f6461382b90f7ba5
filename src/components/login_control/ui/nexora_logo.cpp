/*
 * Paints the logo into a transparent square pixmap. Each coordinate and line width is a fraction
 * of the side, so the picture scales with the requested size.
 */
#include "components/login_control/ui/nexora_logo.h"

#include <QPainter>
#include <QPainterPath>

namespace QorvTurnpike {

QPixmap NexoraLogo(int size_px) {
    QPixmap pixmap(size_px, size_px);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal s = size_px;
    // A gate: two posts and an arch over a road that runs into the distance.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(18, 78, 140));
    painter.drawRoundedRect(QRectF(0, 0, s, s), s * 0.18, s * 0.18);
    painter.setBrush(QColor(240, 196, 40));
    // The road narrows from 0.24 of the side at the bottom to 0.06 at the top, which gives the
    // impression of depth.
    QPainterPath road;
    road.moveTo(s * 0.38, s * 0.92);
    road.lineTo(s * 0.47, s * 0.45);
    road.lineTo(s * 0.53, s * 0.45);
    road.lineTo(s * 0.62, s * 0.92);
    road.closeSubpath();
    painter.drawPath(road);
    painter.setPen(QPen(Qt::white, s * 0.08, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    painter.drawLine(QPointF(s * 0.22, s * 0.85), QPointF(s * 0.22, s * 0.38));
    painter.drawLine(QPointF(s * 0.78, s * 0.85), QPointF(s * 0.78, s * 0.38));
    // Qt counts angles in sixteenths of a degree, so this is the upper half of the ellipse. Its
    // centre lies at 0.14 + 0.24 = 0.38, exactly where the posts end.
    painter.drawArc(QRectF(s * 0.22, s * 0.14, s * 0.56, s * 0.48), 0, 180 * 16);
    return pixmap;
}

}  // namespace QorvTurnpike
