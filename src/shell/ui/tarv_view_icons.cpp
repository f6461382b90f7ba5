#include "shell/ui/tarv_view_icons.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>

#include <array>
#include <cstddef>

#include "shell/tarv_view.h"

namespace {

constexpr int kWidth = 20;
constexpr int kHeight = 16;
constexpr int kGlyphs = 6;

// One small pictogram per pair: a grid, a key, a clock, a person, a bell
// or the arcs of a radio signal.
void DrawGlyph(QPainter& painter, int glyph) {
    switch (glyph) {
    case 0:
        painter.drawRect(QRectF(4.5, 3.5, 11, 9));
        painter.drawLine(QPointF(4.5, 6.5), QPointF(15.5, 6.5));
        painter.drawLine(QPointF(8.5, 3.5), QPointF(8.5, 12.5));
        break;
    case 1:
        painter.drawEllipse(QRectF(3.5, 5, 5, 5));
        painter.drawLine(QPointF(8.5, 7.5), QPointF(16.5, 7.5));
        painter.drawLine(QPointF(14.5, 7.5), QPointF(14.5, 10.5));
        painter.drawLine(QPointF(12, 7.5), QPointF(12, 9.5));
        break;
    case 2:
        painter.drawEllipse(QRectF(4.5, 2.5, 11, 11));
        painter.drawLine(QPointF(10, 8), QPointF(10, 4.5));
        painter.drawLine(QPointF(10, 8), QPointF(12.5, 9.5));
        break;
    case 3:
        painter.drawEllipse(QRectF(7.5, 2.5, 5, 5));
        painter.drawArc(QRectF(5, 8, 10, 10), 0, 180 * 16);
        break;
    case 4: {
        QPainterPath bell;
        bell.moveTo(5, 12);
        bell.cubicTo(7, 11, 6, 3, 10, 3);
        bell.cubicTo(14, 3, 13, 11, 15, 12);
        bell.closeSubpath();
        painter.drawPath(bell);
        painter.drawEllipse(QRectF(9, 12, 2, 2));
        break;
    }
    default:
        painter.drawEllipse(QRectF(4, 10, 2, 2));
        for (int ring = 1; ring <= 3; ++ring) {
            const double r = 3.5 * ring;
            painter.drawArc(QRectF(5 - r, 11 - r, 2 * r, 2 * r), 0, 90 * 16);
        }
        break;
    }
}

}  // namespace

QPixmap TableImage(int index) {
    if (index < 0 || index >= CTarvView::kImageCount) index = 0;
    const int pair = index / 2;
    const bool selected = index % 2 != 0;
    const QColor colour = QColor::fromHsv((pair * 47) % 360, 170, 170);
    QPixmap pixmap(kWidth, kHeight);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    if (selected) {
        // The selected form: the pictogram white on its colour.
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawRoundedRect(QRectF(1, 0, kWidth - 2, kHeight), 3, 3);
        painter.setPen(QPen(Qt::white, 1.4));
    } else {
        painter.setPen(QPen(colour.darker(130), 1.4));
    }
    painter.setBrush(Qt::NoBrush);
    DrawGlyph(painter, pair % kGlyphs);
    return pixmap;
}

namespace {

// Draws each of its two images when it is first shown, not as the icon is
// made: a tree paints only the items in view, and the selected form of one
// of them. The drawn images go into an icon of pixmaps, which scales them
// and makes the disabled form as any icon of pixmaps does.
class TableIconEngine final : public QIconEngine {
public:
    TableIconEngine(int image, int selected_image) : m_images{image, selected_image} {}

    QIconEngine* clone() const override { return new TableIconEngine(*this); }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        // Both images have one size; a smaller request scales it down.
        QSize actual(kWidth, kHeight);
        if (actual.width() > size.width() || actual.height() > size.height())
            actual.scale(size, Qt::KeepAspectRatio);
        return actual;
    }

    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        if (state != QIcon::Off || (mode != QIcon::Normal && mode != QIcon::Selected)) return {};
        return {QSize(kWidth, kHeight)};
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Drawn(mode).pixmap(size, 1.0, mode, state);
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        const QPaintDevice* device = painter->device();
        const qreal ratio = device ? device->devicePixelRatio() : 1.0;
        painter->drawPixmap(rect, Drawn(mode).pixmap(rect.size(), ratio, mode, state));
    }

private:
    // The icon holding the image a mode shows: the selected one for the
    // selected mode, the normal one for every other.
    const QIcon& Drawn(QIcon::Mode mode) {
        const bool selected = mode == QIcon::Selected;
        const std::size_t which = selected ? 1 : 0;
        if (!m_drawn[which]) {
            m_icon.addPixmap(TableImage(m_images[which]), selected ? QIcon::Selected : QIcon::Normal);
            m_drawn[which] = true;
        }
        return m_icon;
    }

    std::array<int, 2> m_images;
    std::array<bool, 2> m_drawn{};
    QIcon m_icon;
};

}  // namespace

QIcon TableIcon(int image, int selected_image) { return QIcon(new TableIconEngine(image, selected_image)); }
