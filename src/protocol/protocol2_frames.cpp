// The message layer's frames: 0x0D, type, data, the site's tag byte, the
// session's checksum over type to tag, 0x0A. Requests are built here, go
// out through the panel session's transmit gate and wait there; received
// chunks are cut into frames here and handed to the dispatcher.

#include "model/tarv_app.h"
#include "panel/base_command.h"
#include "panel/frame_cutter.h"
#include "panel/panel.h"
#include "panel/panel_frame.h"
#include "panel/session_link.h"
#include "panel/session_links.h"
#include "platform/text.h"
#include "protocol/enrollment_bridge.h"
#include "protocol/protocol2.h"
#include "registry/app_context.h"

namespace {

constexpr std::size_t kShortFrame = 5;
constexpr std::size_t kPagePayload = 11;
// The enrollment library's stop: a plain command with a 60 s time-out.
constexpr std::uint64_t kStopTimeout_s = 60;
// The most data bytes an 0xB0 frame carries: as many as the panel
// session's counted frames hold (our enrollment frames stay at 168). A
// larger count is a stray or damaged header; waiting for it would hold
// back every frame behind it.
constexpr std::size_t kMaxExtendedData = 176;
constexpr std::size_t kExtendedOverhead = 8;  // 0D, B0, sub-type, code, count, tag, sum, 0A

// The frame length a type byte gives (the 0xB0 length needs byte 4); 0
// for types that are no frame of this layer.
std::size_t FrameLengthOfType(std::uint8_t type, const std::uint8_t* buffer, std::size_t count) {
    if (type <= 0x0F) return kShortFrame;
    if (type >= message_op::FirstFixed && type <= message_op::LastFixed) return CProtocol2::kPageFrame;
    if (type == CProtocol2::kExtended) {
        if (count < 5 || buffer[4] > kMaxExtendedData) return 0;
        return static_cast<std::size_t>(buffer[4]) + kExtendedOverhead;
    }
    return 0;
}

}  // namespace

// ---------------------------------------------------------------- building

void CProtocol2::BuildMessage(int type, int argument, const std::uint8_t* bytes, Bytes* out) {
    if (!out) return;
    out->clear();
    const auto type_byte = static_cast<std::uint8_t>(type);
    const auto value = static_cast<std::uint8_t>(argument);
    auto caller = [bytes](std::size_t i) -> std::uint8_t { return bytes ? bytes[i] : 0; };
    switch (type_byte) {
    case kAck:
    case kRefusal: out->push_back(type_byte); return;
    case 0xA0:
        out->assign(kPagePayload, 0);
        (*out)[4] = caller(0);
        (*out)[5] = caller(1);
        break;
    case message_op::Arming:
        out->assign(kPagePayload, 0);
        (*out)[3] = value;
        (*out)[4] = caller(0);
        (*out)[5] = caller(1);
        break;
    case message_op::StatusRequest:
    case message_op::ZoneNames:
    case message_op::ZoneTypes: out->assign(kPagePayload, 0); break;
    case 0xA4: {
        out->assign(kPagePayload, 0);
        int v = argument;
        if (v & 0x80) {
            (*out)[6] = 1;
            v &= 0x7F;
        }
        // Devices 1 to 8 in byte 7, 9 to 16 in byte 8.
        if (v >= 1 && v <= 8)
            (*out)[7] = static_cast<std::uint8_t>(1 << (v - 1));
        else if (v >= 9 && v <= 16)
            (*out)[8] = static_cast<std::uint8_t>(1 << (v - 9));
        break;
    }
    case message_op::DateTime:
        out->assign(kPagePayload, 0);
        (*out)[1] = value;
        break;
    case kExtended:
        out->assign(5, 0);
        (*out)[1] = value;
        for (std::size_t i = 0; i < 3; ++i) (*out)[2 + i] = caller(i);
        break;
    default: out->push_back(type_byte); return;
    }
    (*out)[0] = type_byte;
}

void CProtocol2::BuildMessageWithPayload(int type, int argument, const std::uint8_t* bytes, std::size_t length,
                                         Bytes* out) {
    if (!out) return;
    if (static_cast<std::uint8_t>(type) != kExtended) {
        BuildMessage(type, argument, bytes, out);
        return;
    }
    out->assign({kExtended, static_cast<std::uint8_t>(argument)});
    if (bytes)
        out->insert(out->end(), bytes, bytes + length);
    else
        out->resize(length + 2, 0);
}

void CProtocol2::BuildStartMessage(const StartRecord& record, Bytes* out) {
    if (!out) return;
    out->assign(kPagePayload, 0);
    (*out)[0] = message_op::Start;
    if (record.kind == 1) {
        (*out)[3] = 1;
        (*out)[4] = static_cast<std::uint8_t>(record.value & 0xFF);
        (*out)[5] = static_cast<std::uint8_t>(record.value >> 8);
    } else {
        out->resize(1);
    }
}

// ---------------------------------------------------------------- sending

int CProtocol2::SendFrame(const Bytes& payload) {
    if (payload.empty()) return kSendFailed;
    AppContext* context = AppContext::currentOrNull();
    if (!context) return kSendFailed;
    const std::uint8_t type = payload[0];
    if (type >= 0x10) m_pageReceived.fill(0);
    Bytes data(payload.begin() + 1, payload.end());
    data.push_back(m_frameTag);
    const Bytes frame = BuildFrame(type, data);
    if (type >= 0x10) m_lastCommand = frame;
    context->app().SetStatusIcon(2);
    CPanel& panel = context->panel();
    if (type == kAck) {
        panel.TransmitFrame(frame);
        return kSendAnswered;
    }
    m_lastRequestRefused = false;
    if (!panel.TransmitFrame(frame)) return kSendFailed;
    const int depth = ++m_waitDepth;
    const bool answered = panel.WaitForReply(-1);
    --m_waitDepth;
    // A refusal ends the wait like an answer does, but it is no answer; it
    // belongs to the request that was the innermost wait when it came.
    m_lastRequestRefused = m_refusedDepth == depth;
    if (m_lastRequestRefused) m_refusedDepth = 0;
    return answered && !m_lastRequestRefused ? kSendAnswered : kSendFailed;
}

bool CProtocol2::SendExtendedPacket(const Bytes& packet) {
    return !packet.empty() && SendFrame(packet) == kSendAnswered;
}

void CProtocol2::SubmitStopCommand() {
    base_command stop(cmd_none, kStopTimeout_s);
    submit_command(stop);
}

bool CProtocol2::SendExtendedRequest(int sub_type, const Bytes& bytes) {
    Bytes payload;
    BuildMessageWithPayload(kExtended, sub_type, bytes.data(), bytes.size(), &payload);
    return SendFrame(payload) == kSendAnswered;
}

void CProtocol2::SubmitCommand(base_command& command) { submit_command(command); }

bool CProtocol2::IsCommandInProgress() const { return is_command_in_progress(); }

bool CProtocol2::IsCommandFailed() const { return is_command_failed(); }

bool CProtocol2::IsPageReceived(int page) const {
    return page >= 1 && page <= kPageCount && m_pageReceived[static_cast<std::size_t>(page - 1)] != 0;
}

// ---------------------------------------------------------------- receiving

int CProtocol2::GetFrameLength(const std::uint8_t* buffer, std::size_t count) const {
    if (!buffer || count < kShortFrame) return -1;
    if (buffer[0] != panel_op::kStart) return -1;
    const std::size_t n = FrameLengthOfType(buffer[1], buffer, count);
    if (n == 0) return 0;
    if (count < n) return -1;
    if (buffer[n - 1] != panel_op::kEnd || buffer[n - 3] != m_frameTag) return 0;
    return static_cast<int>(n);
}

void CProtocol2::OnBytesReceived(const Bytes& chunk) {
    auto length_of = [this](const std::uint8_t* at, std::size_t available) { return GetFrameLength(at, available); };
    CutFrames(m_receiveBuffer, chunk, panel_op::kStart, length_of, [this](const Bytes& frame) {
        const int computed = FrameChecksum(frame);
        const int received = frame[frame.size() - 2];
        // Some panels send the sum plus one; a computed 0xFF matches itself only.
        const bool good = (computed < 0xFF && received == computed + 1) || received == computed;
        SessionLink* link = session_links::ComDlg();
        if (link) link->LogFrame(frame, 1);
        if (!good) {
            if (link) link->AddLogLine(platform::format("(P2)Check sum Receive:%02X Expect:%02X", received, computed));
            return;
        }
        inMsgProc(frame);
    });
}
