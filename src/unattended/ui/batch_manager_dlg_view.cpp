/*
 * Mirrors the batch manager controller in widgets. Each user action is forwarded, the controller
 * changes its state and signals, and Refresh then redraws lists, selections, fields and enabled
 * states from it. A flag silences the selection handlers while the lists are being filled.
 * Visibility also follows the controller: the modeless window is shown or hidden to match, while
 * in selection mode the dialog is ended with its result.
 */
#include "unattended/ui/batch_manager_dlg_view.h"

#include <QCloseEvent>
#include <QTreeWidget>

#include "model/ui/qt_text.h"
#include "model/ui/translate_qt.h"
#include "platform/presenter.h"
#include "ui_batch_manager_dlg_view.h"
#include "unattended/ui/batch_lists_view.h"
#include "unattended/ui/status_images.h"

CBatchManagerDlgView::CBatchManagerDlgView(CBatchManagerDlg& controller, const Texts& texts, QWidget* parent)
    : QDialog(parent), m_controller(controller), m_texts(texts), m_ui(std::make_unique<Ui::CBatchManagerDlgView>()) {
    m_ui->setupUi(this);
    TranslateWidgetTree(this, texts);
    SetupChangeList(m_ui->changeList, texts);
    SetupBatchList(m_ui->batchList, texts);
    m_ui->accountList->setHeaderLabels({"   " + ToQString(texts.GetText(43209, "Accounts"))});
    m_ui->accountList->setIconSize(QSize(16, 16));
    // The order is fixed: positions 0 to 2 are the type numbers exchanged with the controller
    // through SetType and Type. The texts replace items that the combo box must already hold.
    const int type_ids[] = {43369, 43217, 43218};
    const char* type_names[] = {"On First Time", "Immediate", "Pending"};
    for (int i = 0; i < 3; ++i) m_ui->typeList->setItemText(i, ToQString(texts.GetText(type_ids[i], type_names[i])));
    // Read once here, so the controller must enter selection mode before this window is built.
    if (controller.IsSelectionMode())
        m_ui->batchList->setSelectionMode(QAbstractItemView::ExtendedSelection);

    connect(m_ui->deleteRowButton, &QPushButton::clicked, this, [this] { m_controller.DeleteRow(); });
    connect(m_ui->deleteAllButton, &QPushButton::clicked, this, [this] { m_controller.DeleteAll(); });
    connect(m_ui->addButton, &QPushButton::clicked, this, [this] { m_controller.AddAccounts(false); });
    connect(m_ui->addAllButton, &QPushButton::clicked, this, [this] { m_controller.AddAccounts(true); });
    connect(m_ui->removeButton, &QPushButton::clicked, this, [this] { m_controller.RemoveAccount(); });
    connect(m_ui->removeAllButton, &QPushButton::clicked, this, [this] { m_controller.RemoveAllAccounts(); });
    connect(m_ui->saveButton, &QPushButton::clicked, this, [this] { m_controller.SaveBatch(); });
    connect(m_ui->cleanButton, &QPushButton::clicked, this, [this] { m_controller.Clean(); });
    connect(m_ui->exitButton, &QPushButton::clicked, this, [this] { m_controller.Exit(); });
    connect(m_ui->loadButton, &QPushButton::clicked, this, [this] { m_controller.Load(); });
    connect(m_ui->deleteButton, &QPushButton::clicked, this, [this] { m_controller.Delete(); });
    connect(m_ui->reCreateButton, &QPushButton::clicked, this, [this] { m_controller.ReCreate(); });
    // The activated signal comes from a user's choice and not from setCurrentIndex, so the update
    // in Refresh is not sent back to the controller.
    connect(m_ui->typeList, &QComboBox::activated, this, [this](int index) { m_controller.SetType(index); });
    connect(m_ui->descriptionEdit, &QLineEdit::textEdited, this,
            [this](const QString& text) { m_controller.SetDescription(ToStdString(text)); });
    connect(m_ui->changeList, &QTreeWidget::itemSelectionChanged, this, [this] {
        // Reports the current row, or -1 when there is none. The flag keeps the rebuild in
        // FillLists from being taken for a click.
        if (!m_filling) m_controller.SelectLine(m_ui->changeList->indexOfTopLevelItem(m_ui->changeList->currentItem()));
    });
    connect(m_ui->accountList, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (!m_filling)
            m_controller.SelectAccount(m_ui->accountList->indexOfTopLevelItem(m_ui->accountList->currentItem()));
    });
    connect(m_ui->batchList, &QTreeWidget::itemSelectionChanged, this, [this] {
        // Passes the whole set of selected rows, since this list can hold several in selection
        // mode.
        if (!m_filling) m_controller.SelectTasks(SelectedRows());
    });

    m_connections.push_back(m_controller.changed.connect([this] { Refresh(); }));
    Refresh();
}

// Must stay in this source file, where the generated Ui class is complete and unique_ptr can
// delete it.
CBatchManagerDlgView::~CBatchManagerDlgView() = default;

// Walks the rows from the top, so the result is in ascending order whatever order they were
// clicked in.
std::vector<int> CBatchManagerDlgView::SelectedRows() const {
    std::vector<int> rows;
    for (int i = 0; i < m_ui->batchList->topLevelItemCount(); ++i)
        if (m_ui->batchList->topLevelItem(i)->isSelected()) rows.push_back(i);
    return rows;
}

void CBatchManagerDlgView::FillLists() {
    // Set for the entire fill: clearing, setCurrentItem and setSelected all emit selection
    // signals, which would otherwise overwrite the controller's selection halfway through.
    m_filling = true;
    FillChangeList(m_ui->changeList, m_controller.Lines());
    // The items are new after the fill, so the selected row has to be set again. The bounds check
    // leaves nothing selected for a negative or outdated index.
    if (m_controller.SelectedLine() >= 0 && m_controller.SelectedLine() < m_ui->changeList->topLevelItemCount())
        m_ui->changeList->setCurrentItem(m_ui->changeList->topLevelItem(m_controller.SelectedLine()));

    m_ui->accountList->clear();
    for (const CBatchManagerDlg::AccountRow& row : m_controller.AccountList()) {
        auto* item = new QTreeWidgetItem(m_ui->accountList, {ToQString(row.account)});
        item->setIcon(0, BatchStatusIcon(row.image));
    }
    if (m_controller.SelectedAccount() >= 0 && m_controller.SelectedAccount() < m_ui->accountList->topLevelItemCount())
        m_ui->accountList->setCurrentItem(m_ui->accountList->topLevelItem(m_controller.SelectedAccount()));

    // The task list is rebuilt only when its rows changed: a click in it
    // must not pull its items away under the selection.
    std::string shown;
    // Joins all shown fields into one string to compare with the last fill. The control characters
    // mark field and row ends, so "ab" next to "c" differs from "a" next to "bc"; the picture
    // number is included, so a changed status alone also causes a rebuild.
    for (const BatchListRow& row : m_controller.Tasks())
        shown += row.taskText + '\x1f' + row.creator + '\x1f' + row.typeName + '\x1f' + row.description + '\x1f' +
                 std::to_string(row.image) + '\x1e';
    // The remembered string starts empty, which matches an empty task list, so no fill happens
    // until there are rows.
    if (shown != m_shownTasks) {
        m_shownTasks = shown;
        FillBatchList(m_ui->batchList, m_controller.Tasks());
    }
    // Runs even when the rows were kept, because the controller's set of selected tasks decides
    // the selection, not the widget.
    for (int i = 0; i < m_ui->batchList->topLevelItemCount(); ++i)
        m_ui->batchList->topLevelItem(i)->setSelected(m_controller.SelectedTasks().count(i) > 0);
    m_filling = false;
}

void CBatchManagerDlgView::Refresh() {
    FillLists();
    const bool choosing = m_controller.IsSelectionMode();
    const bool accounts = m_controller.AccountButtonsEnabled();
    // The casts give all entries one type; a braced list of different widget pointer types could
    // not be deduced for the loop.
    for (QWidget* widget : {static_cast<QWidget*>(m_ui->addButton), static_cast<QWidget*>(m_ui->addAllButton),
                            static_cast<QWidget*>(m_ui->removeButton), static_cast<QWidget*>(m_ui->removeAllButton)})
        widget->setEnabled(accounts);
    // These controls edit or manage batches and are switched off while tasks are merely being
    // chosen. Save and Exit are not in either group, so their enabled state is left alone.
    for (QWidget* widget :
         {static_cast<QWidget*>(m_ui->deleteRowButton), static_cast<QWidget*>(m_ui->deleteAllButton),
          static_cast<QWidget*>(m_ui->reCreateButton), static_cast<QWidget*>(m_ui->loadButton),
          static_cast<QWidget*>(m_ui->deleteButton), static_cast<QWidget*>(m_ui->typeList),
          static_cast<QWidget*>(m_ui->descriptionEdit), static_cast<QWidget*>(m_ui->cleanButton)})
        widget->setEnabled(!choosing);
    // A type above 2 has no entry in the combo box, so the shown choice is left as it is.
    if (m_ui->typeList->currentIndex() != m_controller.Type() && m_controller.Type() <= 2)
        m_ui->typeList->setCurrentIndex(m_controller.Type());
    const QString description = ToQString(m_controller.Description());
    // Skipping an equal text keeps the cursor where the user is typing, as setText would move it
    // to the end.
    if (m_ui->descriptionEdit->text() != description) m_ui->descriptionEdit->setText(description);

    // Guards against re-entry: a change signalled while done is running still redraws but cannot
    // end the dialog again.
    if (m_ending) return;
    if (choosing) {
        // Both conditions are needed: being hidden alone does not end the dialog until the
        // controller has a result to translate into accepted or rejected.
        if (!m_controller.IsVisible() && m_controller.Result()) {
            m_ending = true;
            done(*m_controller.Result() == platform::mb::IdOk ? QDialog::Accepted : QDialog::Rejected);
            m_ending = false;
        }
    } else if (isVisible() != m_controller.IsVisible()) {
        // Reached only when the two states differ, so an ordinary change signal does not show or
        // hide the window again.
        setVisible(m_controller.IsVisible());
    }
}

// Enter, Esc and the window's close are Exit; the controller decides.
void CBatchManagerDlgView::accept() { m_controller.Exit(); }
void CBatchManagerDlgView::reject() { m_controller.Exit(); }

void CBatchManagerDlgView::closeEvent(QCloseEvent* event) {
    // The window never closes by itself. If the controller agrees to exit, the Refresh that
    // follows hides it or ends the dialog.
    event->ignore();
    m_controller.Exit();
}

std::optional<std::vector<std::string>> ChooseBatchTasks(AppServices& services,
                                                         std::function<CSQLConnection*()> connection,
                                                         BatchManagerHost& host, QWidget* parent) {
    CBatchManagerDlg chooser(services, std::move(connection), host);
    // Has to precede the view, whose constructor reads the mode to allow multiple selection.
    chooser.EnterSelectionMode();
    CBatchManagerDlgView view(chooser, services.texts, parent);
    view.exec();
    // A result that was never set also compares unequal to IdOk, so it counts as leaving without a
    // choice. The returned optional thus separates that case from a confirmed but empty list.
    if (chooser.Result() != platform::mb::IdOk) return std::nullopt;
    return chooser.ChosenTasks();
}
