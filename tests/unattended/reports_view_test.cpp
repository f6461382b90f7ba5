// The report dialog's window and the periodic check list's window,
// offscreen: clicks reach the controller and the windows show its state.
// With TARV_SCREENSHOT_DIR set, pictures of both.

#include <QCheckBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

#include "model/multi_lang.h"
#include "model/service.h"
#include "reports_fixture.h"
#include "support/qt_application.h"
#include "support/screenshot.h"
#include "unattended/periodic_check_list.h"
#include "unattended/ui/periodic_check_list_view.h"
#include "unattended/ui/sql_enterprise_manager_view.h"

namespace {

// Looks the widget up by type and object name. A miss is recorded but does not stop the test, and
// null is returned: Click checks for that, while a direct -> on the result does not.
template <typename T>
T* Child(QWidget& window, const char* name) {
    T* child = window.findChild<T*>(name);
    EXPECT_NE(child, nullptr) << name;
    return child;
}

// On the indicator of a radio button or check box, else the middle.
void Click(QAbstractButton* button) {
    ASSERT_NE(button, nullptr);
    // A radio button or check box can be wider than its sensitive area, so a click in the middle
    // may miss it. The point 6 pixels from the left edge at half height hits the indicator; a null
    // QPoint makes QTest click the centre.
    const bool indicator = qobject_cast<QRadioButton*>(button) || qobject_cast<QCheckBox*>(button);
    QTest::mouseClick(button, Qt::LeftButton, {}, indicator ? QPoint(6, button->height() / 2) : QPoint());
}

class ReportWindows : public ReportDialogTest {
protected:
    void SetUp() override {
        // Qt needs its application object before any widget is created, so this comes ahead of the
        // rest of the setup.
        testApplication();
        ReportDialogTest::SetUp();
    }
};

TEST_P(ReportWindows, TheReportDialogShowsItsKindAndForwardsEveryClick) {
    const long task = db.AddTask("Night run", 1, 1);
    db.AddAccount(task, "A100", 1);
    // The first call to Dialog() builds the controller, and the view then shows its initial state:
    // periodic status, Excel output and both task buttons disabled.
    CSQLEnterpriseManagerView view(Dialog(), theMultiLang());
    view.show();
    EXPECT_EQ(view.windowTitle(), "SQL Enterprise Manager");
    EXPECT_TRUE(Child<QRadioButton>(view, "periodicStatusRadio")->isChecked());
    EXPECT_TRUE(Child<QCheckBox>(view, "excelBox")->isChecked());
    EXPECT_TRUE(Child<QCheckBox>(view, "periodicErrorsBox")->isEnabled());
    EXPECT_FALSE(Child<QPushButton>(view, "selectBatchesButton")->isEnabled());
    EXPECT_FALSE(Child<QPushButton>(view, "removeButton")->isEnabled());
    QDateEdit* date = Child<QDateEdit>(view, "startDateEdit");
    EXPECT_EQ(date->displayFormat(), "dd/MM/yyyy");
    // The start date defaults to the day before the test clock's 10 March.
    EXPECT_EQ(date->date(), QDate(2026, 3, 9));
    SaveScreenshot(view, "report-dialog");

    // One click has to change the controller's kind and, in turn, which controls are enabled:
    // batch controls on, periodic options and start date off.
    Click(Child<QRadioButton>(view, "batchStatusRadio"));
    EXPECT_EQ(Dialog().GetKind(), CSQLEnterpriseManager::kBatchStatus);
    EXPECT_TRUE(Child<QPushButton>(view, "selectBatchesButton")->isEnabled());
    EXPECT_TRUE(Child<QCheckBox>(view, "onlyFailedBox")->isEnabled());
    EXPECT_FALSE(Child<QCheckBox>(view, "periodicErrorsBox")->isEnabled());
    EXPECT_FALSE(date->isEnabled());

    Click(Child<QCheckBox>(view, "wordBox"));
    EXPECT_TRUE(Dialog().GetOption(CSQLEnterpriseManager::kWord));
    // The option is written to the settings at the click, not when the report runs.
    EXPECT_EQ(theService().GetSetting("Advance", "Word", ""), "1");

    // The button asks the chooseTasks callback for the selection, so the answer has to be in place
    // before the click.
    tasks_chosen = std::vector<std::string>{std::to_string(task)};
    Click(Child<QPushButton>(view, "selectBatchesButton"));
    Click(Child<QPushButton>(view, "runButton"));
    // Excel was on from the start and Word was just added, so two files open, in that order, and
    // no HTML page.
    EXPECT_EQ(opened, (std::vector<std::filesystem::path>{exports / "ReportOut.xls", exports / "ReportOut.doc"}));

    Click(Child<QRadioButton>(view, "periodicByAccountRadio"));
    sites_chosen = {"a100.tvx"};
    Click(Child<QPushButton>(view, "selectAccountsPeriodicButton"));
    // Remove was disabled at the start and becomes available once accounts are selected. Its click
    // reaches the runCheckList callback, which only counts, so no second window blocks the test.
    EXPECT_TRUE(Child<QPushButton>(view, "removeButton")->isEnabled());
    Click(Child<QPushButton>(view, "removeButton"));
    EXPECT_EQ(check_list_runs, 1);
    SaveScreenshot(view, "report-dialog-by-account");

    Click(Child<QPushButton>(view, "cancelButton"));
    EXPECT_FALSE(view.isVisible());
}

TEST_P(ReportWindows, TheCheckListShowsTheRowsAndDeletesTheSelectedOnes) {
    db.AddStatus("A100", "Low battery", "2026-03-09 10:00:00");
    db.AddStatus("A100", "Tamper | lid <open>", "2026-03-09 11:00:00");
    db.AddStatus("B200", "AC failure", "2026-03-09 12:00:00");
    db.AddStatus("C300", "Zone 4 alarm", "2026-03-09 12:00:00");
    CSQLEnterpriseManagerPriodicCheckList list(db.connection(), theMultiLang(), {"A100", "B200", "C300"});
    CSQLEnterpriseManagerPriodicCheckListView view(list, theMultiLang());
    // Tall enough to leave empty space below the four rows, which the click near the bottom edge
    // needs.
    view.resize(460, 300);
    view.show();
    EXPECT_EQ(view.windowTitle(), "Periodic check status");
    QTreeWidget* rows = Child<QTreeWidget>(view, "rowList");
    // The items are dereferenced by index below, so a wrong count must end the test here.
    ASSERT_EQ(rows->topLevelItemCount(), 4);
    EXPECT_EQ(rows->headerItem()->text(0), "Account No.");
    EXPECT_EQ(rows->topLevelItem(1)->text(1), "Tamper | lid <open>");
    const QFontMetrics metrics(rows->font());
    // The account column must fit a number of 13 characters in the list's own font.
    EXPECT_GE(rows->columnWidth(0), metrics.horizontalAdvance("888888_888888"));
    QPushButton* remove = Child<QPushButton>(view, "deleteButton");
    EXPECT_FALSE(remove->isEnabled());
    SaveScreenshot(view, "periodic-check-list");

    // A click on the empty space below the rows enables Delete.
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, QPoint(10, rows->viewport()->height() - 5));
    EXPECT_TRUE(remove->isEnabled());
    // Selecting the first and last rows shows that deletion handles rows that are not adjacent:
    // "Low battery" and "Zone 4 alarm" go, and the middle two move up to indexes 0 and 1.
    rows->topLevelItem(0)->setSelected(true);
    rows->topLevelItem(3)->setSelected(true);
    Click(remove);
    ASSERT_EQ(rows->topLevelItemCount(), 2);
    EXPECT_EQ(rows->topLevelItem(0)->text(1), "Tamper | lid <open>");
    EXPECT_EQ(rows->topLevelItem(1)->text(0), "B200");
    // After a deletion the button is disabled again until the next click in the list.
    EXPECT_FALSE(remove->isEnabled());
    SaveScreenshot(view, "periodic-check-list-after-delete");
}

INSTANTIATE_TEST_SUITE_P(Servers, ReportWindows, ::testing::Values(TestServer::SQLite), ServerName);

}  // namespace
