/*
 * Lets the user pick one row of a controller's list. The constructor opens the controller, builds
 * one tree item per row and then connects the signals; from there clicks go to the controller by
 * row number and its changed signal brings the selection back through Refresh. The chosen string
 * stays in the controller, where the caller reads it after the dialog is accepted.
 */
#include "link/ui/modem_settings_init_strings_view.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>

#include "link/modem_settings_init_strings.h"
#include "model/texts.h"
#include "model/ui/qt_text.h"
#include "model/ui/translate_qt.h"
#include "ui_modem_settings_init_strings_view.h"

namespace {

// Clicks on the empty part of the list below its rows choose nothing.
class EmptySpaceClicks : public QObject {
public:
    // The list is the parent and so deletes the filter; the controller must outlive the list.
    EmptySpaceClicks(QTreeWidget* list, CInitStringsDlg& controller)
        : QObject(list), m_list(list), m_controller(controller) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress) {
            const auto* click = static_cast<QMouseEvent*>(event);
            // The filter sits on the viewport, so the click position is already in the coordinates
            // itemAt expects. Row -1 stands for no row.
            if (!m_list->itemAt(click->position().toPoint())) m_controller.OnClickRow(-1);
        }
        // The press is passed on, so the list still handles it in its own way.
        return QObject::eventFilter(watched, event);
    }

private:
    QTreeWidget* m_list;
    CInitStringsDlg& m_controller;
};

}  // namespace

CInitStringsDlgView::CInitStringsDlgView(CInitStringsDlg& controller, const Texts& texts, QWidget* parent)
    : QDialog(parent), m_controller(controller), m_ui(std::make_unique<Ui::CInitStringsDlgView>()) {
    m_ui->setupUi(this);
    TranslateWidgetTree(this, texts);
    m_ui->strings->setHeaderLabels(
        {ToQString(texts.GetText(32971, "Modem Name")), ToQString(texts.GetText(32972, "Init String"))});
    // Must run before GetRows, as it reads the list that the loop below turns into items.
    m_controller.OnInitDialog();
    for (const CInitStringsDlg::Row& row : m_controller.GetRows()) {
        // Items are appended in row order, so an item's top-level index is also the controller's
        // row number. Sorting the tree would break this.
        auto* item = new QTreeWidgetItem(m_ui->strings, {ToQString(row.modemName), ToQString(row.initString)});
        // The item is greyed only in the string column and stays enabled, so clicks on it still
        // reach the controller, which decides about them.
        if (!row.choosable) item->setForeground(1, palette().brush(QPalette::Disabled, QPalette::Text));
    }
    m_ui->strings->viewport()->installEventFilter(new EmptySpaceClicks(m_ui->strings, m_controller));
    // The columns follow the list's own width, known only once it is laid out.
    m_ui->strings->viewport()->installEventFilter(this);
    connect(m_ui->strings, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { m_controller.OnClickRow(m_ui->strings->indexOfTopLevelItem(item)); });
    connect(m_ui->strings, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        // Calls the base class directly: the controller has already dealt with the double click,
        // and this class's accept would run OnOK as well.
        if (m_controller.OnDoubleClickRow(m_ui->strings->indexOfTopLevelItem(item))) QDialog::accept();
    });
    connect(m_ui->okButton, &QPushButton::clicked, this, &CInitStringsDlgView::accept);
    connect(m_ui->cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    m_changed = m_controller.changed.connect([this] { Refresh(); });
    Refresh();
    // The item is null when no row is selected, and the list then stays at its top.
    if (QTreeWidgetItem* current = m_ui->strings->topLevelItem(m_controller.GetSelectedRow()))
        m_ui->strings->scrollToItem(current);
}

CInitStringsDlgView::~CInitStringsDlgView() = default;

void CInitStringsDlgView::Refresh() {
    // Setting the current item from here must not be reported as a selection change by the tree.
    const QSignalBlocker blocker(m_ui->strings);
    QTreeWidgetItem* selected = m_ui->strings->topLevelItem(m_controller.GetSelectedRow());
    if (selected)
        m_ui->strings->setCurrentItem(selected);
    else
        m_ui->strings->clearSelection();
    m_ui->okButton->setEnabled(m_controller.IsOkEnabled());
}

void CInitStringsDlgView::accept() {
    // Guards against calls that do not come through the button, which is disabled in this state.
    if (!m_controller.IsOkEnabled()) return;
    m_controller.OnOK();
    QDialog::accept();
}

void CInitStringsDlgView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1) {
        m_controller.OnHelp();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool CInitStringsDlgView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_ui->strings->viewport() && event->type() == QEvent::Resize) FitColumns();
    return QDialog::eventFilter(watched, event);
}

void CInitStringsDlgView::FitColumns() {
    // The name takes 15 and the string 13 thirtieths of the list's width.
    const int width = m_ui->strings->viewport()->width();
    // A viewport 300 pixels wide gives 150 and 130, leaving 20 free. The multiplication comes
    // first, since 15 / 30 alone is 0 in integers.
    m_ui->strings->setColumnWidth(0, width * 15 / 30);
    m_ui->strings->setColumnWidth(1, width * 13 / 30);
}
