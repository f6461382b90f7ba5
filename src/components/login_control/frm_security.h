#pragma once
// The login form: asks the gateway user name and password when the host
// has not given both, and lets the user ask for a fresh gateway list. The
// form's window (a Qt view) shows these fields and forwards its buttons.

#include <string>

#include "components/login_control/turnpike_api.h"

namespace QorvTurnpike {

class TurnpikeHost;

class TURNPIKE_API frmSecurity {
public:
    explicit frmSecurity(TurnpikeHost& host);

    // The boxes, empty and unchecked when the form opens.
    std::string txtUsername;
    std::string txtPassword;
    bool chkGatewayList = false;

    // "Update Gateway List" clicked: the shared UpdateGWList follows the box.
    void OnGatewayListClicked(bool checked);
    // Connect, or Enter anywhere in the form: with both texts the shared
    // login takes them and the form closes; else a message and it stays.
    void SubmitLogin();
    // Cancel, Esc or the close box: closes and changes nothing.
    void Cancel();

    bool IsClosed() const { return m_closed; }
    bool Submitted() const { return m_submitted; }

private:
    TurnpikeHost& m_host;
    bool m_closed = false;
    bool m_submitted = false;
};

}  // namespace QorvTurnpike
