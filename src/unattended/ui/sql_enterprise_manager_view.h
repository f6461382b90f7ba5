#pragma once
// The window of the report dialog: the four report kinds with their
// options, the export formats, RUN and Cancel. Every click goes to the
// controller; the window shows its state.

#include <QDialog>

#include <memory>

#include "platform/signal.h"
#include "unattended/sql_enterprise_manager.h"

namespace Ui {
class CSQLEnterpriseManagerView;
}
class QAbstractButton;

class CSQLEnterpriseManagerView : public QDialog {
    Q_OBJECT
public:
    explicit CSQLEnterpriseManagerView(CSQLEnterpriseManager& controller, const Texts& texts,
                                       QWidget* parent = nullptr);
    ~CSQLEnterpriseManagerView() override;

    void Refresh();
    // Enter does not run the report; only RUN does.
    void accept() override {}

private:
    void ConnectOption(QAbstractButton* box, CSQLEnterpriseManager::Option option);

    CSQLEnterpriseManager& m_controller;
    std::unique_ptr<Ui::CSQLEnterpriseManagerView> m_ui;
    platform::Connection m_changed;
    bool m_refreshing = false;
};
