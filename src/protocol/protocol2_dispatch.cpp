// The message layer's received messages: the dispatcher (acknowledgement,
// refusal, the length filter and the reply matching), the acknowledgement
// of 0xB0 requests, the zone-name and zone-type pages, the date and time
// reply, events, and the replies that only end the wait.

#include <ctime>

#include "model/field_kind.h"
#include "model/multi_lang.h"
#include "model/service.h"
#include "model/tarv_app.h"
#include "model/tarv_doc.h"
#include "model/tarv_model.h"
#include "panel/keypilot_interface.h"
#include "panel/panel.h"
#include "panel/session_link.h"
#include "panel/session_links.h"
#include "platform/debug_output.h"
#include "platform/loop.h"
#include "platform/text.h"
#include "protocol/protocol2.h"
#include "registry/app_context.h"

namespace {

// Four pages of eight entries make 32 slots, two more than the zones filled, so the last two bytes
// of page 4 are ignored.
constexpr int kZonePages = 4;
// Zone pages fill zones 1 to 30.
constexpr int kPagedZones = 30;

// Requests for which the bare acknowledgement is the whole answer. After other requests the wait
// goes on until a reply is parsed, except for 0xB0 requests, which checkIfGPC2Command handles.
bool EndsOnAcknowledge(std::uint8_t request) {
    return request == message_op::Arming || request == 0xA4 || request == message_op::Start ||
           request == message_op::Bypass;
}

// The reply types a request waits for; other types do not pass while the
// status sequence has not run.
bool MatchesRequest(std::uint8_t request, std::uint8_t reply) {
    // Start matches no reply, so after it every frame that gets this far is dropped until the
    // status sequence has run. Requests without a case of their own let any type through.
    switch (request) {
    case message_op::ZoneNames: return reply == message_op::ZoneNames;
    case message_op::ZoneTypes: return reply == message_op::ZoneTypes;
    case message_op::StatusRequest: return reply == message_op::StatusPage;
    case message_op::Start: return false;
    default: return true;
    }
}

}  // namespace

// Restarts the silence count and clears the panel's session wait flag. Without an application
// context only the count and the debug line are left.
void CProtocol2::EndWait(const char* label) {
    ResetSilence();
    platform::debugOutput(std::string("end of wait: ") + label);
    if (AppContext* context = AppContext::currentOrNull()) context->panel().SetSessionWaitFlag(false);
}

void CProtocol2::ResetSilence() const {
    if (SessionLink* link = session_links::ComDlg()) link->tickCount = 0;
}

// Acknowledgements and refusals are dealt with first, before the model is looked up, so they work
// with no document open. Other frames then pass the length filter and, until the status read is
// complete, the match against the last request; only then does a parser see them.
void CProtocol2::inMsgProc(const Bytes& frame) {
    if (frame.size() < 5) return;
    AppContext* context = AppContext::currentOrNull();
    if (!context) return;
    context->app().SetStatusIcon(1);
    ResetSilence();
    const std::uint8_t type = frame[1];
    // Zero stands for no request when the last command is too short to hold a type byte.
    const std::uint8_t last_request = m_lastCommand.size() >= 2 ? m_lastCommand[1] : 0;
    if (type == kAck) {
        if (!m_lastCommand.empty() && EndsOnAcknowledge(last_request)) EndWait("inMsgProc protocol2");
        checkIfGPC2Command();
    } else {
        // Everything except an acknowledgement is acknowledged here, ahead of the filters, so a
        // frame that is dropped further down has still been answered.
        SendFrame(Bytes{kAck});
        if (type == kRefusal) {
            // A refusal ends the request's wait and is reported to its
            // sender as refused; only the bypass keeps it off the keypad.
            m_refusedDepth = m_waitDepth;
            if (last_request != message_op::Bypass)
                ShowStatusLine(2, context->multiLang().GetText(43537, "The command was not performed"));
            EndWait("inMsgProc nCommand == MC_DNY");
            return;
        }
    }

    const CTarvDoc* document = GetOpenDocument();
    const CTarvModel* model = document ? document->GetModel() : nullptr;
    if (!model) return;
    // Models below type 7 take page-length frames only. From type 7 on, types from 0xB0 upwards
    // pass at any length, because the length of an 0xB0 frame varies with its data count, while
    // lower types still need the page length.
    const bool passes =
        model->type >= 7 ? (type >= kExtended || frame.size() == kPageFrame) : frame.size() == kPageFrame;
    if (!passes) return;

    if (m_statusReadComplete != 1) {
        if (m_lastCommand.empty() || !MatchesRequest(last_request, type)) return;
        // MatchesRequest lets events through for requests it has no case for, so they need this
        // test of their own. The wait is left running.
        if (type == message_op::Event) return;
    }

    // 0xA0 is ignored and leaves the wait running, whereas a type with no case ends it.
    switch (type) {
    case 0xA0: return;
    case message_op::StatusRequest:
    case message_op::StatusPage: protocol2PhraseELEMessage(frame); return;
    case message_op::ZoneNames: protocol2PharseEZNMessage(frame); return;
    case message_op::ZoneTypes: protocol2PharseETSMessage(frame); return;
    case message_op::Event: ParseEventMessage(frame); return;
    case message_op::DateTime: protocol2PharseGNRMessage(frame); return;
    case message_op::ReplyGxn: protocol2PharseGXNMessage(frame); return;
    case message_op::ReplyGbc: protocol2PharseGBCMessage(frame); return;
    case message_op::ReplyPde: protocol2PharsePDEMessage(frame); return;
    case message_op::ReplyNre: protocol2PharseNREMessage(frame); return;
    case kExtended: protocol2PharseWavecode2(frame); return;
    default: EndWait("inMsgProc protocol2 (2)"); return;
    }
}

// Called for every acknowledgement, but acts only when an extended reply is expected and the last
// command was an 0xB0 request of at least four bytes. The wait ends before the context is checked,
// so it ends even without one.
void CProtocol2::checkIfGPC2Command() {
    if (extendedReplyExpected != 1 || m_lastCommand.size() < 4 || m_lastCommand[1] != kExtended) return;
    EndWait("checkIfGPC2Command");
    AppContext* context = AppContext::currentOrNull();
    if (!context) return;
    // A walk test that starts counts its devices afresh.
    if (context->panel().Queries().OnExtendedAcknowledge()) ResetWalkTestCounts();
}

// Shared by zone names and zone types. Byte 3 is the page, counted from 1, and bytes 4 to 11 are
// its entries: on page 2, byte 7 (i = 3) goes to slot 11, which is zone 12.
void CProtocol2::StoreZonePage(const Bytes& frame, std::vector<std::uint8_t>& indexes, int name_count,
                               const char* label) {
    if (frame.size() < kPageFrame) return;
    const int page = frame[3];
    if (page < 1 || page > kZonePages) return;
    // Names and types mark the same flags, so these must be cleared between the two reads; stale
    // marks would let page 4 end the wait early.
    m_pageReceived[static_cast<std::size_t>(page - 1)] = 1;
    for (int i = 0; i < 8; ++i) {
        const int slot = (page - 1) * 8 + i;
        if (slot >= kPagedZones) break;
        const std::uint8_t value = frame[4 + static_cast<std::size_t>(i)];
        // Growing with zeros lets pages arrive in any order: if page 3 comes first, slots 0 to 15
        // read 0 until their own pages arrive.
        if (indexes.size() <= static_cast<std::size_t>(slot)) indexes.resize(static_cast<std::size_t>(slot) + 1, 0);
        // An index outside the name list is stored as 0, which keeps later lookups in range.
        indexes[static_cast<std::size_t>(slot)] = value < name_count ? value : 0;
    }
    if (page == kZonePages && IsPageReceived(1) && IsPageReceived(2) && IsPageReceived(3) && IsPageReceived(4))
        EndWait(label);
}

void CProtocol2::protocol2PharseEZNMessage(const Bytes& frame) {
    if (frame.size() < 2 || frame[1] != message_op::ZoneNames) return;
    StoreZonePage(frame, m_zoneLocationIndex, GetLocationNameCount(), "protocol2PharseEZNMessage");
}

void CProtocol2::protocol2PharseETSMessage(const Bytes& frame) {
    if (frame.size() < 2 || frame[1] != message_op::ZoneTypes) return;
    StoreZonePage(frame, m_zoneTypeIndex, GetZoneTypeNameCount(), "protocol2PharseETSMessage");
}

void CProtocol2::protocol2PharseGNRMessage(const Bytes& frame) {
    if (frame.size() < 2 || frame[1] != message_op::DateTime) return;
    // Bytes 4 to 6 are the time and bytes 7 to 9 the date. A reply with other values in bytes 2
    // and 3 leaves the stored ones unchanged but still ends the wait.
    if (frame.size() >= kPageFrame && frame[2] == 1 && frame[3] == 0) {
        m_panelTime.assign(frame.begin() + 4, frame.begin() + 7);
        m_panelDate.assign(frame.begin() + 7, frame.begin() + 10);
    }
    EndWait("protocol2PharseGNRMessage");
}

void CProtocol2::protocol2PharseGXNMessage(const Bytes& frame) {
    if (frame.size() >= 2 && frame[1] == message_op::ReplyGxn) EndWait("protocol2PharseGXNMessage");
}

void CProtocol2::protocol2PharseGBCMessage(const Bytes& frame) {
    if (frame.size() >= 2 && frame[1] == message_op::ReplyGbc) EndWait("protocol2PharseGBCMessage");
}

void CProtocol2::protocol2PharsePDEMessage(const Bytes& frame) {
    if (frame.size() >= 2 && frame[1] == message_op::ReplyPde) EndWait("protocol2PharsePDEMessage");
}

void CProtocol2::protocol2PharseNREMessage(const Bytes& frame) {
    if (frame.size() >= 2 && frame[1] == message_op::ReplyNre) EndWait("protocol2PharseNREMessage");
}

// Events do not end the wait, so a request that is pending keeps waiting for its own reply.
void CProtocol2::ParseEventMessage(const Bytes& frame) {
    if (frame.size() < kPageFrame || frame[1] != message_op::Event) return;
    const int count = frame[2];
    if (count == 0) return;
    // The stamp is the service's clock in local time, not a time sent by the panel.
    const std::time_t now = theService().Now();
    std::tm local{};
    localtime_r(&now, &local);
    const std::string stamp = platform::format("(%02d-%02d-%02d %02d:%02d:%02d) ", local.tm_mday, local.tm_mon + 1,
                                               local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec);
    SessionLink* link = session_links::ComDlg();
    // Data bytes 4 to 11 hold four pairs; a count beyond them names no more.
    for (int k = 0; k < count; ++k) {
        const std::size_t source_at = 4 + 2 * static_cast<std::size_t>(k);
        // The fourth pair (k = 3) uses bytes 10 and 11; k = 4 would start at byte 12, so a count
        // of 6 still shows four events.
        if (source_at + 1 > 11) break;
        const std::string line =
            stamp + GetEventSourceName(frame[source_at]) + " " + GetEventName(frame[source_at + 1]);
        if (currentKeypilotInterface) currentKeypilotInterface->InsertLine(0, line);
        ShowStatusLine(1, line);
        if (link) link->AddLogLine(line);
    }
}

void CProtocol2::ShowStatusLine(int line, const std::string& text) {
    if (!currentKeypilotInterface) return;
    currentKeypilotInterface->SetDisplayText(line, text);
    if (session_links::ProtocolVersion() < 2) {
        if (line % 2 == 1)
            currentKeypilotInterface->UpdateStatus(TableId::PanelStatus, m_systemStatus & 0x01, "Status1", text);
        else
            currentKeypilotInterface->UpdateStatus(TableId::PanelStatus, 0, "Status2", text);
    } else {
        currentKeypilotInterface->UpdateStatus(TableId::PanelStatus, 1, "Others", text);
    }
}

// Returns 0 and leaves both arguments untouched until a date and time reply has been stored.
int CProtocol2::GetPanelDateTime(Bytes& date, Bytes& time) const {
    if (m_panelDate.size() != 3 || m_panelTime.size() != 3) return 0;
    date = m_panelDate;
    time = m_panelTime;
    return 1;
}
