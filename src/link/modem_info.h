#pragma once
// The modems this system knows, numbered 0 to 19. Linux keeps no list of
// installed modems, so the list is made of two parts: the modems described
// in the settings store, each in a section "Communications\Modems\<nnnn>"
// (four digits: "FriendlyName", "AttachedTo" as "COM n", "Reset",
// "BaudRate", and the command fragments of the modem's driver in the
// sub-section "Settings"), and after them every serial port the system has
// that no described modem is attached to, named by its /dev/serial/by-id
// name or its device name, without driver settings. Every question reads
// afresh; nothing is written.

#include <string>
#include <vector>

#include "link/serial_port_scan.h"

class CModemInfo {
public:
    static constexpr int kMaxModems = 20;
    static constexpr const char* kModemsSection = "Communications\\Modems";

    // scan: where the system's serial ports are looked for.
    explicit CModemInfo(comm_settings::SerialPortScan scan = comm_settings::SerialPortScan());
    virtual ~CModemInfo() = default;

    // The names of the modems, in number order (the list the operator
    // chooses from).
    void FillModemList(std::vector<std::string>& names) const;
    // The number of the first modem of that name (letter case aside) with
    // a port; -1 for an empty name or none.
    int FindModem(const std::string& name) const;
    int GetModemPortNumber(const std::string& name) const;
    // "AT", the driver's fragments and "<cr>"; speaker -1 none, 0 off, 1
    // low, 2 medium, 3 high.
    std::string BuildInitString(const std::string& name, int speaker_mode) const;
    bool ModemExists(const std::string& name) const { return FindModem(name) >= 0; }
    int CountModems() const;
    std::string GetFirstModemName() const;
    // The reset command; empty when it is "NONE".
    std::string GetResetCommand(const std::string& name) const;
    // The modem's speed when it is a standard one, else 0.
    int GetBaudRate(const std::string& name) const;

    // The settings section of a described modem ("...\\0003").
    static std::string GetModemKey(int number);
    std::string GetModemName(int number) const;
    int GetPortNumber(int number) const;
    bool HasSpeakerControl(const std::string& name) const;
    int CountSpeakerVolumes(const std::string& name) const;

private:
    struct Entry {
        std::string name;
        int port = 0;
        bool described = false;  // from the settings store
    };
    std::vector<Entry> Entries() const;
    std::string DriverSetting(const std::string& name, const char* value) const;

    comm_settings::SerialPortScan m_scan;
};
