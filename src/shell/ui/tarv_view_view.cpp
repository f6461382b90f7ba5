/*
 * Mirrors the controller's flat item list into a tree widget and hands the operator's choice back
 * as an index into that list. Two signals of the controller drive the updates: one rebuilds the
 * whole tree, the other moves the current item. Both paths block the tree's own signals while they
 * change it, so OnSelchanged is not called for the view's own updates.
 */
#include "shell/ui/tarv_view_view.h"

#include <QSignalBlocker>
#include <QTreeWidget>

#include "model/ui/qt_text.h"
#include "model/ui/translate_qt.h"
#include "shell/tarv_view.h"
#include "shell/ui/tarv_view_icons.h"
#include "ui_tarv_view_view.h"

namespace {
constexpr int kItemRole = Qt::UserRole;

// The red byte is the lowest one: 0x0000FF gives pure red and 0xFF0000 pure blue.
QColor FromColorRef(std::uint32_t bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }
}  // namespace

CTarvViewView::CTarvViewView(CTarvView& controller, const Texts& texts, QWidget* parent)
    : QWidget(parent), m_controller(controller), m_ui(std::make_unique<Ui::CTarvViewView>()) {
    m_ui->setupUi(this);
    TranslateWidgetTree(this, texts);
    connect(m_ui->tableTree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current) {
        if (current) m_controller.OnSelchanged(current->data(0, kItemRole).toInt());
    });
    m_itemsChanged = m_controller.itemsChanged.connect([this] { Refresh(); });
    m_selectionChanged = m_controller.selectionChanged.connect([this] { RefreshSelection(); });
    Refresh();
}

CTarvViewView::~CTarvViewView() = default;

QTreeWidget* CTarvViewView::Tree() const { return m_ui->tableTree; }

// A negative index or one past the end gives null, which Refresh takes as a top-level item and
// RefreshSelection as no selection.
QTreeWidgetItem* CTarvViewView::ItemAt(int item) const {
    return item >= 0 && item < static_cast<int>(m_items.size()) ? m_items[static_cast<std::size_t>(item)] : nullptr;
}

void CTarvViewView::Refresh() {
    QTreeWidget* tree = m_ui->tableTree;
    const QSignalBlocker quiet(tree);
    tree->clear();
    // clear() has deleted the tree items, so the pointers kept to them must go too.
    m_items.clear();
    QPalette palette = tree->palette();
    palette.setColor(QPalette::Base, FromColorRef(m_controller.GetBackgroundColor()));
    tree->setPalette(palette);
    const auto& items = m_controller.GetItems();
    for (std::size_t i = 0; i < items.size(); ++i) {
        const CTarvView::Item& item = items[i];
        // m_items holds the items built so far, so a parent must come before its children in the
        // list; otherwise the child lands at the top level.
        QTreeWidgetItem* parent = ItemAt(item.parent);
        auto* shown = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
        shown->setText(0, ToQString(item.text));
        shown->setIcon(0, IconOf(item.image, item.selectedImage));
        shown->setData(0, kItemRole, static_cast<int>(i));
        m_items.push_back(shown);
    }
    tree->expandAll();
    RefreshSelection();
}

// The reference stays valid when more icons are added, as a map does not move its elements.
const QIcon& CTarvViewView::IconOf(int image, int selected_image) {
    const auto key = std::make_pair(image, selected_image);
    auto found = m_icons.find(key);
    if (found == m_icons.end()) found = m_icons.emplace(key, TableIcon(image, selected_image)).first;
    return found->second;
}

void CTarvViewView::RefreshSelection() {
    QTreeWidget* tree = m_ui->tableTree;
    const QSignalBlocker quiet(tree);
    QTreeWidgetItem* selected = ItemAt(m_controller.GetSelectedItem());
    tree->setCurrentItem(selected);
    if (!selected)
        tree->clearSelection();
    else
        tree->scrollToItem(selected);
}
