// The options sheet on screen (offscreen): it opens on the caller's page,
// builds a page's window when its tab is first shown, writes on OK and
// Apply, writes nothing on Cancel, and stays open on a refused page.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <cstdlib>

#include "model/multi_lang.h"
#include "model/service.h"
#include "platform/files.h"
#include "platform/secret_store.h"
#include "platform/settings_store.h"
#include "registry/app_context.h"
#include "shell/options_dlg.h"
#include "shell/options_pages.h"
#include "shell/opts_data.h"
#include "shell/opts_kestrel.h"
#include "shell/opts_reports.h"
#include "shell/ui/col_combo.h"
#include "shell/ui/col_static.h"
#include "shell/ui/edit_ex.h"
#include "shell/ui/options_dlg_view.h"
#include "shell/ui/options_page_views.h"
#include "site_fixture.h"
#include "support/dialog_driver.h"
#include "support/qt_application.h"
#include "support/screenshot.h"

namespace {

// Searches all descendants by object name and widget type. A page's window is built when its tab
// is first shown, so select the tab before looking for a widget on it. A widget that is not found
// is reported by name and returned as null.
template <typename Widget>
Widget* Find(QWidget& window, const char* name) {
    auto* widget = window.findChild<Widget*>(name);
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

// Sends real key presses, so the widget's own filtering runs, which setText would bypass. The key
// code is the upper-case character, as Qt numbers letter keys, while the text keeps the case
// given.
void Type(QWidget* widget, const QString& text) {
    for (QChar character : text) {
        QKeyEvent press(QEvent::KeyPress, character.toUpper().unicode(), Qt::NoModifier, QString(character));
        QApplication::sendEvent(widget, &press);
    }
}

class OptionsSheetView : public ::testing::Test {
protected:
    void SetUp() override {
        // Qt needs a QApplication before any widget is created, so this comes first.
        testApplication();
        // Table 10 joins Tiny's 0, 2 and 4, so the Data page has four tables to show. Model type 7
        // lets the sheet hold all of its pages.
        site.WriteModel("newer", TinyModel(7, 1,
                                           "table: id = 10; name = Zones; flags = multi; kind = 29; rows = 2\n"
                                           "column: name = V; type = panel-value; address = 0x400; bits = 8\n"));
        site.Open("newer");
    }
    std::string Get(const char* section, const char* entry) {
        return theService().GetSetting(section, entry, "<none>");
    }
    // Raw text of the profile on disk, so that Cancel can be checked for writing nothing at all
    // and not just for sparing a few entries.
    std::string ProfileFile() {
        auto text = platform::readFile(theApp().GetProfile()->path());
        return text ? *text : std::string();
    }

    SiteFixture site;
};

}  // namespace

TEST_F(OptionsSheetView, OpensOnTheChosenPageAndOkKeepsWhatWasTyped) {
    COptionsDlg sheet(OptionsServicesOf(AppContext::current()), "Options", COptsData::kPageId);
    // The sheet is declared before its view, so the view is destroyed first and never outlives the
    // sheet it was given.
    COptionsDlgView view(sheet, {theMultiLang(), {}});
    view.show();
    auto* tabs = Find<QTabWidget>(view, "pages");
    // One tab for each row of the page table, since nobody is logged in and no command is running.
    // The fixed tab numbers used below depend on this.
    ASSERT_EQ(tabs->count(), static_cast<int>(OptionsPageRows().size()));
    EXPECT_EQ(tabs->tabText(0), "Display");
    EXPECT_EQ(tabs->tabText(3), "Communications");
    EXPECT_EQ(tabs->tabText(5), "Kestrel");
    EXPECT_EQ(tabs->currentIndex(), 1);
    EXPECT_EQ(view.windowTitle(), "Options");
    EXPECT_EQ(view.findChild<QWidget*>("COptsDisplayView"), nullptr);  // built when first shown
    EXPECT_FALSE(Find<QPushButton>(view, "applyButton")->isEnabled());

    auto* code = Find<CEditEx>(view, "downloadCode");
    EXPECT_EQ(code->echoMode(), QLineEdit::Password);
    // The dash and the space are dropped as they are typed. Case is kept in the box and raised
    // only on saving, so "ab12" here reads back as "AB12" below.
    Type(code, "ab-1 2");  // the box takes only hex digits
    EXPECT_EQ(code->text(), "ab12");
    Find<QCheckBox>(view, "autoSend")->click();
    EXPECT_TRUE(Find<QPushButton>(view, "applyButton")->isEnabled());
    SaveScreenshot(view, "options-data");

    tabs->setCurrentIndex(0);
    auto* alignment = Find<CColCombo>(view, "alignment");
    alignment->setCurrentIndex(1);
    // QComboBox emits activated for a user's choice but not for setCurrentIndex, so the test sends
    // the signal itself. Otherwise the page would not hear of the new alignment.
    emit alignment->activated(1);
    SaveScreenshot(view, "options-display");
    tabs->setCurrentIndex(2);
    SaveScreenshot(view, "options-reports");
    tabs->setCurrentIndex(5);
    SaveScreenshot(view, "options-kestrel");
    tabs->setCurrentIndex(3);
    // Showing the tab is what creates this window; the Display window was absent at the start for
    // the same reason.
    EXPECT_NE(view.findChild<QWidget*>("COptsCommView"), nullptr);

    // OK saves the changes of pages that are no longer in front: the Data and Display edits were
    // made several tabs ago.
    Find<QPushButton>(view, "okButton")->click();
    EXPECT_EQ(view.result(), QDialog::Accepted);
    EXPECT_FALSE(view.isVisible());
    EXPECT_EQ(Get("Settings", "Auto Send"), "1");
    EXPECT_EQ(Get("Settings", "ColAlign"), "1");
    EXPECT_TRUE(platform::SecretStore::isProtected(Get("Settings", "DownloadCode")));
    EXPECT_EQ(theService().GetProtectedSetting("Settings", "DownloadCode", ""), "AB12");
    EXPECT_EQ(Get("Settings", "TrbRefreshTimeValue"), "<none>");  // seen, not changed
}

TEST_F(OptionsSheetView, CancelWritesNothingButKestrelBoxesActAtOnce) {
    ASSERT_TRUE(theService().WriteSetting("Settings", "QuickLogin", "1"));
    // The profile entry and the option in use are set separately. Both start as on, so the test
    // can watch them part.
    theApp().m_loginOptions.quickLogin = true;
    const std::string before = ProfileFile();
    COptionsDlg sheet(OptionsServicesOf(AppContext::current()), "Options", COptsKestrel::kPageId);
    COptionsDlgView view(sheet, {theMultiLang(), {}});
    view.show();
    auto* quick = Find<QCheckBox>(view, "quickLogin");
    EXPECT_TRUE(quick->isChecked());
    EXPECT_FALSE(Find<QCheckBox>(view, "initEnrollDevices")->isVisible());
    quick->click();
    EXPECT_FALSE(theApp().m_loginOptions.quickLogin);
    auto* period = Find<QComboBox>(view, "period");
    EXPECT_EQ(period->currentText(), "2");  // as stored, not the first entry that begins with it
    Find<QTabWidget>(view, "pages")->setCurrentIndex(1);
    // An unsaved edit on a second page, so that Cancel has something to discard.
    Type(Find<CEditEx>(view, "downloadCode"), "1234");
    Find<QPushButton>(view, "cancelButton")->click();
    EXPECT_EQ(view.result(), QDialog::Rejected);
    EXPECT_EQ(ProfileFile(), before);
    // Cancel does not undo a Kestrel box: the option in use stays off while the profile still says
    // "1".
    EXPECT_FALSE(theApp().m_loginOptions.quickLogin);
}

TEST_F(OptionsSheetView, ARefusedCodeKeepsTheSheetOpenOnItsPage) {
    COptionsDlg sheet(OptionsServicesOf(AppContext::current()), "Options");
    COptionsDlgView view(sheet, {theMultiLang(), {}});
    view.show();
    auto* tabs = Find<QTabWidget>(view, "pages");
    tabs->setCurrentIndex(1);
    // Both digits pass the box's filter, so the short code is caught only when OK checks it.
    Type(Find<CEditEx>(view, "downloadCode"), "12");
    tabs->setCurrentIndex(0);
    // A valid change on Display, which comes before the Data page. That it is still unwritten at
    // the end shows that no page is saved until all of them have been accepted.
    Find<QCheckBox>(view, "fileNameIncludesAccount")->click();
    Find<QPushButton>(view, "okButton")->click();
    EXPECT_TRUE(view.isVisible());
    // The refusal brings the user back from Display to the page with the bad code.
    EXPECT_EQ(tabs->currentIndex(), 1);
    ASSERT_EQ(site.test.presenter.shown.size(), 1u);
    EXPECT_EQ(site.test.presenter.shown[0].text, "Error\nInvalid data");
    EXPECT_EQ(Get("Settings", "FileNameIncludeAccountNumber"), "<none>");
}

TEST_F(OptionsSheetView, APickedColourIsAppliedAndPainted) {
    COptionsDlg sheet(OptionsServicesOf(AppContext::current()), "Options");
    COptionsDlgView view(sheet, {theMultiLang(), {}});
    view.show();
    auto* swatch = Find<CColStatic>(view, "zebraSwatch");
    EXPECT_EQ(swatch->GetBackColor(), 16777180u);
    // The driver is set up before the click, because the colour dialog has to be answered while it
    // is open.
    DialogDriver driver({[](QDialog* dialog) {
        static_cast<QColorDialog*>(dialog)->setCurrentColor(QColor(10, 20, 30));
        dialog->accept();
    }});
    emit swatch->clicked();
    EXPECT_EQ(driver.DialogsSeen(), 1);
    // Red goes in the lowest byte: 10, 20 and 30 are 0x0A, 0x14 and 0x1E, which gives 0x1E140A.
    EXPECT_EQ(swatch->GetBackColor(), 0x1E140Au);
    // Picking a colour repaints only the swatch. The profile and the palette wait for Apply.
    EXPECT_EQ(Get("Settings", "ColorZebra"), "<none>");
    Find<QPushButton>(view, "applyButton")->click();
    EXPECT_TRUE(view.isVisible());
    EXPECT_EQ(Get("Settings", "ColorZebra"), std::to_string(0x1E140A));
    EXPECT_EQ(theService().GetPaletteColor(0), 0x1E140Au);
    EXPECT_FALSE(Find<QPushButton>(view, "applyButton")->isEnabled());

    // Backing out of the dialog must leave the colour as it was and must not mark the page as
    // changed, so the Apply button stays off.
    DialogDriver cancel({[](QDialog* dialog) { dialog->reject(); }});
    emit swatch->clicked();
    EXPECT_EQ(swatch->GetBackColor(), 0x1E140Au);
    EXPECT_FALSE(Find<QPushButton>(view, "applyButton")->isEnabled());
}

TEST_F(OptionsSheetView, TransferTableBoxesFollowCustomising) {
    // A stored map of two characters: table 0 is on, table 1 is off and later ids lie past its
    // end.
    ASSERT_TRUE(theService().WriteSetting("Settings", "TableTransferMap", "10"));
    COptionsDlg sheet(OptionsServicesOf(AppContext::current()), "Options", COptsData::kPageId);
    COptionsDlgView view(sheet, {theMultiLang(), {}});
    view.show();
    auto* customize = Find<QCheckBox>(view, "customize");
    EXPECT_TRUE(customize->isVisible());
    auto* first = Find<QCheckBox>(view, "table0");
    EXPECT_EQ(first->text(), "Account data");
    EXPECT_TRUE(first->isChecked());
    // The stored state is visible even while customising is off; the box just cannot be changed.
    EXPECT_FALSE(first->isEnabled());
    EXPECT_FALSE(Find<QCheckBox>(view, "table4")->isVisible());  // four tables only
    customize->click();
    EXPECT_TRUE(first->isEnabled());
    // Box names count slots, not ids: slots 0 to 3 hold tables 0, 2, 4 and 10.
    Find<QCheckBox>(view, "table3")->click();  // table 10, beyond the stored map
    Find<QPushButton>(view, "applyButton")->click();
    // The two stored characters are padded with 62 zeros to 64, and then position 10 is switched
    // on for table 10.
    std::string expected = "10" + std::string(62, '0');
    expected[10] = '1';
    EXPECT_EQ(Get("Settings", "TableTransferMap"), expected);
    EXPECT_EQ(Get("Settings", "CustomizeFullTransfer"), "1");
}

// Every page of the sheet has its window's row, and the window is made.
TEST_F(OptionsSheetView, EveryPageHasItsWindow) {
    for (const OptionsPageRow& row : OptionsPageRows()) {
        // A null maker means a page was added to the page table without a matching window. The
        // test stops there, as the maker is called further down.
        const OptionsPageViewMaker make = FindOptionsPageView(row.id);
        ASSERT_NE(make, nullptr) << row.id << " has no window";
        const std::unique_ptr<OptionsPage> page = row.make(OptionsServicesOf(AppContext::current()));
        // The page reads its settings before the window is made, so the window has values to
        // display.
        page->Show();
        // Made without a parent, so the unique_ptr is its sole owner. The page is declared earlier
        // and therefore outlives the window.
        const std::unique_ptr<QWidget> view(make(*page, {theMultiLang(), {}}, nullptr));
        ASSERT_NE(view, nullptr) << row.id;
        // A class derived from QWidget without Q_OBJECT would report the name "QWidget" here.
        EXPECT_STRNE(view->metaObject()->className(), "QWidget") << row.id;
        EXPECT_FALSE(view->objectName().isEmpty()) << row.id;
        view->resize(view->sizeHint());
        view->show();
        SaveScreenshot(*view, std::string("options-page-") + row.id);
    }
}

TEST(OptionsSheetSample, ReportsOfASampleSiteFillTwoColumns) {
    // This test does not use the class above, so it starts the application itself before any
    // widget exists.
    testApplication();
    SiteFixture site;
    site.BuildSample("harbour64");
    site.Open("harbour64");
    COptionsDlg sheet(OptionsServicesOf(AppContext::current()), "Options", COptsReports::kPageId);
    COptionsDlgView view(sheet, {theMultiLang(), {}});
    view.show();
    auto* first = Find<QCheckBox>(view, "report0");
    // Box 21 already belongs to the second column, so it must be visible and lie to the right of
    // box 0.
    auto* second_column = Find<QCheckBox>(view, "report21");
    EXPECT_EQ(first->text(), "Account data");
    EXPECT_TRUE(second_column->isVisible());
    EXPECT_GT(second_column->x(), first->x());
    SaveScreenshot(view, "options-reports-harbour64");
    Find<QTabWidget>(view, "pages")->setCurrentIndex(1);
    SaveScreenshot(view, "options-data-harbour64");
}
