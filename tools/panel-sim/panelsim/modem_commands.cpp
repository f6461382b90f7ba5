/*
 * Turns one typed line into a call on the modem emulator and a reply to show. The line is split at
 * white space, the second word picks the command, and small parsers convert the words after it,
 * giving nullopt for what they do not know, so that a refused line leaves the modem untouched. No
 * state is kept here between lines: it all sits in the emulator, which is held by reference and
 * must outlive this object. execute does not check the first word itself, so takes has to be asked
 * first.
 */
#include "panelsim/modem_commands.h"

#include <cstdlib>
#include <optional>
#include <sstream>
#include <vector>

#include "platform/text.h"

namespace panelsim {

namespace {

std::vector<std::string> words(std::string_view line) {
    std::istringstream in{std::string(line)};
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// Gives nullopt both for a missing word and for one that is not a number to its end: "-1" is
// taken, "12x" is not.
std::optional<long> number(const std::vector<std::string>& w, std::size_t i) {
    if (i >= w.size()) return std::nullopt;
    char* end = nullptr;
    const long value = std::strtol(w[i].c_str(), &end, 10);
    if (end == nullptr || *end != '\0' || w[i].empty()) return std::nullopt;
    return value;
}

std::optional<CallFault> faultOf(const std::string& word) {
    if (word == "dialtone") return CallFault::NoDialTone;
    if (word == "busy") return CallFault::Busy;
    if (word == "noanswer") return CallFault::NoAnswer;
    if (word == "nocarrier") return CallFault::NoCarrier;
    // "none" is a real value that clears the fault; nullopt is kept for unknown words.
    if (word == "none") return CallFault::None;
    return std::nullopt;
}

std::optional<Reach> reachOf(const std::string& word) {
    if (word == "panel") return Reach::Panel;
    if (word == "busy") return Reach::Busy;
    if (word == "noanswer") return Reach::NoAnswer;
    if (word == "nocarrier") return Reach::NoCarrier;
    return std::nullopt;
}

}  // namespace

bool ModemCommands::takes(std::string_view line) {
    const std::vector<std::string> w = words(line);
    return !w.empty() && w[0] == "modem";
}

std::string ModemCommands::helpText() {
    return "modem status                what the modem did\n"
           "modem fail dialtone|busy|noanswer|nocarrier|none [N]   the next N calls (-1: all)\n"
           "modem reach NUMBER panel|busy|noanswer|nocarrier       how a number answers\n"
           "modem drop | modem drop-after N   lose the carrier now / after N more bytes of the panel\n"
           "modem noise TEXT            send TEXT (\\r \\n escapes) on the program's line\n"
           "modem call NUMBER           ring the modem as a caller\n"
           "modem off | modem on        the modem stops / resumes answering\n";
}

std::string ModemCommands::execute(std::string_view line) {
    const std::vector<std::string> w = words(line);
    const std::string bad = "bad arguments; try help\n";
    if (w.size() < 2) return bad;
    const std::string& cmd = w[1];
    if (cmd == "status") {
        const ModemCounters& c = modem_.counters();
        return platform::format(
            "call %s, carrier %s, data mode %s; placed %d, answered %d, connects %d, escapes %d, "
            "hang-ups %d, carrier losses %d, call-backs %d\n",
            modem_.callUp() ? "up" : "none", modem_.carrierUp() ? "up" : "none", modem_.inDataMode() ? "on" : "off",
            c.callsPlaced, c.callsAnswered, c.connects, c.escapes, c.hangUps, c.carrierLosses, c.callbacks);
    }
    if (cmd == "fail") {
        const auto fault = w.size() > 2 ? faultOf(w[2]) : std::nullopt;
        // A missing count means one call, but a count that does not parse is refused rather than
        // replaced by 1.
        const auto count = w.size() > 3 ? number(w, 3) : std::optional<long>(1);
        if (!fault || !count) return bad;
        modem_.failNextCalls(*fault, static_cast<int>(*count));
        return "ok\n";
    }
    if (cmd == "reach") {
        // Four words are needed before w[2] and w[3] may be read, so this test also guards the
        // number passed on below.
        const auto reach = w.size() > 3 ? reachOf(w[3]) : std::nullopt;
        if (!reach) return bad;
        modem_.setReach(w[2], *reach);
        return "ok\n";
    }
    if (cmd == "drop") {
        modem_.dropCarrier();
        return "ok\n";
    }
    if (cmd == "drop-after") {
        const auto count = number(w, 2);
        // Zero is allowed: the carrier then goes with the next bytes of the panel that reach the
        // program.
        if (!count || *count < 0) return bad;
        modem_.dropCarrierAfter(static_cast<std::uint64_t>(*count));
        return "ok\n";
    }
    if (cmd == "noise") {
        // The text is cut from the raw line, not joined from the words, so that runs of spaces
        // inside it survive. The 5 below is the length of "noise".
        const std::size_t at = line.find("noise");
        // Trimming comes before unescaping, so a \r or \n written as an escape at either end is
        // still sent.
        std::string text = platform::unescapeText(platform::trim(line.substr(at + 5)));
        modem_.sendToDte(text);
        return "ok\n";
    }
    if (cmd == "call") {
        if (w.size() != 3) return bad;
        modem_.incomingCall(w[2], true);
        return "ok\n";
    }
    if (cmd == "off" || cmd == "on") {
        modem_.setPoweredOff(cmd == "off");
        return "ok\n";
    }
    return bad;
}

}  // namespace panelsim
