#pragma once
// The account-data dialog's window: the tasks waiting for the account,
// the lines of the clicked task, "DownLoad All" and Cancel of a
// CAccountDataForDlDlg. Run modally; it ends when the controller closes.

#include <QDialog>

#include <memory>
#include <vector>

#include "platform/signal.h"
#include "unattended/account_data_dlg.h"

namespace Ui {
class CAccountDataForDlDlgView;
}

class CAccountDataForDlDlgView : public QDialog {
    Q_OBJECT
public:
    CAccountDataForDlDlgView(CAccountDataForDlDlg& controller, const Texts& texts, QWidget* parent = nullptr);
    ~CAccountDataForDlDlgView() override;

    void Refresh();

    void accept() override;
    void reject() override;

private:
    CAccountDataForDlDlg& m_controller;
    std::unique_ptr<Ui::CAccountDataForDlDlgView> m_ui;
    std::vector<platform::Connection> m_connections;
    bool m_filling = false;
    bool m_ending = false;
};
