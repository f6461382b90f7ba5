/*
 * Tests all characters of a key press before the line edit sees them; one refused character drops
 * the whole press.
 */
#include "shell/ui/edit_ex.h"

#include <QKeyEvent>

#include "shell/edit_ex_filter.h"

CEditEx::CEditEx(QWidget* parent) : QLineEdit(parent) {}

void CEditEx::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    // These keys can carry control characters as text, so they pass ahead of the filter.
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Backtab: QLineEdit::keyPressEvent(event); return;
    default: break;
    }
    const QString text = event->text();
    for (const QChar character : text) {
        if (!EditExAcceptsChar(character.unicode())) {
            event->accept();  // discarded
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}
