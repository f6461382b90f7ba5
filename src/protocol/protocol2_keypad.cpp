// The requests of the remote keypad and the bypass dialog: arming and
// disarming (0xA1), bypassing zones (0xAA) and asking for the status
// pages (0xA2). Each waits for the panel's answer through SendFrame.

#include "model/tarv_app.h"
#include "panel/panel.h"
#include "panel/session_links.h"
#include "protocol/protocol2.h"
#include "registry/app_context.h"

namespace {

constexpr std::uint8_t kArming = 0xA1;
constexpr std::uint8_t kStatusRequest = 0xA2;
constexpr std::uint8_t kBypass = 0xAA;
constexpr std::size_t kPartitionByte = 6;
constexpr std::size_t kBypassMaskByte = 3;

}  // namespace

int CProtocol2::ArmCode(int state, bool instant, bool latchkey) {
    int code = state;
    if (state == 0) return 0;
    if (instant) code += 16;
    if (latchkey && state == 5) code += 0x20;
    return code;
}

bool CProtocol2::GetArmingCode(std::uint8_t& first, std::uint8_t& second) const {
    first = second = 0;
    AppContext* context = AppContext::currentOrNull();
    if (!context || !session_links::NewerProtocol()) return true;
    context->panel().GetUserCodeBytes(first, second);
    return first != 0 || second != 0;
}

int CProtocol2::SendArming(int arm_code, std::uint8_t partition_mask) {
    AppContext* context = AppContext::currentOrNull();
    std::uint8_t code[2] = {0, 0};
    if (!context || !GetArmingCode(code[0], code[1])) return kSendFailed;
    Bytes payload;
    BuildMessage(kArming, arm_code, code, &payload);
    if (session_links::NewerProtocol() && context->app().partitionsInUse) payload[kPartitionByte] = partition_mask;
    return SendFrame(payload);
}

int CProtocol2::SendBypass(const std::array<std::uint8_t, 8>& mask) {
    Bytes payload(11, 0);
    payload[0] = kBypass;
    for (std::size_t i = 0; i < mask.size(); ++i) payload[kBypassMaskByte + i] = mask[i];
    return SendFrame(payload);
}

int CProtocol2::RequestStatus() {
    Bytes payload;
    BuildMessage(kStatusRequest, 0, nullptr, &payload);
    return SendFrame(payload);
}

void SetCurrentKeypilotInterface(CKeypilotInterface* keypad) { theProtocol().currentKeypilotInterface = keypad; }
