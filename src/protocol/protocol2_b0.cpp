// The 0xB0 replies of older panels: the dispatcher that hands newer
// panels' frames to the enrollment library first, moves the device-query
// steps of the panel session, and the parsers that turn each reply into
// cells of the device tables and the panel status table. Every read stays
// inside the frame's data (bytes 5 to 4 + count).

#include <algorithm>
#include <array>

#include "model/field_kind.h"
#include "model/service.h"
#include "model/tarv_app.h"
#include "panel/device_class.h"
#include "panel/enrollment_text_tables.h"
#include "panel/keypilot_interface.h"
#include "panel/panel.h"
#include "panel/panel_lookups.h"
#include "panel/session_links.h"
#include "platform/debug_output.h"
#include "platform/text.h"
#include "protocol/enrollment/enrollment_frame.h"
#include "protocol/enrollment_bridge.h"
#include "protocol/protocol2.h"
#include "registry/app_context.h"

using session_links::NewerProtocol;
using session_links::ProtocolVersion;

namespace {

constexpr std::uint8_t kParserTag = 67;
constexpr int kStatusDataCode = 36;
constexpr std::size_t kHeader = 5;  // start, type, sub-type, data code, count

// The data count of an 0xB0 frame (byte 4); -1 when the frame is too short
// to hold that many data bytes and the bytes after them.
int CountOf(const CProtocol2::Bytes& frame) {
    return frame.size() >= 8 && frame.size() >= frame[4] + 8u ? frame[4] : -1;
}

// Byte i of the frame when it lies in the header or the data, else 0.
std::uint8_t DataByte(const CProtocol2::Bytes& frame, std::size_t i) {
    const int count = CountOf(frame);
    return count >= 0 && i < kHeader + static_cast<std::size_t>(count) ? frame[i] : 0;
}

// The tag byte after the data, as every parser expects it.
bool TagAfterData(const CProtocol2::Bytes& frame) {
    const int count = CountOf(frame);
    return count >= 0 && frame[kHeader + static_cast<std::size_t>(count)] == kParserTag;
}

// The class of a device-class byte; below protocol 3 only when the reply
// has the device count of the class (older panels send one value per
// device of the class).
int CheckedClass(const CProtocol2::Bytes& frame, std::size_t class_at, int extra) {
    const int count = CountOf(frame);
    if (count < 0 || class_at >= kHeader + static_cast<std::size_t>(count)) return -1;
    const int class_index = DeviceClassIndexFromBit(frame[class_at]);
    if (class_index < 0) return -1;
    if (NewerProtocol() || class_index > 7 || count == DeviceClassDeviceCount(class_index) + extra) return class_index;
    return -1;
}

// The table of a device-bit report and where its bits start.
std::size_t BitsOffset(int table_id) {
    switch (table_id) {
    case TableId::Sirens: return 16;
    case TableId::Repeaters: return 20;
    case TableId::Keypads: return 28;
    case TableId::Keyfobs: return 32;
    default: return 0;
    }
}

}  // namespace

void CProtocol2::protocol2PharseWavecode2(const Bytes& frame) {
    if (frame.size() < 8 || frame[1] != kExtended) return;
    AppContext* context = AppContext::currentOrNull();
    if (!context) return;
    if (NewerProtocol()) {
        // A frame of more than 255 bytes cannot be handed to the library
        // whole; it is dropped rather than cut short.
        if (frame.size() > 255) return;
        if (deliver_uart_packet(frame)) {
            // The library's send waits for this answer; a request of the
            // layer sent meanwhile keeps waiting for its own.
            if (AwaitsEnrollmentAnswer()) EndWait("protocol2PharseWavecode2");
            return;
        }
    }
    const std::uint8_t sub_type = frame[2];
    if (sub_type != 2 && sub_type != 3) return;
    DeviceQueries& queries = context->panel().Queries();
    platform::debugOutput(platform::format("message  %x,%x ,%x,%x ,%x %x \n", frame[0], frame[1], frame[2], frame[3],
                                           frame[4], DataByte(frame, 5)));
    platform::debugOutput(platform::format("state  %x \n", queries.Step(DeviceQueries::QueryKind::Rssi)));
    const int code = frame[3];
    const bool final_reply = sub_type == 3;
    // The "more data" byte of the replies that have one.
    const std::uint8_t more = DataByte(frame, 5);
    if (code == 6 && CountOf(frame) >= 1 && DataByte(frame, 5) < 16 && queries.ActiveQuery() == 5)
        theService().ShowPlainMessage("Please insert user code #1 in User-Code table!");
    switch (code) {
    case 0:
        queries.OnQueryReply(code, final_reply, more);
        Parse24HRssi(frame);
        break;
    case 1:
        ParseNowRssi(frame);
        queries.OnQueryReply(code, final_reply, more);
        break;
    case 2:
        ParseDeviceConfig(frame);
        queries.OnQueryReply(code, final_reply, more);
        break;
    case 5:
        ParseWalkTest(frame);
        queries.OnQueryReply(code, final_reply, more);
        break;
    case 4:
        queries.OnQueryReply(code, final_reply, more);
        ParseChannelList(frame);
        break;
    case 7:
        queries.OnQueryReply(code, final_reply, more);
        ParseDeviceMode(frame);
        break;
    case 3:
        if (queries.OnQueryReply(code, final_reply, more)) ParseProtocolVersion(frame);
        break;
    default:
        if (code != queries.LastStatusCode()) return;  // not asked for: the wait goes on
        queries.OnQueryReply(code, final_reply, more);
        if (code == kStatusDataCode)
            ParseCpStatus(frame);
        else
            ParseDataCodeReply(frame);
        break;
    }
    EndWait("protocol2PharseWavecode2");
}

bool CProtocol2::AwaitsEnrollmentAnswer() const {
    return m_lastCommand.size() > 2 && m_lastCommand[1] == kExtended && m_lastCommand[2] == enrollment::kFormatMarker;
}

bool CProtocol2::ShowDeviceValues(const Bytes& frame, std::size_t class_at, int limit, const char* name) {
    const auto first = static_cast<int>(class_at + 4);
    const int extra = first - static_cast<int>(kHeader);  // data bytes before the values
    const int class_index = CountOf(frame) >= extra && TagAfterData(frame) ? CheckedClass(frame, class_at, extra) : -1;
    if (class_index < 0) return false;
    AppContext* context = AppContext::currentOrNull();
    if (!context) return true;
    CPanel& panel = context->panel();
    const std::string field = name;
    const bool rssi = field == "24H RSSI" || field == "Now RSSI";
    // Channels and modes are shown for the class of the zones' status table only.
    if (!rssi && DeviceClassSecondTableId(class_index) != TableId::Zones48) return true;
    const int table_id = rssi ? DeviceClassTableId(class_index) : TableId::Zones48;
    const std::size_t end = kHeader + static_cast<std::size_t>(CountOf(frame));
    for (std::size_t at = static_cast<std::size_t>(first); at < end; ++at) {
        const int device = static_cast<int>(at) - first;
        const int value = frame[at];
        if (value > limit) break;  // the devices before it keep their values
        if (rssi) {
            // Signal values are at most 10: the diagnostic words come first.
            panel.ShowDiagnosticResult(table_id, device, diagnosticValueTexts[static_cast<std::size_t>(value)], value,
                                       field);
        } else if (field == "Mode") {
            std::string text = TextAt(deviceModeNames, value);
            panel.ShowDeviceMode(table_id, device, text, value, field);
        } else {
            panel.ShowChannelLastMessage(table_id, device, platform::format("%d", value), field);
        }
    }
    return true;
}

bool CProtocol2::Parse24HRssi(const Bytes& frame) { return ShowDeviceValues(frame, 5, 10, "24H RSSI"); }

// The RSSI-now reply has a byte before the class (2: the last reply).
bool CProtocol2::ParseNowRssi(const Bytes& frame) { return ShowDeviceValues(frame, 6, 10, "Now RSSI"); }

bool CProtocol2::ParseChannelList(const Bytes& frame) { return ShowDeviceValues(frame, 5, 50, "Channel.Lst.Msg"); }

bool CProtocol2::ParseDeviceMode(const Bytes& frame) { return ShowDeviceValues(frame, 5, 9, "Mode"); }

bool CProtocol2::ParseProtocolVersion(const Bytes& frame) {
    const int count = CountOf(frame);
    AppContext* context = AppContext::currentOrNull();
    if (count < 2 || !TagAfterData(frame) || !context) return false;
    const int version = frame[5];
    SetProtocolVersion(version);
    CPanel& panel = context->panel();
    panel.ShowPanelStatus(TableId::PanelStatus, platform::format("%d", version), "Protocol Version");
    context->app().commandBusyMask = 0;
    panel.LoadTableFromImage(true, nullptr, false);
    return true;
}

bool CProtocol2::ParseDeviceConfig(const Bytes& frame) {
    AppContext* context = AppContext::currentOrNull();
    const int count = CountOf(frame);
    if (count < 0 || !TagAfterData(frame) || !context) return false;
    const int protocol = ProtocolVersion();
    const std::size_t skip = protocol == 1 ? 0 : 2;
    if (protocol >= 2 && count >= 3 && frame[7] == 0) context->panel().Queries().FinishConfiguration();
    if (count > 1) {
        const auto bytes = static_cast<std::size_t>(count - 1);
        std::fill_n(m_diagnosticBits.begin(), std::min(bytes, m_diagnosticBits.size()), 0xFF);
        // The device bits, as far as the frame's data holds them.
        const std::size_t first = 6 + skip;
        const std::size_t end = kHeader + static_cast<std::size_t>(count);
        for (std::size_t i = 0; i < bytes && first + i < end && i < m_diagnosticBits.size(); ++i)
            m_diagnosticBits[i] = frame[first + i];
    }
    for (int table_id : {TableId::Zones, TableId::Sirens, TableId::Keypads}) ShowDeviceBits(table_id, "Device Cfg");
    return true;
}

bool CProtocol2::ParseWalkTest(const Bytes& frame) {
    AppContext* context = AppContext::currentOrNull();
    const int count = CountOf(frame);
    if (count < 0 || !TagAfterData(frame) || !context) return false;
    CPanel& panel = context->panel();
    const int table_id = GetCurrentTableId();
    int limit = 255;
    if (table_id != -1) m_tableCounts[table_id] = 0;
    if (count >= 3 && frame[7] == 0)
        panel.Queries().FinishWalkTest();
    else if (table_id != -1)
        limit = CountEnrolledDevices(table_id);
    if (count > 3) {
        const std::size_t bytes = std::min(static_cast<std::size_t>(count - 3), m_diagnosticBits.size());
        std::copy_n(frame.begin() + 8, bytes, m_diagnosticBits.begin());
    }
    if (table_id == TableId::Zones || table_id == TableId::Keyfobs || table_id == TableId::Keypads)
        ShowDeviceBits(table_id, "Walk Test");
    if (table_id != -1 && m_tableCounts[table_id] >= limit) panel.Queries().FinishWalkTest();
    return true;
}

void CProtocol2::ShowDeviceBits(int table_id, const std::string& name) {
    AppContext* context = AppContext::currentOrNull();
    if (!context) return;
    CPanel& panel = context->panel();
    const bool walk_test = name == "Walk Test";
    const std::size_t bytes = table_id == TableId::Zones || table_id == TableId::Zones48 ? 4 : 1;
    const std::size_t offset = BitsOffset(table_id);
    for (std::size_t k = 0; k < bytes; ++k) {
        const std::uint8_t byte = m_diagnosticBits[offset + k];
        for (int b = 0; b < 8; ++b) {
            const int value = (byte >> b) & 1;
            const char* text = walk_test ? (value ? "Tested" : "Not Tested") : (value ? "Not Updated" : "Updated");
            if (walk_test && value) ++m_tableCounts[table_id];
            panel.ShowDiagnosticResult(table_id, static_cast<int>(8 * k) + b, text, value, name);
        }
    }
}

void CProtocol2::ResetWalkTestCounts() {
    m_tableCounts.clear();
    for (int table_id : {TableId::Zones, TableId::Keypads, TableId::Keyfobs, TableId::Sirens, TableId::Repeaters})
        m_tableCounts[table_id] = 0;
}

int CProtocol2::GetWalkTestCount(int table_id) const {
    auto it = m_tableCounts.find(table_id);
    return it == m_tableCounts.end() ? 0 : it->second;
}

bool CProtocol2::ParseDataCodeReply(const Bytes& frame) {
    AppContext* context = AppContext::currentOrNull();
    const int count = CountOf(frame);
    if (count <= 3 || !TagAfterData(frame) || !context) return false;
    const std::string name = GetStatusFieldName(context->panel().Queries().LastStatusCode());
    const std::size_t bytes = std::min(static_cast<std::size_t>(count - 4), m_diagnosticBits.size());
    // Zones the reply does not cover read "No", not the bits of an earlier reply.
    m_diagnosticBits.fill(0);
    std::copy_n(frame.begin() + kHeader, bytes, m_diagnosticBits.begin());
    for (int k = 0; k < 4; ++k)
        for (int b = 0; b < 8; ++b)
            SetStatusRow(TableId::Zones48, 8 * k + b, name,
                         (m_diagnosticBits[static_cast<std::size_t>(k)] >> b) & 1 ? "Yes" : "No");
    return true;
}

bool CProtocol2::ParseCpStatus(const Bytes& frame) {
    const int count = CountOf(frame);
    if (count < 0 || !TagAfterData(frame)) return false;
    std::array<std::uint8_t, 64> status{};
    for (std::size_t i = 0; i < static_cast<std::size_t>(count) && i < status.size(); ++i)
        status[i] = frame[kHeader + i];
    const auto& options = m_partitionOptions;
    for (std::size_t i = 0; i < options.size(); ++i) {
        const bool on = (status[i / 8] >> (i % 8)) & 1;
        SetStatusRow(TableId::PanelStatus, static_cast<int>(i) + 1, options[i], on ? "Enable" : "Disable");
    }
    for (int p = 1; p <= 3; ++p) {
        const std::uint8_t arm = status[static_cast<std::size_t>(4 + 4 * p)];
        const std::uint8_t bits = status[static_cast<std::size_t>(5 + 4 * p)];
        std::string text = arm < m_armStateNames.size() ? m_armStateNames[arm] : std::string();
        const std::string& ready = m_statusBitNames[0];
        text += (bits & 1) ? ", " + ready : ", NOT " + ready;
        for (int b = 1; b <= 6; ++b)
            if ((bits >> b) & 1) text += ", " + m_statusBitNames[static_cast<std::size_t>(b)];
        if (bits & 0x80)
            text += ", " + m_statusBitNames[7];
        else
            text = "----";
        const int row = static_cast<int>(options.size() % 8) + 1 + p;
        SetStatusRow(TableId::PanelStatus, row, platform::format("Status P%d", p), text);
    }
    return true;
}
