/*
 * Supplies the answers of a host that overrides nothing: messages get a default answer, and both
 * forms report that they were not shown.
 */
#include "components/login_control/turnpike_host.h"

#include "components/login_control/turnpike_enums.h"

namespace QorvTurnpike {

TurnpikeHost::~TurnpikeHost() = default;

int TurnpikeHost::ShowMessage(const std::string&, int style) {
    // The low four bits hold the buttons: YesNo plus IconQuestion is 0x24, masks to 4 and answers
    // No.
    return (style & 0xF) == msg::YesNo ? msg::AnswerNo : msg::AnswerOk;
}

bool TurnpikeHost::RunLoginForm(frmSecurity&) { return false; }
bool TurnpikeHost::RunGatewayList(frmGatewayList&) { return false; }

}  // namespace QorvTurnpike
