/*
 * Answers the message layer's zone and arming questions from state kept here or in the panel's
 * device data. Zone numbers are cut to a byte first; enrolment and bypass then come from the
 * device data of a newer panel or from an older one's bitmaps. The location and type lists hold
 * indexes, which the getters turn into a name or return as they are.
 */
#include "protocol/protocol2.h"

#include "model/tarv_app.h"
#include "panel/panel.h"
#include "panel/panel_lookups.h"
#include "panel/session_links.h"
#include "protocol/enrollment_bridge.h"
#include "registry/app_context.h"

using session_links::NewerProtocol;

namespace {

// Zone arguments are bytes.
int ZoneByte(int zone) { return zone & 0xFF; }

const CDeviceData* DeviceData() {
    AppContext* context = AppContext::currentOrNull();
    return context ? &context->panel().GetDeviceData() : nullptr;
}

// Zones not delivered between two delivered ones: no name, no type.
constexpr std::uint8_t kNoEntry = 0xFF;

// Newer panels deliver only the zones they have, so a zone's entry goes to
// its own position; zone 0 starts the list afresh.
void SetZoneEntry(std::vector<std::uint8_t>& entries, int zone, int index) {
    if (zone < 0 || zone > 0xFF) return;
    if (zone == 0) entries.clear();
    const auto at = static_cast<std::size_t>(zone);
    // Zone 3 arriving right after zone 0 grows the list from one entry to four; entries 1 and 2
    // are filled with 0xFF.
    if (entries.size() <= at) entries.resize(at + 1, kNoEntry);
    entries[at] = static_cast<std::uint8_t>(index);
}

// A state allows bypassing while disarmed or downloading.
bool StateAllowsBypass(int state) { return (state & 0x0F) == 0 || (state & 0x0F) == 7; }

}  // namespace

CProtocol2::CProtocol2() : m_bridge(std::make_unique<EnrollmentBridge>()) {
    BuildTextTables();
    // The session and the link reach the layer from now on.
    if (AppContext* context = AppContext::currentOrNull()) context->app().m_pMessageLayer = this;
    // The bridge already exists by now, which matters because the library's callbacks reach it
    // through this layer.
    register_library_callbacks();
}

CProtocol2::~CProtocol2() {
    AppContext* context = AppContext::currentOrNull();
    // The pointer is cleared only while it still names this object, so a layer that has since
    // taken its place stays registered.
    if (context && context->app().m_pMessageLayer == this) context->app().m_pMessageLayer = nullptr;
}

void CProtocol2::ClearStatusBytes() {
    m_armState = 0;
    m_systemStatus = 0;
    m_canBypass = 0;
    for (std::uint8_t& byte : m_enrolledZones) byte = 0;
    // Pages 1 to 9 go; pages 14 to 16 stay.
    m_status = StatusPages{};
}

int CProtocol2::SetBypassByArmState(int state) {
    m_canBypass = StateAllowsBypass(state) ? 1 : 0;
    // The high bits never count: 0x17 gives 7 and allows bypassing, 0x15 gives 5 and does not.
    return state & 0x0F;
}

void CProtocol2::SetBypassByPartitions(const std::vector<std::uint8_t>& states) {
    for (std::size_t i = 0; i < states.size() && i < 3; ++i)
        if (StateAllowsBypass(states[i])) m_canBypass = 1;
}

bool CProtocol2::IsZoneEnrolled(int zone) const {
    zone = ZoneByte(zone);
    if (zone >= GetZoneCount()) return false;
    if (NewerProtocol()) {
        const CDeviceData* devices = DeviceData();
        return devices && devices->IsEnrolled(DeviceType::Zone, static_cast<std::uint16_t>(zone));
    }
    const std::size_t byte = static_cast<std::size_t>(zone / 8);
    // Zone 10 is bit 2 of byte 1. The four bytes cover zones 0 to 31; a higher one fails the size
    // check before the array is read and counts as not enrolled.
    return byte < sizeof m_enrolledZones && (m_enrolledZones[byte] >> (zone % 8)) & 1;
}

bool CProtocol2::IsZoneBypassed(int zone) const {
    zone = ZoneByte(zone);
    if (!NewerProtocol() || zone >= GetZoneCount()) return false;
    const CDeviceData* devices = DeviceData();
    return devices && devices->IsZoneBypassed(static_cast<std::uint16_t>(zone));
}

bool CProtocol2::IsZoneHeldBypassed(int zone) const {
    if (NewerProtocol()) return IsZoneBypassed(zone);
    zone = ZoneByte(zone);
    if (zone >= GetZoneCount()) return false;
    const auto byte = static_cast<std::size_t>(zone / 8);
    return byte < sizeof m_status.bypassed && (m_status.bypassed[byte] >> (zone % 8)) & 1;
}

int CProtocol2::GetZoneType(int zone) const {
    zone = ZoneByte(zone);
    // The list may be shorter than the zone count while types are still arriving, so both limits
    // are checked.
    if (zone >= GetZoneCount() || static_cast<std::size_t>(zone) >= m_zoneTypeIndex.size()) return 0xFF;
    return m_zoneTypeIndex[static_cast<std::size_t>(zone)];
}

std::string CProtocol2::GetZoneName(int zone) const {
    zone = ZoneByte(zone);
    if (static_cast<std::size_t>(zone) >= m_zoneLocationIndex.size()) return {};
    return GetLocationName(m_zoneLocationIndex[static_cast<std::size_t>(zone)]);
}

void CProtocol2::SetZoneLocationIndex(int zone, int index) { SetZoneEntry(m_zoneLocationIndex, zone, index); }

void CProtocol2::SetZoneTypeIndex(int zone, int index) { SetZoneEntry(m_zoneTypeIndex, zone, index); }

void CProtocol2::SetEnrolledZones(const std::uint8_t (&bits)[4]) {
    for (std::size_t i = 0; i < 4; ++i) m_enrolledZones[i] = bits[i];
}

void CProtocol2::SetProtocolVersion(int version) {
    // The version is kept in the application object, so without a running context the call changes
    // nothing.
    if (AppContext* context = AppContext::currentOrNull()) context->app().panelProtocolVersion = version;
}
