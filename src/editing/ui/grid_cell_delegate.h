#pragma once
// Draws a grid cell's picture on the side the grid asks for (the list and
// dialog marks stand at the right of the text, or at the left in
// right-to-left languages).

#include <QStyledItemDelegate>

class GridCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};
