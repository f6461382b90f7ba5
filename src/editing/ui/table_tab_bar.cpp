#include "editing/ui/table_tab_bar.h"

#include <QEvent>

TableTabBar::TableTabBar(QWidget* parent) : QTabBar(parent) {}

QSize TableTabBar::tabSizeHint(int index) const {
    // Only a tab of text alone is kept: buttons and icons have sizes of their own.
    if (!tabIcon(index).isNull() || tabButton(index, LeftSide) || tabButton(index, RightSide))
        return QTabBar::tabSizeHint(index);
    if (shape() != m_measuredShape || documentMode() != m_measuredInDocumentMode) {
        m_measured.clear();
        m_measuredShape = shape();
        m_measuredInDocumentMode = documentMode();
    }
    const QString text = tabText(index);
    auto found = m_measured.constFind(text);
    if (found == m_measured.constEnd()) found = m_measured.insert(text, QTabBar::tabSizeHint(index));
    return *found;
}

void TableTabBar::changeEvent(QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::FontChange || type == QEvent::StyleChange) m_measured.clear();
    QTabBar::changeEvent(event);
}
