#include "link/opts_comm_hardware.h"

namespace {

// Until the communications window counts the ports and the modem discovery
// reports modems, the pages offer the four ports a window without a port
// count offers, and no modem.
class DefaultCommHardware : public CommHardware {
public:
    int ComPortCount() override { return kPortsWithoutCount; }
    std::vector<std::string> ModemNames() override { return {}; }
    int ModemPortNumber(const std::string&) override { return 0; }
    std::string ModemInitString(const std::string&) override { return "AT<cr>"; }

private:
    static constexpr int kPortsWithoutCount = 4;
};

}  // namespace

std::unique_ptr<CommHardware> MakeCommHardware() { return std::make_unique<DefaultCommHardware>(); }
