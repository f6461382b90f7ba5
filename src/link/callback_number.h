#pragma once
// Whether a call-back number and a download code can reach the panel whole.
// The data call-back modes hand the number to the panel as a memory
// message of eight bytes, two hexadecimal digits a byte, where the first
// 'F' digit ends the number; the DTMF call-back sends the code and the
// number as tones (0-9, A-D, '*' and '#' only). What would arrive cut or
// changed is refused, never shortened.

#include <string>

// The text id of the refusal for a number in a mode, 0 when it fits (also
// in modes without a call-back, and for an empty number or one of 'F's
// only, which ask for no call-back).
int CallbackNumberProblem(const std::string& number, int mode);

// The digits of a stored number: blanks trimmed and the 'F' padding that
// fills the stored field dropped. Sixteen 'F's, the stored form of no
// number, give the empty text. Padding is never a digit to send.
std::string CallbackNumberDigits(const std::string& number);

// The download code as the DTMF call-back sends it: upper case, as the
// login reads its hexadecimal digits.
std::string DownloadCodeTones(const std::string& code);
// The refusal's text id when a digit of the code has no tone, else 0.
int DownloadCodeProblem(const std::string& code);

inline constexpr int kCallbackNumberTooLong = 47900;   // the packed form holds 15 digits
inline constexpr int kCallbackNumberNotTones = 47901;  // tones: 0-9 and A-D only
inline constexpr int kDownloadCodeNotTones = 47902;    // the code has a digit E or F
