/*
 * Connects the batch manager's controller to the running program. The constructor registers the
 * controller as the batch recorder, and the controller calls back through the host methods here
 * for the model name, sites, accounts, operator and cursor. The view is created on demand by
 * MakeView, which Show and ChooseSites both call first. The context is held by reference and must
 * outlive this object.
 */
#include "shell/ui/batch_manager_window.h"

#include <QApplication>

#include "model/tarv_app.h"
#include "model/tarv_doc.h"
#include "model/tarv_model.h"
#include "panel/panel.h"
#include "registry/app_context.h"
#include "sites/clients_dlg.h"
#include "sites/clients_interface.h"
#include "sites/ui/clients_dlg_view.h"
#include "unattended/ui/batch_manager_dlg_view.h"

BatchManagerWindow::BatchManagerWindow(AppContext& context, SitesWindowServices sites, QWidget* frame)
    : m_context(context),
      m_sites(std::move(sites)),
      m_frame(frame),
      m_controller(context.services(), [&context] { return context.app().m_pSQLConnection; }, *this) {
    context.app().m_siteHooks.batchRecorder = &m_controller;
}

void BatchManagerWindow::MakeView() {
    if (m_view) return;
    m_view = std::make_unique<CBatchManagerDlgView>(m_controller, m_context.services().texts, m_frame);
    // A window of its own, centred on the main window when it shows.
    m_view->setWindowFlag(Qt::Window);
}

BatchManagerWindow::~BatchManagerWindow() {
    // Clears the hook only while it still points to this controller, so a recorder installed later
    // is not removed.
    if (m_context.app().m_siteHooks.batchRecorder == &m_controller) m_context.app().m_siteHooks.batchRecorder = nullptr;
}

void BatchManagerWindow::Show(bool start) {
    MakeView();
    if (start) {
        // Centre minus half the size gives the top-left corner: a frame centred at (800, 500) and
        // a view whose own centre is (300, 200) put it at (500, 300). Showing again without start
        // leaves the position and the batch alone.
        if (m_frame) m_view->move(m_frame->geometry().center() - m_view->rect().center());
        m_controller.Open();
    }
    m_view->show();
    m_view->raise();
    m_view->activateWindow();
}

std::string BatchManagerWindow::DocumentModelName() const {
    const CTarvDoc* document = m_context.app().GetDocument();
    const CTarvModel* model = document ? document->GetModel() : nullptr;
    return model ? model->name : std::string();
}

std::optional<std::vector<std::string>> BatchManagerWindow::ChooseSites(const std::vector<std::string>& models) {
    MakeView();
    CClientsDlg dialog(m_sites.sites());
    dialog.m_editingMode = false;
    // The dialog gets a pointer to the caller's list, not a copy; that holds because the dialog
    // ends with this call. An empty list is passed as null.
    dialog.Store().m_modelNames = models.empty() ? nullptr : &models;
    CClientsDlgView view(dialog, m_sites, m_view.get());
    // No value means the choice was cancelled, which the caller can tell from an accepted but
    // empty selection.
    if (view.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.GetSelectedSites();
}

std::vector<std::string> BatchManagerWindow::AccountsByModel(const std::vector<std::string>& models) {
    // Used only for its query; no view is made, so nothing appears on the screen.
    CClientsDlg store(m_sites.sites());
    std::vector<std::string> accounts;
    store.GetAccountsByModel(accounts, models);
    return accounts;
}

std::string BatchManagerWindow::OperatorName() const { return m_context.app().GetOperatorName(); }

void BatchManagerWindow::EndRecording() {
    CTarvApp& app = m_context.app();
    // Clears this one bit and leaves the other busy flags as they are.
    app.commandBusyMask &= ~CPanel::kBatchRecording;
    // The recorded edits are dropped with the site.
    if (CTarvDoc* document = app.GetDocument()) {
        document->SetModifiedFlag(false);
        document->NewFromTemplate();
    }
}

void BatchManagerWindow::SetWaitCursor(bool on) {
    if (on)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}
