// The tree of tables: its items, parents and icons for the sample models
// and for the odd shapes a model file may take, the table order it writes,
// and how a choice of an item makes a table current.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "model/table_def.h"
#include "model/tarv_doc.h"
#include "shell/tarv_view.h"
#include "site_fixture.h"

namespace {

using Item = CTarvView::Item;

// Gives the position of the first item with this text, so of two equal texts only the earlier can
// be reached. A miss is recorded as a non-fatal failure and answers -1, and the test goes on;
// ParentText turns that -1 into "?".
int ItemOf(const CTarvView& view, const std::string& text) {
    const auto& items = view.GetItems();
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].text == text) return static_cast<int>(i);
    ADD_FAILURE() << "no item " << text;
    return -1;
}

// Answers in words, so that a failed comparison names the parent. "(root)" stands for a parent of
// -1 and "?" for an item that was not found, which keeps a missing item from passing as one at the
// root.
std::string ParentText(const CTarvView& view, const std::string& text) {
    const int item = ItemOf(view, text);
    if (item < 0) return "?";
    const int parent = view.GetItems()[static_cast<std::size_t>(item)].parent;
    return parent < 0 ? "(root)" : view.GetItems()[static_cast<std::size_t>(parent)].text;
}

// Copies the whole fixed-size order, unused tail included, so a comparison also checks the -1
// entries behind the last table.
std::vector<int> OrderOf(const CTarvDoc& document) {
    return {document.m_tableOrder.begin(), document.m_tableOrder.end()};
}

TEST(TarvView, NewerModelFileKeepsFileOrderIconsAndParents) {
    SiteFixture site;
    site.BuildSample("harbour64");
    CTarvDoc& document = site.Open("harbour64");
    CTarvView view(site.test.context().app(), site.test.context().service());
    int rebuilt = 0;
    auto counted = view.itemsChanged.connect([&] { ++rebuilt; });
    view.OnInitialUpdate();
    EXPECT_EQ(rebuilt, 1);

    ASSERT_EQ(static_cast<int>(view.GetItems().size()), document.GetTableCount());  // nothing hidden
    // A newer file keeps its own order: position p holds table p, and the positions from the table
    // count on hold -1.
    for (int position = 0; position < CTarvDoc::kDisplayOrderSize; ++position)
        EXPECT_EQ(document.m_tableOrder[static_cast<std::size_t>(position)],
                  position < document.GetTableCount() ? position : -1);
    struct Expected {
        const char* table;
        const char* parent;
    };
    for (const Expected& e : std::vector<Expected>{{"Account data", "(root)"},
                                                   {"Zones group", "(root)"},
                                                   {"Zone settings", "Zones group"},
                                                   {"Zone names", "Zones group"},
                                                   {"Zones", "Zones group"},
                                                   {"Keyfobs", "Devices"},
                                                   {"Keyfob options", "Device settings"},
                                                   {"Event log", "(root)"}})
        EXPECT_EQ(ParentText(view, e.table), e.parent) << e.table;

    const Item& system = view.GetItems()[static_cast<std::size_t>(ItemOf(view, "System"))];
    EXPECT_EQ(system.image, 1);
    EXPECT_EQ(system.selectedImage, 1);
    const Item& history = view.GetItems()[static_cast<std::size_t>(ItemOf(view, "Event history"))];
    EXPECT_EQ(history.image, 6);
    // Each table knows its item.
    for (std::size_t i = 0; i < view.GetItems().size(); ++i)
        EXPECT_EQ(document.GetTable(view.GetItems()[i].tableIndex)->GetTreeItem(), i + 1);
}

TEST(TarvView, OlderModelFileGetsTheFixedOrderAndIcons) {
    SiteFixture site;
    site.BuildSample("classic30");  // a version 5 file with more than seventeen tables
    CTarvDoc& document = site.Open("classic30");
    // The rest of the test holds only for a file below this version and with more than seventeen
    // tables, so both are asserted before the view is made.
    ASSERT_LT(document.GetModelFileVersion(), CTarvView::kFirstModelVersionWithIcons);
    const int count = document.GetTableCount();
    ASSERT_GT(count, 17);
    CTarvView view(site.test.context().app(), site.test.context().service());
    view.FillTree();

    // The first seventeen tables are rearranged: position 0 shows table 12, position 1 table 0,
    // position 16 table 7. Tables 17 and up follow in file order, and the rest is filled with -1.
    std::vector<int> expected = {12, 0, 16, 1, 2, 14, 6, 5, 3, 4, 8, 9, 15, 10, 11, 13, 7};
    for (int index = 17; index < count; ++index) expected.push_back(index);
    expected.resize(CTarvDoc::kDisplayOrderSize, -1);
    EXPECT_EQ(OrderOf(document), expected);
    // A position is not a table index here: position 2 of this order is table 16.
    EXPECT_EQ(document.m_orderPosition, 2);

    // Icons by table index; tables past the seventeenth get the first pair.
    const auto icons = [&](int index) {
        const Item& item = view.GetItems()[static_cast<std::size_t>(view.FindItemOfTable(index))];
        return std::make_pair(item.image, item.selectedImage);
    };
    // Tables 1 and 13 get twice their index and the number after it, so 13 gives 26 and 27. Table
    // 0 shows 16 in both states, and table 17 gets 0 and 1 instead of 34 and 35.
    EXPECT_EQ(icons(0), std::make_pair(16, 16));
    EXPECT_EQ(icons(1), std::make_pair(2, 3));
    EXPECT_EQ(icons(13), std::make_pair(26, 27));
    EXPECT_EQ(icons(17), std::make_pair(0, 1));
    // The items follow the order; a parent placed later leaves its child at
    // the root (the zone names come before the zones group here).
    EXPECT_EQ(view.GetItems().front().tableIndex, 12);
    EXPECT_EQ(ParentText(view, "Zone names"), "(root)");
    EXPECT_EQ(ParentText(view, "Zones"), "Zones group");
}

TEST(TarvView, ParentsHiddenTablesAndRepeatedIds) {
    SiteFixture site;
    // One table with one column. The kind number names the parent by its id, which is what the
    // shapes below play on.
    const auto table = [](int id, int kind, const char* name, const char* flags) {
        return "table: id = " + std::to_string(id) + "; name = " + name + "; flags = " + flags +
               "; kind = " + std::to_string(kind) + "; rows = 1\ncolumn: name = Value; type = panel-value\n";
    };
    // Table indices run from 0 to 7 as written. Index 1 asks for id 12 before any table has it,
    // index 3 repeats id 12 and asks for it too, index 4 then has two candidates, and index 6 asks
    // for id 14, which is hidden.
    site.WriteModel("shapes", "model: name = Shapes; type = 0; subtype = 40; template = Shapes.tvx; version = 8\n" +
                                  table(10, 10, "First", "multi") + table(11, 12, "Early child", "multi") +
                                  table(12, 12, "Parent A", "multi") + table(12, 12, "Parent B", "multi") +
                                  table(13, 12, "Late child", "multi") + table(14, 14, "Hidden", "multi|hidden") +
                                  table(15, 14, "Child of hidden", "multi") + table(16, 16, "No memory", "none"));
    CTarvDoc& document = site.Open("shapes");
    CTarvView view(site.test.context().app(), site.test.context().service());
    view.FillTree();

    std::vector<std::string> texts;
    for (const Item& item : view.GetItems()) texts.push_back(item.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"First", "Early child", "Parent A", "Parent B", "Late child",
                                               "Child of hidden", "No memory"}));
    EXPECT_EQ(ParentText(view, "Early child"), "(root)");  // its parent comes later
    // Its own id equals its parent's id; the search finds the earlier table, not the table itself.
    EXPECT_EQ(ParentText(view, "Parent B"), "Parent A");
    EXPECT_EQ(ParentText(view, "Late child"), "Parent B");  // the nearer of two
    EXPECT_EQ(ParentText(view, "Child of hidden"), "(root)");
    // The hidden table keeps its place in the order but has no item.
    EXPECT_EQ(document.m_tableOrder[5], 5);
    EXPECT_EQ(view.FindItemOfTable(5), -1);
    // Tree item numbers start at 1, as the first test's i + 1 shows, which leaves 0 for a table
    // without an item.
    EXPECT_EQ(document.GetTable(5)->GetTreeItem(), 0u);
}

TEST(TarvView, ChoosingAnItemMakesItsTableCurrent) {
    SiteFixture site;
    site.BuildSample("harbour64");
    CTarvDoc& document = site.Open("harbour64");
    CTarvView view(site.test.context().app(), site.test.context().service());
    view.FillTree();
    // Drops the hints from opening and filling, so the list compared below holds only what the
    // choice sends.
    site.views.hints.clear();

    const int codes = ItemOf(view, "User codes");
    view.OnSelchanged(codes);
    EXPECT_EQ(site.views.commits, 1);
    EXPECT_EQ(document.GetCurrentTableIndex(), document.GetTableIndexById(2));
    EXPECT_EQ(document.m_orderPosition, document.GetTableIndexById(2));
    EXPECT_EQ(site.views.hints, std::vector<int>{CTarvView::kHintTableChanged});
    EXPECT_EQ(view.GetChosenTable(), document.GetTableIndexById(2));
    EXPECT_EQ(view.GetSelectedItem(), codes);

    // A table without panel memory is selected in the tree, nothing more.
    const int group = ItemOf(view, "Zones group");
    view.OnSelchanged(group);
    EXPECT_EQ(view.GetSelectedItem(), group);
    // The chosen table follows the tree while the document's current table stays at id 2, so the
    // two can differ.
    EXPECT_EQ(view.GetChosenTable(), document.GetTableIndexById(29));
    EXPECT_EQ(document.GetCurrentTableIndex(), document.GetTableIndexById(2));
    EXPECT_EQ(site.views.hints.size(), 1u);

    // A choice raised while one is handled is ignored.
    const int zones = ItemOf(view, "Zones");
    // The handler runs inside OnSelchanged and asks for another item; if that nested call were
    // taken, Zones and not System would end up current.
    auto nested = view.selectionChanged.connect([&] { view.OnSelchanged(zones); });
    view.OnSelchanged(ItemOf(view, "System"));
    EXPECT_EQ(document.GetCurrentTableIndex(), document.GetTableIndexById(1));
    EXPECT_EQ(view.GetSelectedItem(), ItemOf(view, "System"));
}

TEST(TarvView, UpdateSelectsTheCurrentTableAndMendsAnIndexPastTheEnd) {
    SiteFixture site;
    site.BuildSample("harbour64");
    CTarvDoc& document = site.Open("harbour64");
    CTarvView view(site.test.context().app(), site.test.context().service());
    view.FillTree();
    EXPECT_EQ(view.GetRememberedTable(), document.GetCurrentTableIndex());

    document.SelectTable(document.GetTableIndexById(13));
    view.OnUpdate(0);
    EXPECT_EQ(view.GetSelectedItem(), ItemOf(view, "Zones"));
    EXPECT_NE(view.GetRememberedTable(), -1);

    // An index three past the count names no table. The update sets the document to table 0,
    // selects its item and leaves no remembered table.
    document.SelectTable(document.GetTableCount() + 3);
    view.OnUpdate(CTarvView::kHintTableChanged);
    EXPECT_EQ(document.GetCurrentTableIndex(), 0);
    EXPECT_EQ(view.GetSelectedItem(), view.FindItemOfTable(0));
    EXPECT_EQ(view.GetRememberedTable(), -1);
}

}  // namespace
