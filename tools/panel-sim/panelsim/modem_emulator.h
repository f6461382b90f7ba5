#pragma once
// A modem in front of the simulated panel: the program talks to it on its
// serial line (a pseudo-terminal or an in-memory line) as to a Hayes modem
// with the GSM commands the dialler uses, and it places and takes calls
// through a small telephone exchange whose far end is the panel. Data
// calls carry the panel's frames once "CONNECT" is given; voice calls
// carry DTMF tones that the panel reads as a call-back request. The panel
// calls back when it was asked to. Faults on demand: no dial tone, busy,
// no answer, no carrier, a carrier that drops mid-call, and noise on the
// command line. Everything runs on the loop; see README.md for the
// behaviour where real modems differ.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "panelsim/hayes_command_line.h"
#include "platform/byte_channel.h"
#include "platform/loop.h"

namespace panelsim {

class SimulatedPanel;
using platform::Bytes;

// How a number of the exchange answers a call.
enum class Reach {
    Panel,      // the panel's line: answers after its rings
    Busy,       // engaged
    NoAnswer,   // rings until the caller gives up
    NoCarrier,  // answers, but no carrier comes up
};

// A fault of the calls the modem places.
enum class CallFault { None, NoDialTone, Busy, NoAnswer, NoCarrier };

struct ModemTiming {
    int dialTone_ms = 1000;    // off hook to the number going out
    int firstRing_ms = 1500;   // number out to the first ring
    int ringPeriod_ms = 6000;  // one ring every six seconds
    int answerAfterRing_ms = 1000;
    int busy_ms = 2500;           // number out to the busy tone
    int handshake_ms = 3000;      // answered to "CONNECT"
    int noCarrier_ms = 5000;      // answered to giving up without a carrier
    int tone_ms = 100;            // one DTMF tone of +VTS
    int callbackDelay_ms = 5000;  // call ended to the panel calling back
    int panelHangUp_ms = 1000;    // last tone of a call-back request to the panel hanging up
    int voiceIdle_ms = 30000;     // a voice call without tones that the panel ends
};

struct ModemConfig {
    // The panel's number; every other number of the exchange does not
    // answer unless setReach says otherwise.
    std::string panelNumber = "5550100";
    // Rings before the panel answers a data call; a second call within the
    // double-call window after one of at least doubleCallRings unanswered
    // rings is answered at its first ring.
    int panelAnswerRings = 6;
    int voiceAnswerRings = 2;
    bool doubleCall = true;
    int doubleCallRings = 2;
    int doubleCallMinGap_ms = 5000;
    int doubleCallMaxGap_ms = 45000;
    // The line speed that "CONNECT" reports.
    int connectRate = 9600;
    // The panel gives its call-back up after this many unanswered rings.
    int callbackRings = 10;
    ModemTiming timing;
};

struct ModemCounters {
    int callsPlaced = 0;
    int callsAnswered = 0;  // calls the modem took
    int connects = 0;       // "CONNECT"s given
    int escapes = 0;        // "+++" escapes taken
    int hangUps = 0;        // calls ended by ATH
    int carrierLosses = 0;
    int callbacks = 0;  // calls the panel placed back
};

class ModemEmulator {
public:
    ModemEmulator(platform::Loop& loop, ModemConfig config = {});
    ~ModemEmulator();
    ModemEmulator(const ModemEmulator&) = delete;
    ModemEmulator& operator=(const ModemEmulator&) = delete;

    // The program's serial line; the line must stay until detached.
    void attachDte(platform::ByteChannel& line);
    void detachDte();
    // The panel at the far end of the calls (it is attached to the
    // modem's line side and calls back through this modem).
    void connectPanel(SimulatedPanel& panel);
    void disconnectPanel();

    // The exchange and the faults.
    void setReach(const std::string& number, Reach reach);
    // The next `count` calls this modem places meet the fault (count -1:
    // every call until failNextCalls(CallFault::None)).
    void failNextCalls(CallFault fault, int count = 1);
    // The call's carrier is lost now, or once the panel has sent that many
    // more bytes on the current or the next data call.
    void dropCarrier();
    void dropCarrierAfter(std::uint64_t panel_bytes);
    // Bytes on the program's line, whatever the modem is doing (noise,
    // stray result words, an over-long line).
    void sendToDte(const Bytes& bytes);
    void sendToDte(const std::string& text) { sendToDte(Bytes(text.begin(), text.end())); }
    // Someone calls the modem: it rings (with the caller's number where
    // caller ID is on) until it answers or the caller gives up.
    void incomingCall(const std::string& caller_number, bool from_panel = true);
    // The modem stays silent (switched off) until set back.
    void setPoweredOff(bool off) { poweredOff_ = off; }

    // What happened.
    const ModemCounters& counters() const { return counters_; }
    const std::vector<std::string>& commandLines() const { return commandLines_; }
    const std::vector<std::string>& dialled() const { return dialled_; }
    const std::string& tonesHeard() const { return tones_; }
    const std::vector<std::string>& callbackNumbers() const { return callbackNumbers_; }
    bool inDataMode() const { return dataMode_; }
    bool callUp() const { return call_.phase != Phase::None; }
    bool carrierUp() const { return call_.phase == Phase::Connected; }
    int registerValue(int number) const;
    bool echo() const { return echo_; }
    bool callMonitor() const { return callMonitor_; }

private:
    enum class Phase { None, Dialling, Ringing, Handshake, Connected, Voice, Incoming };
    struct Call {
        Phase phase = Phase::None;
        bool outgoing = true;
        bool voice = false;
        bool toPanel = false;
        std::string number;
        int rings = 0;
        Reach reach = Reach::NoAnswer;
        CallFault fault = CallFault::None;
        std::int64_t started_ms = 0;
    };
    class LineSide;

    // The command line.
    void onDteBytes(const Bytes& chunk);
    void onCommandByte(std::uint8_t byte);
    void executeLine(const std::string& line);
    bool execute(const HayesCommand& command, bool& answered);
    void resetRegisters();
    void sendResult(int code, const std::string& word);
    void sendOk() { sendResult(0, "OK"); }
    void sendError() { sendResult(4, "ERROR"); }
    void sendConnect();
    void sendUnsolicited(const std::string& line);
    void writeDte(const Bytes& bytes);
    void writeDte(const std::string& text) { writeDte(Bytes(text.begin(), text.end())); }

    // Data mode and the escape.
    void onDataBytes(const Bytes& chunk);
    void armEscapeTimer();
    int guard_ms() const;
    void fromPanel(const Bytes& bytes);

    // Calls (modem_calls.cpp).
    bool dial(const std::string& dial_string);
    void numberGoesOut();
    void ring();
    void answerOutgoing();
    void carrierComesUp();
    void endCall(bool tell_panel);
    void hangUp();
    void abortDial();
    void lostCarrier();
    void answerIncoming();
    void incomingRing();
    void onTones(const std::string& tones);
    void panelEndsVoiceCall();
    void scheduleCallback(const std::string& number);
    void reportCallState(int state);
    void killCallTimers();
    platform::TimerId after(int delay_ms, void (ModemEmulator::*step)());

    platform::Loop& loop_;
    ModemConfig config_;
    std::unique_ptr<LineSide> lineSide_;
    platform::ByteChannel* dte_ = nullptr;
    SimulatedPanel* panel_ = nullptr;
    std::map<std::string, Reach> reach_;
    CallFault fault_ = CallFault::None;
    int faultCount_ = 0;
    bool poweredOff_ = false;

    // Settings the commands change.
    bool echo_ = true;
    bool verbose_ = true;
    bool quiet_ = false;
    int resultLevel_ = 4;  // X
    bool callMonitor_ = false;
    bool callerId_ = false;
    int registers_[256] = {};

    // The command line and data mode.
    std::string line_;
    bool lineOverflow_ = false;
    bool dataMode_ = false;
    std::int64_t lastDteByte_ms_ = -1;
    int plusCount_ = 0;
    platform::TimerId escapeTimer_ = 0;

    // The call.
    Call call_;
    std::vector<platform::TimerId> callTimers_;
    platform::TimerId callbackTimer_ = 0;
    std::optional<std::string> pendingCallback_;  // empty text: the panel's own call-back number
    // The panel's last unanswered data call, for the double call.
    std::int64_t lastPanelCallEnd_ms_ = -1;
    int lastPanelCallRings_ = 0;
    std::int64_t dropAfterBytes_ = -1;
    std::string toneGroup_;
    bool codeAccepted_ = false;
    bool callbackMarked_ = false;

    ModemCounters counters_;
    std::vector<std::string> commandLines_;
    std::vector<std::string> dialled_;
    std::string tones_;
    std::vector<std::string> callbackNumbers_;
};

}  // namespace panelsim
