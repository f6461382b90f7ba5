#pragma once
// The commands of a GSM modem that sends DTMF tones and reports call
// states: one AT command line from a command index and its argument, sent
// through the communications window, and the wait for the modem's "OK" or
// for a call-state report. It keeps no link state: every wait reads the
// window's last modem answer through the panel session's answer wait.

#include <array>
#include <cstdint>
#include <string>

class CComDlg;

enum GsmCommand : int {
    GsmEcho = 0,
    GsmHangUp = 1,
    GsmTones = 2,
    GsmCallMonitor = 3,
    GsmAutoAnswer = 4,
    GsmVoiceDial = 5,
    GsmDataDial = 6,
};

class CGSMModemDrv {
public:
    static constexpr int kCommandCount = 7;
    // Time-out value that sends without waiting, and the one that takes
    // the command's own.
    static constexpr int kNoWait = 0;
    static constexpr int kDefaultWait = -1;

    explicit CGSMModemDrv(CComDlg& com);
    virtual ~CGSMModemDrv() = default;

    // Sends the command's line; with a time-out (seconds) waits for an
    // answer holding "OK". 1 on success, 0 otherwise (nothing is sent for an
    // unknown command or a missing argument). A secret argument is shown
    // masked in the messages log.
    int SendCommand(int command, const std::string* argument, int timeout_s, bool secret_argument = false);
    int SendCommand(int command, const std::string& argument, int timeout_s, bool secret_argument = false) {
        return SendCommand(command, &argument, timeout_s, secret_argument);
    }
    // Dials and waits for the call to become active ("*ECAV: 1,3,1"); every
    // report of a call being set up gives the wait its full limit again.
    int WaitCallActive(int command, const std::string& number, int seconds);

    // The line a command sends ("AT...\r"), and where its argument lies in
    // it; empty for an unknown command or a missing argument.
    static std::string CommandLine(int command, const std::string* argument, std::size_t* argument_at = nullptr,
                                   std::size_t* argument_length = nullptr);
    int DefaultTimeout(int command) const;

private:
    CComDlg& m_com;
    std::array<std::uint8_t, kCommandCount> m_timeouts_s{};
};
