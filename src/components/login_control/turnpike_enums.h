#pragma once
// The control's error codes of received data, the message-box styles and
// answers its host implements, and the status codes with which the control
// ends a login chain that the client library did not end itself.

#include <cstdint>

namespace QorvTurnpike {

enum TurnpikeErrorCodes : std::int16_t { tpkDataReceived = 0, tpkTimeout = 1, tpkGeneralError = 2 };

// Message-box styles (buttons plus icon) and answers, with the values of the
// host's presenter.
namespace msg {
constexpr int OkOnly = 0x0;
constexpr int YesNo = 0x4;
constexpr int IconError = 0x10;
constexpr int IconQuestion = 0x20;
constexpr int IconInformation = 0x40;
constexpr int AnswerOk = 1;
constexpr int AnswerYes = 6;
constexpr int AnswerNo = 7;
}  // namespace msg

// The title of every message of the control and its forms.
constexpr const char* kMessageTitle = "Nexora Turnpike";

// The main router's port.
constexpr std::int16_t kRouterPort = 2000;

// Status codes (of the client library's list) with which the control ends a
// chain that would otherwise end without a word to the host.
constexpr std::int32_t kChainAbandoned = -10;  // the operator left a form or declined
constexpr std::int32_t kChainTimedOut = -11;   // a step went past its deadline

}  // namespace QorvTurnpike
