// The modem's command line, its results and data mode with the "+++"
// escape. The calls are in modem_calls.cpp.

#include "panelsim/modem_emulator.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "panelsim/simulated_panel.h"

namespace panelsim {

namespace {

// Characters past this length are not stored; they mark the line, which is then answered with
// "ERROR" instead of being run cut short.
constexpr std::size_t kLongestCommandLine = 255;
// The guard time is measured in fiftieths of a second. A silence counts
// only when it outlasts the guard time by one tick of that timer: one of
// just the guard time ends between two ticks, and the escape is not taken.
constexpr int kGuardTick_ms = 20;

// The numeric code of "CONNECT <rate>".
int connectCode(int rate) {
    switch (rate) {
    case 1200: return 5;
    case 2400: return 10;
    case 4800: return 11;
    case 9600: return 12;
    case 7200: return 13;
    case 12000: return 14;
    case 14400: return 15;
    case 19200: return 16;
    // A rate without a code of its own gets 1, the code of the plain "CONNECT".
    default: return 1;
    }
}

}  // namespace

// The modem's side towards the panel: what the panel writes goes to the
// program while a data call is up.
class ModemEmulator::LineSide : public platform::ByteChannel {
public:
    explicit LineSide(ModemEmulator& modem) : modem_(modem) {}
    // Reports success even when fromPanel discards the bytes, so the panel does not notice that
    // the program is in command mode.
    bool write(std::span<const std::uint8_t> bytes) override {
        modem_.fromPanel(Bytes(bytes.begin(), bytes.end()));
        return true;
    }
    void toPanel(const Bytes& bytes) { deliver(bytes); }

private:
    ModemEmulator& modem_;
};

ModemEmulator::ModemEmulator(platform::Loop& loop, ModemConfig config)
    : loop_(loop), config_(std::move(config)), lineSide_(std::make_unique<LineSide>(*this)) {
    resetRegisters();
}

// Defined here, where LineSide is a complete type, as the unique_ptr to it needs. The escape
// timer's callback captures this object and must not fire after it is gone; a timer id of 0 means
// that none is pending. The panel and the program's line are released too, since both hold
// handlers that call into this object.
ModemEmulator::~ModemEmulator() {
    killCallTimers();
    if (escapeTimer_ != 0) loop_.killTimer(escapeTimer_);
    if (callbackTimer_ != 0) loop_.killTimer(callbackTimer_);
    disconnectPanel();
    detachDte();
}

void ModemEmulator::attachDte(platform::ByteChannel& line) {
    // The old line loses its handler first; otherwise its bytes would still arrive here beside
    // those of the new one.
    detachDte();
    dte_ = &line;
    dte_->setReceiveHandler([this](const Bytes& chunk) { onDteBytes(chunk); });
}

void ModemEmulator::detachDte() {
    if (dte_) dte_->setReceiveHandler(nullptr);
    dte_ = nullptr;
}

// Joins both directions: what the panel writes comes in through lineSide_, and its call-back
// requests go to scheduleCallback. Only a pointer is kept, so the panel must live until it is
// disconnected.
void ModemEmulator::connectPanel(SimulatedPanel& panel) {
    disconnectPanel();
    panel_ = &panel;
    panel_->attach(*lineSide_);
    panel_->setCallbackHandler([this](const std::string& number) { scheduleCallback(number); });
}

void ModemEmulator::disconnectPanel() {
    if (!panel_) return;
    panel_->setCallbackHandler(nullptr);
    panel_->detach();
    panel_ = nullptr;
}

void ModemEmulator::setReach(const std::string& number, Reach reach) { reach_[number] = reach; }

void ModemEmulator::failNextCalls(CallFault fault, int count) {
    fault_ = fault;
    // Clearing the fault also clears the count; any other count, -1 included, is stored as given.
    faultCount_ = fault == CallFault::None ? 0 : count;
}

// A number outside 0 to 255 reads as 0 instead of reaching past the array.
int ModemEmulator::registerValue(int number) const { return number >= 0 && number < 256 ? registers_[number] : 0; }

// Restores the settings and registers but leaves the call alone, which is why Z and &F hang up
// first. The values take effect at once, as the code reads registers when it needs them: S3 ends a
// command line, S3 and S4 frame the results, S5 erases a character, S2 is the escape character and
// S12 sets its guard time.
void ModemEmulator::resetRegisters() {
    for (int& value : registers_) value = 0;
    registers_[2] = '+';
    registers_[3] = '\r';
    registers_[4] = '\n';
    registers_[5] = 8;
    registers_[6] = 2;
    registers_[7] = 50;
    registers_[8] = 2;
    registers_[10] = 14;
    registers_[12] = 50;
    echo_ = true;
    verbose_ = true;
    quiet_ = false;
    resultLevel_ = 4;
    callMonitor_ = false;
    callerId_ = false;
}

// ---------------------------------------------------------------- output

void ModemEmulator::writeDte(const Bytes& bytes) {
    // With the modem switched off, output is dropped here, and that includes the noise given to
    // sendToDte.
    if (dte_ && !poweredOff_ && !bytes.empty()) dte_->write(bytes);
}

void ModemEmulator::sendToDte(const Bytes& bytes) { writeDte(bytes); }

// Q1 suppresses the result altogether. Otherwise "OK" goes out between two CR LF pairs with V1,
// and as the digit 0 and a CR with V0.
void ModemEmulator::sendResult(int code, const std::string& word) {
    if (quiet_) return;
    const char cr = static_cast<char>(registers_[3]);
    const char lf = static_cast<char>(registers_[4]);
    if (verbose_)
        writeDte(std::string{cr, lf} + word + std::string{cr, lf});
    else
        writeDte(std::to_string(code) + cr);
}

void ModemEmulator::sendConnect() {
    // Counted before the result is formed, so a connect counts even when Q1 hides it.
    ++counters_.connects;
    // X0 hides the rate. With the default rate, higher levels send "CONNECT 9600", or code 12 in
    // numeric form.
    if (resultLevel_ == 0)
        sendResult(1, "CONNECT");
    else
        sendResult(connectCode(config_.connectRate), "CONNECT " + std::to_string(config_.connectRate));
}

void ModemEmulator::sendUnsolicited(const std::string& line) {
    if (quiet_) return;
    const char cr = static_cast<char>(registers_[3]);
    const char lf = static_cast<char>(registers_[4]);
    writeDte(std::string{cr, lf} + line + std::string{cr, lf});
}

// ---------------------------------------------------------------- input

void ModemEmulator::onDteBytes(const Bytes& chunk) {
    if (poweredOff_) return;
    // The mode is looked at once per chunk, so a chunk that begins in command mode is read as
    // command bytes to its end.
    if (dataMode_) {
        onDataBytes(chunk);
        return;
    }
    for (std::uint8_t byte : chunk) onCommandByte(byte);
    // Command bytes count for the guard time too: an escape soon after entering data mode must
    // still follow a silence.
    lastDteByte_ms_ = loop_.now();
}

void ModemEmulator::onCommandByte(std::uint8_t byte) {
    // A key while a data call is being made ends the attempt (the key
    // itself is lost).
    const bool dialling_data = !call_.voice && (call_.phase == Phase::Dialling || call_.phase == Phase::Ringing ||
                                                call_.phase == Phase::Handshake);
    if (dialling_data) {
        abortDial();
        return;
    }
    // The echo comes before the byte is acted on, so the CR is echoed ahead of the result, and a
    // line that turns the echo off is itself still echoed in full.
    if (echo_) writeDte(Bytes{byte});
    // The end and erase characters are compared before control characters are dropped below; by
    // default they are 13 and 8 and would be lost there. An LF sent after the CR is dropped by
    // that later test.
    if (byte == registers_[3]) {
        // The buffer and its overflow mark are emptied before the line runs, so the next line
        // starts clean whatever the result.
        const std::string line = std::exchange(line_, std::string());
        const bool overflow = std::exchange(lineOverflow_, false);
        if (overflow) {
            sendError();
            return;
        }
        executeLine(line);
        return;
    }
    if (byte == registers_[5]) {
        if (!line_.empty()) line_.pop_back();
        return;
    }
    if (byte < 0x20 || byte == 0x7F) return;
    if (line_.size() >= kLongestCommandLine) {
        lineOverflow_ = true;
        return;
    }
    line_ += static_cast<char>(byte);
}

// Runs the commands of a line from left to right and stops at the first that fails; those before
// it stay in effect. A line without "AT" gets no answer at all, while one that has it but does not
// parse gets "ERROR". One "OK" is given for the whole line, unless a command has set answered
// because it reports its own result.
void ModemEmulator::executeLine(const std::string& line) {
    bool has_at = false;
    const auto commands = parseHayesLine(line, &has_at);
    if (!has_at) return;
    // What came before "AT" was line noise.
    std::size_t at = 0;
    while (at + 1 < line.size() && !(std::toupper(static_cast<unsigned char>(line[at])) == 'A' &&
                                     std::toupper(static_cast<unsigned char>(line[at + 1])) == 'T'))
        ++at;
    // Recorded before the parse result is looked at, so refused lines are listed too: "xxATZ" is
    // kept as "ATZ".
    commandLines_.push_back(line.substr(at));
    if (!commands) {
        sendError();
        return;
    }
    bool answered = false;
    for (const HayesCommand& command : *commands) {
        if (!execute(command, answered)) {
            sendError();
            return;
        }
    }
    if (!answered) sendOk();
}

// Returns false for "ERROR". The order of the tests matters: names such as &F, +VTS and #CID must
// be matched before the branch that accepts other prefixed names without doing anything.
bool ModemEmulator::execute(const HayesCommand& c, bool& answered) {
    // A negative number counts as 0, so E without a digit acts as E0.
    const int n = c.number < 0 ? 0 : c.number;
    const std::string& name = c.name;
    if (name == "D") {
        if (!dial(c.argument)) return false;
        answered = true;
        return true;
    }
    if (name == "E")
        echo_ = n != 0;
    else if (name == "Q")
        quiet_ = n == 1;
    else if (name == "V")
        verbose_ = n != 0;
    else if (name == "X") {
        if (n > 4) return false;
        resultLevel_ = n;
    } else if (name == "H") {
        if (n == 0) hangUp();
    } else if (name == "Z" || name == "&F") {
        hangUp();
        resetRegisters();
    } else if (name == "S") {
        // This keeps the number within the 256 registers before it is used as an index.
        if (c.number > 255) return false;
        if (c.query) {
            // Values set here are at most 255, so three digits fit: S12 at its default is shown as
            // "050". The "OK" follows from executeLine.
            char text[8];
            std::snprintf(text, sizeof text, "%03d", registers_[c.number]);
            sendUnsolicited(text);
        } else {
            const long value = std::strtol(c.argument.c_str(), nullptr, 10);
            if (value > 255) return false;
            registers_[c.number] = static_cast<int>(value);
        }
    } else if (name == "O") {
        // Going back to data needs a carrier that is still up, as it is after an escape. The count
        // of escape characters starts afresh, and the program gets a new "CONNECT" in place of
        // "OK".
        if (call_.phase != Phase::Connected) return false;
        dataMode_ = true;
        plusCount_ = 0;
        sendConnect();
        answered = true;
    } else if (name == "A") {
        if (call_.phase == Phase::Incoming)
            answerIncoming();
        else
            sendResult(3, "NO CARRIER");
        // Set even when no call is ringing, because "NO CARRIER" has then already been sent as the
        // result.
        answered = true;
    } else if (name == "I") {
        sendUnsolicited("TARV MODEM EMULATOR 1.0");
    } else if (name == "+VTS") {
        // Tones need a voice call. The whole argument is checked before a tone is played, so one
        // bad character refuses them all; quotes, commas, spaces and braces are skipped.
        if (call_.phase != Phase::Voice || !c.assign) return false;
        std::string tones;
        for (char ch : c.argument) {
            const char up = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            if ((up >= '0' && up <= '9') || up == '*' || up == '#' || (up >= 'A' && up <= 'D'))
                tones += up;
            else if (up != '"' && up != ',' && up != ' ' && up != '{' && up != '}')
                return false;
        }
        if (tones.empty()) return false;
        // "OK" once the tones have sounded.
        const int duration_ms = static_cast<int>(tones.size()) * config_.timing.tone_ms;
        // Three tones at the default 100 ms each delay both the panel's hearing them and the "OK"
        // by 300 ms. The text is captured by value because the local is gone by then.
        loop_.singleShot(duration_ms, [this, tones] {
            onTones(tones);
            sendOk();
        });
        answered = true;
    } else if (name == "*ECAM") {
        callMonitor_ = c.argument == "1";
    } else if (name == "#CID" || name == "+VCID" || name == "+CLIP") {
        callerId_ = !c.argument.empty() && c.argument != "0";
    } else if (name.size() >= 2 && (name[0] == '+' || name[0] == '*' || name[0] == '#' || name[0] == '$' ||
                                    name[0] == '^' || name[0] == '&' || name[0] == '\\' || name[0] == '%')) {
        // Commands of other makers: taken and ignored.
    } else if (name == "L" || name == "M" || name == "B" || name == "N" || name == "P" || name == "T" || name == "Y" ||
               name == "W" || name == "C" || name == "F" || name == "K") {
        // Speaker, protocol and dial defaults: nothing to emulate.
    } else {
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- data mode

int ModemEmulator::guard_ms() const { return registers_[12] * 20; }

// Looks for three escape characters with silence on both sides while passing the data on. The
// silence before is checked at the first of them, the silence after by the timer. With S12 at 50
// each must last 1020 ms. The bytes of a chunk share one arrival time, so in "a+++" the first plus
// follows the "a" by 0 ms and is not counted.
void ModemEmulator::onDataBytes(const Bytes& chunk) {
    const std::int64_t now = loop_.now();
    const char escape = static_cast<char>(registers_[2]);
    for (std::uint8_t byte : chunk) {
        // An S2 value of 128 or more turns the escape off.
        if (byte == static_cast<std::uint8_t>(escape) && registers_[2] < 128) {
            if (plusCount_ == 0) {
                const bool quiet_before = lastDteByte_ms_ < 0 || now - lastDteByte_ms_ >= guard_ms() + kGuardTick_ms;
                plusCount_ = quiet_before ? 1 : 0;
            } else {
                // A fourth escape character in a row sets the count back to 0, so a longer run is
                // plain data.
                plusCount_ = plusCount_ < 3 ? plusCount_ + 1 : 0;
            }
        } else {
            plusCount_ = 0;
        }
        lastDteByte_ms_ = now;
    }
    // Each further chunk breaks the silence after the escape, so a pending timer is dropped; it is
    // armed again only if the count stands at three.
    if (escapeTimer_ != 0) loop_.killTimer(escapeTimer_);
    escapeTimer_ = 0;
    if (plusCount_ == 3) armEscapeTimer();
    // The escape characters are data until the guard after them passed.
    if (call_.phase == Phase::Connected) lineSide_->toPanel(chunk);
}

void ModemEmulator::armEscapeTimer() {
    escapeTimer_ = loop_.singleShot(guard_ms() + kGuardTick_ms, [this] {
        escapeTimer_ = 0;
        // Data mode may have ended while the timer ran, so the state is checked again. Only the
        // mode changes here: the call stays connected and ATO can resume it.
        if (plusCount_ != 3 || !dataMode_) return;
        plusCount_ = 0;
        dataMode_ = false;
        ++counters_.escapes;
        sendOk();
    });
}

// Panel bytes that arrive in command mode are discarded, not held back for later, and do not count
// towards the carrier drop.
void ModemEmulator::fromPanel(const Bytes& bytes) {
    if (call_.phase != Phase::Connected || !dataMode_) return;
    writeDte(bytes);
    if (dropAfterBytes_ >= 0) {
        // The write that reaches the limit is still passed on whole: with a limit of 10 and two
        // writes of 6 bytes, all 12 go out and then the carrier drops.
        dropAfterBytes_ -= static_cast<std::int64_t>(bytes.size());
        if (dropAfterBytes_ <= 0) {
            // -1 means that no drop is set; it is restored before the post so that a further write
            // cannot queue a second one.
            dropAfterBytes_ = -1;
            // Not inside the panel's own write.
            loop_.post([this] { lostCarrier(); });
        }
    }
}

void ModemEmulator::dropCarrier() { lostCarrier(); }

void ModemEmulator::dropCarrierAfter(std::uint64_t panel_bytes) {
    // Replaces an earlier limit and stays set until enough bytes have passed, whichever data call
    // carries them.
    dropAfterBytes_ = static_cast<std::int64_t>(panel_bytes);
}

}  // namespace panelsim
