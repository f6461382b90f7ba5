// The zone selection dialog's controller over the sample site: the rows of
// the zone names table, the preselection a cell's text gives, the texts a
// choice returns, and a newer panel whose device tables were not uploaded.

#include <gtest/gtest.h>

#include "editing/main_table.h"
#include "editing/zone_sel_dlg.h"
#include "frame_windows_stub.h"
#include "model/app_services.h"
#include "model/field_kind.h"
#include "model/table_def.h"
#include "model/tarv_app.h"
#include "model/tarv_doc.h"
#include "shell/main_frame.h"
#include "site_fixture.h"

namespace {

// Holds a new document of a sample model and its zone names table. names stays null if the model
// has no such table, which is why the tests that use it directly check it first.
class ZoneSelection : public ::testing::Test {
protected:
    ZoneSelection() {
        site.BuildSample("classic30");
        site.LoadCatalogue();
        CTarvApp& app = site.test.context().app();
        // The catalogue must be loaded before a model can be found, and the model set before the
        // template fills the document's tables.
        app.GetDocument()->SetModel(app.m_models.FindModel(21));
        app.GetDocument()->NewFromTemplate();
        names = app.GetDocument()->GetTableById(TableId::ZoneNames);
    }
    // Leaves OnInitDialog to the test, because the preselection text is read there and must be set
    // before it.
    CZoneSelDlg MakeDialog(const std::string& current) {
        AppServices& services = site.test.context().services();
        CZoneSelDlg dialog(site.test.context().panel(), site.test.context().app(), services.texts, services.messages);
        dialog.selectionText = current;
        dialog.zoneNameTable = names;
        return dialog;
    }
    SiteFixture site;
    CTableDef* names = nullptr;
};

TEST_F(ZoneSelection, TheCellsTextPreselectsItsZone) {
    ASSERT_NE(names, nullptr);
    struct Case {
        const char* text;
        // The row expected: 0 is "None", n is zone n, and -1 is no selection. "Z05" lacks the
        // colon and name that a reference has, and zone 99 is past the table's end, so both select
        // nothing.
        int selected;
    } cases[] = {{"Z05: Kitchen", 5}, {"None", 0}, {"Z05", -1}, {"", -1}, {"Z99: far beyond", -1}};
    for (const Case& c : cases) {
        CZoneSelDlg dialog = MakeDialog(c.text);
        dialog.OnInitDialog();
        EXPECT_EQ(dialog.Selected(), c.selected) << c.text;
        // The text is used up by the initialisation. If the dialog ends without a choice, the old
        // reference is not handed back as a new one.
        EXPECT_TRUE(dialog.selectionText.empty());
        // One row more than the table, for "None" at the top.
        EXPECT_EQ(dialog.Rows().size(), static_cast<std::size_t>(names->GetRowCount()) + 1);
    }
}

TEST_F(ZoneSelection, AChoiceGivesTheReferenceTextOrNone) {
    ASSERT_NE(names, nullptr);
    // Table row 11 is zone 12, which is dialog row 12 because of the "None" row.
    names->SetValue(11, 2, "Garage");
    CZoneSelDlg dialog = MakeDialog("");
    dialog.OnInitDialog();
    EXPECT_EQ(dialog.Rows()[0].name, "None");
    EXPECT_EQ(dialog.Rows()[12].name, "Garage");
    dialog.Select(12);
    dialog.Choose();
    EXPECT_EQ(dialog.selectionText, "Z12: Garage");
    dialog.Select(0);
    dialog.Choose();
    EXPECT_EQ(dialog.selectionText, "None");
    dialog.Select(-1);  // nothing selected: OK with nothing chosen
    dialog.Choose();
    EXPECT_EQ(dialog.selectionText, "");
}

TEST_F(ZoneSelection, ANewerPanelWithoutItsDeviceTablesAsksForThemFirst) {
    // Set without any upload, so the panel counts as newer while its device tables are still
    // missing.
    site.test.context().app().panelProtocolVersion = 3;
    CZoneSelDlg dialog = MakeDialog("Z01: x");
    dialog.OnInitDialog();
    EXPECT_EQ(dialog.Rows().size(), 1u);
    ASSERT_FALSE(site.test.presenter.shown.empty());
    EXPECT_NE(site.test.presenter.shown.back().text.find("Please first upload"), std::string::npos);
}

// The grid's zone cells reach the dialog through the main window: the
// choice made in it comes back, Cancel gives nothing.
TEST_F(ZoneSelection, TheMainWindowRunsTheDialogForTheGrid) {
    class Windows : public FrameWindowsStub {
    public:
        // Makes its choice even when ok is false, so the cancelled case proves that the frame
        // drops a text already chosen.
        bool RunZoneSelection(CZoneSelDlg& selection) override {
            selection.OnInitDialog();
            preselected = selection.Selected();
            selection.Select(2);
            selection.Choose();
            return ok;
        }
        // Starts at a value that is neither a row nor the -1 for nothing selected, so a dialog
        // that never ran would show.
        int preselected = -2;
        bool ok = true;
    } windows;
    names->SetValue(1, 2, "Hall");
    CMainFrame frame(site.test.loop, MainFrameServicesOf(site.test.context()));
    frame.SetWindows(&windows);
    // Dialog row 2 is table row 1, named "Hall" above.
    EXPECT_EQ(frame.SelectZone(*names, "None"), std::optional<std::string>("Z02: Hall"));
    EXPECT_EQ(windows.preselected, 0);
    windows.ok = false;
    EXPECT_EQ(frame.SelectZone(*names, "None"), std::nullopt);
    frame.SetWindows(nullptr);
}

}  // namespace
