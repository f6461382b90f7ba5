/*
 * Turns one line of text into a call on the simulated panel and returns the answer as text. A line
 * is split into words, the first word picks the command, and small parsers turn the others into
 * optional values that are empty when the word is missing or malformed. Each command checks its
 * arguments before it changes anything, so a refused line leaves the panel as it was. Line faults
 * go to the panel's fault plan, while state, memory, clock and events go to the panel itself.
 */
#include "panelsim/command_interpreter.h"

#include <cstdlib>
#include <optional>
#include <sstream>
#include <vector>

#include "platform/text.h"

namespace panelsim {

namespace {

// Splits at any run of white space, so extra blanks don't matter and a blank line gives no words.
std::vector<std::string> words(std::string_view line) {
    std::istringstream in{std::string(line)};
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// Decimal, or hexadecimal with 0x; the whole word must be the number.
std::optional<long> number(const std::string& word) {
    // strtol would stop at once on an empty word with end at the closing zero, and the word would
    // pass as 0.
    if (word.empty()) return std::nullopt;
    char* end = nullptr;
    // Base 0 lets the prefix choose the base: 0x1F is 31, and a leading 0 means octal, so 010 is
    // 8. A value too large for long comes back as the nearest limit, which isByte then rejects.
    const long value = std::strtol(word.c_str(), &end, 0);
    // Anything left after the digits refuses the word, so "12x" is not taken as 12.
    if (end == nullptr || *end != '\0') return std::nullopt;
    return value;
}

// A missing or malformed number counts as out of range, so callers need no separate check before
// they dereference.
bool isByte(const std::optional<long>& value) { return value && *value >= 0 && *value <= 255; }

// The words are seen from the panel: "in" is what the program sends to it, "out" is what it sends
// to the program.
std::optional<Direction> direction(const std::string& word) {
    if (word == "in") return Direction::FromPc;
    if (word == "out") return Direction::ToPc;
    return std::nullopt;
}

// An empty result means neither word was given, which callers must keep apart from a valid false.
std::optional<bool> onOff(const std::string& word) {
    if (word == "on") return true;
    if (word == "off") return false;
    return std::nullopt;
}

// The space goes before each byte but the first, so two bytes give "0D 0A" with nothing trailing.
std::string hex(const Bytes& bytes) {
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); ++i) out += platform::format(i ? " %02X" : "%02X", bytes[i]);
    return out;
}

// The counters are fetched once, so all figures come from the same moment. The casts match %llu,
// since 64-bit counters may be a different type on some platforms. The event count is worked out
// from the panel's memory, so pokes into the log area can change it.
std::string statusText(SimulatedPanel& panel) {
    const PanelCounters c = panel.counters();
    return platform::format("logged in: %s, state %d, clock %s%s\n", panel.loggedIn() ? "yes" : "no",
                            static_cast<int>(panel.state()), panel.memory().clock().now().text().c_str(),
                            panel.memory().clock().running() ? "" : " (stopped)") +
           platform::format(
               "frames seen %llu, lost %llu, ignored %llu; sent %llu, dropped %llu, silenced %llu, "
               "damaged %llu; resends %llu, given up %llu\n",
               static_cast<unsigned long long>(c.framesSeen), static_cast<unsigned long long>(c.framesLost),
               static_cast<unsigned long long>(c.framesIgnored), static_cast<unsigned long long>(c.framesSent),
               static_cast<unsigned long long>(c.framesDropped), static_cast<unsigned long long>(c.framesSilenced),
               static_cast<unsigned long long>(c.framesDamaged), static_cast<unsigned long long>(c.resends),
               static_cast<unsigned long long>(c.givenUp)) +
           platform::format(
               "bytes in %llu (discarded %llu), out %llu; logins accepted %llu, refused %llu; "
               "writes %zu; events %d\n",
               static_cast<unsigned long long>(c.bytesReceived), static_cast<unsigned long long>(c.bytesDiscarded),
               static_cast<unsigned long long>(c.bytesSent), static_cast<unsigned long long>(c.loginsAccepted),
               static_cast<unsigned long long>(c.loginsRefused), panel.memory().writes().size(),
               panel.eventLog().count(panel.memory().all()));
}

}  // namespace

// This text is kept by hand and execute doesn't use it; a command added or changed there needs its
// line here too.
std::string CommandInterpreter::helpText() {
    return "status                      what the panel saw and did\n"
           "state N                     panel state 0-8 (0 disarmed, 4 home, 5 away, ...)\n"
           "code XXXX                   download code\n"
           "refuse-login on|off         refuse every login\n"
           "armed-refusal on|off        refuse logins while armed\n"
           "installer-menu on|off       refuse logins: installer menu active\n"
           "drop in|out N               lose the next N frames from / to the program\n"
           "drop-every in|out N         lose every Nth frame (0: none)\n"
           "corrupt [N]                 damage the checksum of the next N frames sent\n"
           "corrupt-byte I X [N]        XOR byte I of the next N frames sent with X\n"
           "delay MS                    send every frame MS later\n"
           "silent-after N              send N more frames, then the line is dead\n"
           "silent | resume | healthy   line dead now / line back / no faults at all\n"
           "event SOURCE CODE [Q]       add an event log record\n"
           "zone N open|closed          open or close zone N (1-30) of the message layer\n"
           "layer-event SOURCE CODE     send an event message (0xA7)\n"
           "ready | exit-programming | request-download   send that frame\n"
           "clock [YYYY-MM-DD HH:MM:SS] show or set the panel clock\n"
           "peek ADDRESS [COUNT]        show memory bytes\n"
           "poke ADDRESS BYTE...        change memory bytes\n"
           "writes | clear-writes       the program's memory writes\n"
           "reset-counters | quit\n";
}

// Commands are compared in turn, case-sensitively, and each branch returns its answer. An answer
// ends with a newline; it is empty only for blank and comment lines.
std::string CommandInterpreter::execute(std::string_view line) {
    const std::vector<std::string> w = words(line);
    // The first character can be read because the splitter never yields an empty word.
    if (w.empty() || w[0][0] == '#') return {};
    const std::string& cmd = w[0];
    // A missing word and a word that is not a number both give an empty value, so one test in a
    // command covers both.
    auto arg = [&w](std::size_t i) { return i < w.size() ? number(w[i]) : std::nullopt; };
    const std::string bad = "bad arguments; try help\n";
    FaultPlan& faults = panel_.faults();

    if (cmd == "help") return helpText();
    if (cmd == "quit") {
        // Only sets a flag; the caller prints the answer and ends its loop when it next asks
        // quitRequested.
        quit_ = true;
        return "bye\n";
    }
    if (cmd == "status") return statusText(panel_);
    if (cmd == "state") {
        auto n = arg(1);
        // The range must be checked before the cast, which would turn any number into a
        // PanelState.
        if (!n || *n < 0 || *n > 8) return bad;
        panel_.setState(static_cast<PanelState>(*n));
        return "ok\n";
    }
    if (cmd == "code") {
        // The code is checked as typed, and an upper-case copy is what the panel gets.
        if (w.size() != 2 || !PanelConfig::codeBytes(w[1])) return bad;
        panel_.setDownloadCode(platform::asciiUpper(w[1]));
        return "ok\n";
    }
    if (cmd == "refuse-login" || cmd == "armed-refusal" || cmd == "installer-menu") {
        // Exactly one argument is accepted here, unlike commands such as state, which ignore extra
        // words.
        auto on = w.size() == 2 ? onOff(w[1]) : std::nullopt;
        if (!on) return bad;
        if (cmd == "refuse-login") faults.setRefuseLogin(*on);
        // This setting and the installer menu are kept by the panel, while refuse-login is part of
        // the fault plan that healthy resets.
        if (cmd == "armed-refusal") panel_.setRefuseLoginWhenArmed(*on);
        if (cmd == "installer-menu") panel_.setInstallerMenuActive(*on);
        return "ok\n";
    }
    if (cmd == "drop" || cmd == "drop-every") {
        auto d = w.size() == 3 ? direction(w[1]) : std::nullopt;
        auto n = arg(2);
        if (!d || !n || *n < 0) return bad;
        if (cmd == "drop")
            faults.dropNext(*d, static_cast<int>(*n));
        else
            faults.dropEvery(*d, static_cast<int>(*n));
        return "ok\n";
    }
    if (cmd == "corrupt") {
        // Without a count one frame is damaged. A count that is present but malformed is refused
        // instead of falling back to 1.
        auto n = w.size() > 1 ? arg(1) : std::optional<long>(1);
        if (!n || *n < 0) return bad;
        faults.corruptNext(static_cast<int>(*n));
        return "ok\n";
    }
    if (cmd == "corrupt-byte") {
        auto index = arg(1);
        auto mask = arg(2);
        auto n = w.size() > 3 ? arg(3) : std::optional<long>(1);
        // A mask of 0 is refused because XOR with 0 changes nothing. With mask 0x01 a byte 0x0D
        // goes out as 0x0C.
        if (!index || !mask || !n || *index < 0 || *mask < 1 || *mask > 255 || *n < 0) return bad;
        faults.corruptNext(static_cast<int>(*n),
                           Corruption{false, static_cast<std::size_t>(*index), static_cast<std::uint8_t>(*mask)});
        return "ok\n";
    }
    if (cmd == "delay" || cmd == "silent-after") {
        auto n = arg(1);
        if (!n || *n < 0) return bad;
        if (cmd == "delay")
            faults.setDelay(static_cast<int>(*n));
        else
            faults.goSilentAfter(static_cast<int>(*n));
        return "ok\n";
    }
    if (cmd == "silent") {
        // The same fault as silent-after with no frames left to send.
        faults.goSilentAfter(0);
        return "ok\n";
    }
    if (cmd == "resume") {
        faults.resume();
        return "ok\n";
    }
    if (cmd == "healthy") {
        faults.reset();
        return "ok\n";
    }
    if (cmd == "zone") {
        auto zone = arg(1);
        // The word count is tested before w[2] is read, and the zone range before 1 is subtracted
        // below.
        if (!zone || *zone < 1 || *zone > kLayerZones || w.size() < 3 || (w[2] != "open" && w[2] != "closed"))
            return bad;
        // Zones are typed from 1 and stored from 0, so zone 1 is element 0. The word can only be
        // "open" or "closed" by now.
        panel_.messageLayer().data().zones[static_cast<std::size_t>(*zone - 1)].open = w[2] == "open";
        return "ok\n";
    }
    if (cmd == "layer-event") {
        auto source = arg(1);
        auto code = arg(2);
        if (!isByte(source) || !isByte(code)) return bad;
        // The inner braces are one event and the outer ones the list, so a single event is sent
        // per command.
        panel_.messageLayer().sendEvents({{static_cast<std::uint8_t>(*source), static_cast<std::uint8_t>(*code)}});
        return "ok\n";
    }
    if (cmd == "event") {
        auto source = arg(1);
        auto code = arg(2);
        // The qualifier may be left out and is then 0; when given it must be a byte like the other
        // two.
        auto qualifier = w.size() > 3 ? arg(3) : std::optional<long>(0);
        if (!isByte(source) || !isByte(code) || !isByte(qualifier)) return bad;
        if (!panel_.logEvent(static_cast<std::uint8_t>(*source), static_cast<std::uint8_t>(*code),
                             static_cast<std::uint8_t>(*qualifier)))
            return "the event log does not fit this panel's memory\n";
        return "ok\n";
    }
    if (cmd == "ready") {
        panel_.sendReady();
        return "ok\n";
    }
    if (cmd == "exit-programming") {
        panel_.sendExitProgramming();
        return "ok\n";
    }
    if (cmd == "request-download") {
        panel_.requestDownload();
        return "ok\n";
    }
    if (cmd == "clock") {
        if (w.size() == 1) return panel_.memory().clock().now().text() + "\n";
        // The splitter cut the date from the time, so they are joined again with one space. A date
        // alone is refused.
        auto t = w.size() == 3 ? CivilTime::parse(w[1] + " " + w[2]) : std::nullopt;
        if (!t) return bad;
        panel_.memory().setClock(*t);
        return "ok\n";
    }
    if (cmd == "peek") {
        auto address = arg(1);
        // Shows 16 bytes unless told otherwise. The limit of 4096 keeps the one-line answer to
        // 12287 characters before its newline.
        auto count = w.size() > 2 ? arg(2) : std::optional<long>(16);
        if (!address || !count || *address < 0 || *count < 1 || *count > 4096) return bad;
        const auto a = static_cast<std::uint32_t>(*address);
        const auto n = static_cast<std::uint32_t>(*count);
        // The whole range must lie in the memory; a range that runs past the end is refused, not
        // shortened.
        if (!panel_.memory().contains(a, n)) return "outside the memory\n";
        return hex(panel_.memory().read(a, n)) + "\n";
    }
    if (cmd == "poke") {
        auto address = arg(1);
        Bytes data;
        // All bytes are gathered before the memory is touched, so one bad word late in the line
        // leaves nothing half written.
        for (std::size_t i = 2; i < w.size(); ++i) {
            auto b = arg(i);
            if (!b || *b < 0 || *b > 255) return bad;
            data.push_back(static_cast<std::uint8_t>(*b));
        }
        if (!address || *address < 0 || data.empty()) return bad;
        if (!panel_.memory().poke(static_cast<std::uint32_t>(*address), data)) return "outside the memory\n";
        return "ok\n";
    }
    if (cmd == "writes") {
        std::string out;
        for (const MemoryWrite& write : panel_.memory().writes()) {
            out += platform::format("%02X at %05X: %s", write.opcode, write.address, hex(write.bytes).c_str());
            // The mask is shown only when it isn't 0xFF, so a line without one means a mask of all
            // bits.
            out += write.mask == 0xFF ? "\n" : platform::format(" mask %02X\n", write.mask);
        }
        // An empty list gets a word of its own, so that a script waiting for an answer receives
        // one.
        return out.empty() ? "none\n" : out;
    }
    if (cmd == "clear-writes") {
        panel_.memory().clearWrites();
        return "ok\n";
    }
    if (cmd == "reset-counters") {
        panel_.resetCounters();
        return "ok\n";
    }
    return "unknown command " + cmd + "; try help\n";
}

}  // namespace panelsim
