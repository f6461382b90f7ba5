#pragma once
// The gateway list form's window: the rows the controller loaded, the
// chosen one selected; Select (or a double click) and Cancel go to the
// controller.

#include <QDialog>

#include <memory>

#include "components/login_control/turnpike_api.h"

namespace Ui {
class frmGatewayListView;
}

namespace QorvTurnpike {

class frmGatewayList;

class TURNPIKE_API frmGatewayListView : public QDialog {
    Q_OBJECT
public:
    explicit frmGatewayListView(frmGatewayList& form, QWidget* parent = nullptr);
    ~frmGatewayListView() override;

    void accept() override;
    void reject() override;

private:
    frmGatewayList& m_form;
    std::unique_ptr<Ui::frmGatewayListView> m_ui;
};

}  // namespace QorvTurnpike
