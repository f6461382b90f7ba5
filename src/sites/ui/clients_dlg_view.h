#pragma once
// The window of the Sites dialog: the command buttons, the search field,
// the sites folder and the site list of a CClientsDlg. It forwards the
// operator's actions to the controller and gives it the windows it asks
// for (the New Site dialog, the input box, the folder browser).

#include <QDialog>

#include <memory>
#include <vector>

#include "platform/signal.h"
#include "sites/clients_dlg.h"
#include "sites/ui/sites_windows.h"

namespace Ui {
class CClientsDlgView;
}

class CClientsDlgView : public QDialog, public ClientsDlgPrompts {
    Q_OBJECT
public:
    CClientsDlgView(CClientsDlg& controller, const SitesWindowServices& services, QWidget* parent = nullptr);
    ~CClientsDlgView() override;

    void Refresh();
    void FillList();

    // The windows the controller asks for.
    std::optional<NewSiteChoice> RunNewSite() override;
    std::optional<std::string> AskText(const std::string& prompt) override;
    std::optional<std::string> BrowseFolder(const std::string& title, const std::string& initial) override;

    void accept() override;
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FitColumns();
    void FitWindow();
    void SelectionFromList();

    CClientsDlg& m_controller;
    const SitesWindowServices m_services;
    std::unique_ptr<Ui::CClientsDlgView> m_ui;
    std::vector<platform::Connection> m_connections;
    bool m_filling = false;
    bool m_closing = false;
};

// The application's Sites dialog (menu "Sites", and "Search" without the
// first fill). Returns the controller's result (CClientsDlg::SitesResult)
// and the chosen path; nothing when it closed with Exit.
struct SitesDialogOutcome {
    int result = CClientsDlg::kExit;
    std::string path;
    bool newOffline = false;
};
SitesDialogOutcome RunSitesDialog(QWidget* parent, const SitesWindowServices& services, bool initial_fill);

// The Sites dialog as a chooser of one or more sites: the names chosen (none
// when the operator leaves it).
std::vector<std::string> ChooseSites(QWidget* parent, const SitesWindowServices& services);
