#pragma once
// The window of the options sheet: a tab per page of the controller, OK,
// Cancel, Apply (enabled while a shown page holds changes) and Help. A
// page's window is built when its tab is first shown.

#include <QDialog>

#include <memory>
#include <vector>

#include "platform/signal.h"
#include "shell/ui/options_page_views.h"

class COptionsDlg;

namespace Ui {
class COptionsDlgView;
}

class COptionsDlgView : public QDialog {
    Q_OBJECT
public:
    COptionsDlgView(COptionsDlg& controller, OptionsPageViewServices services, QWidget* parent = nullptr);
    ~COptionsDlgView() override;

    void Refresh();
    void accept() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ShowTab(int index);

    COptionsDlg& m_controller;
    OptionsPageViewServices m_services;
    std::unique_ptr<Ui::COptionsDlgView> m_ui;
    std::vector<QWidget*> m_tabs;  // one container per page
    std::vector<bool> m_viewBuilt;
    platform::Connection m_changed;
};
