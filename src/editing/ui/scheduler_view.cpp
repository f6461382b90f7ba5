/*
 * Shows the controller's timetable in a table, with one drop-down list of times laid over the cell
 * being edited. Clicks and chosen times go to the controller, and its change signal runs Refresh,
 * which rebuilds the title, headings, cells and list from the controller's state. The view keeps
 * no timetable data of its own.
 */
#include "editing/ui/scheduler_view.h"

#include <QHeaderView>
#include <QSignalBlocker>

#include "editing/scheduler.h"
#include "model/ui/qt_text.h"
#include "model/ui/translate_qt.h"
#include "ui_scheduler_view.h"

namespace {

// Serves as both background and text colour, so the text in an unused column cannot be seen.
const QColor kUnusedColour(192, 192, 192);

}  // namespace

CSchedulerView::CSchedulerView(CScheduler& controller, const Texts& texts, QWidget* parent)
    : QDialog(parent), m_controller(controller), m_ui(std::make_unique<Ui::CSchedulerView>()) {
    m_ui->setupUi(this);
    TranslateWidgetTree(this, texts);
    // Row 0 and column 0 of the timetable are the grid's headers.
    m_ui->scheduleGrid->setRowCount(CScheduler::kRows - 1);
    m_ui->scheduleGrid->setColumnCount(CScheduler::kColumns - 1);
    m_ui->scheduleGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_ui->scheduleGrid->verticalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_ui->timeList->hide();
    // The widget counts from the first cell after the headings, so a click on (0, 0) is (1, 1) for
    // the controller.
    connect(m_ui->scheduleGrid, &QTableWidget::cellClicked, this,
            [this](int row, int column) { m_controller.OnGridClick(row + 1, column + 1); });
    connect(m_ui->timeList, &QComboBox::activated, this, [this](int index) {
        if (!m_refreshing) m_controller.OnTimeSelected(index);
    });
    connect(m_ui->okButton, &QPushButton::clicked, this, &QDialog::accept);
    m_changed = m_controller.changed.connect([this] { Refresh(); });
    // The signal reports later changes only, so the first fill is done here.
    Refresh();
}

// Defined here because deleting the Ui object needs its full type, which the generated header
// supplies.
CSchedulerView::~CSchedulerView() = default;

void CSchedulerView::Refresh() {
    m_refreshing = true;
    setWindowTitle(ToQString(m_controller.Title()));
    QTableWidget& grid = *m_ui->scheduleGrid;
    for (int column = 1; column < CScheduler::kColumns; ++column)
        grid.setHorizontalHeaderItem(column - 1, new QTableWidgetItem(ToQString(m_controller.Cell(0, column))));
    for (int row = 1; row < CScheduler::kRows; ++row) {
        grid.setVerticalHeaderItem(row - 1, new QTableWidgetItem(ToQString(m_controller.Cell(row, 0))));
        for (int column = 1; column < CScheduler::kColumns; ++column) {
            // The table owns its items and deletes the one that a new item replaces, so a repeated
            // refresh piles up nothing.
            auto* item = new QTableWidgetItem(ToQString(m_controller.Cell(row, column)));
            item->setTextAlignment(Qt::AlignCenter);
            if (!m_controller.IsColumnUsed(column)) {
                item->setBackground(kUnusedColour);
                item->setForeground(kUnusedColour);
            }
            grid.setItem(row - 1, column - 1, item);
        }
    }
    if (m_controller.IsListOpen()) {
        // Clearing and filling the box changes its current index; the blocker keeps those signals
        // in until the list is placed.
        const QSignalBlocker blocker(m_ui->timeList);
        m_ui->timeList->clear();
        for (const std::string& time : m_controller.Times()) m_ui->timeList->addItem(ToQString(time));
        m_ui->timeList->setCurrentIndex(m_controller.ListSelection());
        PlaceList();
    } else {
        m_ui->timeList->hide();
    }
    m_refreshing = false;
}

// The cell's rectangle is in viewport coordinates and is mapped to the dialog's before the list is
// placed. The list is at least 90 pixels wide: a cell of 60 gets a list of 90, a cell of 120 one
// of 120.
void CSchedulerView::PlaceList() {
    QTableWidget& grid = *m_ui->scheduleGrid;
    const QRect cell = grid.visualRect(grid.model()->index(m_controller.EditRow() - 1, m_controller.EditColumn() - 1));
    const QPoint at = grid.viewport()->mapTo(this, cell.topLeft());
    m_ui->timeList->setGeometry(at.x(), at.y(), std::max(cell.width(), 90), cell.height());
    m_ui->timeList->show();
    m_ui->timeList->raise();
    m_ui->timeList->setFocus();
}
