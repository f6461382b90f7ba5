/*
 * Measures texts in the list's current font and widens the list's lines or sets a column
 * accordingly. The widths are not kept up to date: a later change of text or font needs another
 * call.
 */
#include "model/ui/list_fit.h"

#include <QListWidget>
#include <QTreeWidget>

#include <vector>

#include "model/service_grid.h"

void FitListBoxExtent(QListWidget* list, int margin, const QString& text) {
    if (!list) return;
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    const int needed = list->fontMetrics().horizontalAdvance(text) + margin;
    // The list's scroll range is its widest line's size hint.
    for (QListWidgetItem* item : list->findItems(text, Qt::MatchExactly)) {
        const QSize hint = item->sizeHint();
        // A line that already asks for more keeps its width: a hint of 120 stays when 100 is
        // needed.
        if (hint.width() < needed) item->setSizeHint(QSize(needed, hint.height() > 0 ? hint.height() : -1));
    }
}

int FitListColumn(QTreeWidget* list, int column, const QString& header_text) {
    if (!list || column < 0 || column >= list->columnCount()) return 0;
    const QFontMetrics metrics = list->fontMetrics();
    std::vector<int> item_widths;
    // Only top-level rows are measured; child rows do not count towards the width.
    for (int row = 0; row < list->topLevelItemCount(); ++row)
        item_widths.push_back(metrics.horizontalAdvance(list->topLevelItem(row)->text(column)));
    int width = 0;
    // The column width comes back through the last argument, the excess as the result.
    const int excess = FitListColumnWidth(item_widths, metrics.horizontalAdvance(header_text), width);
    list->setColumnWidth(column, width);
    return excess;
}
