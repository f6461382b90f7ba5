/*
 * Collects what is known of a site's devices in maps and lists keyed by device type and zero-based
 * index. Setters raise a loaded flag for their kind of data, and the sub type, partition,
 * enrolment and bypass reads test that flag before they search. Enrolment changes also set the
 * status of a row in the zones table: 1 for enrolled, 2 for pre-enrolled, 0 once removed. Zone
 * locations and security types are handed on to the application's text source, and the names it
 * returns are kept here for later reads.
 */
#include "panel/device_data.h"

#include <algorithm>

#include "model/field_kind.h"
#include "model/site_hooks.h"
#include "model/table_def.h"
#include "model/tarv_app.h"
#include "panel/panel_lookups.h"
#include "registry/app_context.h"

namespace {

// Null when there is no application context or no text source is set, so callers test the result
// before use.
ZoneTextSource* ZoneTexts() {
    AppContext* context = AppContext::currentOrNull();
    return context ? context->app().m_siteHooks.zoneTexts : nullptr;
}

// Keeps the low 16 bits of the full key. With the index in the low ten bits, six remain for the
// type, so types must stay below 64 for short keys to be distinct.
std::uint16_t ShortKey(std::uint16_t type, std::uint16_t index) {
    return static_cast<std::uint16_t>(CDeviceData::MakeKey(type, index) & 0xFFFF);
}

}  // namespace

void CDeviceData::Clear() {
    m_zoneLocations.clear();
    m_zoneNames.clear();
    m_subTypes.clear();
    m_partitions.clear();
    m_enrolled.clear();
    m_preEnrolled.clear();
    m_bypassedZones.clear();
    m_securityTypes.clear();
    m_securityTypeNames.clear();
}

bool CDeviceData::Listed(const std::vector<std::uint32_t>& list, std::uint32_t key) {
    return std::find(list.begin(), list.end(), key) != list.end();
}

bool CDeviceData::Unlist(std::vector<std::uint32_t>& list, std::uint32_t key) {
    auto it = std::find(list.begin(), list.end(), key);
    if (it == list.end()) return false;
    list.erase(it);
    return true;
}

// Does nothing when the zones table cannot be found; the lists are kept either way.
void CDeviceData::SetZoneRowStatus(std::uint16_t index, int status) {
    if (CTableDef* zones = FindTableById(TableId::Zones)) zones->SetRowStatus(index, status);
}

void CDeviceData::SetSubType(std::uint16_t type, std::uint16_t index, std::uint16_t sub_type) {
    m_bSubTypesLoaded = true;
    // emplace keeps an existing entry, so the first sub type stays until RemoveSubType or Clear
    // takes it out.
    m_subTypes.emplace(ShortKey(type, index), sub_type);
}

std::uint16_t CDeviceData::GetSubType(std::uint16_t type, std::uint16_t index) const {
    if (!m_bSubTypesLoaded) return kNoSubType;
    auto it = m_subTypes.find(ShortKey(type, index));
    return it == m_subTypes.end() ? kNoSubType : it->second;
}

void CDeviceData::RemoveSubType(std::uint16_t type, std::uint16_t index) {
    m_subTypes.erase(ShortKey(type, index));
    // With the last entry gone the sub types count as not loaded again, which makes
    // GetTemperatureZones return -1 instead of an empty list.
    if (m_subTypes.empty()) m_bSubTypesLoaded = false;
}

void CDeviceData::AddPartitions(std::uint16_t type, std::uint16_t index, std::uint8_t bits) {
    m_bPartitionsLoaded = true;
    // A new entry starts at 0 and bits add up over calls: 0x01 and then 0x04 leave 0x05. Bits are
    // taken away with ClearPartitionBit.
    m_partitions[MakeKey(type, index)] |= bits;
}

std::uint8_t CDeviceData::GetPartitions(std::uint16_t type, std::uint16_t index) const {
    if (!m_bPartitionsLoaded) return 0;
    auto it = m_partitions.find(MakeKey(type, index));
    return it == m_partitions.end() ? 0 : it->second;
}

void CDeviceData::ClearPartitionBit(std::uint16_t type, std::uint16_t index, int bit) {
    // The mask is a single byte, so only bits 0 to 7 exist. An entry cleared to 0 stays in the map
    // and reads the same as a missing one.
    if (bit < 0 || bit > 7) return;
    auto it = m_partitions.find(MakeKey(type, index));
    if (it == m_partitions.end() || it->second == 0) return;
    const auto mask = static_cast<std::uint8_t>(1u << bit);
    if (it->second & mask) it->second = static_cast<std::uint8_t>(it->second & ~mask);
}

void CDeviceData::AddEnrolled(std::uint16_t type, std::uint16_t index) {
    m_bEnrolledLoaded = true;
    const std::uint32_t key = MakeKey(type, index);
    // The test comes before the row status, so a repeated report adds no second entry and leaves
    // the row's current status alone.
    if (Listed(m_enrolled, key)) return;
    if (type == DeviceType::Zone) SetZoneRowStatus(index, 1);
    m_enrolled.push_back(key);
}

void CDeviceData::AddPreEnrolled(std::uint16_t type, std::uint16_t index) {
    m_bPreEnrolledLoaded = true;
    const std::uint32_t key = MakeKey(type, index);
    if (Listed(m_preEnrolled, key)) return;
    if (type == DeviceType::Zone) SetZoneRowStatus(index, 2);
    m_preEnrolled.push_back(key);
}

void CDeviceData::RemoveEnrolled(std::uint16_t type, std::uint16_t index) {
    SetZoneRowStatus(index, 0);  // whatever the type, as the panel session always did
    Unlist(m_enrolled, MakeKey(type, index));
    // An emptied list counts as not loaded, so GetTemperatureZones then reports -1 rather than no
    // zones.
    if (m_enrolled.empty()) m_bEnrolledLoaded = false;
}

void CDeviceData::RemovePreEnrolled(std::uint16_t type, std::uint16_t index) {
    SetZoneRowStatus(index, 0);
    Unlist(m_preEnrolled, MakeKey(type, index));
}

bool CDeviceData::IsEnrolled(std::uint16_t type, std::uint16_t index) const {
    return m_bEnrolledLoaded && Listed(m_enrolled, MakeKey(type, index));
}

bool CDeviceData::IsPreEnrolled(std::uint16_t type, std::uint16_t index) const {
    return m_bPreEnrolledLoaded && Listed(m_preEnrolled, MakeKey(type, index));
}

bool CDeviceData::IsEnrolledWithSubType(std::uint16_t type, std::uint16_t index) const {
    // GetSubType also gives kNoSubType while no sub types are loaded, so an enrolled device fails
    // this test until its sub type has arrived.
    return IsEnrolled(type, index) && GetSubType(type, index) != kNoSubType;
}

void CDeviceData::AddBypassedZone(std::uint16_t type, std::uint16_t index) {
    // The flag goes up before the type test: a report on another kind of device still marks the
    // bypass data as loaded.
    m_bBypassedLoaded = true;
    if (type != DeviceType::Zone) return;
    const std::uint32_t key = MakeKey(type, index);
    if (!Listed(m_bypassedZones, key)) m_bypassedZones.push_back(key);
}

void CDeviceData::RemoveBypassedZone(std::uint16_t type, std::uint16_t index) {
    m_bBypassedLoaded = true;
    if (type != DeviceType::Zone) return;
    const std::uint32_t key = MakeKey(type, index);
    m_bypassedZones.erase(std::remove(m_bypassedZones.begin(), m_bypassedZones.end(), key), m_bypassedZones.end());
}

bool CDeviceData::IsZoneBypassed(std::uint16_t index) const {
    return m_bBypassedLoaded && Listed(m_bypassedZones, MakeKey(DeviceType::Zone, index));
}

void CDeviceData::SetZoneName(std::uint16_t type, std::uint16_t index, std::uint16_t location) {
    m_bZoneNamesLoaded = true;
    if (type != DeviceType::Zone) return;
    const std::uint16_t key = ShortKey(type, index);
    m_zoneLocations.emplace(key, location);
    // The first name stays until Clear; a later call for the same zone returns here and does not
    // reach the text source.
    if (m_zoneNames.count(key)) return;
    std::string name;
    if (ZoneTextSource* texts = ZoneTexts()) {
        texts->SetZoneLocationIndex(index, location);
        name = texts->GetLocationName(location);
    }
    // Without a text source an empty name is stored, and it counts as the zone's name from then
    // on.
    m_zoneNames.emplace(key, name);
}

std::string CDeviceData::GetZoneName(std::uint16_t index) const {
    auto it = m_zoneNames.find(ShortKey(DeviceType::Zone, index));
    return it == m_zoneNames.end() ? std::string() : it->second;
}

void CDeviceData::SetZoneSecurityType(std::uint16_t type, std::uint16_t index, std::uint8_t security_type) {
    m_bZoneAttributesLoaded = true;
    if (type != DeviceType::Zone) return;
    // The first type and name are kept, as emplace replaces nothing, while the text source below
    // is told of the type on every call for a zone.
    m_securityTypes.emplace(MakeKey(type, index), security_type);
    std::string name;
    if (ZoneTextSource* texts = ZoneTexts()) {
        texts->SetZoneTypeIndex(index, security_type);
        name = texts->GetZoneTypeName(security_type);
    }
    m_securityTypeNames.emplace(ShortKey(type, index), name);
}

std::string CDeviceData::GetSecurityTypeName(std::uint16_t index) const {
    auto it = m_securityTypeNames.find(ShortKey(DeviceType::Zone, index));
    return it == m_securityTypeNames.end() ? std::string() : it->second;
}

int CDeviceData::GetTemperatureZones(std::vector<std::uint16_t>& numbers) const {
    numbers.clear();
    // Both the enrolled list and the sub types are needed, so -1 means "not known yet", while 0
    // with an empty list means no zone matched.
    if (!m_bEnrolledLoaded || !m_bSubTypesLoaded) return -1;
    for (std::uint32_t key : m_enrolled) {
        // Takes the key apart again: the index is the low ten bits, the type everything above. A
        // zone with index 5 is listed as number 6, since the numbers count from 1, and they come
        // in the order of enrolment.
        const auto type = static_cast<std::uint16_t>(key >> 10);
        const auto index = static_cast<std::uint16_t>(key & 0x3FF);
        if (type == DeviceType::Zone && GetSubType(type, index) == 26)
            numbers.push_back(static_cast<std::uint16_t>(index + 1));
    }
    return 0;
}
