/*
 * Lets Qt views show a GridModel without copying its cells: each query is shifted to grid
 * coordinates and answered from the grid at that moment. Changes travel the other way, from the
 * grid's signal through OnGridChanged to the Qt signals that make views repaint. Both ways rest on
 * headerRows and headerCols, which take at most one row and one column out of the cell area. The
 * grid is held by reference and must outlive this model.
 */
#include "model/ui/grid_table_model.h"

#include <QColor>
#include <QFont>
#include <QHeaderView>
#include <QPalette>
#include <QTableView>

#include "model/service_grid.h"
#include "model/ui/qt_text.h"

namespace {

QVariant ColourOf(GridModel::Colour colour) {
    // An empty variant leaves the choice to the view's own palette.
    if (colour == GridModel::kDefaultColour) return {};
    // Red sits in the lowest byte: 0x00C08040 gives red 0x40, green 0x80 and blue 0xC0.
    return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                  static_cast<int>((colour >> 16) & 0xFF));
}

Qt::Alignment AlignmentOf(int alignment) {
    switch (alignment) {
    case GridModel::kCentre: return Qt::AlignCenter;
    case GridModel::kRightCentre: return Qt::AlignRight | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

}  // namespace

GridTableModel::GridTableModel(GridModel& grid, QObject* parent) : QAbstractTableModel(parent), m_grid(grid) {
    m_changed = m_grid.changed.connect([this](const GridModel::Change& change) { OnGridChanged(change); });
}

void GridTableModel::OnGridChanged(const GridModel::Change& change) {
    switch (change.kind) {
    case GridModel::Change::kCell: {
        // A cell shown in a header has no index: with one fixed row, grid row 0 becomes row -1 and
        // the index is invalid.
        const QModelIndex index = fromGrid(change.row, change.col);
        if (index.isValid()) {
            emit dataChanged(index, index);
        } else if (change.row < headerRows()) {
            // With one fixed column, grid column 3 is section 2. The corner cell would give -1 and
            // is reported as section 0.
            const int section = std::max(change.col - headerCols(), 0);
            emit headerDataChanged(Qt::Horizontal, section, section);
        } else {
            const int section = std::max(change.row - headerRows(), 0);
            emit headerDataChanged(Qt::Vertical, section, section);
        }
        break;
    }
    case GridModel::Change::kCurrentCell: break;  // the view follows the current cell itself
    case GridModel::Change::kReset:
        // The reset makes views drop their indexes and ask again for counts and cells.
        beginResetModel();
        endResetModel();
        break;
    }
}

GridTableModel::GridCell GridTableModel::toGrid(const QModelIndex& index) const {
    // An invalid index gives row and column -1, which callers test with IsInside before they touch
    // a cell.
    if (!index.isValid()) return {};
    return {index.row() + headerRows(), index.column() + headerCols()};
}

QModelIndex GridTableModel::fromGrid(int row, int col) const { return index(row - headerRows(), col - headerCols()); }

int GridTableModel::rowCount(const QModelIndex& parent) const {
    // Cells of a table have no children, so a valid parent gets 0. The lower bound covers a grid
    // with no more rows than its header takes.
    return parent.isValid() ? 0 : std::max(m_grid.Rows() - headerRows(), 0);
}

int GridTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : std::max(m_grid.Cols() - headerCols(), 0);
}

QVariant GridTableModel::data(const QModelIndex& index, int role) const {
    const GridCell at = toGrid(index);
    if (!m_grid.IsInside(at.row, at.col)) return {};
    const GridModel::Cell& cell = m_grid.CellAt(at.row, at.col);
    // Counts against all fixed rows and columns, not just the header ones: with two fixed rows,
    // view row 0 is grid row 1 and still a heading cell.
    const bool fixed = at.row < m_grid.FixedRows() || at.col < m_grid.FixedCols();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: return ToQString(cell.text);
    case Qt::BackgroundRole:
        // A colour set on the cell itself wins over the heading colour.
        if (cell.backColour == GridModel::kDefaultColour && fixed) return QPalette().color(QPalette::Button);
        return ColourOf(cell.backColour);
    case Qt::ForegroundRole: return ColourOf(cell.foreColour);
    case Qt::FontRole:
        if (!cell.bold) return {};
        {
            QFont font;
            font.setBold(true);
            return font;
        }
    case Qt::DecorationRole:
        if (cell.picture == GridModel::kNoPicture || !m_pictures) return {};
        return m_pictures(cell.picture);
    case kPictureAlignmentRole: return cell.pictureAlignment;
    // Alignment belongs to the grid's column, so the cells of a column share it, and its header
    // too.
    case Qt::TextAlignmentRole: return static_cast<int>(AlignmentOf(m_grid.ColAlignment(at.col)));
    default: return {};
    }
}

QVariant GridTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    const bool horizontal = orientation == Qt::Horizontal;
    // Without a fixed row or column there is no cell to take the heading from, and Qt's default
    // numbering from 1 is shown.
    if (horizontal ? !headerRows() : !headerCols()) return QAbstractTableModel::headerData(section, orientation, role);
    // Headings come from grid row 0 or column 0. With one fixed column, horizontal section 2 reads
    // cell (0, 3).
    const int row = horizontal ? 0 : section + headerRows();
    const int col = horizontal ? section + headerCols() : 0;
    const GridModel::Cell& cell = m_grid.CellAt(row, col);
    switch (role) {
    case Qt::DisplayRole: return ToQString(cell.text);
    case Qt::ForegroundRole: return ColourOf(cell.foreColour);
    case Qt::FontRole:
        if (!cell.bold) return {};
        {
            QFont font;
            font.setBold(true);
            return font;
        }
    case Qt::DecorationRole:
        if (cell.picture == GridModel::kNoPicture || !m_pictures) return {};
        return m_pictures(cell.picture);
    case Qt::TextAlignmentRole: return static_cast<int>(AlignmentOf(m_grid.ColAlignment(col)));
    default: return {};
    }
}

Qt::ItemFlags GridTableModel::flags(const QModelIndex& index) const {
    const GridCell at = toGrid(index);
    if (!m_grid.IsInside(at.row, at.col)) return Qt::NoItemFlags;
    // Fixed cells that did not fit in a header look enabled but cannot be selected.
    if (at.row < m_grid.FixedRows() || at.col < m_grid.FixedCols()) return Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

// The view needs its model set first, since widths and heights apply only to sections it already
// has. A twip is 1/1440 inch, so widths go by the horizontal and heights by the vertical
// resolution.
void GridTableModel::ApplySizes(QTableView& view, const GridModel& grid) {
    const int dpi_x = view.logicalDpiX();
    const int dpi_y = view.logicalDpiY();
    // Must agree with headerCols and headerRows, or each size would land on a neighbouring
    // section.
    const int header_cols = grid.FixedCols() > 0 ? 1 : 0;
    const int header_rows = grid.FixedRows() > 0 ? 1 : 0;
    for (int col = header_cols; col < grid.Cols(); ++col)
        view.setColumnWidth(col - header_cols, TwipsToPixels(grid.ColWidth(col), dpi_x));
    // Grid column 0 is the vertical header here, so its width goes there and not to a view column.
    if (header_cols) view.verticalHeader()->setFixedWidth(TwipsToPixels(grid.ColWidth(0), dpi_x));
    for (int row = header_rows; row < grid.Rows(); ++row)
        view.setRowHeight(row - header_rows, TwipsToPixels(grid.RowHeight(row), dpi_y));
}
