#pragma once
// A simulated alarm panel on one byte line: it logs the program in with its
// download code (or refuses it), identifies itself, answers memory reads
// and writes, streams its whole memory, ends programming mode, keeps an
// event log and a clock in its memory, speaks the message layer (status,
// zones, arming, bypass, events, device queries; on newer panels the
// enrollment format), and can be made to lose, damage or delay frames or to
// go silent.
//
// Everything runs on the loop; the panel never blocks. Frames it sends that
// the program must acknowledge (identification, memory data, end of upload)
// go one at a time and are sent again when the acknowledge does not come.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "panelsim/acked_sender.h"
#include "panelsim/event_log.h"
#include "panelsim/fault_plan.h"
#include "panelsim/frame_assembler.h"
#include "panelsim/message_layer_panel.h"
#include "panelsim/panel_config.h"
#include "panelsim/panel_counters.h"
#include "panelsim/panel_memory.h"
#include "panelsim/pc_request.h"
#include "platform/byte_channel.h"
#include "platform/loop.h"

namespace panelsim {

class EnrollmentResponder;

class SimulatedPanel {
public:
    SimulatedPanel(platform::Loop& loop, PanelConfig config = {});
    ~SimulatedPanel();
    SimulatedPanel(const SimulatedPanel&) = delete;
    SimulatedPanel& operator=(const SimulatedPanel&) = delete;

    // The line the panel listens on, one at a time; a new line, detaching,
    // or the line closing ends the programming session. The line must stay
    // until it is detached or the panel is gone.
    void attach(platform::ByteChannel& line);
    void detach();
    void lineClosed();

    const PanelConfig& config() const { return config_; }
    bool loggedIn() const;
    PanelState state() const { return config_.state; }
    void setState(PanelState state) { config_.state = state; }
    // Also stores the code in the memory where the panel keeps it.
    void setDownloadCode(const std::string& code);
    void setInstallerMenuActive(bool on) { config_.installerMenuActive = on; }
    // Whether four hexadecimal digits are one of the panel's download codes.
    bool acceptsDownloadCode(std::string_view code);

    // The number the program asked the panel to call back (0x32), kept
    // until the call ends; then the handler hears it (the modem in front
    // of the panel places the call).
    using CallbackHandler = std::function<void(const std::string& number)>;
    void setCallbackHandler(CallbackHandler handler) { callbackHandler_ = std::move(handler); }
    const std::string& pendingCallbackNumber() const { return callbackNumber_; }
    void setRefuseLoginWhenArmed(bool on) { config_.refuseLoginWhenArmed = on; }

    PanelMemory& memory() { return memory_; }
    const EventLog& eventLog() const { return eventLog_; }
    // Adds a record stamped with the panel's clock; false when the ring does
    // not fit the memory.
    bool logEvent(std::uint8_t source, std::uint8_t code, std::uint8_t qualifier = 0);

    // Frames the panel sends of its own accord.
    void sendReady();
    void sendExitProgramming();  // the panel needs its line: the session ends
    void requestDownload();      // asks the program to write the memory
    void sendFrame(std::uint8_t opcode, const Bytes& payload);

    // The message layer (tagged frames 0xA0 to 0xB0 and the older 0xB0
    // device queries), and on newer panels (type 7 and above, protocol
    // generation 3 and above) the enrollment side of the 0xB0 frames.
    MessageLayerPanel& messageLayer() { return messageLayer_; }
    bool isNewerPanel() const { return config_.identity.type >= 7 && config_.protocolGeneration >= 3; }
    EnrollmentResponder* enrollment() { return enrollment_.get(); }

    FaultPlan& faults() { return faults_; }
    PanelCounters counters() const;
    void resetCounters();

    // Sees every frame the panel cut from the line (before faults) and every
    // frame it wrote (after them).
    using Trace = std::function<void(Direction, const Bytes&)>;
    void setTrace(Trace trace) { trace_ = std::move(trace); }

private:
    bool extendedAddressing() const { return config_.protocolGeneration >= 3; }
    void storeCode(std::uint32_t address, const std::string& code);
    // The enrolled marks and sub types of the memory, as the enrollment
    // side lists the devices.
    void storeDeviceMarks();
    // The frame tag kept in the memory: stored there at the start, and taken
    // from there when a write of the program covers it.
    void storeFrameTag();
    void takeFrameTag(std::uint32_t address, std::size_t count);
    bool codeMatches(const Bytes& login);
    void onBytes(const Bytes& chunk);
    void onFrame(const Bytes& frame);
    void handle(const PcRequest& request);
    void handleTagged(const Bytes& frame);
    void handleLogin(const PcRequest& request);
    void handleWholeUpload(const PcRequest& request);
    void handleRead(const PcRequest& request);
    void handleLoginDataUpdate(const PcRequest& request);
    void handleWrite(const PcRequest& request);
    bool refuseForState();
    void beginSession();
    void endSession();
    void expireIdleSession();
    void identify();

    void acknowledge() { emit(buildFrame(op::Ack)); }
    void refuse() { emit(buildFrame(op::Nak)); }
    void sendSessionStatus(std::uint8_t kind, std::uint8_t detail, std::uint8_t reason, std::uint8_t extra = 0);
    void emit(Bytes frame);
    void writeToLine(const Bytes& frame);
    void armDelayTimer();
    void flushDelayed();

    platform::Loop& loop_;
    PanelConfig config_;
    PanelMemory memory_;
    EventLog eventLog_;
    FrameAssembler assembler_;
    FaultPlan faults_;
    AckedSender sender_;
    MessageLayerPanel messageLayer_;
    std::unique_ptr<EnrollmentResponder> enrollment_;
    platform::ByteChannel* line_ = nullptr;
    Trace trace_;
    CallbackHandler callbackHandler_;
    std::string callbackNumber_;
    PanelCounters counters_;
    std::uint64_t discardedBase_ = 0;
    std::uint64_t resendsBase_ = 0;
    std::uint64_t givenUpBase_ = 0;

    bool loggedIn_ = false;
    std::int64_t lastActivityMs_ = 0;
    int failedLogins_ = 0;
    std::int64_t lockedUntilMs_ = 0;

    std::deque<std::pair<std::int64_t, Bytes>> delayed_;  // due time, frame
    platform::TimerId delayTimer_ = 0;
};

}  // namespace panelsim
