#pragma once
// The headless driver of the program's own panel session: it opens the
// link the settings (or its options) name, any of them (serial cable,
// modems, gateway, TCP/IP), logs in with the download code, runs its
// commands in order (upload into a site file, download a site file, read
// the event log, set or read the clock) and logs out. Each run gives one
// line of result. Nobody sits in front of it: every message box gets the
// answer an unattended run gives (Yes to a question, else OK), and a form
// or a choice that only an operator could make ends the attempt.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class Loop;
class Presenter;
}  // namespace platform

namespace panel_driver {

struct Command {
    std::string verb;  // upload, download, eventlog, setclock, clock, adm
    std::string site;  // the site file of upload and download
};

struct Options {
    std::filesystem::path home;        // the program's home folder (models, templates)
    std::filesystem::path configRoot;  // empty: the user's
    std::filesystem::path dataRoot;    // empty: the user's
    std::string serialDevice;          // --serial: the device of "COM <comPort>"
    int comPort = 1;
    std::string tcpAddress;  // --tcp: address and port
    int tcpPort = 0;
    std::string phone;               // --phone: the number the modem modes dial (else the site's)
    std::filesystem::path codeFile;  // where the download code is read from
    // adm: the database's connection string is read from this file (else
    // the stored one), and the instance number that tags its claims.
    std::filesystem::path connectionFile;
    int instance = 0;
    bool log = false;                // "Save to Log" (Messages_<n>.log in the home folder)
    bool verbose = false;            // messages of the session on standard error
    std::vector<Command> commands;
    bool help = false;

    static std::optional<Options> Parse(const std::vector<std::string>& args, std::string& error);
    static std::string Usage();
};

struct Result {
    int exitCode = 0;                 // 0 done, 1 failed, 2 bad use
    std::string line;                 // "ok: ..." or "error: ..."
    std::vector<std::string> output;  // the event log's records, the clock
};

// Runs the commands in an application context of its own on the loop;
// messages go to the presenter.
Result Run(const Options& options, platform::Loop& loop, platform::Presenter& presenter);

}  // namespace panel_driver
