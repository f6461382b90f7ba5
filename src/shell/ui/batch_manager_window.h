#pragma once
// The program's one batch manager: its controller, installed as the panel
// session's batch recorder at start-up, and its window, made hidden right
// after the main window's first paint (or when it is first needed). It
// answers the manager's questions with the program's objects: the open
// site's model, the Sites dialog as a chooser, the sites store, the
// operator, and the end of recording.

#include <QWidget>

#include <memory>

#include "sites/ui/sites_windows.h"
#include "unattended/batch_manager_dlg.h"
#include "unattended/batch_manager_host.h"

class AppContext;
class CBatchManagerDlgView;

class BatchManagerWindow : public BatchManagerHost {
public:
    BatchManagerWindow(AppContext& context, SitesWindowServices sites, QWidget* frame);
    ~BatchManagerWindow() override;

    // start: a new, empty batch; else the window only shows again.
    void Show(bool start);
    // Makes the hidden window, once.
    void MakeView();
    CBatchManagerDlg& Controller() { return m_controller; }

    std::string DocumentModelName() const override;
    std::optional<std::vector<std::string>> ChooseSites(const std::vector<std::string>& models) override;
    std::vector<std::string> AccountsByModel(const std::vector<std::string>& models) override;
    std::string OperatorName() const override;
    void EndRecording() override;
    void SetWaitCursor(bool on) override;

private:
    AppContext& m_context;
    SitesWindowServices m_sites;
    QWidget* m_frame;
    CBatchManagerDlg m_controller;
    std::unique_ptr<CBatchManagerDlgView> m_view;
};
