#pragma once
// The command line of the panel-sim program.

#include <optional>
#include <string>
#include <vector>

#include "panelsim/panel_config.h"

namespace panelsim {

struct SimOptions {
    PanelConfig config;
    bool tcp = false;  // else a pseudo-terminal
    int tcpPort = 0;
    bool modem = false;  // a modem in front of the panel on the pseudo-terminal
    std::string modemNumber = "5550100";
    std::string imageFile;    // memory contents to start from
    int events = 0;           // sample event log records to start with
    bool clockGiven = false;  // else the host's local time
    bool trace = false;
    // Commands are read from standard input only when asked: a simulator
    // started in the background of an interactive shell would otherwise
    // be stopped by the terminal when it reads.
    bool commandsFromInput = false;
    bool help = false;

    static std::optional<SimOptions> parse(const std::vector<std::string>& args, std::string* error);
    static std::string usage();
};

}  // namespace panelsim
