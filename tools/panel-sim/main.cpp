// panel-sim: a simulated panel on a pseudo-terminal or on TCP, changed at run
// time by commands on standard input when --commands asks for them.

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "panelsim/command_interpreter.h"
#include "panelsim/modem_commands.h"
#include "panelsim/modem_emulator.h"
#include "panelsim/sim_options.h"
#include "panelsim/simulated_panel.h"
#include "panelsim/tcp_panel_server.h"
#include "platform/fd_channel.h"
#include "platform/files.h"
#include "platform/poll_loop.h"
#include "platform/termios_serial_port.h"

namespace {

// sig_atomic_t is the integer type a signal handler may write while other code reads it, and
// volatile makes the main loop read it afresh at each check.
volatile sig_atomic_t stopRequested = 0;

void onStopSignal(int) { stopRequested = 1; }

// SIGINT and SIGTERM share one handler that does no more than set the flag. All cleanup is left to
// the end of main, because little else may be called from a signal handler.
void installStopSignals() {
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no restart: the loop's poll returns and sees the flag
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

// std::tm counts years from 1900 and months from 0, so March 2024 arrives as 124 and 2 and leaves
// as 2024 and 3.
panelsim::CivilTime hostLocalTime() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return panelsim::CivilTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                               local.tm_hour,        local.tm_min,     local.tm_sec};
}

// Each byte becomes two digits and a space, the last one too: 0x0D 0x0A gives "0D 0A ".
std::string hexFrame(const platform::Bytes& frame) {
    std::string out;
    for (std::uint8_t b : frame) {
        // Two digits, the space and the closing zero fill the four characters exactly; a longer
        // format needs a larger buffer.
        char text[4];
        std::snprintf(text, sizeof text, "%02X ", b);
        out += text;
    }
    return out;
}

// Lines typed on standard input go to the command interpreter; the answers
// go to standard output.
class ConsoleCommands {
public:
    // modem may be null, and the modem's commands are then answered with "no modem". The watch
    // holds this object's address, so the object must stay where it is until stop has run.
    ConsoleCommands(platform::Loop& loop, panelsim::CommandInterpreter& commands, panelsim::ModemCommands* modem)
        : loop_(loop), commands_(commands), modem_(modem) {
        loop_.watch(STDIN_FILENO, [this] { onReadable(); });
    }
    ~ConsoleCommands() { stop(); }

private:
    // Runs at the end of input and again from the destructor; the flag lets only the first call
    // reach unwatch.
    void stop() {
        if (watching_) loop_.unwatch(STDIN_FILENO);
        watching_ = false;
    }
    // Does one read per wake-up, so it doesn't block the loop waiting for a whole line. A read may
    // bring part of a line or several lines.
    void onReadable() {
        char buffer[1024];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            stop();  // no more commands; the panel runs on until it is stopped
            return;
        }
        // An unfinished line waits here for its newline: "sta" followed by "tus\n" runs as one
        // "status". Text without a newline when the input ends is not run.
        pending_.append(buffer, static_cast<std::size_t>(n));
        for (std::size_t end; (end = pending_.find('\n')) != std::string::npos;) {
            const std::string line = pending_.substr(0, end);
            std::string answer;
            // The modem's commands are picked out first, whether or not there is a modem, so they
            // don't reach the panel's interpreter.
            if (panelsim::ModemCommands::takes(line))
                answer = modem_ ? modem_->execute(line) : "no modem\n";
            else
                answer = commands_.execute(line);
            // rfind with position 0 only tests how the line begins. The interpreter has already
            // answered with its own help, and the modem's part is added below it.
            if (modem_ && line.rfind("help", 0) == 0) answer += panelsim::ModemCommands::helpText();
            std::fputs(answer.c_str(), stdout);
            // Standard output is usually buffered in blocks when it is a pipe, so a script waiting
            // for the answer would hang without this.
            std::fflush(stdout);
            pending_.erase(0, end + 1);
        }
    }

    platform::Loop& loop_;
    panelsim::CommandInterpreter& commands_;
    panelsim::ModemCommands* modem_;
    std::string pending_;
    bool watching_ = true;
};

}  // namespace

// Returns 2 for bad options, 1 when the image or the line cannot be opened, and 0 after help or a
// normal stop. Locals are destroyed in reverse order, so each object is declared after those it
// refers to, with the loop first.
int main(int argc, char** argv) {
    std::string error;
    auto options = panelsim::SimOptions::parse(std::vector<std::string>(argv + 1, argv + argc), &error);
    if (!options) {
        std::fprintf(stderr, "panel-sim: %s\n%s", error.c_str(), panelsim::SimOptions::usage().c_str());
        return 2;
    }
    if (options->help) {
        std::fputs(panelsim::SimOptions::usage().c_str(), stdout);
        return 0;
    }
    // The host's time is only the fallback; a clock given in the options makes runs repeatable.
    if (!options->clockGiven) options->config.clockStart = hostLocalTime();

    platform::PollLoop loop;
    panelsim::SimulatedPanel panel(loop, options->config);
    if (!options->imageFile.empty()) {
        auto image = platform::readFile(options->imageFile, panel.memory().size(), &error);
        if (!image) {
            std::fprintf(stderr, "panel-sim: cannot read %s: %s\n", options->imageFile.c_str(), error.c_str());
            return 1;
        }
        panel.memory().poke(0, platform::Bytes(image->begin(), image->end()));
    }
    // Fills the log with a fixed pattern: sources run 1 to 30 and codes 'A' to 'T'. Event 30 has
    // source 1 again but code 'K', so a pair first repeats after 60 events.
    for (int i = 0; i < options->events; ++i)
        panel.logEvent(static_cast<std::uint8_t>(1 + i % 30), static_cast<std::uint8_t>('A' + i % 20));
    // The trace goes to standard error, which keeps standard output for the device line and the
    // command answers.
    if (options->trace) {
        panel.setTrace([](panelsim::Direction direction, const platform::Bytes& frame) {
            std::fprintf(stderr, "%s %s\n", direction == panelsim::Direction::ToPc ? "->" : "<-",
                         hexFrame(frame).c_str());
        });
    }

    // The handlers are in place before the device or port is printed, so a script that reads that
    // line can stop the simulator at once.
    installStopSignals();
    panelsim::CommandInterpreter commands(panel);
    std::unique_ptr<panelsim::ModemEmulator> modem;
    std::unique_ptr<panelsim::ModemCommands> modemCommands;
    if (options->modem) {
        panelsim::ModemConfig modemConfig;
        modemConfig.panelNumber = options->modemNumber;
        modem = std::make_unique<panelsim::ModemEmulator>(loop, modemConfig);
        modemCommands = std::make_unique<panelsim::ModemCommands>(*modem);
    }
    std::unique_ptr<ConsoleCommands> console;
    // Declared after the interpreter and the modem commands it refers to, so it is destroyed, and
    // stops watching the input, before they go.
    if (options->commandsFromInput) console = std::make_unique<ConsoleCommands>(loop, commands, modemCommands.get());

    platform::PseudoTerminal pty;
    platform::FdChannel channel(loop);
    panelsim::TcpPanelServer server(loop, panel);
    if (options->tcp) {
        if (!server.listen("127.0.0.1", options->tcpPort, &error)) {
            std::fprintf(stderr, "panel-sim: cannot listen on 127.0.0.1:%d: %s\n", options->tcpPort, error.c_str());
            return 1;
        }
        // The number printed is the one the server reports, not the one asked for. The flush gets
        // it at once to a script that waits for it before connecting.
        std::printf("panel-sim: tcp 127.0.0.1:%d\n", server.port());
        std::fflush(stdout);
    } else {
        if (!pty.open(&error)) {
            std::fprintf(stderr, "panel-sim: %s\n", error.c_str());
            return 1;
        }
        // The simulator holds the controller side of the pseudo-terminal; the program under test
        // opens the device whose name is printed below.
        channel.attach(pty.controllerFd());
        if (modem) {
            // The program's line reaches the modem; the panel answers its calls.
            modem->attachDte(channel);
            modem->connectPanel(panel);
            std::printf("panel-sim: modem on device %s, panel on number %s\n", pty.deviceName().c_str(),
                        options->modemNumber.c_str());
        } else {
            panel.attach(channel);
            std::printf("panel-sim: device %s\n", pty.deviceName().c_str());
        }
        std::fflush(stdout);
    }
    // Waits of a day at a time; the stop signals interrupt them.
    while (!stopRequested && !commands.quitRequested())
        loop.runUntil([&] { return stopRequested || commands.quitRequested(); }, 24 * 3600 * 1000);
    // The channel, the terminal and the server are destroyed before the modem and the panel, being
    // declared later. The connections are therefore undone here, while both ends still exist.
    server.disconnect();
    if (modem) {
        modem->disconnectPanel();
        modem->detachDte();
    }
    panel.detach();
    return 0;
}
