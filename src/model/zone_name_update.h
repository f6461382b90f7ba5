#pragma once
// The open site's custom zone names: zone (location index) numbers and
// names, in insertion order. Kept in the site file.

#include <cstdint>
#include <string>
#include <vector>

class CZoneNameUpdate {
public:
    int GetCount() const { return static_cast<int>(m_zones.size()); }
    int GetZoneAt(int index) const;          // -1 outside the entries
    std::string GetNameAt(int index) const;  // empty outside the entries
    // Replaces the name of the zone's entry, or appends one.
    void SetName(int zone, const std::string& name);
    void RemoveAll();

private:
    std::vector<std::uint8_t> m_zones;  // numbers are kept as bytes
    std::vector<std::string> m_names;
};
