#pragma once
// What the link's option pages ask of the machine: how many serial ports to
// offer, the installed modems and their ports, and the initialisation
// command a modem's driver settings give. The pages take it at
// construction; tests give their own.

#include <memory>
#include <string>
#include <vector>

class CComDlg;

class CommHardware {
public:
    virtual ~CommHardware() = default;
    // The highest "COM n" to offer.
    virtual int ComPortCount() = 0;
    // The installed modems' names, in the order the system lists them.
    virtual std::vector<std::string> ModemNames() = 0;
    // The port a modem is attached to; 0 when it cannot be told.
    virtual int ModemPortNumber(const std::string& modem_name) = 0;
    // The initialisation command built from the modem's driver settings,
    // with no speaker setting; "AT<cr>" for a modem that is not installed.
    virtual std::string ModemInitString(const std::string& modem_name) = 0;
};

// The machine's own: the communications window's port count and the modems
// the settings describe or the serial ports show.
std::unique_ptr<CommHardware> MakeCommHardware(CComDlg& link);
