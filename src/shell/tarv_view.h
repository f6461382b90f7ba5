#pragma once
// The tree of the open site's tables (the main window's left pane): one
// item per table that is not hidden, each under the item of the nearest
// earlier table whose id is its parent id, with an icon pair (normal,
// selected). Choosing an item makes its table the site's current table;
// the grid follows through the document's view update. The tree also
// writes the document's table order, which the next and previous table
// commands, the report and the report options walk.
//
// This is the tree's state; its window (CTarvViewView) shows it and hands
// the operator's choice to OnSelchanged.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/signal.h"

class CTarvApp;
class CTarvDoc;
class Palette;

class CTarvView {
public:
    // The icon strip: pairs of a normal and a selected image.
    static constexpr int kImageCount = 44;
    // Hint of the document's view update: the table set or the current
    // table changed.
    static constexpr int kHintTableChanged = 1;
    // The grid palette's entry for the tree background.
    static constexpr int kBackgroundPaletteIndex = 5;
    // Model files before this version carry no order or icons of their own.
    static constexpr int kFirstModelVersionWithIcons = 6;

    struct Item {
        int tableIndex = -1;
        int tableId = -1;
        std::string text;
        int image = 0;
        int selectedImage = 0;
        int parent = -1;  // index of the parent item; -1 at the root
    };

    // The application holds the open site and its views; the palette gives
    // the tree's background.
    CTarvView(CTarvApp& app, const Palette& palette);
    CTarvView(const CTarvView&) = delete;
    CTarvView& operator=(const CTarvView&) = delete;

    // The first update once the view and the site exist: the tree is built
    // and the current table's item selected.
    void OnInitialUpdate() {
        FillTree();
        OnUpdate(0);
    }
    // Rebuilds every item from the open site and writes its table order.
    void FillTree();
    // The document's view update: selects the current table's item (the
    // first table when the current index lies beyond the tables).
    void OnUpdate(int hint);
    // The operator chose an item (an index of GetItems()). Choices that
    // arrive while one is being handled are ignored.
    void OnSelchanged(int item);

    const std::vector<Item>& GetItems() const { return m_items; }
    // The caret item; -1 when none.
    int GetSelectedItem() const { return m_selected; }
    int FindItemOfTable(int table_index) const;
    int GetRememberedTable() const { return m_rememberedTable; }
    int GetChosenTable() const { return m_chosenTable; }
    // The tree's background (0x00BBGGRR), from the display options.
    std::uint32_t GetBackgroundColor() const { return m_background; }

    platform::Signal<> itemsChanged;
    platform::Signal<> selectionChanged;

private:
    void SelectItem(int item);
    void SelectCurrentTable(const CTarvDoc& document);
    // Writes the document's table order; gives each table's icon pair.
    static std::vector<std::pair<int, int>> ChooseOrderAndIcons(CTarvDoc& document);

    CTarvApp& m_app;
    const Palette& m_palette;
    std::vector<Item> m_items;
    int m_selected = -1;
    int m_rememberedTable = -1;
    int m_chosenTable = -1;
    std::uint32_t m_background = 0xFFFFFF;
    bool m_handlingSelection = false;
};
