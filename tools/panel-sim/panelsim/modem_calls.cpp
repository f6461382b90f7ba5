// The modem's calls: dialling through the exchange (dial tone, busy, rings,
// the panel's answer, the carrier), taking calls, hanging up, a lost
// carrier, the DTMF tones of a voice call and the panel's call-back.

#include <cctype>
#include <cstdio>
#include <ctime>

#include "panelsim/modem_emulator.h"
#include "panelsim/simulated_panel.h"

namespace panelsim {

namespace {

// Ticks of the call-back timer that may find the line busy before the panel gives up.
constexpr int kCallbackTries = 3;

bool isDialDigit(char c) {
    return (c >= '0' && c <= '9') || c == '*' || c == '#' || c == '+' || (c >= 'A' && c <= 'D');
}

}  // namespace

// Runs a step of the call later and files its timer with the call, so that ending the call cancels
// it. The delay is at least 1 ms, so a configured 0 or less still goes through the loop.
platform::TimerId ModemEmulator::after(int delay_ms, void (ModemEmulator::*step)()) {
    const platform::TimerId id = loop_.singleShot(delay_ms < 1 ? 1 : delay_ms, [this, step] { (this->*step)(); });
    callTimers_.push_back(id);
    return id;
}

// Cancels whatever the call still has pending. Ids of one-shot timers that have fired stay in the
// list until this runs, so new timers must be started after it, not before.
void ModemEmulator::killCallTimers() {
    for (platform::TimerId id : callTimers_) loop_.killTimer(id);
    callTimers_.clear();
}

// The states sent here are 0 for ended, 1 for dialling, 2 for ringing and 3 for an answered voice
// call. Nothing is sent while monitoring is off.
void ModemEmulator::reportCallState(int state) {
    if (!callMonitor_) return;
    char line[32];
    std::snprintf(line, sizeof line, "*ECAV: 1,%d,1", state);
    sendUnsolicited(line);
}

// ---------------------------------------------------------------- placing calls

bool ModemEmulator::dial(const std::string& dial_string) {
    // A false return, here or for a string without digits, leaves the modem's state and counters
    // as they were.
    if (call_.phase != Phase::None) return false;
    std::string number;
    bool voice = false;
    // Other characters are skipped, and a semicolon anywhere makes it a voice call: "T12-34;"
    // gives the number 1234 and voice.
    for (char c : dial_string) {
        const char up = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (up == ';')
            voice = true;
        else if (isDialDigit(up))
            number += up;
    }
    if (number.empty()) return false;
    dialled_.push_back(number);
    ++counters_.callsPlaced;
    Call call;
    call.phase = Phase::Dialling;
    call.outgoing = true;
    call.voice = voice;
    call.number = number;
    call.started_ms = loop_.now();
    // A negative count keeps the fault for every call. A positive one is used up: at 1 this call
    // still gets the fault and the next does not.
    if (fault_ != CallFault::None && faultCount_ != 0) {
        call.fault = fault_;
        if (faultCount_ > 0 && --faultCount_ == 0) fault_ = CallFault::None;
    }
    const auto known = reach_.find(number);
    // An entry in reach_ wins, even for the panel's own number. Otherwise that number reaches the
    // panel and any other rings unanswered.
    call.reach = known != reach_.end() ? known->second : number == config_.panelNumber ? Reach::Panel : Reach::NoAnswer;
    call.toPanel = call.reach == Reach::Panel && panel_;
    call_ = call;
    // A voice call leaves the command line free at once.
    if (voice) {
        sendOk();
        reportCallState(1);
    }
    after(config_.timing.dialTone_ms, &ModemEmulator::numberGoesOut);
    // The wait for an answer (S7 seconds).
    const int limit_ms = registers_[7] > 0 ? registers_[7] * 1000 : 50000;
    callTimers_.push_back(loop_.singleShot(limit_ms, [this] {
        if (call_.phase != Phase::Dialling && call_.phase != Phase::Ringing) return;
        // Both values are copied first because endCall clears call_.
        const bool rang = call_.rings > 0;
        const bool voice_call = call_.voice;
        reportCallState(0);
        endCall(false);
        if (!voice_call || !callMonitor_) {
            if (rang)
                sendResult(8, "NO ANSWER");
            else
                sendResult(3, "NO CARRIER");
        }
    }));
    return true;
}

// Decides what the exchange does with the number. A missing dial tone comes before busy, and only
// a call with neither goes on to ring.
void ModemEmulator::numberGoesOut() {
    if (call_.phase != Phase::Dialling) return;
    if (call_.fault == CallFault::NoDialTone) {
        // Modems that wait for a dial tone say so; one dialling blind
        // dials into a dead line and hears nothing until S7 ends it.
        if (resultLevel_ == 2 || resultLevel_ == 4) {
            reportCallState(0);
            endCall(false);
            sendResult(6, "NO DIALTONE");
        }
        return;
    }
    if (call_.fault == CallFault::Busy || call_.reach == Reach::Busy) {
        callTimers_.push_back(loop_.singleShot(config_.timing.busy_ms, [this] {
            if (call_.phase != Phase::Dialling) return;
            reportCallState(0);
            endCall(false);
            // Result levels below 3 do not have BUSY, so the program sees an ordinary failed call.
            if (resultLevel_ >= 3)
                sendResult(7, "BUSY");
            else
                sendResult(3, "NO CARRIER");
        }));
        return;
    }
    call_.phase = Phase::Ringing;
    after(config_.timing.firstRing_ms, &ModemEmulator::ring);
}

void ModemEmulator::ring() {
    if (call_.phase != Phase::Ringing) return;
    ++call_.rings;
    // Only the first ring starts the repeating timer; starting one at each ring would multiply the
    // rings.
    if (call_.rings == 1) {
        reportCallState(2);
        // The rings go on until the call ends.
        callTimers_.push_back(loop_.startTimer(config_.timing.ringPeriod_ms, [this] { ring(); }));
    }
    // No ring count equals -1, so such a call rings on until the S7 limit or a hang-up ends it.
    int needed = -1;
    if (call_.fault == CallFault::NoCarrier || call_.reach == Reach::NoCarrier) {
        needed = 1;
    } else if (call_.reach == Reach::Panel && call_.fault != CallFault::NoAnswer) {
        needed = call_.voice ? config_.voiceAnswerRings : config_.panelAnswerRings;
        // The double call: the panel answers a second call at once.
        const std::int64_t gap = call_.started_ms - lastPanelCallEnd_ms_;
        if (!call_.voice && config_.doubleCall && lastPanelCallEnd_ms_ >= 0 &&
            lastPanelCallRings_ >= config_.doubleCallRings && gap >= config_.doubleCallMinGap_ms &&
            gap <= config_.doubleCallMaxGap_ms)
            needed = 1;
    }
    // The equality test schedules the answer once, although rings may go on while it is pending.
    if (call_.rings == needed) after(config_.timing.answerAfterRing_ms, &ModemEmulator::answerOutgoing);
}

void ModemEmulator::answerOutgoing() {
    if (call_.phase != Phase::Ringing) return;
    // Stops the rings and the S7 limit. The timers started below belong to the next phase, so this
    // has to come first.
    killCallTimers();
    // Any answered call uses up the double call, so the next one must let the panel ring
    // unanswered again.
    lastPanelCallEnd_ms_ = -1;
    if (call_.voice) {
        call_.phase = Phase::Voice;
        // Digits, an accepted code or a number left from an earlier voice call must not count in
        // this one.
        toneGroup_.clear();
        codeAccepted_ = false;
        callbackMarked_ = false;
        pendingCallback_.reset();
        reportCallState(3);
        after(config_.timing.voiceIdle_ms, &ModemEmulator::panelEndsVoiceCall);
        return;
    }
    call_.phase = Phase::Handshake;
    if (call_.fault == CallFault::NoCarrier || call_.reach == Reach::NoCarrier) {
        // The call was picked up but no carrier follows, so the failure is reported only after
        // this wait.
        callTimers_.push_back(loop_.singleShot(config_.timing.noCarrier_ms, [this] {
            if (call_.phase != Phase::Handshake) return;
            endCall(false);
            sendResult(3, "NO CARRIER");
        }));
        return;
    }
    after(config_.timing.handshake_ms, &ModemEmulator::carrierComesUp);
}

void ModemEmulator::carrierComesUp() {
    if (call_.phase != Phase::Handshake) return;
    killCallTimers();
    call_.phase = Phase::Connected;
    // The mode and the plus count are set before CONNECT goes out, so bytes the program sends on
    // seeing it are treated as data.
    dataMode_ = true;
    plusCount_ = 0;
    sendConnect();
}

// ---------------------------------------------------------------- ending calls

void ModemEmulator::endCall(bool tell_panel) {
    killCallTimers();
    // The copy is needed because call_ is cleared before the checks below. The panel is told last,
    // when the modem is already idle.
    const Call ended = call_;
    call_ = Call{};
    dataMode_ = false;
    plusCount_ = 0;
    if (escapeTimer_ != 0) loop_.killTimer(escapeTimer_);
    escapeTimer_ = 0;
    // An unanswered data call to the panel arms its double call.
    if (ended.outgoing && !ended.voice && ended.reach == Reach::Panel && ended.phase == Phase::Ringing) {
        lastPanelCallEnd_ms_ = loop_.now();
        lastPanelCallRings_ = ended.rings;
    }
    // Only a data call in handshake or connected counts as having held the panel's line; voice and
    // ringing calls do not.
    const bool panel_was_on_line =
        ended.toPanel && !ended.voice && (ended.phase == Phase::Connected || ended.phase == Phase::Handshake);
    if (tell_panel && panel_was_on_line && panel_) panel_->lineClosed();
}

void ModemEmulator::hangUp() {
    // Without a call nothing is counted or reported.
    if (call_.phase == Phase::None) return;
    ++counters_.hangUps;
    if (call_.voice) reportCallState(0);
    endCall(true);
}

// The timers die with the call, so the S7 limit cannot send a second result after this one.
void ModemEmulator::abortDial() {
    endCall(true);
    sendResult(3, "NO CARRIER");
}

void ModemEmulator::lostCarrier() {
    if (call_.phase != Phase::Connected) return;
    ++counters_.carrierLosses;
    // With S10 at 255 no result code is sent. endCall clears dataMode_, which is why it is set
    // again only afterwards.
    const bool ignore_loss = registers_[10] == 255;
    endCall(true);
    if (ignore_loss) {
        // The modem was told to stay on line: the program's bytes go
        // nowhere until it escapes and hangs up.
        dataMode_ = true;
        return;
    }
    sendResult(3, "NO CARRIER");
}

// ---------------------------------------------------------------- taking calls

void ModemEmulator::incomingCall(const std::string& caller_number, bool from_panel) {
    // A call that finds the line taken or the modem off is dropped without a trace.
    if (call_.phase != Phase::None || poweredOff_) return;
    Call call;
    call.phase = Phase::Incoming;
    call.outgoing = false;
    call.number = caller_number;
    call.toPanel = from_panel && panel_;
    call.reach = Reach::Panel;
    call.started_ms = loop_.now();
    call_ = call;
    registers_[1] = 0;
    // The first ring comes at once and may already answer, when S0 is 1. The repeating timer is
    // therefore started only if the call is still ringing; otherwise it would tick on into the
    // handshake.
    incomingRing();
    if (call_.phase == Phase::Incoming)
        callTimers_.push_back(loop_.startTimer(config_.timing.ringPeriod_ms, [this] { incomingRing(); }));
}

void ModemEmulator::incomingRing() {
    if (call_.phase != Phase::Incoming) return;
    // With callbackRings at 5 the program gets five rings, and the next tick ends the call without
    // a result code.
    if (call_.rings >= config_.callbackRings) {
        // The caller gives up.
        endCall(false);
        return;
    }
    ++call_.rings;
    registers_[1] = call_.rings;
    if (verbose_)
        sendUnsolicited("RING");
    else
        sendResult(2, "RING");
    // Caller details follow the first ring only. Date and time come from the host's clock, not
    // from the simulated panel's.
    if (call_.rings == 1 && callerId_) {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        char date[32];
        char time[32];
        std::snprintf(date, sizeof date, "DATE = %02d%02d", local.tm_mon + 1, local.tm_mday);
        std::snprintf(time, sizeof time, "TIME = %02d%02d", local.tm_hour, local.tm_min);
        sendUnsolicited(date);
        sendUnsolicited(time);
        sendUnsolicited("NMBR = " + call_.number);
    }
    // S0 at 2 answers on the second ring; at 0 the program has to answer itself.
    if (registers_[0] > 0 && registers_[1] >= registers_[0]) answerIncoming();
}

void ModemEmulator::answerIncoming() {
    if (call_.phase != Phase::Incoming) return;
    // Stops the ring timer, which would otherwise run on through the handshake.
    killCallTimers();
    ++counters_.callsAnswered;
    call_.phase = Phase::Handshake;
    after(config_.timing.handshake_ms, &ModemEmulator::carrierComesUp);
}

// ---------------------------------------------------------------- the panel's call-back

void ModemEmulator::onTones(const std::string& tones) {
    // All tones are recorded here, even those sent outside a voice call to the panel, which have
    // no other effect.
    tones_ += tones;
    if (call_.phase != Phase::Voice || !call_.toPanel) return;
    // A # closes each group, and a group may be spread over several calls of this method. With
    // 1234 as the panel's code, "*1234#*0#77#" accepts the code, marks a call-back and takes 77 as
    // the number.
    for (char tone : tones) {
        if (tone != '#') {
            toneGroup_ += tone;
            continue;
        }
        const std::string group = std::exchange(toneGroup_, std::string());
        if (!group.empty() && group[0] == '*') {
            if (group == "*0")
                callbackMarked_ = true;
            else if (panel_ && panel_->acceptsDownloadCode(group.substr(1)))
                codeAccepted_ = true;
        } else if (callbackMarked_) {
            // The number: the panel hangs up and calls it when the code was its
            // own; without digits it calls the number it keeps for call-backs.
            if (codeAccepted_) pendingCallback_ = group;
            // The panel hangs up after the number even when no code was accepted; there is just no
            // call-back then. Tones after this # are dropped.
            killCallTimers();
            after(config_.timing.panelHangUp_ms, &ModemEmulator::panelEndsVoiceCall);
            return;
        }
    }
    // Tones keep the panel listening.
    killCallTimers();
    after(config_.timing.voiceIdle_ms, &ModemEmulator::panelEndsVoiceCall);
}

void ModemEmulator::panelEndsVoiceCall() {
    if (call_.phase != Phase::Voice) return;
    // With call monitoring on the state report says it; a modem without it
    // says NO CARRIER.
    if (callMonitor_)
        reportCallState(0);
    else
        sendResult(3, "NO CARRIER");
    // The call ends before the call-back is scheduled, so the line is free for it. The exchange
    // empties the pending number, so it is used once.
    endCall(false);
    if (pendingCallback_) scheduleCallback(*std::exchange(pendingCallback_, std::nullopt));
}

// The number is only recorded: the call rings this modem whatever it is, with the panel's own
// number as the caller. The timer is kept apart from the call's timers, so ending a call does not
// cancel it.
void ModemEmulator::scheduleCallback(const std::string& number) {
    callbackNumbers_.push_back(number);
    if (callbackTimer_ != 0) loop_.killTimer(callbackTimer_);
    // The count is shared so that it survives from one tick to the next. Starting from 3, a busy
    // line at the first two ticks leaves the timer running and at the third ends the attempts.
    auto tries = std::make_shared<int>(kCallbackTries);
    callbackTimer_ = loop_.startTimer(config_.timing.callbackDelay_ms, [this, tries] {
        if (call_.phase == Phase::None) {
            ++counters_.callbacks;
            incomingCall(config_.panelNumber, true);
        } else if (--*tries > 0) {
            return;  // the line is busy: the panel tries again
        }
        loop_.killTimer(callbackTimer_);
        callbackTimer_ = 0;
    });
}

}  // namespace panelsim
