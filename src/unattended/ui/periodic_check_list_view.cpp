/*
 * Shows the periodic check's accounts and statuses in a two-column list and lets the user delete
 * selected rows. The controller loads and deletes the lines and decides what is enabled; its
 * change signal leads to Refresh. Clicks in the list are observed through an event filter, and the
 * column widths are recomputed on each resize.
 */
#include "unattended/ui/periodic_check_list_view.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>

#include <algorithm>

#include "model/ui/qt_text.h"
#include "model/ui/translate_qt.h"
#include "ui_periodic_check_list_view.h"

CSQLEnterpriseManagerPriodicCheckListView::CSQLEnterpriseManagerPriodicCheckListView(
    CSQLEnterpriseManagerPriodicCheckList& controller, const Texts& texts, QWidget* parent)
    : QDialog(parent),
      m_controller(controller),
      m_ui(std::make_unique<Ui::CSQLEnterpriseManagerPriodicCheckListView>()) {
    m_ui->setupUi(this);
    TranslateWidgetTree(this, texts);
    QTreeWidget* list = m_ui->rowList;
    list->setHeaderLabels({ToQString(m_controller.AccountColumnTitle()), ToQString(m_controller.StatusColumnTitle())});
    list->header()->setStretchLastSection(true);
    // A click anywhere in the list, empty space too, enables Delete.
    list->viewport()->installEventFilter(this);
    connect(m_ui->deleteButton, &QPushButton::clicked, this, [this] {
        // Row numbers are copied out before the call, because deleting can trigger Refresh, which
        // clears the list and its selection. They equal positions in the controller's lines, as
        // rows are added in that order, but they arrive in selection order, not necessarily
        // sorted.
        std::vector<std::size_t> selected;
        for (const QModelIndex& index : m_ui->rowList->selectionModel()->selectedRows())
            selected.push_back(static_cast<std::size_t>(index.row()));
        m_controller.OnDelete(std::move(selected));
    });
    connect(m_ui->exitButton, &QPushButton::clicked, this, &QDialog::reject);
    // Connected before OnInitDialog so that lines loaded there reach the list through Refresh.
    m_changed = m_controller.changed.connect([this] { Refresh(); });
    m_controller.OnInitDialog();
    FitColumns();
}

CSQLEnterpriseManagerPriodicCheckListView::~CSQLEnterpriseManagerPriodicCheckListView() = default;

bool CSQLEnterpriseManagerPriodicCheckListView::eventFilter(QObject* watched, QEvent* event) {
    // Mouse events of a scrolling list go to its viewport, hence the check against it. The event
    // is then passed on, so normal row selection still works.
    if (watched == m_ui->rowList->viewport() && event->type() == QEvent::MouseButtonRelease) m_controller.OnClickList();
    return QDialog::eventFilter(watched, event);
}

void CSQLEnterpriseManagerPriodicCheckListView::Refresh() {
    QTreeWidget* list = m_ui->rowList;
    const auto& lines = m_controller.Lines();
    // The lines change only by loading or deleting: rebuild when the count
    // changed.
    if (lines.size() != m_shownLines) {
        list->clear();
        for (const auto& line : lines)
            list->addTopLevelItem(new QTreeWidgetItem(QStringList{ToQString(line.account), ToQString(line.status)}));
        m_shownLines = lines.size();
    }
    // Applied on every change, even when the rows are kept, since a click can alter what is
    // enabled without altering the lines.
    list->setEnabled(m_controller.IsListEnabled());
    m_ui->deleteButton->setEnabled(m_controller.IsDeleteEnabled());
}

void CSQLEnterpriseManagerPriodicCheckListView::FitColumns() {
    QTreeWidget* list = m_ui->rowList;
    const QFontMetrics metrics(list->font());
    const int margin = 2 * metrics.horizontalAdvance(QLatin1Char('M'));
    // The first column fits the wider of the sample account and the title, plus two letter widths.
    // With 60 and 50 pixels and an M of 10, it gets 80.
    const int first = std::max(metrics.horizontalAdvance(QString::fromLatin1(m_controller.kSampleAccount)),
                               metrics.horizontalAdvance(ToQString(m_controller.AccountColumnTitle()))) +
                      margin;
    list->setColumnWidth(0, first);
    // The second column takes the rest: 220 of a 300 pixel viewport when the first has 80. A
    // viewport narrower than the first column gives 0 instead of a negative width.
    list->setColumnWidth(1, std::max(0, list->viewport()->width() - first));
}

void CSQLEnterpriseManagerPriodicCheckListView::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // The second column's width is computed from the viewport, so it has to be worked out again
    // for each new size.
    FitColumns();
}
