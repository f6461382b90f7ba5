#include "link/callback_number.h"

#include <cctype>

#include "platform/text.h"
#include "registry/link_types.h"

namespace {

// The digits before the padding: a stored number may end in 'F's (sixteen
// of them stand for no number).
std::string WithoutPadding(std::string number) {
    while (!number.empty() && (number.back() == 'F' || number.back() == 'f')) number.pop_back();
    return number;
}

}  // namespace

int CallbackNumberProblem(const std::string& number, int mode) {
    const std::string digits = WithoutPadding(platform::trim(number));
    if (mode == GSM_DTMF_Callback) {
        for (char c : digits) {
            const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            if (!std::isdigit(static_cast<unsigned char>(c)) && (upper < 'A' || upper > 'D'))
                return kCallbackNumberNotTones;
        }
        return 0;
    }
    // Mode 5, an obsolete call-back mode, hands the number over the same way.
    if (mode != PSTN_Callback && mode != 5 && mode != GSM_DigitalCallback) return 0;
    // Sixteen digits fill the eight bytes with no end mark left; any digit
    // that is not hexadecimal (a '+', a blank) would become the end mark
    // and cut the number there.
    if (digits.size() > 15) return kCallbackNumberTooLong;
    for (char c : digits) {
        if (!std::isxdigit(static_cast<unsigned char>(c)) || c == 'F' || c == 'f') return kCallbackNumberTooLong;
    }
    return 0;
}
