#include "link/opts_comm_hardware.h"

#include <algorithm>

#include "link/com_dlg.h"
#include "link/modem_info.h"

namespace {

// The machine as the communications window sees it: its port count and the
// modems described in the settings or found on the serial ports.
class MachineCommHardware : public CommHardware {
public:
    explicit MachineCommHardware(CComDlg& link) : m_link(link) {}
    int ComPortCount() override {
        const int count = m_link.GetComPortCount();
        return count > 0 ? count : kPortsWithoutCount;
    }
    std::vector<std::string> ModemNames() override {
        std::vector<std::string> names;
        Modems().FillModemList(names);
        return names;
    }
    int ModemPortNumber(const std::string& name) override { return std::max(Modems().GetModemPortNumber(name), 0); }
    std::string ModemInitString(const std::string& name) override {
        const CModemInfo modems = Modems();
        return modems.ModemExists(name) ? modems.BuildInitString(name, -1) : "AT<cr>";
    }

private:
    // A window without a port count offers four ports.
    static constexpr int kPortsWithoutCount = 4;

    CModemInfo Modems() const { return CModemInfo(m_link.PortScan()); }

    CComDlg& m_link;
};

}  // namespace

std::unique_ptr<CommHardware> MakeCommHardware(CComDlg& link) { return std::make_unique<MachineCommHardware>(link); }
