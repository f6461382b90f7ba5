#pragma once
// The window of the tree of tables: it shows the items, icons, background
// and selection that CTarvView keeps, and hands the operator's choice of
// an item to it. The main window puts it in the left pane.

#include <QIcon>
#include <QWidget>

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "platform/signal.h"

class CTarvView;
class QTreeWidget;
class QTreeWidgetItem;
class Texts;

namespace Ui {
class CTarvViewView;
}

class CTarvViewView : public QWidget {
    Q_OBJECT
public:
    explicit CTarvViewView(CTarvView& controller, const Texts& texts, QWidget* parent = nullptr);
    ~CTarvViewView() override;

    // Rebuilds the items from the controller, then shows its selection.
    void Refresh();
    void RefreshSelection();
    QTreeWidget* Tree() const;
    // The tree item of an item of the controller; null when there is none.
    QTreeWidgetItem* ItemAt(int item) const;

private:
    // Many items share an icon: each pair of images is drawn once.
    const QIcon& IconOf(int image, int selected_image);

    CTarvView& m_controller;
    std::unique_ptr<Ui::CTarvViewView> m_ui;
    std::vector<QTreeWidgetItem*> m_items;
    std::map<std::pair<int, int>, QIcon> m_icons;
    platform::Connection m_itemsChanged;
    platform::Connection m_selectionChanged;
};
