// The tree of tables and the report's printing, offscreen: the tree's
// window follows its controller and hands the operator's choice to it; the
// report goes to PDF (read back as text) and into the preview window.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPageSize>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTreeWidget>

#include "model/multi_lang.h"
#include "model/service.h"
#include "model/table_def.h"
#include "model/tarv_doc.h"
#include "shell/tarv_view.h"
#include "shell/ui/preview_dlg.h"
#include "shell/ui/site_report_printing.h"
#include "shell/ui/tarv_view_view.h"
#include "site_fixture.h"
#include "support/qt_application.h"
#include "support/screenshot.h"

namespace {

// Looks a child widget up by its object name and reports a miss under that name. It uses EXPECT
// because gtest's ASSERT macros return without a value, which does not compile in a function that
// returns a pointer.
template <typename Widget>
Widget* Find(QWidget& window, const char* name) {
    auto* widget = window.findChild<Widget*>(name);
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

// Runs the pdftotext program, which has to be on the search path. The final "-" sends the text to
// standard output, and -layout keeps the columns side by side as on the page. The wait is in
// milliseconds, so a hung reader fails the test after 30 seconds.
QString PdfText(const QString& path) {
    QProcess reader;
    reader.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    EXPECT_TRUE(reader.waitForFinished(30000));
    return QString::fromUtf8(reader.readAllStandardOutput());
}

// The sample site with three tables chosen for the report; the zones need
// more than one page.
CTarvDoc& ReportedSite(SiteFixture& site) {
    site.BuildSample("harbour64");
    CTarvDoc& document = site.Open("harbour64");
    document.SetTitle("Quay 7");
    // The bytes C3 A9 are UTF-8 for an accented e, so the read-back also proves that text outside
    // ASCII survives printing.
    site.Table(0).SetValue(0, 1, "Harbour Caf\xC3\xA9");
    site.Table(4).SetValue(0, 1, "123456");
    // The keys under "Report" are table ids, not positions in the document.
    for (const char* id : {"0", "4", "13"}) theService().WriteSetting("Report", id, "1");
    return document;
}

// Covers both directions between tree and document: a choice made in the tree reaches the document
// as one commit, while a selection that the program shows must not come back as a second commit.
TEST(TarvViewView, ShowsTheTreeAndTheCurrentTableFollows) {
    testApplication();
    SiteFixture site;
    site.BuildSample("harbour64");
    CTarvDoc& document = site.Open("harbour64");
    CTarvView controller(site.test.context().app(), site.test.context().service());
    CTarvViewView view(controller, theMultiLang());
    controller.OnInitialUpdate();
    QTreeWidget* tree = Find<QTreeWidget>(view, "tableTree");

    // GetItems is a flat list in which a negative parent marks a root, so the count has to equal
    // the widget's top-level items.
    int roots = 0;
    for (const CTarvView::Item& item : controller.GetItems()) roots += item.parent < 0 ? 1 : 0;
    EXPECT_EQ(tree->topLevelItemCount(), roots);
    // Goes from table id to document index, to controller item, to tree widget item, because each
    // layer numbers the tables its own way.
    QTreeWidgetItem* names = view.ItemAt(controller.FindItemOfTable(document.GetTableIndexById(5)));
    ASSERT_NE(names, nullptr);
    EXPECT_EQ(names->text(0), "Zone names");
    EXPECT_EQ(names->parent()->text(0), "Zones group");
    EXPECT_TRUE(names->parent()->isExpanded());
    EXPECT_FALSE(names->icon(0).isNull());
    EXPECT_EQ(tree->palette().color(QPalette::Base), QColor(220, 255, 255));
    EXPECT_EQ(tree->currentItem(), view.ItemAt(controller.FindItemOfTable(document.GetCurrentTableIndex())));

    // The operator picks a table; the document follows.
    tree->setCurrentItem(view.ItemAt(controller.FindItemOfTable(document.GetTableIndexById(13))));
    EXPECT_EQ(document.GetCurrentTableIndex(), document.GetTableIndexById(13));
    EXPECT_EQ(site.views.commits, 1);
    // Another command moves the table; the tree follows.
    document.SelectTable(document.GetTableIndexById(2));
    // SelectTable is called on the document directly, so the test sends the hint itself. Moving
    // the tree's current item in code emits the same Qt signal as a click. Without a guard it
    // would raise commits to 2.
    controller.OnUpdate(CTarvView::kHintTableChanged);
    EXPECT_EQ(tree->currentItem()->text(0), "User codes");
    EXPECT_EQ(site.views.commits, 1);  // showing the selection chose nothing

    view.resize(240, 520);
    view.show();
    // Lets Qt handle the pending show, layout and paint events before the picture is taken.
    QApplication::processEvents();
    SaveScreenshot(view, "tree-of-tables");
}

TEST(SitePrinting, PdfOfTheReportReadsBack) {
    testApplication();
    SiteFixture site;
    ReportedSite(site);
    SitePrinting printing(nullptr, SiteReportSourcesOf(site.test.context()), theService(), [] { return theService().Now(); });
    // The page size decides where the zones break, so it is fixed here instead of depending on the
    // machine's default printer.
    printing.GetPrinter().setPageSize(QPageSize(QPageSize::A4));
    const QString path = QString::fromStdString((site.test.folder / "report.pdf").string());
    ASSERT_TRUE(printing.PrintToPdf(path.toStdString()));

    const QString text = PdfText(path);
    // Account data and Communication take one page apiece and Zones takes two, which gives Page 1
    // to Page 4.
    for (const char* expected : {"Keyvane Setwright - Quay 7", "Table: Account data", "Table: Communication",
                                 "Table: Zones", "Page 1", "Page 2", "Page 3", "Page 4", "Description", "Value",
                                 "Harbour Caf\xC3\xA9", "Account number", "123456", "Zone type", "Not used"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
    // The zones go on over a second page, under their titles again.
    EXPECT_EQ(text.count(QStringLiteral("Table: Zones")), 2);
    EXPECT_EQ(text.count(QStringLiteral("Zone type")), 2);
    // User codes is a table of this site too, but its report setting was not switched on.
    EXPECT_FALSE(text.contains(QStringLiteral("Table: User codes")));
}

// Both calls return false, and the message tells them apart: an empty report is no error and stays
// silent, while a file that cannot be written is reported.
TEST(SitePrinting, AnEmptyReportWritesNoFileAndAFailureSaysSo) {
    testApplication();
    SiteFixture site;
    site.BuildSample("harbour64");
    site.Open("harbour64");
    SitePrinting printing(nullptr, SiteReportSourcesOf(site.test.context()), theService(), [] { return theService().Now(); });
    const std::string path = (site.test.folder / "empty.pdf").string();
    EXPECT_FALSE(printing.PrintToPdf(path));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(path)));
    EXPECT_TRUE(site.test.presenter.shown.empty());

    // With one table chosen there is something to print, so the second refusal comes from the
    // missing folder and not from an empty report.
    theService().WriteSetting("Report", "0", "1");
    EXPECT_FALSE(printing.PrintToPdf((site.test.folder / "no-such-folder" / "x.pdf").string()));
    ASSERT_EQ(site.test.presenter.shown.size(), 1u);
    EXPECT_EQ(site.test.presenter.shown[0].text, "Preview Print failed");
}

TEST(SitePrinting, PreviewShowsThePagesAndStepsThroughThem) {
    testApplication();
    SiteFixture site;
    ReportedSite(site);
    QWidget owner;
    owner.resize(900, 640);
    SitePrinting printing(&owner, SiteReportSourcesOf(site.test.context()), theService(), [] { return theService().Now(); });
    printing.GetPrinter().setPageSize(QPageSize(QPageSize::A4));
    // The window is made by the first PrintPreview, so until then the pointer is null.
    EXPECT_EQ(printing.GetPreviewDlg(), nullptr);
    printing.PrintPreview();
    CPreviewDlg* preview = printing.GetPreviewDlg();
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(preview->isVisible());
    EXPECT_EQ(preview->windowTitle(), "Print Preview");
    EXPECT_EQ(preview->GetPageCount(), 4);
    EXPECT_EQ(Find<QLabel>(*preview, "pageLabel")->text(), "Page 1 out of 4");
    EXPECT_FALSE(Find<QPushButton>(*preview, "previousPageButton")->isEnabled());
    Find<QPushButton>(*preview, "nextPageButton")->click();
    EXPECT_EQ(preview->GetCurrentPage(), 2);
    EXPECT_EQ(Find<QLabel>(*preview, "pageLabel")->text(), "Page 2 out of 4");
    Find<QPushButton>(*preview, "previousPageButton")->click();
    QApplication::processEvents();
    SaveScreenshot(*preview, "report-preview");

    // The next preview replaces the pages in the same window.
    theService().WriteSetting("Report", "13", "0");
    // Without table 13 its two pages go, and 4 - 2 = 2 pages remain. The same pointer shows that
    // the window was reused.
    printing.PrintPreview();
    EXPECT_EQ(printing.GetPreviewDlg(), preview);
    EXPECT_EQ(preview->GetPageCount(), 2);
    Find<QPushButton>(*preview, "closeButton")->click();
    EXPECT_FALSE(preview->isVisible());

    EXPECT_FALSE(preview->IsShowingEmptyHint());

    // Nothing chosen: no page, and the window says why and where tables
    // are chosen; Print says the same before any printer is asked for.
    theService().WriteSetting("Report", "0", "0");
    theService().WriteSetting("Report", "4", "0");
    printing.PrintPreview();
    EXPECT_EQ(preview->GetPageCount(), 0);
    EXPECT_EQ(Find<QLabel>(*preview, "pageLabel")->text(), "Page 0 out of 0");
    EXPECT_TRUE(preview->IsShowingEmptyHint());
    EXPECT_TRUE(Find<QLabel>(*preview, "emptyReportHint")->text().startsWith("No tables are chosen for the report."));
    // Print refuses before it asks for a printer. The single message is its own, since the empty
    // preview explains itself by the hint in the window and adds no box.
    EXPECT_FALSE(printing.Print(&owner));
    ASSERT_EQ(site.test.presenter.shown.size(), 1u);
    EXPECT_NE(site.test.presenter.shown[0].text.find("Reports page of View > Options"), std::string::npos);
    // A table chosen again: the pages come back in place of the hint.
    theService().WriteSetting("Report", "0", "1");
    printing.PrintPreview();
    EXPECT_EQ(preview->GetPageCount(), 1);
    EXPECT_FALSE(preview->IsShowingEmptyHint());
}

}  // namespace
