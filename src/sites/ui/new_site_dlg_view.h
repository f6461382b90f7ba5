#pragma once
// The window of the New Site dialog: the tabs "Work Online" (phone number,
// download code, auto detection, Login, Options) and "Work Offline" (the
// model list, Remove, Load, OK) of a CNewSiteDlg.

#include <QDialog>

#include <memory>
#include <vector>

#include "platform/signal.h"
#include "sites/new_site_dlg.h"
#include "sites/ui/sites_windows.h"

class CTarvDoc;
class CTarvModel;

namespace Ui {
class CNewSiteDlgView;
}

class CNewSiteDlgView : public QDialog {
    Q_OBJECT
public:
    CNewSiteDlgView(CNewSiteDlg& controller, const SitesWindowServices& services, QWidget* parent = nullptr);
    ~CNewSiteDlgView() override;

    void Refresh();
    void accept() override;
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void RefreshOnline();
    void RefreshOffline();

    CNewSiteDlg& m_controller;
    const SitesWindowServices m_services;
    std::unique_ptr<Ui::CNewSiteDlgView> m_ui;
    std::vector<platform::Connection> m_connections;
    bool m_closing = false;
    bool m_refreshing = false;
};

// The main window's "New Site": the open site's save question, the dialog
// (tab 0 online, 1 offline; tab_switch false keeps it on that tab), and
// offline a new untitled site of the chosen model that carries the typed
// download code. The controller's choice is returned; nothing when the
// operator cancelled.
struct NewSiteOutcome {
    int activeTab = 0;
    CTarvModel* model = nullptr;
};
std::optional<NewSiteOutcome> RunNewSiteCommand(QWidget* parent, const SitesWindowServices& services,
                                                CTarvDoc* document, int first_tab = 0, bool tab_switch = true);
