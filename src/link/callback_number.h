#pragma once
// Whether a call-back number can reach the panel whole. The data call-back
// modes hand the number to the panel as a memory message of eight bytes,
// two hexadecimal digits a byte, where the first 'F' digit ends the number;
// the DTMF call-back sends it as tones. A number that would arrive cut or
// changed is refused, never shortened.

#include <string>

// The text id of the refusal for a number in a mode, 0 when it fits (also
// in modes without a call-back, and for an empty number or one of 'F's
// only, which ask for no call-back).
int CallbackNumberProblem(const std::string& number, int mode);

inline constexpr int kCallbackNumberTooLong = 47900;   // the packed form holds 15 digits
inline constexpr int kCallbackNumberNotTones = 47901;  // tones: 0-9 and A-D only
