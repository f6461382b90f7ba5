// The Qt side of the grid and list helpers: a window measures for the grid
// helpers, and list columns fit their texts.

#include <gtest/gtest.h>

#include <QTreeWidget>
#include <QWidget>

#include "model/grid_model.h"
#include "model/service_grid.h"
#include "model/ui/list_fit.h"
#include "model/ui/qt_grid_surface.h"
#include "support/qt_application.h"

// The column gets the larger of the widest item and the header plus 10 pixels. The return value is
// how far it exceeds the header's need, so it is 0 while the header wins.
TEST(ListFit, ColumnTakesTheWiderOfItemsAndHeader) {
    testApplication();
    QTreeWidget list;
    list.setColumnCount(2);
    list.addTopLevelItem(new QTreeWidgetItem({"ab", "x"}));
    const QString header = "a much longer header";
    EXPECT_EQ(FitListColumn(&list, 0, header), 0);
    EXPECT_EQ(list.columnWidth(0), list.fontMetrics().horizontalAdvance(header) + 10);
    // Eighty wide letters now beat the header. The margin of 10 belongs to the header alone, so
    // the item's bare width is expected.
    const QString wide(80, 'W');
    list.addTopLevelItem(new QTreeWidgetItem({wide, "x"}));
    const int excess = FitListColumn(&list, 0, "h");
    EXPECT_EQ(list.columnWidth(0), list.fontMetrics().horizontalAdvance(wide));
    EXPECT_EQ(excess, list.columnWidth(0) - list.fontMetrics().horizontalAdvance("h") - 10);
    // A null list or a column past the last changes nothing and gives 0.
    EXPECT_EQ(FitListColumn(nullptr, 0, "h"), 0);
    EXPECT_EQ(FitListColumn(&list, 5, "h"), 0);
}

TEST(ListFit, AWindowMeasuresForTheGridHelpers) {
    testApplication();
    QWidget window;
    window.resize(300, 200);
    const QtGridSurface surface(window);
    EXPECT_EQ(surface.WindowWidth(), 300);
    EXPECT_GT(surface.VerticalScrollBarWidth(), 0);
    GridModel grid;
    grid.SetRows(1);
    grid.SetCols(1);
    grid.SetTextMatrix(0, 0, "Zone");
    DrawGrid(grid, 0, false, 0, 0, 300, 200, kGridFitStretch, &surface, nullptr);
    // The grid keeps widths in twips, so the measured pixels are converted with the surface's own
    // resolution: at 96 per inch, 40 pixels would be 600 twips.
    const int pixels = window.fontMetrics().horizontalAdvance("Zone") + 10;
    EXPECT_EQ(grid.ColWidth(0), PixelsToTwips(pixels, surface.PixelsPerInchX()));
}
