#pragma once
// The automatic download window: the report list, the task's figures, the
// retries edit, Run and Exit. In the command-line layout only the report
// list and a centred Exit show. Escape and the close button go to the
// controller, which stops a running loop before the window closes.

#include <QDialog>

#include <memory>
#include <vector>

#include "platform/signal.h"
#include "unattended/adm_dlg.h"

namespace Ui {
class CADMDlgView;
}

class CADMDlgView : public QDialog {
    Q_OBJECT
public:
    explicit CADMDlgView(CADMDlg& controller, QWidget* parent = nullptr);
    ~CADMDlgView() override;

    void Refresh();
    void accept() override {}
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    CADMDlg& m_controller;
    std::unique_ptr<Ui::CADMDlgView> m_ui;
    std::vector<platform::Connection> m_connections;
    bool m_closing = false;
};

class AppContext;

// What a run of the automatic download window came to.
struct AdmRunOutcome {
    bool shown = false;      // the window ran (the task source could be made)
    int accountStatus = -1;  // the last account's result
    std::string reason;      // why the task source could not be opened
};

// Runs the automatic download window modally over the context's document,
// panel session, communications window and database: kind 2 the batch
// tables (the menu command), kind 1 one task file named by the source text
// (the command line, in its layout).
AdmRunOutcome RunAutomaticDownload(QWidget* parent, AppContext& context, int kind, const std::string& source);
