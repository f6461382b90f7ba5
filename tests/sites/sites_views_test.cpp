// The windows of the Sites, New Site and consistency check dialogs,
// offscreen: they show what their controllers keep and hand the operator's
// actions to them. Each test leaves a picture under /tmp/tarv-sites-shots.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <filesystem>

#include "model/multi_lang.h"
#include "model/tarv_app.h"
#include "model/tarv_doc.h"
#include "registry/app_context.h"
#include "sites/clients_dlg.h"
#include "sites/database_consistency_check.h"
#include "sites/new_site_dlg.h"
#include "sites/sites_services.h"
#include "sites/ui/clients_dlg_view.h"
#include "sites/ui/database_consistency_check_view.h"
#include "sites/ui/new_site_dlg_view.h"
#include "sites_fixture.h"
#include "support/qt_application.h"
#include "support/screenshot.h"

namespace {

namespace fs = std::filesystem;

// Looks through all descendants of the window for a child with both this object name and this
// widget type. A miss is recorded as a failure that names the child, but EXPECT does not stop the
// test and the null pointer is still returned. The names passed in must therefore match the object
// names set by the views.
template <typename Widget>
Widget* Find(QWidget& window, const char* name) {
    auto* widget = window.findChild<Widget*>(name);
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

// What the main window hands the sites' windows: the test's texts and
// operator, and an options runner that records its owner windows.
SitesWindowServices Services(std::vector<QWidget*>* options_owners = nullptr) {
    CTarvApp& app = theApp();
    // The values are given by position, so their order must follow the members of
    // SitesWindowServices. The rights and the two store services are lambdas: they are asked when
    // called, not copied here, so the test's fixture must be standing by then.
    return SitesWindowServices{theMultiLang(),
                               app.GetAppTitle(),
                               [] {},
                               [&app](int right_id) { return app.OperatorHasRight(right_id); },
                               [options_owners](QWidget* owner) {
                                   // Without a vector the runner does nothing. With one, the
                                   // vector must outlive every view that holds these services,
                                   // because only its pointer is captured.
                                   if (options_owners) options_owners->push_back(owner);
                               },
                               [] { return SitesServicesOf(AppContext::current()); },
                               [] { return NewSiteServicesOf(AppContext::current()); }};
}

// Reads the top-level rows in the order the tree holds them, so comparing the result with a full
// list checks the sorting as well as the contents.
QStringList ColumnTexts(QTreeWidget* list, int column) {
    QStringList texts;
    for (int i = 0; i < list->topLevelItemCount(); ++i) texts << list->topLevelItem(i)->text(column);
    return texts;
}

// The folder store's window: rows from the files' heads, the search, the
// selection that enables the buttons, the header that sorts, and Enter.
TEST(SitesDialogView, ListsSearchesSortsAndOpens) {
    testApplication();
    SitesFixture f;
    ASSERT_TRUE(f.ready()) << f.error();
    WriteSiteHead(f.sites / "harbour.tvx", 6, 7, 3,
                  {"Harbour office", "Dana Levi", "12 Quay Road", "Haifa", "North", "31000", "048881234", "1", "", "2",
                   "Night shift alarm"});
    WriteSiteHead(f.sites / "bakery.tvx", 6, 7, 3,
                  {"Bakery", "Amos Cohen", "3 Mill Lane", "Acre", "North", "24000", "049912345", "1", "", "2", ""});
    // One folder deeper than the other two: the first listing has two rows, and this site turns up
    // only once subfolders are included.
    WriteSiteHead(f.sites / "Sub/cellar.tvx", 6, 7, 3,
                  {"Cellar", "Ruth Bar", "7 Stone St", "Safed", "North", "13000", "046923456", "1", "", "2", ""});

    // The view works on this controller by reference, so the controller is declared first and
    // destroyed last. The test reads the outcome from it after the window has closed.
    CClientsDlg dialog(SitesServicesOf(f.site.test.context()));
    CClientsDlgView view(dialog, Services());
    // Needed for the isVisible() checks below: a child of a window that was never shown counts as
    // invisible whatever its own setting.
    view.show();
    auto* list = Find<QTreeWidget>(view, "siteList");
    // ASSERT, because the checks that follow make sense only with both rows loaded.
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(list->headerItem()->text(0), "Account number");
    EXPECT_TRUE(ColumnTexts(list, 0).contains("Harbour office"));
    EXPECT_TRUE(ColumnTexts(list, 9).contains("Tarvos Harbour PS64"));
    EXPECT_TRUE(Find<QLineEdit>(view, "folderEdit")->isEnabled());
    EXPECT_TRUE(Find<QCheckBox>(view, "lookInSubfolders")->isVisible());
    // No row is selected yet, so the buttons that act on a site are off.
    EXPECT_FALSE(Find<QPushButton>(view, "openButton")->isEnabled());
    EXPECT_FALSE(Find<QPushButton>(view, "copyButton")->isEnabled());
    // Columns are wide enough for their texts.
    EXPECT_GE(list->columnWidth(3), list->fontMetrics().horizontalAdvance("Haifa"));
    SaveScreenshot(view, "sites_dialog.png");

    // The list starts sorted by its first column: a click there reverses it.
    list->header()->sectionClicked(0);
    EXPECT_EQ(ColumnTexts(list, 0), (QStringList{"Harbour office", "Bakery"}));
    // The header's signal is emitted directly, which runs the connected sorting without a mouse
    // position. Bakery, Harbour office became Harbour office, Bakery on the first click and turns
    // back on this one.
    list->header()->sectionClicked(0);
    EXPECT_EQ(ColumnTexts(list, 0), (QStringList{"Bakery", "Harbour office"}));

    // A search looks below the folder when "Look in subfolders" is on.
    Find<QCheckBox>(view, "lookInSubfolders")->click();
    // Of the three sites only Cellar contains these letters, so a single row also proves that the
    // other two were filtered out.
    Find<QLineEdit>(view, "searchEdit")->setText("ell");
    Find<QPushButton>(view, "searchButton")->click();
    EXPECT_EQ(ColumnTexts(list, 0), (QStringList{"Cellar"}));

    list->topLevelItem(0)->setSelected(true);
    EXPECT_TRUE(Find<QPushButton>(view, "openButton")->isEnabled());
    EXPECT_TRUE(Find<QPushButton>(view, "deleteButton")->isEnabled());
    // A selected row turns on Open and Delete, but Copy stays off.
    EXPECT_FALSE(Find<QPushButton>(view, "copyButton")->isEnabled());
    // The key is sent to the window, not to the list. It must end the dialog as Open does:
    // accepted, hidden, and with the full path of the selected file, subfolder included, left in
    // the controller.
    QTest::keyClick(&view, Qt::Key_Return);
    EXPECT_EQ(view.result(), QDialog::Accepted);
    EXPECT_FALSE(view.isVisible());
    EXPECT_EQ(dialog.m_result, CClientsDlg::kOpen);
    EXPECT_EQ(dialog.m_chosenPath, (f.sites / "Sub/cellar.tvx").string());
}

// With the database store the folder is not the operator's to choose, and
// Esc is Exit.
TEST(SitesDialogView, TheDatabaseStoreShowsNoFolderAndEscIsExit) {
    testApplication();
    // The SQLite server gives the fixture a database store, which the same dialog and view then
    // list from.
    SitesFixture f(TestServer::SQLite);
    ASSERT_TRUE(f.ready()) << f.error();
    f.NewSite("Dockside");
    f.SetAccount("Client", "Noa Peretz");
    f.SetAccount("City", "Eilat");
    // The account texts are set before saving, and the saved site is the one row expected below.
    ASSERT_TRUE(f.SaveAs(f.sites / "dockside.tvx"));

    CClientsDlg dialog(SitesServicesOf(f.site.test.context()));
    CClientsDlgView view(dialog, Services());
    view.show();
    auto* list = Find<QTreeWidget>(view, "siteList");
    ASSERT_EQ(list->topLevelItemCount(), 1);
    EXPECT_EQ(list->topLevelItem(0)->text(0), "Dockside");
    EXPECT_EQ(list->topLevelItem(0)->text(10), QString::fromStdString((f.sites / "dockside.tvx").string()));
    EXPECT_FALSE(Find<QLineEdit>(view, "folderEdit")->isEnabled());
    EXPECT_FALSE(Find<QPushButton>(view, "browseButton")->isEnabled());
    // The window itself is shown, so this can be false only if the view hid the box.
    EXPECT_FALSE(Find<QCheckBox>(view, "lookInSubfolders")->isVisible());
    SaveScreenshot(view, "sites_dialog_database.png");
    QTest::keyClick(&view, Qt::Key_Escape);
    EXPECT_EQ(view.result(), QDialog::Rejected);
    EXPECT_EQ(dialog.m_result, CClientsDlg::kExit);
}

TEST(NewSiteDlgView, TheOnlinePageFollowsTheCodeAndTheOfflineListClosesWithAModel) {
    testApplication();
    SitesFixture f;
    ASSERT_TRUE(f.ready()) << f.error();
    // The temporary services are used just for their factory, which asks the current context at
    // once. The fixture above must already exist.
    CNewSiteDlg dialog(Services().newSite());
    std::vector<QWidget*> options_owners;
    CNewSiteDlgView view(dialog, Services(&options_owners));
    view.show();
    auto* tabs = Find<QTabWidget>(view, "tabs");
    EXPECT_EQ(tabs->tabText(0), "Work Online");
    EXPECT_EQ(tabs->tabText(1), "Work Offline");
    auto* login = Find<QPushButton>(view, "loginButton");
    auto* code = Find<QLineEdit>(view, "codeEdit");
    EXPECT_EQ(code->maxLength(), 4);
    // The code is a secret: masked as in the options.
    EXPECT_EQ(code->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(Find<QPushButton>(view, "optionsButton")->isEnabled());
    // Options runs the sheet the main window gives, over this dialog.
    Find<QPushButton>(view, "optionsButton")->click();
    // Exactly one entry: a click runs the sheet once, with this window as its owner.
    EXPECT_EQ(options_owners, std::vector<QWidget*>{&view});
    // Two of the four characters are not enough to log in, while the full "1234" below is.
    code->setText("12");
    EXPECT_FALSE(login->isEnabled());
    code->setText("1234");
    // The controller has the code as soon as the text changes, without any button being pressed.
    EXPECT_EQ(dialog.Online().GetCode(), "1234");
    EXPECT_TRUE(login->isEnabled());  // serial: no phone number needed
    EXPECT_FALSE(Find<QLineEdit>(view, "phoneEdit")->isEnabled());
    SaveScreenshot(view, "new_site_online.png");

    tabs->setCurrentIndex(1);
    EXPECT_EQ(dialog.GetActiveTab(), CNewSiteDlg::kOffline);
    auto* models = Find<QTreeWidget>(view, "modelList");
    // ASSERT, since the second row is used below and must be the PS64.
    ASSERT_EQ(ColumnTexts(models, 0), (QStringList{"Tarvos Classic 30", "Tarvos Harbour PS64"}));
    EXPECT_TRUE(Find<QPushButton>(view, "removeButton")->isEnabled());
    SaveScreenshot(view, "new_site_offline.png");
    // Emits the tree's signal for the second row, which both chooses that model and accepts the
    // dialog.
    models->itemDoubleClicked(models->topLevelItem(1), 0);
    EXPECT_EQ(view.result(), QDialog::Accepted);
    ASSERT_NE(dialog.GetSelectedModel(), nullptr);
    EXPECT_EQ(dialog.GetSelectedModel()->name, "Tarvos Harbour PS64");
}

// Without the right of the communication settings, Options is offered to
// nobody.
TEST(NewSiteDlgView, OptionsIsOffOnlyWithoutTheRightOfTheCommunicationSettings) {
    testApplication();
    SitesFixture f;
    ASSERT_TRUE(f.ready()) << f.error();
    // Replaces the operator's whole set of rights, before the controller and the view are built.
    f.op.rights = {kRightSitesAndLogin};
    CNewSiteDlg dialog(Services().newSite());
    std::vector<QWidget*> options_owners;
    CNewSiteDlgView view(dialog, Services(&options_owners));
    view.show();
    EXPECT_FALSE(Find<QPushButton>(view, "optionsButton")->isEnabled());
    // Goes straight to the controller, since clicking a disabled button would prove nothing. The
    // right is checked there too, so the runner is not called.
    dialog.Online().OnOptions();
    EXPECT_TRUE(options_owners.empty());
    SaveScreenshot(view, "new_site_online_without_options.png");
}

TEST(NewSiteDlgView, ALockedTabCannotBeLeft) {
    testApplication();
    SitesFixture f;
    ASSERT_TRUE(f.ready()) << f.error();
    CNewSiteDlg dialog(Services().newSite());
    dialog.SetActiveTab(1);
    // The tab and the lock are set before the view exists, so the view has to take both from the
    // controller when it is built.
    dialog.EnableTabSwitch(false);
    CNewSiteDlgView view(dialog, Services());
    view.show();
    auto* tabs = Find<QTabWidget>(view, "tabs");
    EXPECT_EQ(tabs->currentIndex(), 1);
    // Only the tab bar is disabled. The page under it still works, as its Cancel button shows
    // next.
    EXPECT_FALSE(tabs->tabBar()->isEnabled());
    Find<QPushButton>(view, "offlineCancelButton")->click();
    EXPECT_EQ(view.result(), QDialog::Rejected);
}

TEST(ConsistencyCheckView, ShowsTheNewestEventsFirstAndCancelStaysWhileRunning) {
    testApplication();
    SitesFixture f(TestServer::SQLite);
    ASSERT_TRUE(f.ready()) << f.error();
    f.NewSite("Master");
    ASSERT_TRUE(f.SaveAs(f.site.test.folder / "master.tvx"));
    const fs::path root = f.site.test.folder / "tree";
    fs::create_directories(root / "North");
    // Copied past the store, so the database knows master.tvx but not this path. The master itself
    // lies outside the checked tree and adds no event.
    fs::copy_file(f.site.test.folder / "master.tvx", root / "North/Harbour.tvx");

    CDatabaseConsistencyCheck check(SitesServicesOf(f.site.test.context()));
    CDatabaseConsistencyCheckView view(check, theMultiLang());
    view.show();
    EXPECT_EQ(view.windowTitle(), "Check Databse Consistency");
    EXPECT_EQ(Find<QPushButton>(view, "startButton")->text(), "Start");
    // Started on the controller instead of with the Start button, so the list fills only if the
    // view follows the controller's lines.
    check.Run(root.string());
    auto* events = Find<QListWidget>(view, "eventList");
    ASSERT_EQ(events->count(), static_cast<int>(check.Lines().size()));
    EXPECT_EQ(events->item(0)->text().toStdString(), check.Lines().front());
    // The newest block first, its lines in their order.
    EXPECT_EQ(events->item(0)->text(), "New File");
    EXPECT_EQ(events->item(1)->text(), QString::fromStdString((root / "North/Harbour.tvx").string()));
    // One block is the kind of event, the file's path and then the separator, here rows 0, 1 and
    // 2.
    EXPECT_EQ(events->item(2)->text(), CDatabaseConsistencyCheck::kSeparator);
    EXPECT_TRUE(Find<QPushButton>(view, "startButton")->isEnabled());
    SaveScreenshot(view, "consistency_check.png");
    // The run is over, so Cancel closes the window.
    Find<QPushButton>(view, "cancelButton")->click();
    EXPECT_FALSE(view.isVisible());
}

}  // namespace
