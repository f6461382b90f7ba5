#pragma once
// The modems this system knows, numbered 0 to 19. Linux keeps no list of
// installed modems, so the list is made of two parts: the modems described
// in the key store (model/registry_ex.h), each a key
// "SYSTEM\CurrentControlSet\Control\Class\<modem class>\<nnnn>" under
// HKEY_LOCAL_MACHINE ("FriendlyName", "AttachedTo" as "COM n", "Reset", the
// binary "DCB" whose second 32-bit number is the speed, and the command
// fragments of the modem's driver in the sub-key "Settings"; a modem
// without "AttachedTo" is found under "Enum" by its "Driver" value
// "Modem\<nnnn>" and takes that key's "PORTNAME"), and after them every
// serial port the system has that no described modem is attached to, named
// by its /dev/serial/by-id name or its device name, without driver
// settings. Modems described in the profile by earlier versions
// ("Communications\Modems\<nnnn>") are copied into the key store once,
// when it has no modem yet. Every question reads afresh; nothing else is
// written.

#include <filesystem>
#include <string>
#include <vector>

#include "link/serial_port_scan.h"
#include "platform/settings_store.h"

class CModemInfo {
public:
    static constexpr int kMaxModems = 20;
    // The modem class key under HKEY_LOCAL_MACHINE.
    static constexpr const char* kModemClassKey =
        "SYSTEM\\CurrentControlSet\\Control\\Class\\{4D36E96D-E325-11CE-BFC1-08002BE10318}";
    // Where earlier versions described modems, in the profile.
    static constexpr const char* kProfileModemsSection = "Communications\\Modems";

    // scan: where the system's serial ports are looked for; key_store: the
    // key store file (empty: the one of the current profile folder).
    explicit CModemInfo(comm_settings::SerialPortScan scan = comm_settings::SerialPortScan(),
                        std::filesystem::path key_store = {});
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

    // The key of a described modem ("...\\0003"), under HKEY_LOCAL_MACHINE.
    static std::string GetModemKey(int number);
    // The key store the modems are read from.
    platform::SettingsStore& KeyStore() { return m_keys; }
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
    std::string ReadValue(const std::string& key, const char* value) const;
    int PortOfModem(int number) const;
    std::string DriverSetting(const std::string& name, const char* value) const;
    void ImportProfileModems();

    comm_settings::SerialPortScan m_scan;
    mutable platform::SettingsStore m_keys;
};
