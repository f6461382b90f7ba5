/*
 * Keeps the entries in two parallel vectors, where one index means one entry, so both must grow
 * and empty together; SetName searches first, so a zone number occurs once.
 */
#include "model/zone_name_update.h"

int CZoneNameUpdate::GetZoneAt(int index) const {
    if (index < 0 || index >= GetCount()) return -1;
    return m_zones[static_cast<std::size_t>(index)];
}

std::string CZoneNameUpdate::GetNameAt(int index) const {
    if (index < 0 || index >= GetCount()) return {};
    return m_names[static_cast<std::size_t>(index)];
}

void CZoneNameUpdate::SetName(int zone, const std::string& name) {
    // Only the low byte counts: 257 becomes 1.
    const auto number = static_cast<std::uint8_t>(zone & 0xFF);
    for (std::size_t i = 0; i < m_zones.size(); ++i) {
        if (m_zones[i] == number) {
            m_names[i] = name;
            return;
        }
    }
    m_zones.push_back(number);
    m_names.push_back(name);
}

void CZoneNameUpdate::RemoveAll() {
    m_zones.clear();
    m_names.clear();
}
