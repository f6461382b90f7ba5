#pragma once
// The "modem ..." lines of the panel-sim program: faults and calls of the
// modem in front of the panel, and what it did.

#include <string>
#include <string_view>

#include "panelsim/modem_emulator.h"

namespace panelsim {

class ModemCommands {
public:
    explicit ModemCommands(ModemEmulator& modem) : modem_(modem) {}

    // True for a line this interpreter takes (it starts with "modem").
    static bool takes(std::string_view line);
    // Runs one line and returns what to show (ends with a newline).
    std::string execute(std::string_view line);
    static std::string helpText();

private:
    ModemEmulator& modem_;
};

}  // namespace panelsim
