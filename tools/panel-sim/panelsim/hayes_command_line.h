#pragma once
// A Hayes command line cut into its commands: "ATE0S7=60D5550100" gives
// E with 0, S7 set to 60, D with "5550100". What comes before "AT" is
// line noise and is skipped; a line without "AT" holds no command.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace panelsim {

struct HayesCommand {
    // A basic command's letter ("E", "D", "S"), an ampersand or backslash
    // command ("&F"), or an extended one ("+VTS", "*ECAM", "#CID"), in
    // upper case.
    std::string name;
    std::string argument;  // digits, the dial string, or what follows '='
    int number = -1;       // the number that follows a basic command (-1: none); S: the register
    bool query = false;    // "S7?" or "+CLIP?"
    bool assign = false;   // "S7=60", "+VTS=..."
};

// The commands of a line (without its CR); nothing when it holds no "AT",
// and an empty optional when a command cannot be read (the modem answers
// ERROR).
std::optional<std::vector<HayesCommand>> parseHayesLine(std::string_view line, bool* has_at = nullptr);

}  // namespace panelsim
