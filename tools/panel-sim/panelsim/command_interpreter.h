#pragma once
// One-line text commands that change a running simulated panel: its state,
// its faults, its event log and clock, and that show what it saw. The
// panel-sim program reads them from its standard input.

#include <string>
#include <string_view>

#include "panelsim/simulated_panel.h"

namespace panelsim {

class CommandInterpreter {
public:
    explicit CommandInterpreter(SimulatedPanel& panel) : panel_(panel) {}

    // Runs one command and returns what to show (ends with a newline). A
    // blank line or a line starting with '#' does nothing.
    std::string execute(std::string_view line);
    // True once "quit" was given.
    bool quitRequested() const { return quit_; }

    static std::string helpText();

private:
    SimulatedPanel& panel_;
    bool quit_ = false;
};

}  // namespace panelsim
