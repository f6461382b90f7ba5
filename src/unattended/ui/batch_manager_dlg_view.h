#pragma once
// The batch manager's window: the change list, the accounts, the saved
// tasks and the new batch's type and description of a CBatchManagerDlg.
// It shows the controller's state and forwards each action; Enter, Esc and
// closing the window are Exit. Modeless for recording (it shows and hides
// as the controller says), modal in selection mode.

#include <QDialog>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/signal.h"
#include "unattended/batch_manager_dlg.h"

namespace Ui {
class CBatchManagerDlgView;
}

class CBatchManagerDlgView : public QDialog {
    Q_OBJECT
public:
    CBatchManagerDlgView(CBatchManagerDlg& controller, const Texts& texts, QWidget* parent = nullptr);
    ~CBatchManagerDlgView() override;

    void Refresh();

    void accept() override;
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void FillLists();
    std::vector<int> SelectedRows() const;

    CBatchManagerDlg& m_controller;
    const Texts& m_texts;
    std::unique_ptr<Ui::CBatchManagerDlgView> m_ui;
    std::vector<platform::Connection> m_connections;
    std::string m_shownTasks;
    bool m_filling = false;
    bool m_ending = false;
};

// The reports' task chooser: the batch manager run modally in selection
// mode; the chosen task numbers, nothing when it was left with Exit.
std::optional<std::vector<std::string>> ChooseBatchTasks(AppServices& services,
                                                         std::function<CSQLConnection*()> connection,
                                                         BatchManagerHost& host, QWidget* parent);
