/*
 * Lets the base class fill the style option, then sets the picture's side from the alignment that
 * the model gives under its own role.
 */
#include "editing/ui/grid_cell_delegate.h"

#include "model/grid_model.h"
#include "model/ui/grid_table_model.h"

void GridCellDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    const int alignment = index.data(GridTableModel::kPictureAlignmentRole).toInt();
    const bool right = alignment == GridModel::kRightCentre;
    const bool mirrored = option->direction == Qt::RightToLeft;
    // Right-to-left layout swaps the sides: kRightCentre gives Right normally and Left there, and
    // other alignments do the opposite.
    option->decorationPosition = right != mirrored ? QStyleOptionViewItem::Right : QStyleOptionViewItem::Left;
    option->decorationAlignment =
        Qt::AlignVCenter | (option->decorationPosition == QStyleOptionViewItem::Right ? Qt::AlignRight : Qt::AlignLeft);
}
