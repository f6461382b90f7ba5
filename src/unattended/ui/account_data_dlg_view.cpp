/*
 * Binds the dialog's widgets to its controller: clicks become controller calls, and the
 * controller's change signal makes Refresh redraw both lists and the enabled states. The window
 * closes itself when Refresh finds the controller no longer open, so no button handler ends it
 * directly.
 */
#include "unattended/ui/account_data_dlg_view.h"

#include <QTreeWidget>

#include "model/ui/qt_text.h"
#include "model/ui/translate_qt.h"
#include "platform/presenter.h"
#include "ui_account_data_dlg_view.h"
#include "unattended/ui/batch_lists_view.h"

CAccountDataForDlDlgView::CAccountDataForDlDlgView(CAccountDataForDlDlg& controller, const Texts& texts,
                                                   QWidget* parent)
    : QDialog(parent), m_controller(controller), m_ui(std::make_unique<Ui::CAccountDataForDlDlgView>()) {
    m_ui->setupUi(this);
    TranslateWidgetTree(this, texts);
    SetupBatchList(m_ui->taskList, texts);
    SetupChangeList(m_ui->lineList, texts);
    m_ui->accountLabel->setText(ToQString(controller.Account()));

    connect(m_ui->downLoadAllButton, &QPushButton::clicked, this, [this] { m_controller.DownLoadAll(); });
    connect(m_ui->cancelButton, &QPushButton::clicked, this, [this] { m_controller.Cancel(); });
    connect(m_ui->taskList, &QTreeWidget::itemSelectionChanged, this, [this] {
        // Rebuilding the list also changes the selection; without the flag, Refresh would report
        // its own changes as user clicks. With no current item the index passed is -1.
        if (!m_filling) m_controller.SelectTask(m_ui->taskList->indexOfTopLevelItem(m_ui->taskList->currentItem()));
    });
    // Connected before Initialize so that changes signalled during it are shown. The Refresh after
    // it covers the case where nothing was signalled.
    m_connections.push_back(m_controller.changed.connect([this] { Refresh(); }));
    m_controller.Initialize();
    Refresh();
}

// Defined here, where the generated Ui class is complete; the header only forward-declares it and
// unique_ptr could not delete it there.
CAccountDataForDlDlgView::~CAccountDataForDlDlgView() = default;

void CAccountDataForDlDlgView::Refresh() {
    m_filling = true;
    FillBatchList(m_ui->taskList, m_controller.Tasks());
    // The fill made new items, so the selection is set again from the controller; an index outside
    // the rows selects nothing.
    if (m_controller.SelectedTask() >= 0 && m_controller.SelectedTask() < m_ui->taskList->topLevelItemCount())
        m_ui->taskList->setCurrentItem(m_ui->taskList->topLevelItem(m_controller.SelectedTask()));
    FillChangeList(m_ui->lineList, m_controller.Lines());
    m_filling = false;
    const bool enabled = m_controller.IsEnabled();
    m_ui->taskList->setEnabled(enabled);
    m_ui->lineList->setEnabled(enabled);
    m_ui->downLoadAllButton->setEnabled(enabled);
    m_ui->cancelButton->setEnabled(enabled);
    // The flag is never reset, so a further change signal after closing cannot call done a second
    // time.
    if (!m_controller.IsOpen() && !m_ending) {
        m_ending = true;
        done(m_controller.Result() == platform::mb::IdOk ? QDialog::Accepted : QDialog::Rejected);
    }
}

// Enter is DownLoad All (the default button); Esc and closing are Cancel,
// refused while the pass runs.
void CAccountDataForDlDlgView::accept() { m_controller.DownLoadAll(); }
void CAccountDataForDlDlgView::reject() { m_controller.Cancel(); }
