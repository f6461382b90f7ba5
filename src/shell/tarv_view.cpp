#include "shell/tarv_view.h"

#include <array>

#include "model/field_kind.h"
#include "model/palette.h"
#include "model/service.h"
#include "model/site_hooks.h"
#include "model/table_def.h"
#include "model/tarv_app.h"
#include "model/tarv_doc.h"

namespace {

// Model files before version 6 have the seventeen tables of the older
// panels, shown in this order with these icons (by table index).
constexpr std::array<int, 17> kLegacyOrder = {12, 0, 16, 1, 2, 14, 6, 5, 3, 4, 8, 9, 15, 10, 11, 13, 7};
constexpr std::array<std::pair<int, int>, 17> kLegacyImages = {{
    {16, 16},
    {2, 3},
    {4, 5},
    {6, 7},
    {8, 9},
    {10, 11},
    {12, 13},
    {14, 15},
    {0, 1},
    {18, 19},
    {20, 21},
    {22, 23},
    {0, 1},
    {26, 27},
    {0, 1},
    {0, 1},
    {0, 1},
}};
constexpr std::pair<int, int> kPlainImages = {0, 1};
constexpr int kLegacyOrderPosition = 2;

// Clears a flag on every way out of a scope.
class FlagScope {
public:
    explicit FlagScope(bool& flag) : m_flag(flag) { m_flag = true; }
    ~FlagScope() { m_flag = false; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& m_flag;
};

}  // namespace

std::vector<std::pair<int, int>> CTarvView::ChooseOrderAndIcons(CTarvDoc& document) {
    const int count = document.GetTableCount();
    std::vector<std::pair<int, int>> images(static_cast<std::size_t>(count), kPlainImages);
    std::vector<int> order;
    if (document.GetModelFileVersion() >= kFirstModelVersionWithIcons) {
        for (int index = 0; index < count; ++index) {
            const CTableDef* table = document.GetTable(index);
            order.push_back(index);
            images[static_cast<std::size_t>(index)] = {static_cast<int>(table->GetDisplayWord(0)),
                                                       static_cast<int>(table->GetDisplayWord(1))};
        }
    } else {
        // A file with other than seventeen tables still lists each table
        // once: the fixed order's tables it has, then the others in file order.
        for (int index : kLegacyOrder)
            if (index < count) order.push_back(index);
        for (int index = static_cast<int>(kLegacyOrder.size()); index < count; ++index) order.push_back(index);
        for (int index = 0; index < count && index < static_cast<int>(kLegacyImages.size()); ++index)
            images[static_cast<std::size_t>(index)] = kLegacyImages[static_cast<std::size_t>(index)];
        document.m_orderPosition = kLegacyOrderPosition;
    }
    document.m_tableOrder.fill(-1);
    for (std::size_t position = 0; position < order.size() && position < document.m_tableOrder.size(); ++position)
        document.m_tableOrder[position] = order[position];
    return images;
}

CTarvView::CTarvView(CTarvApp& app, const Palette& palette) : m_app(app), m_palette(palette) {}

void CTarvView::FillTree() {
    CTarvDoc* document = m_app.GetDocument();
    if (!document) return;
    m_items.clear();
    m_selected = -1;
    m_background = m_palette.GetPaletteColor(kBackgroundPaletteIndex);
    // Every item is new: handles of the old ones mean nothing any more.
    for (int index = 0; index < document->GetTableCount(); ++index) document->GetTable(index)->SetTreeItem(0);

    const std::vector<std::pair<int, int>> images = ChooseOrderAndIcons(*document);
    const auto& order = document->m_tableOrder;
    for (std::size_t position = 0; position < order.size(); ++position) {
        CTableDef* table = document->GetTable(order[position]);
        if (!table) continue;
        // The nearest earlier table whose id is this one's parent id; one
        // without an item (hidden) leaves this one at the root.
        int parent = -1;
        for (std::size_t earlier = position; earlier-- > 0;) {
            const CTableDef* candidate = document->GetTable(order[earlier]);
            if (candidate && candidate->GetId() == table->GetKind()) {
                parent = static_cast<int>(candidate->GetTreeItem()) - 1;
                break;
            }
        }
        if (table->GetFlags() & TF_HIDDEN) continue;
        const auto& icons = images[static_cast<std::size_t>(order[position])];
        m_items.push_back({order[position], table->GetId(), table->GetName(), icons.first, icons.second, parent});
        table->SetTreeItem(m_items.size());
    }
    m_rememberedTable = document->GetCurrentTableIndex();
    itemsChanged.notify();
}

int CTarvView::FindItemOfTable(int table_index) const {
    for (std::size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].tableIndex == table_index) return static_cast<int>(i);
    return -1;
}

void CTarvView::SelectItem(int item) {
    m_selected = item >= 0 && item < static_cast<int>(m_items.size()) ? item : -1;
    selectionChanged.notify();
}

void CTarvView::SelectCurrentTable(const CTarvDoc& document) {
    SelectItem(FindItemOfTable(document.GetCurrentTableIndex()));
}

void CTarvView::OnUpdate(int hint) {
    CTarvDoc* document = m_app.GetDocument();
    if (!document || document->GetTableCount() == 0) return;
    if (document->GetCurrentTableIndex() >= document->GetTableCount()) document->SelectTable(0);
    if (hint == kHintTableChanged) m_rememberedTable = -1;
    SelectCurrentTable(*document);
}

void CTarvView::OnSelchanged(int item) {
    // Selecting items from in here raises the same notification again.
    if (m_handlingSelection) return;
    FlagScope handling(m_handlingSelection);
    SiteViews* views = m_app.m_siteHooks.views;
    if (views) views->CommitTableEdit();
    CTarvDoc* document = m_app.GetDocument();
    if (!document || item < 0 || item >= static_cast<int>(m_items.size())) return;
    m_selected = item;
    const int index = document->GetTableIndexById(m_items[static_cast<std::size_t>(item)].tableId);
    m_chosenTable = index;
    const CTableDef* table = document->GetTable(index);
    // A table without panel memory is never made current.
    if (!table || table->GetFlags() == 0) {
        selectionChanged.notify();
        return;
    }
    document->SelectTable(index);
    // The grid reloads the table; the main window's views include this
    // tree, which selects the current table's item.
    if (views)
        views->UpdateAllViews(kHintTableChanged);
    else
        OnUpdate(kHintTableChanged);
    SelectItem(item);
}
