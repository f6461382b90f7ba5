#pragma once
// The code edit box takes only what a code is made of: hex digits, '.', and
// Backspace. Letters keep the case they were typed in.

#include <cstdint>

bool EditExAcceptsChar(std::uint32_t character);
