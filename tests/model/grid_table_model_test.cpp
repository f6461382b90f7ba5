// The Qt item model over the core grid: headers from the first fixed row
// and column, cells by role, and changes reaching the view.

#include <gtest/gtest.h>

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QTableView>

#include "model/grid_model.h"
#include "model/ui/grid_table_model.h"
#include "support/qt_application.h"

namespace {

// The grid's own row and column 0 are fixed, so the 3 by 3 grid becomes a 2 by 2 model. A model
// index is the grid index less the fixed count: horizontal heading 0 is grid column 1 ("Zone"),
// and vertical heading 1 is grid row 2 ("2").
TEST(GridTableModel, FixedRowAndColumnBecomeTheHeaders) {
    testApplication();
    GridModel grid;
    grid.SetRows(3);
    grid.SetCols(3);
    grid.SetFixedRows(1);
    grid.SetFixedCols(1);
    grid.SetTextMatrix(0, 1, "Zone");
    grid.SetTextMatrix(2, 0, "2");
    grid.SetTextMatrix(2, 2, "Door");
    // The cell setters below take no coordinates and act on the current cell, so it must be chosen
    // first.
    grid.SetCurrentCell(2, 2);
    grid.SetCellBackColor(0x0000FF);  // red, as 0x00BBGGRR
    grid.SetCellFontBold(true);
    GridTableModel model(grid);
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.columnCount(), 2);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "Zone");
    EXPECT_EQ(model.headerData(1, Qt::Vertical, Qt::DisplayRole).toString(), "2");
    // Takes grid coordinates: (2, 2) becomes model row 1, column 1, and toGrid adds the fixed
    // counts back.
    const QModelIndex door = model.fromGrid(2, 2);
    EXPECT_EQ(door.data().toString(), "Door");
    EXPECT_EQ(door.data(Qt::BackgroundRole).value<QColor>(), QColor(255, 0, 0));
    EXPECT_TRUE(door.data(Qt::FontRole).value<QFont>().bold());
    EXPECT_EQ(model.toGrid(door).row, 2);
    EXPECT_EQ(model.toGrid(door).col, 2);
}

// Nothing is fixed here, so grid and model coordinates are the same.
TEST(GridTableModel, ChangesOfTheGridReachTheView) {
    testApplication();
    GridModel grid;
    grid.SetRows(2);
    grid.SetCols(2);
    GridTableModel model(grid);
    // The view does not own the model; declared after it, the view is destroyed first.
    QTableView view;
    view.setModel(&model);
    int cells = 0;
    int resets = 0;
    QObject::connect(&model, &QAbstractItemModel::dataChanged, [&] { ++cells; });
    QObject::connect(&model, &QAbstractItemModel::modelReset, [&] { ++resets; });
    grid.SetTextMatrix(1, 1, "new");
    EXPECT_EQ(cells, 1);
    EXPECT_EQ(model.index(1, 1).data().toString(), "new");
    // A new row count is announced as a reset of the whole model, which is why it is counted apart
    // from the cell changes.
    grid.SetRows(5);
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(view.model()->rowCount(), 5);
    // 1440 twips are one inch, so the expected width is the screen's dots per inch, whatever they
    // are.
    grid.SetColWidth(1, 1440);
    GridTableModel::ApplySizes(view, grid);
    EXPECT_EQ(view.columnWidth(1), view.logicalDpiX());
}

TEST(GridTableModel, HeadingsAndCellsCarryTheirPicturesAndBoldFont) {
    testApplication();
    GridModel grid;
    grid.SetRows(2);
    grid.SetCols(2);
    grid.SetFixedRows(1);
    grid.SetCurrentCell(0, 1);
    grid.SetCellFontBold(true);
    grid.SetCellPicture(7);
    grid.SetCurrentCell(1, 1);
    grid.SetCellPicture(8, GridModel::kRightCentre);
    GridTableModel model(grid);
    // Each pixmap is as wide as its picture number, so the width read back tells which picture was
    // asked for.
    model.SetPictureSource([](int picture) {
        QPixmap pixmap(picture, picture);
        pixmap.fill(Qt::red);
        return pixmap;
    });
    EXPECT_TRUE(model.headerData(1, Qt::Horizontal, Qt::FontRole).value<QFont>().bold());
    EXPECT_EQ(model.headerData(1, Qt::Horizontal, Qt::DecorationRole).value<QPixmap>().width(), 7);
    // A heading without formatting answers with an invalid variant, which leaves the font to the
    // view.
    EXPECT_FALSE(model.headerData(0, Qt::Horizontal, Qt::FontRole).isValid());
    const QModelIndex cell = model.fromGrid(1, 1);
    EXPECT_EQ(cell.data(Qt::DecorationRole).value<QPixmap>().width(), 8);
    EXPECT_EQ(cell.data(GridTableModel::kPictureAlignmentRole).toInt(), GridModel::kRightCentre);
}

}  // namespace
