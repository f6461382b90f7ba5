#pragma once
// The login form's window: the two boxes and the check box feed the
// controller, Connect and Enter submit, Cancel, Esc and the close box cancel.

#include <QDialog>

#include <memory>

#include "components/login_control/turnpike_api.h"

namespace Ui {
class frmSecurityView;
}

namespace QorvTurnpike {

class frmSecurity;

class TURNPIKE_API frmSecurityView : public QDialog {
    Q_OBJECT
public:
    explicit frmSecurityView(frmSecurity& form, QWidget* parent = nullptr);
    ~frmSecurityView() override;

    void accept() override;
    void reject() override;

private:
    frmSecurity& m_form;
    std::unique_ptr<Ui::frmSecurityView> m_ui;
};

}  // namespace QorvTurnpike
