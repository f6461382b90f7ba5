/*
 * Keeps check boxes and selection in step in both directions. Each of the two change handlers
 * passes the affected rows to Follow, which asks FollowCheckListChange for the new state and
 * applies the difference. Those changes raise the same signals again, so m_inHandler mutes the
 * handlers meanwhile. The selection signal does not say what changed, so m_selected keeps the last
 * known selection for comparison.
 */
#include "shell/ui/check_list_ctrl.h"

#include "shell/check_list_rule.h"

CCheckListCtrl::CCheckListCtrl(QWidget* parent) : QTreeWidget(parent) {
    setRootIsDecorated(false);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setAllColumnsShowFocus(true);
    connect(this, &QTreeWidget::itemChanged, this, &CCheckListCtrl::OnItemChanged);
    connect(this, &QTreeWidget::itemSelectionChanged, this, &CCheckListCtrl::OnSelectionChanged);
}

QTreeWidgetItem* CCheckListCtrl::AddRow(const QStringList& texts) {
    // Setting the flags and the check state would raise itemChanged. The old guard value is
    // restored rather than false, so a call made while the guard is set does not lift it early.
    const bool was = m_inHandler;
    m_inHandler = true;
    auto* item = new QTreeWidgetItem(this, texts);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, Qt::Unchecked);
    m_inHandler = was;
    return item;
}

bool CCheckListCtrl::IsChecked(int row) const {
    // A row number out of range gives a null item and so counts as unchecked.
    const QTreeWidgetItem* item = topLevelItem(row);
    return item && item->checkState(0) == Qt::Checked;
}

void CCheckListCtrl::Follow(QTreeWidgetItem* item, int change) {
    const CheckListRow now{item->isSelected(), item->checkState(0) == Qt::Checked};
    const CheckListRow after = FollowCheckListChange(static_cast<CheckListChange>(change), now);
    if (after.checked != now.checked) item->setCheckState(0, after.checked ? Qt::Checked : Qt::Unchecked);
    if (after.selected != now.selected) item->setSelected(after.selected);
}

void CCheckListCtrl::OnItemChanged(QTreeWidgetItem* item, int column) {
    // The check box is in column 0; changes to other columns do not concern the selection.
    if (m_inHandler || column != 0) return;
    m_inHandler = true;
    Follow(item, static_cast<int>(CheckListChange::CheckToggled));
    // Follow may have selected the row while OnSelectionChanged was muted. Without this update the
    // next comparison would take it for newly selected.
    RememberSelection();
    m_inHandler = false;
}

void CCheckListCtrl::RememberSelection() {
    m_selected.clear();
    for (QTreeWidgetItem* item : selectedItems()) m_selected.append(QPersistentModelIndex(indexFromItem(item)));
}

void CCheckListCtrl::OnSelectionChanged() {
    if (m_inHandler) return;
    m_inHandler = true;
    // Copied before Follow can alter the selection. If the remembered rows are A and B and now B
    // and C are selected, A is handled as deselected and C as selected, while B is left alone.
    const QList<QTreeWidgetItem*> selected = selectedItems();
    QList<QTreeWidgetItem*> before;
    for (const QPersistentModelIndex& index : m_selected)
        if (QTreeWidgetItem* item = index.isValid() ? itemFromIndex(index) : nullptr) before.append(item);
    for (QTreeWidgetItem* item : before)
        if (!selected.contains(item)) Follow(item, static_cast<int>(CheckListChange::Deselected));
    for (QTreeWidgetItem* item : selected)
        if (!before.contains(item)) Follow(item, static_cast<int>(CheckListChange::Selected));
    RememberSelection();
    m_inHandler = false;
}
