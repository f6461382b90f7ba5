/*
 * Builds a test site with a table-grid controller and works that grid as an operator would, by
 * clicks, typed texts and list choices. The constructor makes the controller but opens no
 * document, so a test first opens a sample or inline model and then selects a table. Column titles
 * are turned into grid positions, which the typing and choosing helpers take.
 */
#include "grid_fixture.h"

#include <gtest/gtest.h>

#include "model/tarv_app.h"
#include "model/tarv_doc.h"
#include "panel/panel.h"
#include "panel/panel_lookups.h"
#include "shell/rights_block.h"
#include "shell/user.h"
#include "support/shown_messages.h"

TableGridSurface GridFixture::SmallPictureSurface() {
    TableGridSurface surface;
    surface.listHeight_px = 18;
    return surface;
}

GridFixture::GridFixture() {
    CTarvApp& app = site.test.context().app();
    app.m_siteHooks.views = &views;
    views.grid = true;
    RightsBlock rights;
    rights.SetRight(kRightDownload, true);
    app.m_user->GetAccessLevel().SetRights(rights);
    main = std::make_unique<CMainTable>(site.test.loop, MainTableServicesOf(site.test.context()));
    main->SetHost(&host);
    main->SetSurface(SmallPictureSurface());
    main->SetWindowCreated(true);
}

void GridFixture::RecreateGrid() {
    // Drops the old controller before the new one is built; the assignment alone would have both
    // alive at once. Host, surface and window flag are set on the controller, so the new one needs
    // them again.
    main.reset();
    main = std::make_unique<CMainTable>(site.test.loop, MainTableServicesOf(site.test.context()));
    main->SetHost(&host);
    main->SetSurface(SmallPictureSurface());
    main->SetWindowCreated(true);
    main->OnInitialUpdate();
}

GridFixture::~GridFixture() {
    // Ends the controller while the views hook is still set; left to member destruction, it would
    // go after the hook was cleared.
    main.reset();
    site.test.context().app().m_siteHooks.views = nullptr;
}

CTarvDoc& GridFixture::OpenSample(const std::string& stem) {
    site.BuildSample(stem);
    site.LoadCatalogue();
    CTarvModels& models = site.test.context().app().m_models;
    CTarvModel* model = nullptr;
    // The loop has no break, so of two models with the same definition file name the last one
    // wins.
    for (CTarvModel* m = models.GetNext(nullptr); m; m = models.GetNext(m))
        if (m->definitionFileName == stem + ".tdf") model = m;
    EXPECT_NE(model, nullptr) << stem;
    site.Document().SetModel(model);
    EXPECT_TRUE(site.Document().NewFromTemplate());
    main->OnInitialUpdate();
    return site.Document();
}

CTarvDoc& GridFixture::OpenInline(const std::string& description) {
    site.WriteModel("inline", description);
    CTarvDoc& document = site.Open("inline");
    main->OnInitialUpdate();
    return document;
}

CTableDef& GridFixture::Show(int table_id) {
    CTarvDoc& document = site.Document();
    const int index = document.GetTableIndexById(table_id);
    EXPECT_GE(index, 0) << "no table " << table_id;
    document.SelectTable(index);
    main->OnUpdate(1);
    return site.Table(table_id);
}

int GridFixture::Column(int table_id, const std::string& title) {
    int index = -1;
    FindColumnByName(FindTableById(table_id), index, title);
    EXPECT_GE(index, 0) << title;
    return index;
}

int GridFixture::GridCol(int table_id, const std::string& title) {
    return main->GridColOf(site.Table(table_id), Column(table_id, title));
}

int GridFixture::GridRow(int table_id, const std::string& title) {
    return main->GridRowOfColumn(site.Table(table_id), Column(table_id, title));
}

void GridFixture::Type(int row, int col, const std::string& text, int key) {
    main->OnGridClick(row, col);
    // A fatal check leaves Type only, not the calling test, and keeps the text out of a wrong kind
    // of editor.
    ASSERT_EQ(main->GetEditor().kind, CMainTable::EditorKind::EditBox) << "no edit box at " << row << "," << col;
    main->SetEditorText(text);
    main->OnEditorKey(key);
}

void GridFixture::Choose(int row, int col, const std::string& option) {
    main->OnGridClick(row, col);
    ASSERT_EQ(main->GetEditor().kind, CMainTable::EditorKind::List) << "no list at " << row << "," << col;
    const auto& options = main->GetEditor().options;
    const auto it = std::find(options.begin(), options.end(), option);
    ASSERT_NE(it, options.end()) << option;
    // The distance from the start is the entry's index: the third option gives 2.
    main->SetListSelection(static_cast<int>(it - options.begin()));
    main->CommitListBox();
}

void GridFixture::SetAutoSend(bool on) {
    // Leaves the present controller alone; it read its settings as it was made, so RecreateGrid
    // has to follow.
    site.test.context().service().WriteSetting("Settings", "Auto Send", on ? "1" : "0");
}

std::uint8_t GridFixture::Image(std::uint32_t address) { return site.test.context().panel().ImageByte(address); }

int GridFixture::Shown(int text_id) const { return CountShown(site.test.presenter, text_id); }
