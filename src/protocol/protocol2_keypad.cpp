// The requests of the remote keypad and the bypass dialog: arming and
// disarming (0xA1), bypassing zones (0xAA) and asking for the status
// pages (0xA2). Each waits for the panel's answer through SendFrame.

#include "model/field_kind.h"
#include "model/service.h"
#include "model/table_def.h"
#include "model/tarv_app.h"
#include "panel/panel.h"
#include "panel/panel_lookups.h"
#include "panel/session_links.h"
#include "panel/user_code.h"
#include "protocol/protocol2.h"
#include "registry/app_context.h"

namespace {

// Index into the payload, whose byte 0 is the type; BuildMessage leaves this byte of an arming
// request at zero.
constexpr std::size_t kPartitionByte = 6;
constexpr std::size_t kBypassMaskByte = 3;
constexpr int kCodeColumn = 1;  // of the user-code table
constexpr int kUserCodeNotFourDigitsText = 46900;

}  // namespace

// The state keeps the low four bits, instant adds 0x10, and latchkey adds 0x20 for state 5 only.
// State 5 with both flags gives 5 + 16 + 32 = 0x35. State 0 drops both flags.
int CProtocol2::ArmCode(int state, bool instant, bool latchkey) {
    int code = state;
    if (state == 0) return 0;
    if (instant) code += 16;
    if (latchkey && state == 5) code += 0x20;
    return code;
}

// Without a newer-protocol session the result is Packed with both bytes zero, so SendArming still
// sends its request, with an empty code. Otherwise the code comes from row 0 of the user-code
// table.
UserCodeCheck CProtocol2::GetArmingCode(std::uint8_t& first, std::uint8_t& second) const {
    first = second = 0;
    if (!AppContext::currentOrNull() || !session_links::NewerProtocol()) return UserCodeCheck::Packed;
    const CTableDef* codes = FindTableById(TableId::UserCodes);
    if (!codes || codes->GetRowCount() < 1) return UserCodeCheck::Missing;
    const UserCodeCheck check = PackUserCode(codes->GetValue(0, kCodeColumn), first, second);
    // 0000 is what a table never uploaded holds.
    if (check == UserCodeCheck::Packed && first == 0 && second == 0) return UserCodeCheck::Missing;
    return check;
}

int CProtocol2::SendArming(int arm_code, std::uint8_t partition_mask) {
    AppContext* context = AppContext::currentOrNull();
    if (!context) return kSendFailed;
    std::uint8_t code[2] = {0, 0};
    switch (GetArmingCode(code[0], code[1])) {
    case UserCodeCheck::Packed: break;
    case UserCodeCheck::Missing: return kSendFailed;
    case UserCodeCheck::NotFourDigits: theService().ShowMessageById(kUserCodeNotFourDigitsText); return kSendFailed;
    }
    Bytes payload;
    BuildMessage(message_op::Arming, arm_code, code, &payload);
    // Written after BuildMessage, which clears the whole payload first; an earlier write would be
    // lost.
    if (session_links::NewerProtocol() && context->app().partitionsInUse) payload[kPartitionByte] = partition_mask;
    return SendFrame(payload);
}

// The eight mask bytes fill payload bytes 3 to 10, exactly up to the end of the 11; bytes 1 and 2
// stay zero.
int CProtocol2::SendBypass(const std::array<std::uint8_t, 8>& mask) {
    Bytes payload(11, 0);
    payload[0] = message_op::Bypass;
    for (std::size_t i = 0; i < mask.size(); ++i) payload[kBypassMaskByte + i] = mask[i];
    return SendFrame(payload);
}

// The answer comes as several pages; protocol2PhraseELEMessage ends the wait once the last one is
// in and none is missing.
int CProtocol2::RequestStatus() {
    Bytes payload;
    BuildMessage(message_op::StatusRequest, 0, nullptr, &payload);
    return SendFrame(payload);
}
