// The remote keypad's and the bypass dialog's windows offscreen, over their
// controllers and an older simulated panel: what they show after the first
// reading, a click on a zone box reaching the controller; and the zone
// selection list (set TARV_SCREENSHOT_DIR to keep PNGs of them).

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include "editing/bypass_dlg.h"
#include "editing/keypilot_dlg.h"
#include "editing/ui/bypass_dlg_view.h"
#include "editing/ui/keypilot_dlg_view.h"
#include "editing/ui/zone_sel_dlg_view.h"
#include "editing/zone_sel_dlg.h"
#include "linked_panel.h"
#include "model/app_services.h"
#include "model/field_kind.h"
#include "model/tarv_app.h"
#include "model/tarv_doc.h"
#include "platform/text.h"
#include "site_fixture.h"
#include "support/qt_application.h"
#include "support/screenshot.h"

namespace {

// Looks a child up by its object name and its class together, so renaming a widget in a view or
// giving it another class makes the lookup fail here. The failure is recorded under the name, and
// null goes back to the caller.
template <typename Widget>
Widget* Find(QWidget& window, const char* name) {
    auto* widget = window.findChild<Widget*>(name);
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

class KeypadViews : public ::testing::Test {
protected:
    // A QApplication has to exist before the first widget is created. The tests build their views
    // later, in their bodies, so starting it here is early enough.
    KeypadViews() : p(false, 2) { testApplication(); }
    void SetUp() override { ASSERT_TRUE(p.LogIn()); }
    AppServices& Services() { return p.site.test.context().services(); }
    CTarvApp& App() { return p.site.test.context().app(); }
    LinkedPanel p;
};

TEST_F(KeypadViews, TheKeypadShowsTheLcdTheEventsAndTheButtonsByState) {
    // Gives the panel something to report before the keypad reads it; the event list is expected
    // to have a row further down. The index counts from 0, so this is zone 2.
    p.panel->messageLayer().data().zones[1].lowBattery = true;
    // The view works on this controller by reference, so the controller is declared first and is
    // destroyed after it.
    CKeypilotDlg keypad(p.session, p.layer, App(), p.loop, Services().texts, Services().messages);
    keypad.SetClockFormats(true, true);
    CKeypilotDlgView view(keypad, Services().texts);
    EXPECT_EQ(view.windowTitle(), "Keypilot");
    // Nothing has run the loop yet, so this is the state before the first reading: the start text
    // and no arming.
    EXPECT_EQ(Find<QLabel>(view, "lcdText")->text(), "Initialization...");
    EXPECT_FALSE(Find<QPushButton>(view, "awayButton")->isEnabled());
    // Waits for both flags, the status button and OK, before the view is examined. The 600000 is a
    // bound on the simulated loop, so a reading that does not finish fails the test instead of
    // hanging it.
    ASSERT_TRUE(p.loop.runUntil([&] { return keypad.GetControls().status && keypad.GetControls().ok; }, 600000));
    // isVisible is false for every child of a window that is not shown, so the check on the
    // partitions group says something only after this call.
    view.show();
    EXPECT_TRUE(Find<QPushButton>(view, "awayButton")->isEnabled());
    EXPECT_TRUE(Find<QPushButton>(view, "bypassButton")->isEnabled());
    EXPECT_FALSE(Find<QWidget>(view, "partitionsGroup")->isVisible());  // older panels have none
    EXPECT_GT(Find<QListWidget>(view, "eventList")->count(), 0);
    EXPECT_EQ(Find<QLabel>(view, "lcdText")->text().toStdString(), keypad.LcdText());
    // The box is ticked before HOME is pressed, because the mode is put together at the press:
    // home's 0x04 with 0x10 for instant is the 0x14 expected below.
    QTest::mouseClick(Find<QCheckBox>(view, "instantBox"), Qt::LeftButton);
    QTest::mouseClick(Find<QPushButton>(view, "homeButton"), Qt::LeftButton);
    const auto sent = p.Received(0xA1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0][4], 0x14);
    SaveScreenshot(view, "keypilot");
    view.accept();
    EXPECT_FALSE(view.isVisible());
}

TEST_F(KeypadViews, TheBypassDialogShowsItsZonesAndSendsAClickedOne) {
    p.panel->messageLayer().data().zones[3].bypassed = true;  // the panel holds zone 4 bypassed
    p.OpenKeypad();
    // The dialog is built after a status reading, since the tick on zone 4 below stands for what
    // the panel holds and not for anything done in the dialog.
    ASSERT_EQ(p.layer.ReadPanelStatus(-3), 1);
    CBypassDlg bypass(p.session, p.layer, App(), p.loop, Services().texts, Services().messages);
    CBypassDlgView view(bypass, Services().texts);
    view.show();
    EXPECT_EQ(view.windowTitle(), "Bypass Operation");
    EXPECT_TRUE(Find<QCheckBox>(view, "zone04")->isChecked());
    auto* zone3 = Find<QCheckBox>(view, "zone03");
    EXPECT_TRUE(zone3->isEnabled());
    // Boxes count from 0 and the widget names from 1, so zone03 belongs to index 2.
    EXPECT_EQ(zone3->text().toStdString(), bypass.Boxes()[2].label);
    EXPECT_FALSE(Find<QCheckBox>(view, "zone02")->isEnabled());  // a fire zone
    EXPECT_FALSE(Find<QCheckBox>(view, "zone31")->isVisible());
    auto* send = Find<QPushButton>(view, "sendButton");
    EXPECT_FALSE(send->isEnabled());
    // A check box answers to clicks on its mark and text, and the middle of a wide widget with a
    // short label may lie beside both. The point near the left edge hits the mark.
    QTest::mouseClick(zone3, Qt::LeftButton, {}, QPoint(6, zone3->height() / 2));
    EXPECT_TRUE(send->isEnabled());
    SaveScreenshot(view, "bypass");
    QTest::mouseClick(send, Qt::LeftButton);
    // The panel is examined straight after the click, without running the loop here: the request
    // has been answered by the time the click handler returns. Send is off again because no change
    // is left to send.
    EXPECT_TRUE(p.panel->messageLayer().data().zones[2].bypassed);
    EXPECT_FALSE(send->isEnabled());
    QTest::mouseClick(Find<QPushButton>(view, "exitButton"), Qt::LeftButton);
    EXPECT_FALSE(view.isVisible());
}

}  // namespace

namespace {

TEST(ZoneSelectionView, ListsTheZonesAndOkChoosesTheSelectedOne) {
    testApplication();
    SiteFixture site;
    site.BuildSample("classic30");
    site.LoadCatalogue();
    CTarvApp& app = site.test.context().app();
    app.GetDocument()->SetModel(app.m_models.FindModel(21));
    app.GetDocument()->NewFromTemplate();
    AppServices& services = site.test.context().services();
    CZoneSelDlg selection(site.test.context().panel(), app, services.texts, services.messages);
    selection.zoneNameTable = app.GetDocument()->GetTableById(TableId::ZoneNames);
    // The text is set before the view is built, which picks the current row from it. The row is
    // found by the number in "Z03" alone, since "whatever" is not that zone's name.
    selection.selectionText = "Z03: whatever";
    CZoneSelDlgView view(selection, services.texts);
    view.show();
    auto* list = Find<QTreeWidget>(view, "zoneList");
    ASSERT_EQ(list->topLevelItemCount(), static_cast<int>(selection.Rows().size()));
    // Row 0 is "None", so a zone's number is also its row.
    EXPECT_EQ(list->currentItem(), list->topLevelItem(3));
    EXPECT_EQ(list->headerItem()->text(0), "Zone name");
    // Every row has its zone-type icon; "None" has icon 0.
    for (int r = 0; r < list->topLevelItemCount(); ++r) EXPECT_FALSE(list->topLevelItem(r)->icon(0).isNull()) << r;
    SaveScreenshot(view, "zone_selection");
    // The list view shows the names alone, the details view every column.
    Find<QToolButton>(view, "listButton")->click();
    EXPECT_TRUE(list->isColumnHidden(2));
    EXPECT_TRUE(list->header()->isHidden());
    SaveScreenshot(view, "zone_selection_list");
    Find<QToolButton>(view, "detailsButton")->click();
    EXPECT_FALSE(list->isColumnHidden(2));
    EXPECT_FALSE(list->header()->isHidden());
    QTreeWidgetItem* fourth = list->topLevelItem(4);
    // OK takes the list's current row, so the row is chosen before the button is clicked.
    list->setCurrentItem(fourth);
    QTest::mouseClick(Find<QPushButton>(view, "okButton"), Qt::LeftButton);
    EXPECT_EQ(view.result(), QDialog::Accepted);
    // OK writes the choice back in the form it was given, the zone number and then the name from
    // the controller's rows.
    EXPECT_EQ(selection.selectionText, "Z04: " + selection.Rows()[4].name);
}

}  // namespace
