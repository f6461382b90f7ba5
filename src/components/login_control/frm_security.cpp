/*
 * Checks the login form and copies username and password into SharedLogin(); an empty field keeps
 * the form open with a message.
 */
#include "components/login_control/frm_security.h"

#include "components/login_control/turnpike_enums.h"
#include "components/login_control/turnpike_host.h"
#include "components/login_control/turnpike_library_state.h"

namespace QorvTurnpike {

frmSecurity::frmSecurity(TurnpikeHost& host) : m_host(host) {}

void frmSecurity::OnGatewayListClicked(bool checked) {
    chkGatewayList = checked;
    // The tick reaches the shared state at once, so a later Cancel does not take it back.
    SharedLogin().UpdateGWList = checked;
}

void frmSecurity::SubmitLogin() {
    // Once closed, by Cancel or an earlier submit, the form no longer changes the stored login.
    if (m_closed) return;
    if (txtUsername.empty() || txtPassword.empty()) {
        m_host.ShowMessage("Please enter a valid username or password", msg::OkOnly | msg::IconInformation);
        return;
    }
    SharedLogin().Username = txtUsername;
    SharedLogin().Password = txtPassword;
    m_submitted = true;
    m_closed = true;
}

void frmSecurity::Cancel() { m_closed = true; }

}  // namespace QorvTurnpike
