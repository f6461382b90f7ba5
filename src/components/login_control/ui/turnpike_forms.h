#pragma once
// The control's two forms on Qt: each runs its controller modally until it
// closes. The control reaches them through its host (TurnpikeHost).

#include "components/login_control/turnpike_api.h"

class QWidget;

namespace QorvTurnpike {

class frmSecurity;
class frmGatewayList;

// Both return when the form closed; true when it was shown.
TURNPIKE_API bool RunLoginForm(frmSecurity& form, QWidget* parent);
TURNPIKE_API bool RunGatewayListForm(frmGatewayList& form, QWidget* parent);

}  // namespace QorvTurnpike
