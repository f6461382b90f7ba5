#pragma once
// A list of rows with check boxes whose checks follow the selection:
// selecting a row checks it, a row that leaves the selection is unchecked,
// ticking a row's box selects it, and a selected row keeps its check.

#include <QPersistentModelIndex>
#include <QTreeWidget>

class CCheckListCtrl : public QTreeWidget {
    Q_OBJECT
public:
    explicit CCheckListCtrl(QWidget* parent = nullptr);

    // Appends a row (texts by column), unchecked.
    QTreeWidgetItem* AddRow(const QStringList& texts);
    bool IsChecked(int row) const;

private:
    void OnItemChanged(QTreeWidgetItem* item, int column);
    void OnSelectionChanged();
    void Follow(QTreeWidgetItem* item, int change);
    void RememberSelection();

    bool m_inHandler = false;                 // our own changes cause notifications too
    QList<QPersistentModelIndex> m_selected;  // rows may go away meanwhile
};
