#pragma once
// The one Qt item model over a core GridModel, shared by every grid window.
// The first fixed row of the grid becomes the horizontal header and the
// first fixed column the vertical header, so they stay in place while the
// cells scroll; further fixed rows and columns are shown as cells in the
// heading colour. toGrid() and fromGrid() translate between the two.

#include <QAbstractTableModel>
#include <QPixmap>

#include <functional>

#include "model/grid_model.h"
#include "platform/signal.h"

class QTableView;

class GridTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // Pictures of the window by the index a cell holds.
    using PictureSource = std::function<QPixmap(int picture)>;
    // A cell's picture alignment (GridModel::Alignment), for a delegate
    // that draws the picture on the side the grid asks for.
    static constexpr int kPictureAlignmentRole = Qt::UserRole + 1;

    explicit GridTableModel(GridModel& grid, QObject* parent = nullptr);

    void SetPictureSource(PictureSource source) { m_pictures = std::move(source); }
    GridModel& Grid() { return m_grid; }

    struct GridCell {
        int row = -1;
        int col = -1;
    };
    GridCell toGrid(const QModelIndex& index) const;
    QModelIndex fromGrid(int row, int col) const;
    int headerRows() const { return m_grid.FixedRows() > 0 ? 1 : 0; }
    int headerCols() const { return m_grid.FixedCols() > 0 ? 1 : 0; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Column widths and row heights of the grid (twips) on the view.
    static void ApplySizes(QTableView& view, const GridModel& grid);

private:
    void OnGridChanged(const GridModel::Change& change);

    GridModel& m_grid;
    PictureSource m_pictures;
    platform::Connection m_changed;
};
