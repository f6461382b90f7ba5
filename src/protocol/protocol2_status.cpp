// The status of an older panel: the sequence of zone names, zone types,
// date and time and system status, the status pages, and the texts made of
// them (the display's status line, one line per zone, device and panel
// trouble, and the Yes/No cells of the zones' and the panel's status tables).

#include "model/field_kind.h"
#include "model/multi_lang.h"
#include "model/tarv_app.h"
#include "panel/keypilot_interface.h"
#include "panel/panel.h"
#include "panel/panel_lookups.h"
#include "panel/session_links.h"
#include "platform/loop.h"
#include "platform/text.h"
#include "protocol/protocol2.h"
#include "registry/app_context.h"

namespace {

// The four-byte zone bitmaps have room for 32 bits, but only bits 0 to 29 are reported as zones;
// bit 31 of the tamper alarms is reported for the panel itself in ShowDeviceReport.
constexpr int kReportedZones = 30;
constexpr int kStepPause_ms = 200;

// Bits count from the lowest bit of the first byte: index 10 is bit 2 of byte 1. An index past the
// end reads as not set.
bool Bit(const std::uint8_t* bytes, std::size_t size, int index) {
    const auto byte = static_cast<std::size_t>(index / 8);
    return byte < size && ((bytes[byte] >> (index % 8)) & 1) != 0;
}

template <std::size_t N>
bool Bit(const std::uint8_t (&bytes)[N], int index) {
    return Bit(bytes, N, index);
}

std::string Text(int id, const char* fallback) { return theMultiLang().GetText(id, fallback); }

// Zone types whose open zone is an alert rather than an open door.
bool AlertsWhenOpen(int type) { return type == 4 || type == 5 || type == 6 || type == 32 || type == 33 || type == 41; }

}  // namespace

// Runs the requests from first_step up to step 0, so -2 asks for zone types, date and time, then
// status. Returns 0 when a request fails or listening has stopped. A first_step outside -4 to 0
// sends nothing and returns 1, leaving m_statusReadComplete untouched.
int CProtocol2::ReadPanelStatus(int first_step) {
    AppContext* context = AppContext::currentOrNull();
    if (!context) return 0;
    if (session_links::NewerProtocol()) {
        context->panel().RequestKeypilotData();
        if (messageLayerListening == 0) return 0;
        BuildTextTables();
        return 1;
    }
    // Must come before the requests: the tables turn the answers into text, and building them also
    // clears the status bytes, which would wipe pages already received.
    BuildTextTables();
    if (first_step < -4 || first_step > 0) return 1;
    for (int step = first_step; step <= 0; ++step) {
        Bytes payload;
        switch (step) {
        case -4: {
            StartRecord start;
            start.kind = 1;
            // BuildStartMessage splits this value into low and high byte: 200 in byte 4 and 0 in
            // byte 5.
            start.value = 200;
            BuildStartMessage(start, &payload);
            break;
        }
        case -3:
            ShowStatusLine(1, Text(43347, "Receiving (Zone Name).Please wait..."));
            BuildMessage(message_op::ZoneNames, 0, nullptr, &payload);
            break;
        case -2:
            ShowStatusLine(1, Text(43348, "Receiving (Zone Type).Please wait..."));
            BuildMessage(message_op::ZoneTypes, 0, nullptr, &payload);
            break;
        case -1:
            ShowStatusLine(1, Text(43349, "Receiving (Date and Time).Please wait..."));
            BuildMessage(message_op::DateTime, 1, nullptr, &payload);
            break;
        default:
            ShowStatusLine(1, Text(43350, "Receiving (System Status).Please wait..."));
            BuildMessage(message_op::StatusRequest, 0, nullptr, &payload);
            break;
        }
        const int sent = SendFrame(payload);
        context->loop().sleep(kStepPause_ms);
        // Looked at after the pause, so that a stop during the request or during the pause also
        // ends the sequence before the next step.
        if (sent == kSendFailed || messageLayerListening == 0) return 0;
    }
    m_statusReadComplete = 1;
    return 1;
}

// Takes one status page: byte 2 is the number of the last page, byte 3 this page's number from 1,
// and the data starts at byte 4. Each page is stored as it comes, but the wait ends and the report
// is shown only when the last page arrives with every earlier one already marked.
void CProtocol2::protocol2PhraseELEMessage(const Bytes& frame) {
    if (frame.size() < kPageFrame || (frame[1] != message_op::StatusRequest && frame[1] != message_op::StatusPage))
        return;
    const int page = frame[3];
    if (page == 0 || page > kPageCount) return;
    // A last page of 0 marks a single page outside a full set. It is stored and may show an event
    // line, but is not marked as received, and it never completes a set because page is at least
    // 1.
    const int last_page = frame[2];
    if (last_page != 0)
        m_pageReceived[static_cast<std::size_t>(page - 1)] = 1;
    else
        ShowZoneAlarmLine(frame);
    StoreStatusPage(page, frame);
    if (page != last_page) return;
    // SendFrame clears the marks before each request of type 0x10 or above, so they speak for the
    // current request only. If page 4 is missing when page 9 of 9 arrives, the wait goes on.
    for (int p = 1; p <= page; ++p)
        if (!IsPageReceived(p)) return;
    EndWait("protocol2PhraseELEMessage");
    ShowStatusReport();
}

// The caller has checked the frame's length; the copies here reach up to byte 11. In the zone
// bitmaps zone 1 is the lowest bit of the first copied byte. Page numbers without a case are
// ignored.
void CProtocol2::StoreStatusPage(int page, const Bytes& frame) {
    auto copy = [&frame](std::size_t from, std::uint8_t* to, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) to[i] = frame[from + i];
    };
    StatusPages& s = m_status;
    switch (page) {
    case 1:
        copy(4, s.alarm, 4);
        copy(8, s.tamperAlarm, 4);
        break;
    case 2:
        copy(4, s.open, 4);
        copy(8, s.lowBattery, 4);
        break;
    case 3:
        copy(4, s.inactive, 4);
        copy(8, s.tamperOpen, 4);
        break;
    case 4:
        // Both bytes must be stored before the status line is shown, since GetArmStateText reads
        // them from the members.
        m_armState = frame[4];
        m_systemStatus = frame[5];
        ShowStatusLine(1, GetArmStateText());
        s.panelTrouble = frame[8];
        break;
    case 5:
        s.keyfobLowBattery = frame[4];
        s.commanderLowBattery = frame[5];
        break;
    case 6:
        copy(4, m_enrolledZones, 4);
        copy(8, s.bypassed, 4);
        break;
    case 7:
        // Six bytes for sirens and keypads, one per kind of trouble, then two for the GSM unit.
        copy(4, s.sirenKeypad, 6);
        copy(10, s.gsm, 2);
        break;
    case 8: copy(8, s.trouble, 4); break;
    case 9: copy(4, s.acFailure, 4); break;
    case 14: copy(4, m_keptStatus.oneWay, 5); break;
    case 15: copy(4, m_keptStatus.preEnrolled, 5); break;
    case 16: copy(4, m_keptStatus.notUpdated, 5); break;
    default: break;
    }
}

// The low four bits of m_armState choose the main text, its bits 0x10 and 0x20 and the system
// status add words. With 0x15 and a system status of 0x09 the result is "AWAY INSTANT BYPASS" in
// English. States 9 to 15 give an empty text.
std::string CProtocol2::GetArmStateText() const {
    const std::string ready = Text(43250, "READY");
    const std::string not_ready = Text(43251, "NOT READY");
    // The added words carry their own leading space so that they can be appended in any
    // combination.
    const std::string memory = " " + Text(43252, "MEMORY");
    const std::string trouble = " " + Text(43253, "TROUBLE");
    const std::string bypass = " " + Text(43254, "BYPASS");
    const std::string instant = " " + Text(43256, "INSTANT");
    // The ready bit counts only in states 0 and 7; the other states do not look at it.
    const bool s_ready = m_systemStatus & 0x01, s_memory = m_systemStatus & 0x02, s_trouble = m_systemStatus & 0x04,
               s_bypass = m_systemStatus & 0x08;
    const bool a_instant = m_armState & 0x10, a_latchkey = m_armState & 0x20;
    std::string text;
    switch (m_armState & 0x0F) {
    case 0:
    case 7:
        text = s_ready ? ready : not_ready;
        if (s_memory) text += memory;
        if (s_trouble) text += trouble;
        if (s_bypass) text += bypass;
        break;
    case 1:
        text = Text(43255, "ARMING HOME");
        if (a_instant) text += instant;
        if (s_bypass) text += bypass;
        break;
    case 2:
        text = Text(43257, "ARMING AWAY");
        if (a_latchkey) text += " " + Text(43258, "LATCHKEY Active") + " ";
        if (a_instant) text += instant + " ";
        if (s_bypass) text += bypass;
        break;
    case 3: text = Text(43259, "PLEASE DISARM"); break;
    case 4:
    case 5:
        text = (m_armState & 0x0F) == 4 ? Text(43260, "ARM HOME") + " " : Text(43239, "AWAY");
        if (s_memory) text += memory;
        if (s_trouble) text += trouble;
        if (a_instant) text += instant;
        if (s_bypass) text += bypass;
        break;
    case 6: text = Text(43261, "USER TEST"); break;
    case 8: text = Text(43262, "PROGRAMMING"); break;
    default: break;
    }
    return text;
}

// Only page 4 carries an event, and only when bit 0x20 of byte 5 is set; byte 6 is then the zone
// and byte 7 the event.
void CProtocol2::ShowZoneAlarmLine(const Bytes& frame) {
    if (frame.size() < kPageFrame || frame[3] != 4 || !(frame[5] & 0x20)) return;
    const int event = frame[7];
    const int zone = frame[6];
    // Events 1 to 5 belong to a zone, which counts from 1: zone 3 with event 3 shows the zone's
    // name, then "(3): Open". Events 6 to 20 are shown without a zone. Numbers outside the zones
    // or the name table show nothing.
    if (event >= 1 && event <= 5) {
        if (zone == 0 || zone > GetZoneCount() || event >= static_cast<int>(m_eventNames.size())) return;
        ShowStatusLine(1,
                       platform::format("%s (%d):", GetZoneName(zone - 1).c_str(), zone) + " " + GetEventName(event));
    } else if (event >= 6 && event <= 20 && event < static_cast<int>(m_eventNames.size())) {
        ShowStatusLine(1, GetEventName(event));
    }
}

int CProtocol2::SetStatusRow(int table_id, int row, const std::string& field, const std::string& value) {
    return currentKeypilotInterface ? currentKeypilotInterface->UpdateStatus(table_id, row, field, value) : 0;
}

// Rebuilds the display from the stored pages. The old lines go first, because the line count after
// both reports decides whether "Control Panel OK" is shown.
void CProtocol2::ShowStatusReport() {
    if (!currentKeypilotInterface) return;
    AppContext* context = AppContext::currentOrNull();
    if (!context) return;
    currentKeypilotInterface->ClearLines();
    ShowZoneReport((context->app().commandBusyMask & CPanel::kServerMode) != 0);
    ShowDeviceReport();
    // Counts lines, not table cells: a zone whose only mark is one that gets no line, such as
    // "Pre-Enrolled", still leaves the panel OK.
    if (currentKeypilotInterface->GetLineCount() == 0)
        currentKeypilotInterface->InsertLine(-1, Text(43455, "Control Panel OK"));
    const int protocol = session_links::ProtocolVersion();
    if (protocol == 1 || protocol == 2) {
        CPanel& panel = context->panel();
        if (messageLayerListening != 1) panel.RefreshChannelTable();
        panel.LoadTableFromImage(true, nullptr, false);
    }
}

// Goes through every bitmap for each zone, writing the Yes or No cell and, for most set bits, a
// line on the display. The caller must have checked currentKeypilotInterface, as the lines are
// inserted without a further test.
void CProtocol2::ShowZoneReport(bool server_mode) {
    const StatusPages& s = m_status;
    const KeptStatusPages& kept = m_keptStatus;
    struct ZoneBitmap {
        const std::uint8_t* bits;
        std::size_t size;
        const char* column;
        int word;  // trouble-name entry; -1: "Alert" for alerting zones; -2: "Trouble"; -3: no line
    };
    // The column is the table's field name and stays English; word is a position in
    // kZoneTroubleNames, whose order must therefore match. Position 6 is not used here, so bypass
    // is 7. The last three bitmaps have five bytes, hence the size beside each pointer.
    const ZoneBitmap bitmaps[] = {
        {s.alarm, 4, "Alarm", 0},
        {s.tamperAlarm, 4, "Tamp.Alarm", 1},
        {s.open, 4, "Open", 2},
        {s.lowBattery, 4, "Low Batt.", 3},
        {s.inactive, 4, "Inactive", 4},
        {s.tamperOpen, 4, "Tamp.Open", 5},
        {s.bypassed, 4, "Bypass", 7},
        {s.trouble, 4, "Others", -2},
        {s.acFailure, 4, "AC Fail.", 8},
        {kept.oneWay, 5, "1Way Only", -3},
        {kept.preEnrolled, 5, "Pre-Enrolled", -3},
        {kept.notUpdated, 5, "Not Updated", -3},
    };
    const std::string zone_word = Text(35134, "Zone");
    const std::string alert = Text(43453, "Alert");
    const std::string trouble = Text(43454, "Trouble");
    for (int z = 0; z < kReportedZones; ++z) {
        const std::string name = GetZoneName(z);
        // A zone beyond the type list gets -1, which is no alerting type, so it has no suffix and
        // an open zone shows the plain word.
        const int type =
            z < static_cast<int>(m_zoneTypeIndex.size()) ? m_zoneTypeIndex[static_cast<std::size_t>(z)] : -1;
        // The alerting types follow the older panels' numbering: 4, 5 and 6 are smoke, gas and
        // flood devices, and 32, 33 and 41 are the flood, gas and fire zone types, counted from
        // 30.
        const std::string suffix = AlertsWhenOpen(type) ? "," + GetZoneTypeName(type) : std::string();
        for (const ZoneBitmap& bitmap : bitmaps) {
            const bool open_column = bitmap.word == 2;
            if (!Bit(bitmap.bits, bitmap.size, z)) {
                SetStatusRow(TableId::Zones48, z, bitmap.column, "No");
                continue;
            }
            // The server mode does not report open zones.
            if (open_column && server_mode) continue;
            SetStatusRow(TableId::Zones48, z, bitmap.column, "Yes");
            std::string word;
            // These bitmaps fill their cell but get no line.
            if (bitmap.word == -3) continue;
            if (bitmap.word == -2)
                word = trouble;
            else if (open_column && !suffix.empty())
                word = alert;
            else if (bitmap.word >= 0 && bitmap.word < static_cast<int>(m_zoneTroubleNames.size()))
                word = m_zoneTroubleNames[static_cast<std::size_t>(bitmap.word)];
            // Zones are shown from 1: z = 2 named Garage with type 4 and its open bit set gives
            // "Zone(03) Garage,Smoke: Alert" in English.
            currentKeypilotInterface->InsertLine(-1, platform::format("%s(%02d) %s%s: %s", zone_word.c_str(), z + 1,
                                                                      name.c_str(), suffix.c_str(), word.c_str()));
        }
    }
}

// Needs a current keypilot interface, which the caller checks, and tables filled by
// BuildTextTables, since the trouble names are indexed without a range check.
void CProtocol2::ShowDeviceReport() {
    const StatusPages& s = m_status;
    CKeypilotInterface& keypad = *currentKeypilotInterface;
    const std::string low_battery = Text(35267, "Low Battery");
    const std::string keyfob = Text(35315, "Keyfob");
    const std::string commander = Text(43456, "Remote Commander");
    for (int i = 0; i < 8; ++i)
        if ((s.keyfobLowBattery >> i) & 1)
            keypad.InsertLine(-1, platform::format("%s(%d) : %s", keyfob.c_str(), i + 1, low_battery.c_str()));
    // One bit gives two lines, low battery and inactive.
    for (int i = 0; i < 8; ++i) {
        if (!((s.commanderLowBattery >> i) & 1)) continue;
        keypad.InsertLine(-1, platform::format("%s(%d) : %s", commander.c_str(), i + 1, low_battery.c_str()));
        keypad.InsertLine(-1,
                          platform::format("%s(%d) : %s", commander.c_str(), i + 1, Text(35041, "Inactive").c_str()));
    }
    // Byte j of the siren-and-keypad bytes: bits 0 and 1 the two sirens,
    // bits 4 to 7 the four keypads, each with trouble j.
    const std::string siren = Text(43458, "Wireless Siren");
    const std::string two_way = Text(43457, "2Way Wireless Keypad");
    // Collects the troubles of one device across the bytes: 0x20 in byte 1 is bit 5, so with
    // first_bit 4 it is the second keypad, with trouble 1, "Tamper Open". The sixth byte is not
    // read.
    auto device_lines = [&](const std::string& kind, int first_bit, int devices) {
        for (int i = 0; i < devices; ++i)
            for (int j = 0; j < 5; ++j)
                if ((s.sirenKeypad[j] >> (first_bit + i)) & 1)
                    keypad.InsertLine(-1, platform::format("%s(%d): %s", kind.c_str(), i + 1,
                                                           m_sirenKeypadTroubles[static_cast<std::size_t>(j)].c_str()));
    };
    device_lines(siren, 0, 2);
    device_lines(two_way, 4, 4);
    const std::string gsm = Text(43094, "GSM");
    for (int i = 0; i < 7; ++i)
        if ((s.gsm[0] >> i) & 1)
            keypad.InsertLine(
                -1, platform::format("%s: %s ", gsm.c_str(), m_gsmTroubles[static_cast<std::size_t>(i)].c_str()));
    // Bit 1 of the second byte is bit 9 counted over both bytes, which is why it takes entry 9 of
    // the names.
    if ((s.gsm[1] >> 1) & 1) keypad.InsertLine(-1, platform::format("%s: %s ", gsm.c_str(), m_gsmTroubles[9].c_str()));
    // Bit i picks entry i in both the line texts and the field names, so those two tables must
    // keep the same order.
    for (int i = 0; i < 8; ++i) {
        const bool set = (s.panelTrouble >> i) & 1;
        if (set) keypad.InsertLine(-1, m_panelTroubleLines[static_cast<std::size_t>(i)]);
        SetStatusRow(TableId::PanelStatus, 0, m_panelTroubleRows[static_cast<std::size_t>(i)], set ? "Yes" : "No");
    }
    // Bit 31 lies beyond the reported zones and stands for the panel's own tamper, the ninth
    // entry, which has no bit in panelTrouble.
    if (Bit(s.tamperAlarm, 31)) {
        keypad.InsertLine(-1, m_panelTroubleLines[8]);
        SetStatusRow(TableId::PanelStatus, 0, m_panelTroubleRows[8], "Yes");
    }
}
