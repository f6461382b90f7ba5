/*
 * Shows the monitor's two hex dumps in two tables. Each table has a HexDumpModel that keeps no
 * bytes of its own but reads the controller's rows when a cell is painted. A changed signal leads
 * to Refresh, which resets both models and then matches the window's visibility to the
 * controller's; show and hide events carry visibility the other way.
 */
#include "link/ui/dbg_comm_monitor_view.h"

#include <QAbstractTableModel>
#include <QFontDatabase>
#include <QHeaderView>
#include <QTableView>

#include "link/dbg_comm_monitor.h"
#include "model/ui/qt_text.h"
#include "model/ui/translate_qt.h"
#include "ui_dbg_comm_monitor_view.h"

// One dump of the monitor as a table; the table asks only for the cells it shows.
class HexDumpModel : public QAbstractTableModel {
public:
    // The monitor is held by reference and must outlive the model.
    HexDumpModel(const CDbgCommMonitor& monitor, CDbgCommMonitor::Dump dump, QObject* parent)
        : QAbstractTableModel(parent), m_monitor(monitor), m_dump(dump) {}

    int rowCount(const QModelIndex& parent = {}) const override {
        // A table has no child rows, so a valid parent gets 0.
        return parent.isValid() ? 0 : static_cast<int>(m_monitor.GetRows(m_dump).size());
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : CDbgCommMonitor::kColumns;
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
        if (role != Qt::DisplayRole || !index.isValid()) return {};
        const auto& rows = m_monitor.GetRows(m_dump);
        const auto row = static_cast<std::size_t>(index.row());
        // The monitor's rows can shrink before the view has heard of it, so an old index may point
        // past the end and gets an empty value. The column is not checked: each row must hold
        // kColumns cells.
        if (row >= rows.size()) return {};
        return ToQString(CDbgCommMonitor::CellText(rows[row][static_cast<std::size_t>(index.column())]));
    }
    // The rows live in the monitor, so nothing is replaced between the two calls; the pair makes
    // the view ask for the size and cells again.
    void Reload() {
        beginResetModel();
        endResetModel();
    }

private:
    const CDbgCommMonitor& m_monitor;
    CDbgCommMonitor::Dump m_dump;
};

namespace {

void SetUpDump(QTableView* table, HexDumpModel* model) {
    table->setModel(model);
    // The font is set before the row height is taken from its metrics below.
    table->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    table->horizontalHeader()->hide();
    table->verticalHeader()->hide();
    // Every column takes a sixteenth of the width.
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // The style's default minimum width would otherwise stop the columns from shrinking with a
    // narrow window.
    table->horizontalHeader()->setMinimumSectionSize(1);
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // One fixed height spares measuring each row: a font 14 pixels high gives rows of 16.
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 2);
}

}  // namespace

CDbgCommMonitorView::CDbgCommMonitorView(CDbgCommMonitor& controller, const Texts& texts, QWidget* parent)
    : QDialog(parent), m_controller(controller), m_ui(std::make_unique<Ui::CDbgCommMonitorView>()) {
    m_ui->setupUi(this);
    setModal(false);
    TranslateWidgetTree(this, texts);
    m_receivedModel = new HexDumpModel(m_controller, CDbgCommMonitor::Dump::Received, this);
    m_sentModel = new HexDumpModel(m_controller, CDbgCommMonitor::Dump::Sent, this);
    SetUpDump(m_ui->received, m_receivedModel);
    SetUpDump(m_ui->sent, m_sentModel);
    m_changed = m_controller.changed.connect([this] { Refresh(); });
    Refresh();
}

CDbgCommMonitorView::~CDbgCommMonitorView() = default;

void CDbgCommMonitorView::reject() { m_controller.SetVisible(false); }

void CDbgCommMonitorView::Refresh() {
    m_receivedModel->Reload();
    m_sentModel->Reload();
    // Acts only on a difference, so the call that showEvent or hideEvent makes to the controller
    // does not start another round.
    if (m_controller.IsVisible() != isVisible()) setVisible(m_controller.IsVisible());
}

void CDbgCommMonitorView::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    m_controller.SetVisible(true);
}

void CDbgCommMonitorView::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    // A minimised window gets a hide event too but still counts as visible, and must not be
    // reported as hidden.
    if (!isVisible()) m_controller.SetVisible(false);
}
