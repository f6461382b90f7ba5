/*
 * Turns the command line into a SimOptions, walking the arguments once from left to right and
 * writing each option straight into the result. A later option therefore overrides an earlier one,
 * and the first bad one ends the walk with a message and no result. Upload sizes are the
 * exception: they are held back and applied after the loop.
 */
#include "panelsim/sim_options.h"

#include <cstdlib>

#include "platform/text.h"

namespace panelsim {

namespace {

// Base 0 lets the user write decimal, 0x hexadecimal or, with a leading 0, octal: 0x20E and 526
// are the same address. The bounds are inclusive. out may be changed even on failure, so use it
// only after true.
bool toNumber(const std::string& text, long low, long high, long& out) {
    // Without this test an empty text would pass as 0, since strtol stops at once on the
    // terminating zero.
    if (text.empty()) return false;
    char* end = nullptr;
    out = std::strtol(text.c_str(), &end, 0);
    // Trailing characters such as in "12x" fail here. A number too large for long is clamped by
    // strtol and then fails the upper bound.
    return end != nullptr && *end == '\0' && out >= low && out <= high;
}

}  // namespace

// The defaults named in this text are written out by hand, so a change to the defaults in
// PanelConfig or to the options in parse has to be repeated here.
std::string SimOptions::usage() {
    return "usage: panel-sim [options]\n"
           "  --pty                serve on a new pseudo-terminal and print its device (default)\n"
           "  --tcp PORT           serve TCP on 127.0.0.1:PORT (0: a free port, printed)\n"
           "  --modem [NUMBER]     a modem on the pseudo-terminal, the panel behind it on NUMBER\n"
           "                       (default 5550100); the program dials it with AT commands\n"
           "  --model NAME         start from a sample model: classic30 or harbour64 (give it first)\n"
           "  --type N             panel type byte (default 0)\n"
           "  --subtype N          panel subtype byte (default 21)\n"
           "  --family N           family byte (default 0)\n"
           "  --generation N       protocol generation (default 2; 3 and above: 32-bit addresses)\n"
           "  --variable-blocks    identify as a panel of 176-byte blocks\n"
           "  --code XXXX          download code (default 5555)\n"
           "  --installer-code XXXX  installer download code\n"
           "  --code-address N     where the codes lie in memory (default 526; 0: outside it)\n"
           "  --state N            panel state at login, 0-8 (default 0, disarmed)\n"
           "  --memory-size N      memory bytes (default by type and generation)\n"
           "  --upload-bytes N     bytes a whole-memory upload streams\n"
           "  --image FILE         memory contents to start from\n"
           "  --events N           start with N sample event log records\n"
           "  --event-ring N[@ADDRESS]  event log of 100, 250 or 1000 records\n"
           "  --clock 'YYYY-MM-DD HH:MM:SS'  panel clock at start (default: local time)\n"
           "  --trace              print every frame on standard error\n"
           "  --commands           read commands from standard input that change the panel while\n"
           "                       it runs ('help' lists them); without it standard input is not read\n";
}

// error may be null; the message is then dropped and the empty result alone tells of the failure.
std::optional<SimOptions> SimOptions::parse(const std::vector<std::string>& args, std::string* error) {
    SimOptions o;
    bool uploadBytesGiven = false;
    long uploadBytes = 0;
    auto fail = [error](const std::string& text) -> std::optional<SimOptions> {
        if (error) *error = text;
        return std::nullopt;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Says only that another argument follows, which may itself be an option; each branch
        // decides whether it fits as a value.
        const bool has_value = i + 1 < args.size();
        const std::string value = has_value ? args[i + 1] : std::string();
        long n = 0;
        // Steps over the value only when it is a number in range, and leaves it in n. The loop's
        // own ++i then moves past the option.
        auto numeric = [&](long low, long high) {
            if (!has_value || !toNumber(value, low, high, n)) return false;
            ++i;
            return true;
        };
        if (a == "--help" || a == "-h") {
            // Parsing goes on after this, so a bad option later still fails the whole call.
            o.help = true;
        } else if (a == "--model") {
            // Replaces the whole config, so panel settings given earlier are lost. Settings kept
            // outside config, such as the line or the trace, survive.
            auto preset = has_value ? PanelConfig::preset(value) : std::nullopt;
            if (!preset) return fail("--model needs classic30 or harbour64");
            o.config = *preset;
            ++i;
        } else if (a == "--commands") {
            o.commandsFromInput = true;
        } else if (a == "--pty") {
            // Leaves modem as it is, because the modem is served on the pseudo-terminal too.
            o.tcp = false;
        } else if (a == "--modem") {
            o.modem = true;
            o.tcp = false;
            // The number is optional, so a following argument that starts with a dash is left for
            // the next round: "--modem --trace" keeps the default number.
            if (has_value && !value.empty() && value[0] != '-') {
                o.modemNumber = value;
                ++i;
            }
        } else if (a == "--tcp") {
            if (!numeric(0, 65535)) return fail("--tcp needs a port number (0: any free one)");
            o.tcp = true;
            o.modem = false;
            o.tcpPort = static_cast<int>(n);
        } else if (a == "--type" || a == "--subtype" || a == "--family") {
            if (!numeric(0, 255)) return fail(a + " needs a number from 0 to 255");
            auto byte = static_cast<std::uint8_t>(n);
            if (a == "--type") o.config.identity.type = byte;
            if (a == "--subtype") o.config.identity.subtype = byte;
            if (a == "--family") o.config.identity.family = byte;
        } else if (a == "--generation") {
            if (!numeric(0, 9)) return fail("--generation needs a number from 0 to 9");
            o.config.protocolGeneration = static_cast<int>(n);
        } else if (a == "--variable-blocks") {
            o.config.variableBlocks = true;
        } else if (a == "--code" || a == "--installer-code") {
            // Checked before it is stored, then kept in capitals: "12ab" becomes "12AB".
            if (!has_value || !PanelConfig::codeBytes(value)) return fail(a + " needs four hexadecimal digits");
            (a == "--code" ? o.config.downloadCode : o.config.installerDownloadCode) = platform::asciiUpper(value);
            ++i;
        } else if (a == "--code-address") {
            if (!numeric(0, 0x3FFFC)) return fail("--code-address needs a memory address");
            o.config.downloadCodeAddress = static_cast<std::uint32_t>(n);
            // The installer code lies right behind the two bytes of the download code, as 528 does
            // behind 526. 0 means outside the memory, so it has to stay 0 for both and not become
            // 2.
            o.config.installerCodeAddress = n == 0 ? 0 : static_cast<std::uint32_t>(n + 2);
        } else if (a == "--state") {
            if (!numeric(0, 8)) return fail("--state needs a number from 0 to 8");
            // The range matches the values of PanelState, so the cast gives a named state.
            o.config.state = static_cast<PanelState>(n);
        } else if (a == "--memory-size") {
            // The smallest size still holds the clock block at 248 to 255; the largest is what
            // memorySizeFor gives a type of 7 or more at generation 3.
            if (!numeric(0x200, 0x3FFFE)) return fail("--memory-size needs a number from 512 to 262142");
            o.config.memorySize = static_cast<std::uint32_t>(n);
        } else if (a == "--upload-bytes") {
            if (!numeric(8, 0x3FFFE)) return fail("--upload-bytes needs a number from 8 to 262142");
            // Kept aside so that a --model given later does not overwrite it.
            uploadBytesGiven = true;
            uploadBytes = n;
        } else if (a == "--image") {
            if (!has_value) return fail("--image needs a file");
            o.imageFile = value;
            ++i;
        } else if (a == "--events") {
            if (!numeric(0, 1000)) return fail("--events needs a number from 0 to 1000");
            o.events = static_cast<int>(n);
        } else if (a == "--event-ring") {
            // Without an @ the position is npos and substr(0, at) is the whole value. "250@0x9000"
            // splits into capacity 250 and base 0x9000.
            const auto at = value.find('@');
            long capacity = 0;
            long base = 0;
            if (!has_value || !toNumber(value.substr(0, at), 100, 1000, capacity) ||
                (capacity != 100 && capacity != 250 && capacity != 1000) ||
                (at != std::string::npos && !toNumber(value.substr(at + 1), 3, 0x3FFFE, base)))
                return fail("--event-ring needs 100, 250 or 1000, optionally @ADDRESS");
            o.config.eventLog.capacity = static_cast<int>(capacity);
            // With no address given, 1000 records move to 0x8008, while 100 and 250 keep the base
            // the config already has.
            if (at != std::string::npos)
                o.config.eventLog.base = static_cast<std::uint32_t>(base);
            else if (capacity == 1000)
                o.config.eventLog.base = 0x8008;
            ++i;
        } else if (a == "--clock") {
            auto t = has_value ? CivilTime::parse(value) : std::nullopt;
            if (!t) return fail("--clock needs 'YYYY-MM-DD HH:MM:SS'");
            o.config.clockStart = *t;
            // clockStart holds a valid time even when none was given, so this flag is what tells
            // the two cases apart.
            o.clockGiven = true;
            ++i;
        } else if (a == "--trace") {
            o.trace = true;
        } else {
            // A stray value ends up here too, such as a second number after an option that takes
            // one.
            return fail("unknown option " + a);
        }
    }
    if (uploadBytesGiven) {
        // Sets both sizes, so the number holds whichever block form the panel ends up using.
        o.config.uploadBytes8 = static_cast<std::uint32_t>(uploadBytes);
        o.config.uploadBytesVariable = static_cast<std::uint32_t>(uploadBytes);
    }
    return o;
}

}  // namespace panelsim
