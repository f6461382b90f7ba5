#pragma once
// Number fields of the link's settings windows: a typed text is taken when
// it is a whole decimal number (blanks around it aside) inside the field's
// range; otherwise the operator is asked for one, as the standard dialog
// check asks, and nothing is written.

#include <optional>
#include <string_view>

class UserMessages;

std::optional<long> ParseNumberField(std::string_view text, long min, long max);
// "Please enter an integer between <min> and <max>."
void ShowNumberFieldPrompt(UserMessages& messages, long min, long max);
