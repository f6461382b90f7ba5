#pragma once
// The window of the New Site dialog: the tabs "Work Online" (phone number,
// download code, auto detection, Login, Options) and "Work Offline" (the
// model list, Remove, Load, OK) of a CNewSiteDlg.

#include <QDialog>

#include <memory>
#include <vector>

#include "platform/signal.h"
#include "sites/new_site_dlg.h"

class CTarvModel;

namespace Ui {
class CNewSiteDlgView;
}

class CNewSiteDlgView : public QDialog {
    Q_OBJECT
public:
    explicit CNewSiteDlgView(CNewSiteDlg& controller, QWidget* parent = nullptr);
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
// The logged-in operator's rights, as the dialogs that run from the main
// window check them.
OperatorRightCheck OperatorRights();

struct NewSiteOutcome {
    int activeTab = 0;
    CTarvModel* model = nullptr;
};
std::optional<NewSiteOutcome> RunNewSiteCommand(QWidget* parent, int first_tab = 0, bool tab_switch = true);
