/*
 * Plays the panel's end of the line. Received bytes are cut into frames, and each frame that
 * survives the planned faults goes either to the tagged side (message layer and enrollment) or
 * through a decoder to the request switch. Answers leave through emit, which applies faults and
 * delays; identification and memory data reach it by way of the sender, which waits for
 * acknowledges. The login flag gates the memory and the tagged frames, and ending a session also
 * stops the sender. Codes, device marks and the frame tag live both in the memory and in the
 * objects that use them, so a change on one side has to be carried to the other.
 */
#include "panelsim/simulated_panel.h"

#include <algorithm>
#include <utility>

#include "enrollment_responder.h"
#include "panelsim/read_answers.h"

namespace panelsim {

namespace {

// Session status kinds and reasons the panel reports when it will not let
// the program in.
constexpr std::uint8_t kStatusDisconnect = 2;
// Details travel in the second payload byte of a disconnect status.
constexpr std::uint8_t kDetailArmed = 1;
constexpr std::uint8_t kDetailEntryExit = 3;
constexpr std::uint8_t kStatusBlocked = 3;
// Reasons travel in the third payload byte of a blocked status, whose second byte then holds the
// panel state.
constexpr std::uint8_t kReasonLockedOut = 1;
constexpr std::uint8_t kReasonLockoutStarts = 2;
constexpr std::uint8_t kReasonInstallerMenu = 4;

bool isEntryOrExitDelay(PanelState s) {
    return s == PanelState::ExitDelayHome || s == PanelState::ExitDelayAway || s == PanelState::EntryDelay;
}

bool isArmed(PanelState s) { return s == PanelState::Home || s == PanelState::Away; }

}  // namespace

// The initialisers read config_, not the parameter, which has been moved from by then. They run in
// the order the header declares the members, so config_ must stay declared ahead of the memory,
// the event log, the assembler and the message layer that are built from it.
SimulatedPanel::SimulatedPanel(platform::Loop& loop, PanelConfig config)
    : loop_(loop),
      config_(std::move(config)),
      memory_(loop, config_.effectiveMemorySize(), config_.clockStart),
      eventLog_(config_.eventLog),
      assembler_(config_.protocolGeneration >= 3),
      sender_(loop, [this](const Bytes& frame) { emit(frame); }),
      messageLayer_(config_, memory_.clock(), [this](Bytes frame) { emit(std::move(frame)); }) {
    if (isNewerPanel()) {
        EnrollmentPanelData data = sample_panel_data();
        data.protocol_version = static_cast<std::uint32_t>(config_.protocolGeneration);
        // Its commands carry the download code the program logged in with.
        if (const auto code = PanelConfig::codeBytes(config_.downloadCode)) {
            data.code1 = (*code)[0];
            data.code2 = (*code)[1];
        }
        // Enrollment answers go out through emit like the others, so faults, delays and counters
        // apply to them too.
        enrollment_ =
            std::make_unique<EnrollmentResponder>(std::move(data), [this](const Bytes& frame) { emit(frame); });
        // Both tagged sides must start with the same frame tag; takeFrameTag later changes them
        // together.
        enrollment_->set_frame_tag(messageLayer_.data().frameTag);
        // The message layer gets a pointer into the enrollment object, so that object must not be
        // replaced while the message layer is in use.
        messageLayer_.setEnrollmentData(&enrollment_->data());
    }
    sender_.setPatience(config_.ackTimeout_ms, config_.maxResends);
    // The sender is told of the same delay that emit puts on outgoing frames.
    sender_.setExtraWait([this] { return faults_.delay_ms(); });
    // The configured contents go in first, so that the marks, tag and codes stored next win where
    // they overlap.
    for (const PanelConfig::MemoryBlock& block : config_.initialMemory) memory_.poke(block.address, block.bytes);
    storeDeviceMarks();
    storeFrameTag();
    storeCode(config_.downloadCodeAddress, config_.downloadCode);
    storeCode(config_.installerCodeAddress, config_.installerDownloadCode);
}

// Detaching takes back the receive handler and the delay timer, both of which hold a pointer to
// this object.
SimulatedPanel::~SimulatedPanel() { detach(); }

// Rewrites the mark of every configured slot from the device list, with 0 for no device, 1 for an
// enrolled one and 2 for a pre-enrolled one. Empty slots are written as well, which is how a
// deleted device disappears from the memory.
void SimulatedPanel::storeDeviceMarks() {
    if (!enrollment_) return;
    const auto& devices = enrollment_->data().devices;
    for (const PanelConfig::DeviceMarks& marks : config_.deviceMarks) {
        for (std::uint16_t slot = 0; slot < marks.slots; ++slot) {
            const auto found = devices.find({marks.type, slot});
            const bool known = found != devices.end();
            const std::uint8_t mark = !known ? 0 : found->second.pre_enrolled ? 2 : 1;
            const std::uint8_t sub_type = known ? found->second.sub_type : 0;
            // Slots lie step bytes apart: with a step of 2, slot 3 has its mark at enrolledAt + 6.
            const std::uint32_t offset = static_cast<std::uint32_t>(slot) * marks.step;
            memory_.poke(marks.enrolledAt + offset, Bytes{mark});
            if (marks.subTypeAt) memory_.poke(*marks.subTypeAt + offset, Bytes{sub_type});
        }
    }
}

// Letting go of the old line first ends its session and keeps its bytes from reaching the panel
// along with those of the new one.
void SimulatedPanel::attach(platform::ByteChannel& line) {
    detach();
    line_ = &line;
    line_->setReceiveHandler([this](const Bytes& chunk) { onBytes(chunk); });
}

void SimulatedPanel::detach() {
    lineClosed();
    if (line_) line_->setReceiveHandler(nullptr);
    line_ = nullptr;
}

// Resets what belongs to one call but leaves line_ and its handler in place, so the same line can
// carry another call; detach also lets go of the line.
void SimulatedPanel::lineClosed() {
    // The line is free again: the panel calls back when it was asked to.
    if (!callbackNumber_.empty()) {
        // The number is taken out before the handler runs, so a handler that closes the line again
        // does not place the call twice.
        const std::string number = std::exchange(callbackNumber_, std::string());
        if (callbackHandler_) callbackHandler_(number);
    }
    endSession();
    // Half a frame from this call must not be joined to the first bytes of the next one.
    assembler_.clear();
    delayed_.clear();
    if (delayTimer_ != 0) loop_.killTimer(delayTimer_);
    delayTimer_ = 0;
}

void SimulatedPanel::storeFrameTag() {
    if (config_.frameTagAddress != 0 && isNewerPanel())
        memory_.poke(config_.frameTagAddress, Bytes{messageLayer_.data().frameTag});
}

// Called after a write has succeeded, so the byte read here is the new one. Testing at < address
// first keeps the unsigned subtraction from wrapping. For a write of 4 bytes at 0x100, a tag at
// 0x103 is covered (3 < 4) and one at 0x104 is not.
void SimulatedPanel::takeFrameTag(std::uint32_t address, std::size_t count) {
    const std::uint32_t at = config_.frameTagAddress;
    if (at == 0 || !isNewerPanel() || at < address || at - address >= count) return;
    const std::uint8_t tag = memory_.read(at, 1)[0];
    messageLayer_.data().frameTag = tag;
    if (enrollment_) enrollment_->set_frame_tag(tag);
}

// Address 0 means that the panel does not keep this code in its memory.
void SimulatedPanel::storeCode(std::uint32_t address, const std::string& code) {
    const auto bytes = PanelConfig::codeBytes(code);
    if (address != 0 && bytes) memory_.poke(address, *bytes);
}

// The code is held in three places: the configuration, the memory and the enrollment data. The
// login check reads the memory when the code has an address there, and the configuration
// otherwise.
void SimulatedPanel::setDownloadCode(const std::string& code) {
    config_.downloadCode = code;
    storeCode(config_.downloadCodeAddress, code);
    const auto bytes = PanelConfig::codeBytes(code);
    if (enrollment_ && bytes) {
        enrollment_->data().code1 = (*bytes)[0];
        enrollment_->data().code2 = (*bytes)[1];
    }
}

bool SimulatedPanel::codeMatches(const Bytes& login) {
    // A code of 0000 is no code: it disables every login.
    if (login.size() != 2 || (login[0] == 0 && login[1] == 0)) return false;
    if (config_.downloadCodeAddress == 0) {
        const auto code = PanelConfig::codeBytes(config_.downloadCode);
        return code && login[0] == (*code)[0] && login[1] == (*code)[1];
    }
    // Here the memory decides and not the configuration, so a code the program has written counts
    // from the next login on. Either the download or the installer code opens the panel.
    for (std::uint32_t address : {config_.downloadCodeAddress, config_.installerCodeAddress}) {
        if (address != 0 && memory_.contains(address, 2) && memory_.read(address, 2) == login) return true;
    }
    return false;
}

bool SimulatedPanel::acceptsDownloadCode(std::string_view code) {
    const auto bytes = PanelConfig::codeBytes(code);
    return bytes && codeMatches(Bytes(bytes->begin(), bytes->end()));
}

// Only reports: a session that has idled too long reads as ended here, but loggedIn_ stays set
// until the next frame arrives. A limit of 0 or less means no idle logout.
bool SimulatedPanel::loggedIn() const {
    if (!loggedIn_) return false;
    return config_.idleLogout_ms <= 0 || loop_.now() - lastActivityMs_ < config_.idleLogout_ms;
}

// The record goes into the panel's memory, so the program can find it with ordinary memory reads.
bool SimulatedPanel::logEvent(std::uint8_t source, std::uint8_t code, std::uint8_t qualifier) {
    EventRecord record;
    record.source = source;
    record.code = code;
    record.qualifier = qualifier;
    record.time = memory_.clock().now();
    return eventLog_.append(memory_.all(), record);
}

void SimulatedPanel::sendReady() { emit(buildFrame(op::Ready)); }

// Ending the session first stops the sender, so no queued memory data follows the exit frame.
void SimulatedPanel::sendExitProgramming() {
    endSession();
    emit(buildFrame(op::ExitProgramming));
}

// The program uses this same opcode to ask for the whole memory; sent by the panel it asks for the
// opposite transfer.
void SimulatedPanel::requestDownload() { emit(buildFrame(op::FullUpload)); }

void SimulatedPanel::sendFrame(std::uint8_t opcode, const Bytes& payload) { emit(buildFrame(opcode, payload)); }

PanelCounters SimulatedPanel::counters() const {
    PanelCounters c = counters_;
    // Running totals become counts since the last reset: 120 bytes discarded at the reset and 150
    // now give 30.
    c.bytesDiscarded = assembler_.discardedBytes() - discardedBase_;
    c.resends = sender_.resends() - resendsBase_;
    c.givenUp = sender_.givenUp() - givenUpBase_;
    return c;
}

void SimulatedPanel::resetCounters() {
    counters_ = PanelCounters{};
    // The assembler and the sender keep running totals: count from where they stand.
    discardedBase_ = assembler_.discardedBytes();
    resendsBase_ = sender_.resends();
    givenUpBase_ = sender_.givenUp();
}

// Bytes are counted before framing, so those the assembler discards are included.
void SimulatedPanel::onBytes(const Bytes& chunk) {
    counters_.bytesReceived += chunk.size();
    for (const Bytes& frame : assembler_.push(chunk)) {
        if (!line_) return;  // a handler let go of the line
        onFrame(frame);
    }
}

void SimulatedPanel::onFrame(const Bytes& frame) {
    ++counters_.framesSeen;
    if (trace_) trace_(Direction::FromPc, frame);
    // A lost frame shows in the trace, but it neither counts under its opcode nor keeps the
    // session alive.
    if (faults_.loseIncoming(frame)) {
        ++counters_.framesLost;
        return;
    }
    ++counters_.seenByOpcode[frame[1]];
    // Must come before the activity time is renewed, or a late frame would revive a session that
    // has run out. With a limit of 1000 ms and the last activity at 5000, a frame at 6000 finds
    // the session ended.
    expireIdleSession();
    lastActivityMs_ = loop_.now();
    // A gateway start goes to the request switch even if it would pass for a tagged frame.
    if (frame[1] != op::GatewayStart && MessageLayerPanel::isTaggedFrame(frame)) {
        handleTagged(frame);
        return;
    }
    handle(decodeRequest(frame, extendedAddressing()));
}

// Works in two stages: the first switch takes what is allowed without a login, the second what
// needs one. The plain flag is enough between them because onFrame has already ended an expired
// session.
void SimulatedPanel::handle(const PcRequest& request) {
    switch (request.kind) {
    case RequestKind::Ack: sender_.acknowledge(); return;
    case RequestKind::Login: handleLogin(request); return;
    case RequestKind::Sync:
        // The panel called in itself: no download code is asked.
        beginSession();
        return;
    case RequestKind::GatewayStart: {
        // The start of a gateway session is answered by a 5-byte acknowledge.
        Bytes answer = buildFrame(op::Ack, Bytes{0});
        emit(std::move(answer));
        return;
    }
    case RequestKind::LoginDataUpdate: handleLoginDataUpdate(request); return;
    default: break;
    }
    if (!loggedIn_) {
        // Nothing of the memory without a login.
        ++counters_.framesIgnored;
        return;
    }
    switch (request.kind) {
    case RequestKind::ExitProgramming:
        acknowledge();
        endSession();
        return;
    case RequestKind::CancelUpload:
        // The sender stops before the acknowledge goes out, so no further upload frame is started
        // after it.
        sender_.cancel();
        acknowledge();
        return;
    case RequestKind::SessionStatus: acknowledge(); return;
    case RequestKind::WholeUpload: handleWholeUpload(request); return;
    case RequestKind::BlockRead:
    case RequestKind::VariableRead: handleRead(request); return;
    case RequestKind::Write:
    case RequestKind::MaskedWrite: handleWrite(request); return;
    case RequestKind::CallbackNumber: {
        // Two digits a byte; the first F digit ends the number.
        std::string number;
        // The bytes 55 50 10 0F give 5550100. Without an F digit every digit counts. An F in first
        // place leaves the number empty, which means no call back and clears an earlier request.
        for (std::uint8_t byte : request.data) {
            const std::uint8_t digits[2] = {static_cast<std::uint8_t>(byte >> 4),
                                            static_cast<std::uint8_t>(byte & 0x0F)};
            for (std::uint8_t digit : digits) {
                if (digit == 0x0F) {
                    callbackNumber_ = number;
                    acknowledge();
                    return;
                }
                number += "0123456789ABCDEF"[digit];
            }
        }
        callbackNumber_ = number;
        acknowledge();
        return;
    }
    default: ++counters_.framesIgnored; return;
    }
}

void SimulatedPanel::handleTagged(const Bytes& frame) {
    if (!loggedIn_) {
        ++counters_.framesIgnored;
        return;
    }
    // Our enrollment format goes to the newer panel's enrollment side; an
    // older panel takes no frame of it.
    if (frame[1] == 0xB0 && frame[2] == enrollment::kFormatMarker) {
        // Without an enrollment side, or when that side does not take the frame, the frame is only
        // counted as ignored.
        if (enrollment_ && enrollment_->on_frame(frame)) {
            messageLayer_.takeEnrollmentBypasses();
            storeDeviceMarks();  // an add or a delete shows in the memory too
        } else {
            ++counters_.framesIgnored;
        }
        return;
    }
    messageLayer_.handle(frame);
}

// Checks run in a fixed order: a running lockout, then the code, then the panel's state. During a
// lockout even the right code is refused, and the attempt does not lengthen it.
void SimulatedPanel::handleLogin(const PcRequest& request) {
    sender_.cancel();
    const std::uint8_t state = static_cast<std::uint8_t>(config_.state);
    if (loop_.now() < lockedUntilMs_) {
        ++counters_.loginsRefused;
        sendSessionStatus(kStatusBlocked, state, kReasonLockedOut);
        return;
    }
    // A planned refusal is drawn only when the code is right, and then counts as a failed attempt
    // like a wrong code.
    if (!codeMatches(request.data) || faults_.refuseLogin()) {
        endSession();
        ++counters_.loginsRefused;
        // With lockoutAttempts at 3, two failures in a row are answered with Denied and the third
        // starts the lockout. The count then begins again at zero, and a limit of 0 turns lockouts
        // off.
        if (config_.lockoutAttempts > 0 && ++failedLogins_ >= config_.lockoutAttempts) {
            failedLogins_ = 0;
            lockedUntilMs_ = loop_.now() + config_.lockout_ms;
            sendSessionStatus(kStatusBlocked, state, kReasonLockoutStarts);
            return;
        }
        emit(buildFrame(op::Denied));
        return;
    }
    // The right code clears the failures even when the panel's state refuses the login just below.
    failedLogins_ = 0;
    if (refuseForState()) return;
    // The acknowledge has to reach the line before the identification that beginSession starts.
    if (config_.acknowledgeLogin) acknowledge();
    beginSession();
}

// Sends the refusal itself and returns true, so the caller must not answer again. The installer
// menu takes precedence over the arming state.
bool SimulatedPanel::refuseForState() {
    const std::uint8_t state = static_cast<std::uint8_t>(config_.state);
    if (config_.installerMenuActive) {
        sendSessionStatus(kStatusBlocked, state, kReasonInstallerMenu);
    } else if (isEntryOrExitDelay(config_.state)) {
        sendSessionStatus(kStatusDisconnect, kDetailEntryExit, 0);
    } else if (isArmed(config_.state) && config_.refuseLoginWhenArmed) {
        sendSessionStatus(kStatusDisconnect, kDetailArmed, 0);
    } else {
        return false;
    }
    endSession();
    ++counters_.loginsRefused;
    return true;
}

void SimulatedPanel::beginSession() {
    loggedIn_ = true;
    lastActivityMs_ = loop_.now();
    ++counters_.loginsAccepted;
    identify();
}

void SimulatedPanel::endSession() {
    loggedIn_ = false;
    sender_.cancel();
}

void SimulatedPanel::expireIdleSession() {
    if (loggedIn_ && !loggedIn()) endSession();
}

// The payload order is fixed: head, subtype, type, family, state, partitions, tail. Going through
// the sender, the frame is repeated until acknowledged or given up.
void SimulatedPanel::identify() {
    const PanelIdentity& id = config_.identity;
    Bytes payload(id.head.begin(), id.head.end());
    payload.push_back(id.subtype);
    payload.push_back(id.type);
    payload.push_back(id.family);
    payload.push_back(static_cast<std::uint8_t>(config_.state));
    payload.push_back(id.partitions);
    payload.push_back(id.tail);
    const std::uint8_t opcode = config_.variableBlocks ? op::VariableIdentification : op::Identification;
    sender_.start({buildFrame(opcode, payload)});
}

void SimulatedPanel::handleWholeUpload(const PcRequest& request) {
    std::deque<Bytes> frames;
    if (request.opcode == op::FullUpload) {
        // Rounds up to whole 8-byte blocks: 8193 bytes become 1025 blocks, so the last odd byte is
        // still sent.
        frames = blockReadFrames(memory_, 0, (config_.uploadBytes8 + 7) / 8);
    } else {
        frames = variableReadFrames(memory_, 0, config_.uploadBytesVariable, request.blockSize, extendedAddressing());
    }
    // The end frame queues behind the data, so it goes out last and waits for an acknowledge as
    // well.
    frames.push_back(buildFrame(op::UploadEnd));
    sender_.start(std::move(frames));
}

void SimulatedPanel::handleRead(const PcRequest& request) {
    std::deque<Bytes> frames;
    // A count of zero or a start beyond the memory leaves the list empty, which ends in a refusal
    // below.
    if (request.count > 0 && request.address < memory_.size()) {
        frames = request.kind == RequestKind::BlockRead ? blockReadFrames(memory_, request.address, request.count)
                                                        : variableReadFrames(memory_, request.address, request.count,
                                                                             request.blockSize, extendedAddressing());
    }
    if (frames.empty()) {
        // Nothing there to read.
        sender_.cancel();
        refuse();
        return;
    }
    sender_.start(std::move(frames));
}

void SimulatedPanel::handleLoginDataUpdate(const PcRequest& request) {
    // Taken on a line just opened, without a login: the download code it
    // replaces is the proof. The installer code goes to the frame's address
    // (the master code), the download code where the login looks for it.
    const Bytes old_code(request.data.begin() + 4, request.data.end());
    if (request.data.size() != 6 || !codeMatches(old_code)) {
        refuse();
        return;
    }
    const Bytes installer(request.data.begin(), request.data.begin() + 2);
    const Bytes download(request.data.begin() + 2, request.data.begin() + 4);
    if (!memory_.write(request.opcode, request.address, installer) ||
        (config_.downloadCodeAddress != 0 && !memory_.write(request.opcode, config_.downloadCodeAddress, download))) {
        refuse();
        return;
    }
    acknowledge();
}

void SimulatedPanel::handleWrite(const PcRequest& request) {
    // A masked write changes a single byte and uses only the first data byte; with no data it is
    // refused.
    const bool written = request.kind == RequestKind::MaskedWrite
                             ? !request.data.empty() &&
                                   memory_.writeMasked(request.opcode, request.address, request.data[0], request.mask)
                             : memory_.write(request.opcode, request.address, request.data);
    if (written) {
        // The new tag is taken over before the acknowledge, so tagged frames after it already
        // carry the tag the program wrote.
        takeFrameTag(request.address, request.kind == RequestKind::MaskedWrite ? 1 : request.data.size());
        acknowledge();
    } else {
        refuse();
    }
}

// The payload is 10 bytes long whatever is reported; those after the first four stay zero.
void SimulatedPanel::sendSessionStatus(std::uint8_t kind, std::uint8_t detail, std::uint8_t reason,
                                       std::uint8_t extra) {
    Bytes payload(10, 0);
    payload[0] = kind;
    payload[1] = detail;
    payload[2] = reason;
    payload[3] = extra;
    emit(buildFrame(op::SessionStatus, payload));
}

// The way out for everything the panel sends. Frames are dropped without a line, before the fault
// plan is asked, so they use up no planned fault. A repeat from the sender passes here again and
// meets its own fate.
void SimulatedPanel::emit(Bytes frame) {
    if (!line_) return;
    switch (faults_.fateOfOutgoing(frame)) {
    case FaultPlan::Fate::Silenced: ++counters_.framesSilenced; return;
    case FaultPlan::Fate::Drop: ++counters_.framesDropped; return;
    case FaultPlan::Fate::SendDamaged: ++counters_.framesDamaged; break;
    case FaultPlan::Fate::Send: break;
    }
    // Sending counts as activity too, so a long upload does not run into the idle logout.
    lastActivityMs_ = loop_.now();
    const int delay_ms = faults_.delay_ms();
    // A frame without delay still has to queue while others wait, or it would overtake them.
    if (delay_ms == 0 && delayed_.empty()) {
        writeToLine(frame);
        return;
    }
    // Late frames keep their order: none overtakes one delayed before it.
    std::int64_t due = loop_.now() + delay_ms;
    // A frame queued at 1000 with 500 ms delay is due at 1500; one following at 1100 without delay
    // is moved from 1100 to 1500.
    if (!delayed_.empty()) due = std::max(due, delayed_.back().first);
    delayed_.emplace_back(due, std::move(frame));
    armDelayTimer();
}

// One timer serves the whole queue. Due times never decrease along it, so the front frame is the
// next one due.
void SimulatedPanel::armDelayTimer() {
    if (delayed_.empty() || delayTimer_ != 0) return;
    delayTimer_ = loop_.singleShot(static_cast<int>(delayed_.front().first - loop_.now()), [this] {
        // Cleared before flushing, because armDelayTimer does nothing while a timer id is set and
        // the remaining frames would never go out.
        delayTimer_ = 0;
        flushDelayed();
    });
}

void SimulatedPanel::flushDelayed() {
    while (!delayed_.empty() && delayed_.front().first <= loop_.now()) {
        // The frame leaves the queue before it is written, since a trace or line callback may
        // close the line and clear the queue.
        Bytes frame = std::move(delayed_.front().second);
        delayed_.pop_front();
        writeToLine(frame);
    }
    armDelayTimer();
}

// Counts and traces what really goes on the line, after faults and delay, so a damaged frame
// appears in its damaged form.
void SimulatedPanel::writeToLine(const Bytes& frame) {
    if (!line_) return;
    ++counters_.framesSent;
    counters_.bytesSent += frame.size();
    if (frame.size() >= 2) ++counters_.sentByOpcode[frame[1]];
    if (trace_) trace_(Direction::ToPc, frame);
    line_->write(frame);
}

}  // namespace panelsim
