/*
 * Runs each form in a window that lives only for the call. The dialog's own result is dropped,
 * because the outcome is left in the controller.
 */
#include "components/login_control/ui/turnpike_forms.h"

#include "components/login_control/ui/frm_gateway_list_view.h"
#include "components/login_control/ui/frm_security_view.h"

namespace QorvTurnpike {

bool RunLoginForm(frmSecurity& form, QWidget* parent) {
    frmSecurityView view(form, parent);
    view.exec();
    return true;
}

bool RunGatewayListForm(frmGatewayList& form, QWidget* parent) {
    frmGatewayListView view(form, parent);
    view.exec();
    return true;
}

}  // namespace QorvTurnpike
