/*
 * Shows the controller's bytes in a table whose model keeps no data of its own and asks the
 * controller for each cell. An edit goes from the in-cell editor through setData to the
 * controller, addressed by byte and not by cell. Changes come back by two signals, one that resets
 * the whole model and one that repaints single cells. The controller's rows and columns count the
 * headings as 0, so view positions are shifted by one on the way in and out. The window also tells
 * the controller when it is shown and hidden.
 */
#include "editing/ui/mem_map_view.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QStyledItemDelegate>

#include "editing/mem_map.h"
#include "editing/ui/table_corner_heading.h"
#include "model/ui/qt_text.h"
#include "model/ui/translate_qt.h"
#include "ui_mem_map_view.h"

// The controller's grid without its heading row and column, which become
// the view's headers (and the corner over them, column 0's heading).
class MemMapTableModel : public QAbstractTableModel {
public:
    explicit MemMapTableModel(CMemMap& controller) : m_controller(controller) {}

    // A valid parent has no children, which is how a flat table answers Qt's tree-shaped model
    // interface.
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : m_controller.DataRows(); }
    int columnCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : m_controller.DataColumns();
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid()) return {};
        // View cell (0, 0) is the controller's cell (1, 1).
        const int row = index.row() + 1;
        const int column = index.column() + 1;
        switch (role) {
        // Both roles give the same text, so the editor opens with what the cell shows.
        case Qt::DisplayRole:
        case Qt::EditRole: return ToQString(m_controller.CellText(row, column));
        case Qt::ForegroundRole:
            // A byte whose value changed under the window shows in red.
            return m_controller.IsCellChanged(row, column) ? QVariant(QColor(Qt::red)) : QVariant();
        case Qt::TextAlignmentRole: return int(Qt::AlignCenter);
        default: return {};
        }
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (role != Qt::DisplayRole) return {};
        return ToQString(orientation == Qt::Horizontal ? m_controller.ColumnHeading(section + 1)
                                                       : m_controller.RowHeading(section + 1));
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        Qt::ItemFlags flags = QAbstractTableModel::flags(index);
        // Asked on each call, so the cells follow the controller if editing is allowed or barred
        // while the window is open.
        if (m_controller.CanEdit()) flags |= Qt::ItemIsEditable;
        return flags;
    }
    bool setData(const QModelIndex& index, const QVariant& value, int role) override {
        if (role != Qt::EditRole || !index.isValid()) return false;
        // No dataChanged is sent from here; repainting is left to the controller's signals,
        // through BytesChanged or Reset.
        m_controller.CommitEdit(m_controller.AddressOf(index.row() + 1, index.column() + 1),
                                ToStdString(value.toString()));
        return true;
    }
    // Makes the view ask again for the sizes, headings and texts. It also drops the selection and
    // closes an open editor, so single bytes go through BytesChanged instead.
    void Reset() {
        beginResetModel();
        endResetModel();
    }
    void BytesChanged(std::uint32_t address, std::uint32_t count) {
        // The unsigned difference counts the steps, which also works at the top of the address
        // range: from 0xFFFFFFFE with count 2 it visits two addresses, then a wraps to 0, the
        // difference is 2 and the loop ends. Comparing with address + count would compare with 0
        // and visit none.
        for (std::uint32_t a = address; a - address < count; ++a) {
            int row = 0, column = 0;
            // The first address without a cell ends the walk.
            if (!m_controller.CellOf(a, row, column)) break;
            const QModelIndex cell = index(row - 1, column - 1);
            // Sent cell by cell, since a run of bytes may cross the end of a row and then is no
            // single rectangle.
            Q_EMIT dataChanged(cell, cell);
        }
    }

private:
    CMemMap& m_controller;
};

namespace {

// The in-cell editor takes two hex digits.
class ByteDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        // For text the default factory makes a QLineEdit; the cast leaves any other kind of editor
        // as it came.
        if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            line->setObjectName("byteEditor");
            line->setMaxLength(2);
        }
        return editor;
    }
};

}  // namespace

CMemMapView::CMemMapView(CMemMap& controller, const Texts& texts, FileChooser choose_file, QWidget* parent)
    : QDialog(parent),
      m_controller(controller),
      m_ui(std::make_unique<Ui::CMemMapView>()),
      m_model(std::make_unique<MemMapTableModel>(controller)),
      m_chooseFile(std::move(choose_file)) {
    m_ui->setupUi(this);
    TranslateWidgetTree(this, texts);
    // The view does not take ownership; the model belongs to m_model.
    m_ui->grid->setModel(m_model.get());
    m_ui->grid->setItemDelegate(new ByteDelegate(m_ui->grid));
    m_ui->grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_ui->grid->verticalHeader()->setDefaultSectionSize(20);
    m_ui->grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_ui->grid->setCornerButtonEnabled(false);
    // Column 0's heading names the row headings, over them in the corner.
    ShowCornerHeading(*m_ui->grid, ToQString(m_controller.ColumnHeading(0)));
    connect(m_ui->grid, &QWidget::customContextMenuRequested, this, &CMemMapView::ShowByteMenu);
    // A click moves the controller's current address; the indexes are shifted past the headings
    // first.
    connect(m_ui->grid, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        m_controller.SetCurrentAddress(m_controller.AddressOf(index.row() + 1, index.column() + 1));
    });
    connect(m_ui->actionSaveAs, &QAction::triggered, this, [this] {
        // Without a chooser, or when the choice is cancelled, nothing is saved.
        const std::optional<std::string> file = m_chooseFile ? m_chooseFile() : std::nullopt;
        if (file) m_controller.SaveImageAs(*file);
    });
    connect(m_ui->actionFullUpload64K, &QAction::triggered, this, [this] { m_controller.FullUpload(false); });
    connect(m_ui->actionFullUpload128K, &QAction::triggered, this, [this] { m_controller.FullUpload(true); });
    m_filled = m_controller.gridFilled.connect([this] { m_model->Reset(); });
    m_bytes = m_controller.bytesChanged.connect(
        [this](std::uint32_t address, std::uint32_t count) { m_model->BytesChanged(address, count); });
}

// A window destroyed while shown is hidden by the base class, too late for this class's hideEvent
// to be called, so the controller is told here.
CMemMapView::~CMemMapView() { m_controller.SetVisible(false); }

void CMemMapView::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    m_controller.SetVisible(true);
}

void CMemMapView::hideEvent(QHideEvent* event) {
    m_controller.SetVisible(false);
    QDialog::hideEvent(event);
}

// QDialog would answer Enter by pressing its default button, so the key stops here. Escape goes on
// to QDialog, which rejects the dialog and so hides it.
void CMemMapView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F3) {
        m_controller.ToggleViewMode();
        return;
    }
    // Enter belongs to the grid's editor; Escape hides the window.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return;
    QDialog::keyPressEvent(event);
}

// Row and column are the controller's, headings counted, so the first byte is at (1, 1).
void CMemMapView::DownloadByteAt(int row, int column) {
    m_controller.DownloadByte(m_controller.AddressOf(row, column));
}

void CMemMapView::UploadByteAt(int row, int column) { m_controller.UploadByte(m_controller.AddressOf(row, column)); }

void CMemMapView::ShowByteMenu(const QPoint& position) {
    const QModelIndex index = m_ui->grid->indexAt(position);
    if (!index.isValid()) return;
    // This marks the cell but sends no clicked signal, so the controller's current address stays;
    // the commands below use the cell's own address.
    m_ui->grid->setCurrentIndex(index);
    // Plain numbers are kept because a model reset while the menu is open would make the index
    // stale.
    const int row = index.row() + 1;
    const int column = index.column() + 1;
    QMenu menu(this);
    QAction* download = menu.addAction(tr("Download Byte"));
    download->setObjectName("actionDownloadByte");
    download->setEnabled(m_controller.CanDownloadByte());
    QAction* upload = menu.addAction(tr("Upload Byte"));
    upload->setObjectName("actionUploadByte");
    upload->setEnabled(m_controller.CanUploadByte());
    // exec waits for the choice and returns null when the menu is dismissed, and then neither
    // command runs.
    QAction* chosen = menu.exec(m_ui->grid->viewport()->mapToGlobal(position + QPoint(15, 15)));
    if (chosen == download) DownloadByteAt(row, column);
    if (chosen == upload) UploadByteAt(row, column);
}
