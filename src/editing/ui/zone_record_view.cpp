#include "editing/ui/zone_record_view.h"

#include <algorithm>

#include <QAbstractItemView>
#include <QComboBox>
#include <QFont>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableWidget>

#include "editing/main_table.h"
#include "editing/ui/grid_pictures.h"
#include "editing/zone_record.h"
#include "model/ui/qt_text.h"
#include "model/ui/translate_qt.h"
#include "ui_zone_record_view.h"

namespace {

QColor FromColorRef(std::uint32_t colour) {
    return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                  static_cast<int>((colour >> 16) & 0xFF));
}

// The drop-down picture stands at the cell's far end: the right, or the
// left in a right-to-left layout.
class TrailingPictureDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        option->decorationPosition = QStyleOptionViewItem::Right;
    }
};

}  // namespace

ZoneRecordView::ZoneRecordView(ZoneRecord& controller, const Texts& texts, QWidget* parent)
    : QDialog(parent), m_controller(controller), m_ui(std::make_unique<Ui::ZoneRecordView>()) {
    m_ui->setupUi(this);
    TranslateWidgetTree(this, texts);
    if (!m_controller.Caption().empty()) setWindowTitle(ToQString(m_controller.Caption()));
    QTableWidget* grid = m_ui->recordGrid;
    grid->verticalHeader()->hide();
    grid->setItemDelegate(new TrailingPictureDelegate(grid));
    QFont bold = grid->horizontalHeader()->font();
    bold.setBold(true);
    grid->horizontalHeader()->setFont(bold);
    grid->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    grid->horizontalHeader()->setStretchLastSection(true);
    connect(grid, &QTableWidget::cellClicked, this, &ZoneRecordView::OnCellClicked);
    connect(grid->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { m_controller.CommitPending(); });
    connect(m_ui->okButton, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
    connect(m_ui->cancelButton, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
    m_changed = m_controller.changed.connect([this] { Refresh(); });
    Refresh();
}

ZoneRecordView::~ZoneRecordView() = default;

void ZoneRecordView::done(int result) {
    // Leaving the dialog takes the focus from an open editor: its value is
    // committed as the edit box's loss of focus would.
    m_controller.CommitPending();
    QDialog::done(result);
}

void ZoneRecordView::Refresh() {
    QTableWidget* grid = m_ui->recordGrid;
    if (!m_controller.IsFilled()) {
        grid->setRowCount(0);
        grid->setColumnCount(0);
        DropEditors();
        return;
    }
    const int lead = m_controller.LeadingColumns();
    const auto& headings = m_controller.Headings();
    const auto& cells = m_controller.Cells();
    grid->setColumnCount(lead + static_cast<int>(headings.size()));
    grid->setRowCount(1);
    QStringList titles;
    if (lead > 0) titles << "#";
    for (const std::string& heading : headings) titles << ToQString(heading);
    grid->setHorizontalHeaderLabels(titles);
    if (lead > 0) grid->setItem(0, 0, new QTableWidgetItem(ToQString(m_controller.RecordNumberText())));
    const QIcon arrow(GridPicture(CMainTable::kListMarkerLarge));
    for (std::size_t i = 0; i < cells.size(); ++i) {
        auto* item = new QTableWidgetItem(ToQString(cells[i]));
        if (m_controller.HasDropDown(static_cast<int>(i))) item->setIcon(arrow);
        if (m_controller.readOnly) item->setBackground(FromColorRef(m_controller.ReadOnlyColour()));
        grid->setItem(0, lead + static_cast<int>(i), item);
    }
    grid->resizeColumnsToContents();
    grid->setFixedHeight(grid->horizontalHeader()->height() + grid->rowHeight(0) + 2 * grid->frameWidth() +
                         grid->horizontalScrollBar()->sizeHint().height());
    ShowEditor();
}

void ZoneRecordView::OnCellClicked(int /*row*/, int column) {
    m_controller.BeginEdit(column - m_controller.LeadingColumns());
}

void ZoneRecordView::DropEditors() {
    if (m_editorColumn >= 0) m_ui->recordGrid->removeCellWidget(0, m_editorColumn);
    m_editorColumn = -1;
}

void ZoneRecordView::ShowEditor() {
    const ZoneRecord::Editor& editor = m_controller.CurrentEditor();
    const int column = editor.kind == ZoneRecord::EditorKind::None ? -1 : m_controller.LeadingColumns() + editor.column;
    if (column == m_editorColumn && column >= 0) return;  // still open (a refused text stays)
    DropEditors();
    if (column < 0) return;
    QTableWidget* grid = m_ui->recordGrid;
    m_editorColumn = column;
    if (editor.kind == ZoneRecord::EditorKind::Text) {
        auto* edit = new QLineEdit(ToQString(editor.text));
        edit->setObjectName("cellEdit");
        if (editor.maxLength > 0) edit->setMaxLength(editor.maxLength);
        connect(edit, &QLineEdit::editingFinished, this, [this, edit] {
            if (m_controller.CurrentEditor().kind == ZoneRecord::EditorKind::Text)
                m_controller.CommitText(ToStdString(edit->text()));
        });
        grid->setCellWidget(0, column, edit);
        edit->selectAll();
        edit->setFocus();
    } else {
        auto* list = new QComboBox;
        list->setObjectName("cellList");
        for (const std::string& option : editor.options) list->addItem(ToQString(option));
        list->setCurrentIndex(editor.selected);
        connect(list, &QComboBox::activated, this, [this](int option) { m_controller.CommitChoice(option); });
        // The list drops down as wide as its widest option.
        list->view()->setMinimumWidth(list->view()->sizeHintForColumn(0) + 2 * list->view()->frameWidth());
        grid->setColumnWidth(column, std::max(grid->columnWidth(column), list->sizeHint().width()));
        grid->setCellWidget(0, column, list);
        list->setFocus();
    }
}
