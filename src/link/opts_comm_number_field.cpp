#include "link/opts_comm_number_field.h"

#include <cerrno>
#include <cstdlib>
#include <string>

#include "model/user_messages.h"
#include "platform/presenter.h"
#include "platform/text.h"

std::optional<long> ParseNumberField(std::string_view text, long min, long max) {
    const std::string digits = platform::trim(text);
    if (digits.empty()) return std::nullopt;
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(digits.c_str(), &end, 10);
    if (errno != 0 || end != digits.c_str() + digits.size()) return std::nullopt;
    if (value < min || value > max) return std::nullopt;
    return value;
}

void ShowNumberFieldPrompt(UserMessages& messages, long min, long max) {
    messages.ShowMessage(platform::format("Please enter an integer between %ld and %ld.", min, max),
                         platform::mb::Ok | platform::mb::IconWarning);
}
