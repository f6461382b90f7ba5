// The memory map and factory parameter windows offscreen: each opens over
// its controller, shows what the controller holds, and forwards the
// operator's edits and commands; screenshots of both for a person to look at.

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include "editing/factory_parameters.h"
#include "editing/hex_file_writer.h"
#include "editing/mem_map.h"
#include "editing/ui/factory_parameters_view.h"
#include "editing/ui/mem_map_view.h"
#include "factory_tools_fixture.h"
#include "model/app_services.h"
#include "model/multi_lang.h"
#include "qt_application.h"
#include "screenshot.h"
#include "shell/ui/factory_windows.h"

namespace {

// Pixels dark enough to be text on a heading's light background.
int DarkPixels(const QImage& image) {
    int dark = 0;
    // qGray weighs red, green and blue into one value from 0 (black) to 255 (white), so a pixel
    // below 100 counts as dark whatever its hue.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) dark += qGray(image.pixel(x, y)) < 100 ? 1 : 0;
    return dark;
}

class FactoryViewsTest : public FactoryToolsFixture {
protected:
    // Qt needs its application object before the first widget is made, so the call stands here,
    // ahead of the test's body.
    FactoryViewsTest() { testApplication(); }
};

TEST_F(FactoryViewsTest, TheMemoryMapShowsAndEditsTheImage) {
    // Address times 13, cut to a byte, gives neighbouring cells different values, so a cell read
    // from the wrong row or column shows up.
    for (std::uint32_t a = 0; a < 0x400; ++a) session.Image().Write(a, {static_cast<std::uint8_t>(a * 13)});
    CMemMap map(
        session, site.test.context().services(), tools,
        MemMapEnvironment{[] { return std::uint32_t{0x400}; }, [] { return true; }, [] { return std::uint32_t{2}; }});
    CMemMapView view(map, site.test.context().multiLang(), [] { return std::optional<std::string>(); });
    view.resize(760, 420);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    auto* grid = view.findChild<QTableView*>("grid");
    ASSERT_TRUE(grid);
    // 0x400 is 1024 bytes, and 1024 / 16 gives 64 rows.
    EXPECT_EQ(grid->model()->rowCount(), 64);
    EXPECT_EQ(grid->model()->columnCount(), 16);
    EXPECT_EQ(grid->model()->headerData(1, Qt::Vertical).toString(), "00010");
    EXPECT_EQ(grid->model()->index(1, 2).data().toString(), "EA");  // 0x12 * 13
    // The corner over the row headings is headed like the columns.
    auto* corner = grid->findChild<QAbstractButton*>("cornerHeading");
    ASSERT_TRUE(corner);
    EXPECT_EQ(corner->text(), "Addr.");
    EXPECT_GE(corner->width(), corner->fontMetrics().horizontalAdvance("Addr."));
    // The text could be set and fit and still not be painted, so the picture itself is searched
    // for dark pixels.
    EXPECT_GT(DarkPixels(corner->grab().toImage()), 10);

    // A typed digit edits the byte; Enter stores it.
    const QModelIndex cell = grid->model()->index(2, 3);
    // Row 2, column 3 is address 2 * 16 + 3 = 0x23, the image byte checked after the commit.
    grid->setCurrentIndex(cell);
    grid->setFocus();
    // The key goes to the grid, and the editor it opens is looked up afterwards, with the digit
    // already in it.
    QTest::keyClick(grid, Qt::Key_7);
    auto* editor = grid->findChild<QLineEdit*>("byteEditor");
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->text(), "7");
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();  // the delegate commits on a queued call
    EXPECT_EQ(session.Image().Byte(0x23), 0x07);
    EXPECT_EQ(cell.data().toString(), "07");
    // The byte held 0x40 until now (64 * 13 = 832 = 0x340, cut to a byte). It is changed directly
    // in the image, and UpdateBytes then tells the map the address and the number of bytes.
    session.Image().Write(0x40, {0x99});
    map.UpdateBytes(0x40, 1);
    EXPECT_EQ(grid->model()->index(4, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    SaveScreenshot(view, "memory_map");

    QTest::keyClick(&view, Qt::Key_F3);
    // Ten columns give 1024 / 10 = 102 whole rows. Row 1 now begins at address ten, so its heading
    // has the same text as before but is a decimal number, where it was 0x10.
    EXPECT_EQ(grid->model()->columnCount(), 10);
    EXPECT_EQ(grid->model()->rowCount(), 102);
    EXPECT_EQ(grid->model()->headerData(1, Qt::Vertical).toString(), "00010");
    EXPECT_EQ(corner->text(), "Addr.");
    SaveScreenshot(view, "memory_map_decimal");
    // Hiding the window has to reach the controller, whose own visible state is asked next.
    view.hide();
    EXPECT_FALSE(map.IsVisible());
}

TEST_F(FactoryViewsTest, TheFactoryPagesShowTheirRowsAndSendEdits) {
    StartNewerPanel();
    // The low byte comes first: 0x2C, 0x01 is 0x012C, the 300 expected in the first row of page 3.
    session.Image().Write(0x0094, {0x2C, 0x01});
    CFactoryParameters pages(session, site.test.context().service(), site.test.presenter, tools, folder.path());
    CFactoryParametersView view(pages, site.test.context().multiLang(),
                                [this](bool) { return std::optional<std::string>((folder / "f.hex").string()); });
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    auto* tabs = view.findChild<QTabBar*>("pageTabs");
    ASSERT_TRUE(tabs);
    EXPECT_EQ(tabs->count(), 10);
    EXPECT_EQ(view.findChild<QLabel*>("rowName0")->text(), "JAM_MAX_LEVEL");
    // Row 14 exists as a widget although the first page does not show it, so its visibility is
    // asked and not its absence.
    EXPECT_FALSE(view.findChild<QLabel*>("rowName14")->isVisibleTo(&view));
    SaveScreenshot(view, "factory_parameters_rf");

    tabs->setCurrentIndex(3);
    EXPECT_EQ(view.findChild<QLineEdit*>("rowValue0")->text(), "300");
    EXPECT_EQ(view.findChild<QLabel*>("rowAddress0")->text(), "0x0094");
    auto* value = view.findChild<QLineEdit*>("rowValue1");
    value->setText("513");
    panel->memory().clearWrites();
    QTest::mouseClick(view.findChild<QPushButton*>("rowDownload1"), Qt::LeftButton);
    // 513 is 0x0201 and goes out low byte first, to the two bytes after the row at 0x0094.
    EXPECT_EQ(PanelRange(0x96, 2), (std::vector<std::uint8_t>{0x01, 0x02}));
    SaveScreenshot(view, "factory_parameters_dialer");

    // Refused input on a hexadecimal page sends nothing.
    tabs->setCurrentIndex(5);
    // The text has hexadecimal digits but no 0x in front. The writes are cleared after it, so that
    // the dialer download above cannot be taken for a new one.
    view.findChild<QLineEdit*>("rowValue0")->setText("1A2B");
    panel->memory().clearWrites();
    QTest::mouseClick(view.findChild<QPushButton*>("downloadPageButton"), Qt::LeftButton);
    EXPECT_TRUE(panel->memory().writes().empty());
    EXPECT_TRUE(ShownText("Must be Hex format '0x' "));

    // The twelve bytes from 0xE20C come out as two lines of the log. They are in the image before
    // the page is chosen.
    session.Image().Write(0xE200, {0xFF, 0x00, 1, 0, 4, 6});
    session.Image().Write(0xE20C, {0x02, 0x00, 0x80, 0x51, 0x01, 0x00, 0x0D, 0x01, 0x00, 0x52, 0x01, 0x00});
    tabs->setCurrentIndex(8);
    EXPECT_EQ(view.findChild<QListWidget*>("debugLog")->count(), 2);
    EXPECT_EQ(view.findChild<QPushButton*>("downloadPageButton")->text(), "Clear Dbglog");
    SaveScreenshot(view, "factory_parameters_debug_log");

    tabs->setCurrentIndex(9);
    HexFileWriter writer((folder / "f.hex").string());
    ASSERT_TRUE(writer.Open());
    // 48 bytes at 16 to a line give three lines, at 0x100, 0x110 and 0x120. The highest value, 47
    // * 5 = 235, still fits a byte.
    std::vector<std::uint8_t> bytes(48);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 5);
    ASSERT_TRUE(writer.WriteData(bytes, 0x100));
    ASSERT_TRUE(writer.Close());
    QTest::mouseClick(view.findChild<QPushButton*>("openHexButton"), Qt::LeftButton);
    auto* list = view.findChild<QListWidget*>("hexList");
    ASSERT_EQ(list->count(), 3);
    EXPECT_TRUE(list->item(0)->text().startsWith(":10 0100 00 00050A0F"));
    // A double-click on a line opens its popup; Upload Line shows the
    // panel's bytes of that line.
    auto* popup = view.findChild<QMenu*>("hexLineMenu");
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->actions().size(), 2);
    EXPECT_EQ(popup->actions()[0]->text(), "Download Line (2 Bytes)");
    EXPECT_EQ(popup->actions()[1]->text(), "Upload Line (2 Bytes)");
    // The file's second line begins with 16 * 5 = 0x50, so C3 in the list can come from the panel
    // but not from the file.
    panel->memory().poke(0x110, std::vector<std::uint8_t>(16, 0xC3));
    // The choice is queued before the double-click, because the line is expected to have changed
    // as soon as the signal returns: it has to be made while the popup is open inside that signal.
    QTimer::singleShot(0, popup, [popup] {
        SaveScreenshot(*popup, "factory_parameters_hex_line_popup");
        popup->setActiveAction(popup->actions()[1]);
        QTest::keyClick(popup, Qt::Key_Return);
    });
    list->itemDoubleClicked(list->item(1));
    EXPECT_TRUE(list->item(1)->text().startsWith(":10 0110 00 C3C3C3C3"));
    view.findChild<QComboBox*>("fillCombo")->setCurrentIndex(1);
    EXPECT_EQ(pages.FillByte(), 0x5A);
    SaveScreenshot(view, "factory_parameters_hex_file");
}

}  // namespace

namespace {

// The main window's holder of the factory windows: the memory map stands as
// the panel session's memory map while it lives; each command opens a new
// factory parameter window.
TEST_F(FactoryViewsTest, TheMainWindowsFactoryWindowsAreHookedUp) {
    CTarvApp& app = site.test.context().app();
    // The parent is declared outside the block, so it outlives the holder and can be searched for
    // leftover windows afterwards.
    QWidget main_window;
    {
        FactoryWindows windows(FactoryWindows::Needs{session, site.test.context().services(), site.test.presenter, app,
                                                     [] { return true; }, [] { return std::uint32_t{2}; }},
                               &main_window);
        EXPECT_EQ(app.m_siteHooks.memoryMap, &windows.MemoryMap());
        windows.ShowMemoryMap();
        EXPECT_TRUE(windows.MemoryMap().IsVisible());
        windows.ShowFactoryParameters();
        windows.ShowFactoryParameters();
        EXPECT_EQ(main_window.findChildren<CFactoryParametersView*>("factoryParameters").size(), 2);
        auto* first = main_window.findChildren<CFactoryParametersView*>("factoryParameters").front();
        QTest::mouseClick(first->findChild<QPushButton*>("okButton"), Qt::LeftButton);
        // A window deleted later goes through a posted event. No event loop runs here, so those
        // events are sent by hand before the windows are counted again.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(main_window.findChildren<CFactoryParametersView*>("factoryParameters").size(), 1);
    }
    // The application must not keep pointers to a map that is gone. The second factory window was
    // not closed by hand and has to go with the holder, although its parent lives on.
    EXPECT_EQ(app.m_siteHooks.memoryMap, nullptr);
    EXPECT_EQ(app.m_pMemMap, nullptr);
    EXPECT_TRUE(main_window.findChildren<CFactoryParametersView*>("factoryParameters").isEmpty());
}

}  // namespace
