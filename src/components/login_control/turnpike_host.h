#pragma once
// What the control asks of the program that hosts it: its message boxes and
// its two modal forms. A host without windows answers each message with its
// default button and shows no form (a login form not shown is a login form
// left without entries).

#include <string>

#include "components/login_control/turnpike_api.h"

namespace QorvTurnpike {

class frmSecurity;
class frmGatewayList;

class TURNPIKE_API TurnpikeHost {
public:
    virtual ~TurnpikeHost();
    // A modal message titled kMessageTitle; style: msg buttons plus icon.
    // Returns the answer (msg::AnswerOk, AnswerYes, AnswerNo).
    virtual int ShowMessage(const std::string& text, int style);
    // Runs a form modally until it closes; false when it could not be shown.
    virtual bool RunLoginForm(frmSecurity& form);
    virtual bool RunGatewayList(frmGatewayList& form);
};

}  // namespace QorvTurnpike
