/*
 * Paints one line of centred text on a filled background and reports left clicks. The setters only
 * store values, which the next paint and size hint read. Key presses are translated, filtered by
 * the key rules and posted to the owner.
 */
#include "shell/ui/col_static.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

#include "model/ui/qt_colour.h"
#include "model/ui/qt_text.h"
#include "shell/col_key_rules.h"
#include "shell/ui/col_editor_key.h"

CColStatic::CColStatic(QWidget* parent) : QWidget(parent) {}

void CColStatic::SetColors(COLORREF text, COLORREF background) {
    m_textColour = text;
    m_background = background;
    // The flag is needed because 0 is itself a colour (black), so the values cannot show whether
    // colours were set.
    m_coloured = true;
}

void CColStatic::SetText(const std::string& text) { m_text = text; }

QSize CColStatic::sizeHint() const {
    const QSize text = fontMetrics().size(Qt::TextSingleLine, ToQString(m_text));
    return {std::max(text.width() + 8, 40), std::max(text.height() + 6, 20)};
}

bool CColStatic::event(QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* press = static_cast<QKeyEvent*>(event);
        // Only the posted codes are used; the press goes on to QWidget in every case.
        PostEditorKeys(m_pOwner, ColStaticKey(VirtualKeyOf(*press), m_pOwner != nullptr).posted, *press);
    }
    return QWidget::event(event);
}

void CColStatic::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QColor background = m_coloured ? ToQColor(m_background) : palette().color(QPalette::Window);
    painter.fillRect(rect(), background);
    if (m_text.empty()) return;
    const QString text = ToQString(m_text);
    const QFontMetrics metrics = fontMetrics();
    const int text_width = metrics.horizontalAdvance(text);
    const int text_height = metrics.height();
    // Whole pixels, the fraction dropped; a wide text starts left of the control.
    const int x = (width() - text_width) / 2;
    // A height of 20 and a text of 25 give -5 / 2 = -2, rounded toward zero.
    const int y = (height() - text_height) / 2;
    painter.setPen(m_coloured ? ToQColor(m_textColour) : palette().color(QPalette::WindowText));
    painter.drawText(QRect(x, y, text_width, text_height), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
}

void CColStatic::mouseReleaseEvent(QMouseEvent* event) {
    // A press dragged off the control and released outside gives no click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit clicked();
    QWidget::mouseReleaseEvent(event);
}
