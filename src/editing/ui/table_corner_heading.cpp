#include "editing/ui/table_corner_heading.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHeaderView>
#include <QPainter>
#include <QStyleOptionHeader>
#include <QTableView>

namespace {

// Paints the corner button as a header section with the button's text. The
// header gives the state, font and palette, so the corner reads like the
// column headings even while the corner button itself is disabled.
class CornerPainter : public QObject {
public:
    CornerPainter(QAbstractButton& corner, QHeaderView& header) : QObject(&corner), m_header(header) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint) return false;
        auto* corner = static_cast<QAbstractButton*>(watched);
        QStyleOptionHeader option;
        option.initFrom(&m_header);
        option.rect = corner->rect();
        option.position = QStyleOptionHeader::OnlyOneSection;
        option.text = corner->text();
        option.textAlignment = Qt::AlignCenter;
        QPainter painter(corner);
        painter.setFont(m_header.font());
        m_header.style()->drawControl(QStyle::CE_Header, &option, &painter, &m_header);
        return true;
    }

private:
    QHeaderView& m_header;
};

}  // namespace

void ShowCornerHeading(QTableView& table, const QString& text) {
    // The corner button is the table's only direct child button.
    auto* corner = table.findChild<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly);
    if (!corner) return;
    if (corner->objectName() != QLatin1String("cornerHeading")) {
        corner->setObjectName("cornerHeading");
        corner->installEventFilter(new CornerPainter(*corner, *table.horizontalHeader()));
    }
    corner->setText(text);
    // The corner is as wide as the row headings: room for the text and the
    // section's margins.
    QStyleOptionHeader option;
    option.initFrom(table.horizontalHeader());
    option.text = text;
    const int wanted =
        table.style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), table.horizontalHeader()).width();
    table.verticalHeader()->setMinimumWidth(wanted);
    corner->update();
}
