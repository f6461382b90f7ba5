// The windows of the dialogs on panel data, offscreen: each opens over its
// controller, shows what it holds and hands the operator's actions on.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTreeWidget>
#include <QtTest/QTest>

#include "editing/action_on_new_device_dlg.h"
#include "editing/catalog_dlg.h"
#include "editing/scheduler.h"
#include "editing/sel_model_dlg.h"
#include "editing/set_sys_time_dlg.h"
#include "editing/ui/action_on_new_device_dlg_view.h"
#include "editing/ui/catalog_dlg_view.h"
#include "editing/ui/scheduler_view.h"
#include "editing/ui/sel_model_dlg_view.h"
#include "editing/ui/set_sys_time_dlg_view.h"
#include "editing/ui/update_login_data_dlg_view.h"
#include "editing/ui/zone_name_update_dlg_view.h"
#include "editing/ui/zone_record_view.h"
#include "editing/update_login_data_dlg.h"
#include "editing/zone_name_update_dlg.h"
#include "editing/zone_record.h"
#include "model/app_services.h"
#include "model/service.h"
#include "model/table_def.h"
#include "model/tarv_model.h"
#include "model/tarv_models.h"
#include "model/ui/qt_text.h"
#include "session_fixture.h"
#include "support/qt_application.h"
#include "support/screenshot.h"

namespace {

// Each test sets up a dialog's controller on a started panel, builds the Qt view over it and shows
// the view without running it. The checks go both ways: widgets must mirror the controller, and
// clicks or keys sent to widgets must reach the controller or the panel tables. Widgets are found
// by object name, so renaming one in a view breaks its test. The order is controller data, view,
// then show(), because a child widget counts as visible only while its window is shown.
class DialogViews : public SessionFixture {
protected:
    void SetUp() override {
        // Qt needs its application object before the first widget is constructed, so this comes
        // ahead of anything that could build a view.
        testApplication();
        StartPanel("harbour64");
    }
    const Texts& texts() { return site.test.context().services().texts; }
};

TEST_F(DialogViews, DeviceAction) {
    AppServices& services = site.test.context().services();
    ActionOnNewDeviceDlg controller(session, services.texts, services.messages, site.test.presenter,
                                    [](ActionOnNewDeviceDlg&) { return true; });
    // Numbers are padded for display: row 3 becomes "03" in the title and ID 45 becomes "0045" in
    // the edit.
    controller.row = 3;
    controller.deviceId = 45;
    // Only the number is given here; the words "Smoke and heat" in the label have to be looked up
    // for it.
    controller.deviceNumberText = "230";
    controller.InitDialog();
    ActionOnNewDeviceDlgView view(controller, services.texts);
    view.show();
    auto* combo = view.findChild<QComboBox*>("keyCombo");
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->currentText(), "230");
    EXPECT_EQ(view.findChild<QLabel*>("keyNameLabel")->text(), "230 Smoke and heat");
    EXPECT_EQ(view.findChild<QLineEdit*>("idEdit")->text(), "0045");
    EXPECT_EQ(view.windowTitle(), "Device # 03");
    // click() raises the button's signals as an operator's click does, so this checks the
    // connection to the controller. Deleting locks the combo, and choosing Add opens it again.
    view.findChild<QRadioButton*>("deleteRadio")->click();
    EXPECT_EQ(controller.choice, DeviceActionDialog::Choice::DeleteDevice);
    EXPECT_FALSE(combo->isEnabled());
    view.findChild<QRadioButton*>("addRadio")->click();
    EXPECT_TRUE(combo->isEnabled());
    controller.ShowEnrollmentResult("", 1);  // shown only while open: the view is not run here
    SaveScreenshot(view, "device-action");
}

TEST_F(DialogViews, Scheduler) {
    CScheduler controller(session, texts(), site.Table(9), 0, "Schedule A ,Scheduler", false, true);
    controller.InitDialog();
    CSchedulerView view(controller, texts());
    view.resize(760, 330);
    view.show();
    auto* grid = view.findChild<QTableWidget*>("scheduleGrid");
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->horizontalHeaderItem(0)->text(), "#1 Start");
    EXPECT_EQ(grid->verticalHeaderItem(7)->text(), "Saturday");
    EXPECT_EQ(view.windowTitle(), "Schedule A ,Scheduler");
    // The click is given to the controller, not to the grid, so the list can appear only if the
    // view follows controller changes made after it was built.
    controller.OnGridClick(2, 2);
    auto* list = view.findChild<QComboBox*>("timeList");
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(list->count(), CScheduler::kTimeCount);
    SaveScreenshot(view, "weekly-schedule");
}

TEST_F(DialogViews, SystemTime) {
    CSetSysTimeDlg controller(site.test.context().service(), site.test.context().service(), "18/12/2026", "01:30");
    CSetSysTimeDlgView view(controller, texts());
    view.show();
    EXPECT_EQ(view.findChild<QLineEdit*>("dateEdit")->text(), "18/12/2026");
    // The date is left valid, so the time text alone is the reason for the refusal.
    view.findChild<QLineEdit*>("timeEdit")->setText("no time");
    view.findChild<QPushButton*>("sendButton")->click();
    EXPECT_TRUE(view.isVisible());  // refused: the dialog stays
    EXPECT_TRUE(Shown(CSetSysTimeDlg::kInvalidText));
    SaveScreenshot(view, "system-time");
}

TEST_F(DialogViews, UpdateLoginData) {
    CUpdateLoginDataDlg controller(session, com, site.test.context().service(), &site.Document());
    controller.downloadCode = "5555";
    // One digit short on purpose: Update stays off at "123" and comes on when the fourth digit
    // makes "1234". The download code already has four digits, so the installer code alone
    // decides.
    controller.installerCode = "123";
    CUpdateLoginDataDlgView view(controller, texts());
    view.show();
    auto* update = view.findChild<QPushButton*>("updateButton");
    ASSERT_NE(update, nullptr);
    EXPECT_FALSE(update->isEnabled());
    // Key events append to the text already in the edit, and the controller must follow the typing
    // without a button press.
    QTest::keyClicks(view.findChild<QLineEdit*>("installerEdit"), "4");
    EXPECT_EQ(controller.installerCode, "1234");
    EXPECT_TRUE(update->isEnabled());
    SaveScreenshot(view, "update-login-data");
}

TEST_F(DialogViews, Catalog) {
    // The bytes go straight into the simulated panel's memory at the address the dialog reads. The
    // letters are lower case so that the expected "AB12" also proves the change to upper case.
    panel->memory().poke(CCatalogDlg::kAddress, std::vector<std::uint8_t>{'a', 'b', '1', '2'});
    ASSERT_TRUE(LogIn());
    CCatalogDlg answered(session, 1252);
    ASSERT_TRUE(answered.ReadFromPanel(site.Document().GetModel()));
    CCatalogDlgView view(answered, texts());
    view.show();
    EXPECT_EQ(view.findChild<QLabel*>("epromText")->text(), "AB12");
    EXPECT_FALSE(view.findChild<QLabel*>("noAnswerText")->isVisible());
    SaveScreenshot(view, "catalog");

    // From here the panel answers nothing, so the second read fails. This has to stay behind the
    // log-in and the first read, which need answers. The view still opens after the failure and
    // shows the notice instead of the text.
    panel->faults().goSilentAfter(0);
    CCatalogDlg silent(session, 1252);
    EXPECT_FALSE(silent.ReadFromPanel(site.Document().GetModel()));
    CCatalogDlgView silent_view(silent, texts());
    silent_view.show();
    EXPECT_TRUE(silent_view.findChild<QLabel*>("noAnswerText")->isVisible());
    EXPECT_EQ(silent_view.findChild<QLabel*>("epromText")->text(), "");
    SaveScreenshot(silent_view, "catalog-no-answer");
}

TEST_F(DialogViews, SelectModel) {
    CTarvModels& models = site.test.context().app().m_models;
    models.GetNext(nullptr)->definitionNumber = 0xFFFFFFFF;  // a negative definition number hides it
    CSelModelDlg controller(models);
    // InitDialog() builds the rows, so a changed model shows only after it is called again. With
    // the first model hidden the other one is the single row; with the number back at 0 there are
    // two.
    controller.InitDialog();
    ASSERT_EQ(controller.Rows().size(), 1u);
    EXPECT_NE(controller.Rows()[0].model, models.GetNext(nullptr));
    models.GetNext(nullptr)->definitionNumber = 0;
    controller.InitDialog();
    ASSERT_EQ(controller.Rows().size(), 2u);
    EXPECT_EQ(controller.Chosen(), controller.Rows()[0].model);
    // Rows count from 0, so index 2 is the first one out of range here. The refused click must
    // leave the earlier choice, row 0, in place.
    EXPECT_FALSE(controller.OnDoubleClick(2));  // below the last row
    EXPECT_EQ(controller.ChosenRow(), 0);
    CSelModelDlgView view(controller, texts());
    view.show();
    auto* list = view.findChild<QTreeWidget*>("modelList");
    ASSERT_NE(list, nullptr);
    // The choice is never set on the controller directly; it moves to row 1 only through the
    // signal the tree raises for its new current item.
    list->setCurrentItem(list->topLevelItem(1));
    EXPECT_EQ(controller.Chosen(), controller.Rows()[1].model);
    EXPECT_EQ(view.findChild<QLabel*>("descriptionText")->text(), ToQString(controller.Rows()[1].model->description));
    // The key packs both numbers into one, written in decimal: type 2 with subtype 5 would give 2
    // * 256 + 5 = 517.
    EXPECT_EQ(controller.Rows()[1].typeKey,
              std::to_string(controller.Rows()[1].model->type * 256 + controller.Rows()[1].model->subtype));
    SaveScreenshot(view, "select-model");
}

TEST_F(DialogViews, ZoneRecordReadOnly) {
    AppContext& context = site.test.context();
    // Only the label's number decides what is displayed: Z03 leads to row 2 (3 - 1) of table 5,
    // and the name comes from column 2 there, not from the text stored here.
    site.Table(35).SetValue(4, 1, "Z03: Hall");
    ZoneRecord controller(context.panel(), context.app(), context.service(), context.service(), context.service(),
                          texts());
    controller.recordTable = &site.Table(35);
    controller.recordIndex = 4;
    controller.titleText = "Zone 05 settings";
    controller.readOnly = true;
    controller.OnInitDialog();
    ZoneRecordView view(controller, texts());
    view.resize(620, 130);
    view.show();
    auto* grid = view.findChild<QTableWidget*>("recordGrid");
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(view.windowTitle(), "Zone 05 settings");
    EXPECT_EQ(grid->rowCount(), 1);
    // The grid puts leading columns in front of the record's fields, so field n sits in grid
    // column LeadingColumns() + n.
    EXPECT_EQ(grid->columnCount(), controller.LeadingColumns() + static_cast<int>(controller.Headings().size()));
    EXPECT_EQ(grid->item(0, controller.LeadingColumns() + 1)->text(),
              "Z03: " + ToQString(site.Table(5).GetValue(2, 2)));
    // An item view takes mouse events on its viewport, and visualRect() gives the cell in viewport
    // coordinates. The same click opens the list in an editable record, which gives the missing
    // list below its meaning.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->visualRect(grid->model()->index(0, controller.LeadingColumns() + 2)).center());
    EXPECT_EQ(grid->findChild<QComboBox*>("cellList"), nullptr);  // read-only: no editor
    SaveScreenshot(view, "zone-record-read-only");
}

TEST_F(DialogViews, ZoneRecordEditsAChoice) {
    AppContext& context = site.test.context();
    ZoneRecord controller(context.panel(), context.app(), context.service(), context.service(), context.service(),
                          texts());
    controller.recordTable = &site.Table(35);
    controller.recordIndex = 0;
    controller.OnInitDialog();
    ZoneRecordView view(controller, texts());
    view.resize(620, 130);
    view.show();
    // The controller was given no title, so the default one appears.
    EXPECT_EQ(view.windowTitle(), "Zone Record");
    auto* grid = view.findChild<QTableWidget*>("recordGrid");
    const int column = controller.LeadingColumns() + 2;  // Location
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(0, column)).center());
    auto* list = grid->findChild<QComboBox*>("cellList");
    ASSERT_NE(list, nullptr);
    SaveScreenshot(view, "zone-record-editing");
    list->setCurrentIndex(7);
    // Qt emits activated() only for a choice by the user, not for setCurrentIndex(), so the test
    // raises it by hand to stand for the operator's pick.
    list->activated(7);
    // The choice reaches the table at once, with no separate save step, and the grid cell shows
    // the same text.
    EXPECT_EQ(site.Table(35).GetValue(0, 2), "Den");
    EXPECT_EQ(grid->item(0, column)->text(), "Den");
    // Esc only closes: the controller still holds the record.
    QTest::keyClick(&view, Qt::Key_Escape);
    EXPECT_FALSE(view.isVisible());
}

TEST_F(DialogViews, CustomZoneNames) {
    AppContext& context = site.test.context();
    CZoneNameUpdateDLg controller(context.panel(), context.app(), context.service(), context.service());
    CZoneNameUpdateDLgView view(controller, texts());
    view.show();
    EXPECT_EQ(view.windowTitle(), "Customize Zone/Sensor Names");
    auto* combo = view.findChild<QComboBox*>("entryCombo");
    ASSERT_NE(combo, nullptr);
    ASSERT_EQ(combo->count(), 5);
    EXPECT_EQ(combo->itemText(0), "Custom 1");
    auto* edit = view.findChild<QLineEdit*>("newNameEdit");
    QTest::keyClicks(edit, "Den");
    EXPECT_EQ(controller.newName, "Den");
    combo->setCurrentIndex(2);
    // Choosing another entry drops the name typed so far, so "Den" is not carried over to the
    // entry at index 2.
    combo->activated(2);
    EXPECT_EQ(controller.Selected(), 2);
    EXPECT_TRUE(edit->text().isEmpty());
    // The button is enabled while the edit is empty, so its state does not tell whether a name has
    // been typed.
    EXPECT_TRUE(view.findChild<QPushButton*>("sendButton")->isEnabled());
    QTest::keyClicks(edit, "Study room");
    SaveScreenshot(view, "custom-zone-names");
}

}  // namespace
