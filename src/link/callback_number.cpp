#include "link/callback_number.h"

#include <cctype>

#include "model/link_modes.h"
#include "platform/text.h"

namespace {

// A digit a DTMF tone carries (upper case).
bool IsToneDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'D'); }

char Upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

}  // namespace

std::string CallbackNumberDigits(const std::string& number) {
    std::string digits = platform::trim(number);
    while (!digits.empty() && (digits.back() == 'F' || digits.back() == 'f')) digits.pop_back();
    return digits;
}

int CallbackNumberProblem(const std::string& number, int mode) {
    const std::string digits = CallbackNumberDigits(number);
    const CallBack call_back = LinkModeOf(mode).callBack;
    if (call_back == CallBack::Dtmf) {
        for (char c : digits)
            if (!IsToneDigit(Upper(c))) return kCallbackNumberNotTones;
        return 0;
    }
    if (call_back != CallBack::DataCall) return 0;
    // Sixteen digits fill the eight bytes with no end mark left; any digit
    // that is not hexadecimal (a '+', a blank) would become the end mark
    // and cut the number there.
    if (digits.size() > 15) return kCallbackNumberTooLong;
    for (char c : digits) {
        if (!std::isxdigit(static_cast<unsigned char>(c)) || c == 'F' || c == 'f') return kCallbackNumberTooLong;
    }
    return 0;
}

std::string DownloadCodeTones(const std::string& code) {
    std::string tones = platform::trim(code);
    for (char& c : tones) c = Upper(c);
    return tones;
}

int DownloadCodeProblem(const std::string& code) {
    for (char c : DownloadCodeTones(code))
        if (!IsToneDigit(c)) return kDownloadCodeNotTones;
    return 0;
}
