#pragma once
// What a newer panel reported about its wireless devices: which are enrolled
// or pre-enrolled, which zones are bypassed, each device's sub type and
// partitions, each zone's location and security type. A device is keyed by
// type * 1024 + index. The flags tell that a record of a kind arrived since
// the start; clearing the data leaves them raised.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Spelled as the panel session's interface names it.
class DevuiceDataInterface {
public:
    virtual ~DevuiceDataInterface() = default;
};

namespace DeviceType {
constexpr int Repeater = 0;
constexpr int Siren = 2;
constexpr int Zone = 3;
constexpr int Keypad = 4;
constexpr int Keyfob = 5;
constexpr int Proxy = 10;
}  // namespace DeviceType

class CDeviceData : public DevuiceDataInterface {
public:
    static constexpr std::uint8_t kNoSubType = 255;

    CDeviceData() { Clear(); }

    static std::uint32_t MakeKey(std::uint16_t type, std::uint16_t index) {
        return static_cast<std::uint32_t>(type) * 1024u + index;
    }

    void Clear();

    void SetSubType(std::uint16_t type, std::uint16_t index, std::uint16_t sub_type);
    std::uint16_t GetSubType(std::uint16_t type, std::uint16_t index) const;
    void RemoveSubType(std::uint16_t type, std::uint16_t index);

    void AddPartitions(std::uint16_t type, std::uint16_t index, std::uint8_t bits);
    std::uint8_t GetPartitions(std::uint16_t type, std::uint16_t index) const;
    void ClearPartitionBit(std::uint16_t type, std::uint16_t index, int bit);

    void AddEnrolled(std::uint16_t type, std::uint16_t index);
    void AddPreEnrolled(std::uint16_t type, std::uint16_t index);
    void RemoveEnrolled(std::uint16_t type, std::uint16_t index);
    void RemovePreEnrolled(std::uint16_t type, std::uint16_t index);
    bool IsEnrolled(std::uint16_t type, std::uint16_t index) const;
    bool IsPreEnrolled(std::uint16_t type, std::uint16_t index) const;
    bool IsEnrolledWithSubType(std::uint16_t type, std::uint16_t index) const;
    bool IsEnrolledLoaded() const { return m_bEnrolledLoaded; }
    bool IsPreEnrolledLoaded() const { return m_bPreEnrolledLoaded; }

    void AddBypassedZone(std::uint16_t type, std::uint16_t index);
    // A zone the panel reports as no longer bypassed.
    void RemoveBypassedZone(std::uint16_t type, std::uint16_t index);
    bool IsZoneBypassed(std::uint16_t index) const;

    void SetZoneName(std::uint16_t type, std::uint16_t index, std::uint16_t location);
    std::string GetZoneName(std::uint16_t index) const;
    void SetZoneSecurityType(std::uint16_t type, std::uint16_t index, std::uint8_t security_type);
    std::string GetSecurityTypeName(std::uint16_t index) const;

    // 1-based numbers of the enrolled temperature zones (sub type 26); -1
    // before enrolled devices and sub types arrived.
    int GetTemperatureZones(std::vector<std::uint16_t>& numbers) const;

private:
    static bool Listed(const std::vector<std::uint32_t>& list, std::uint32_t key);
    static bool Unlist(std::vector<std::uint32_t>& list, std::uint32_t key);
    static void SetZoneRowStatus(std::uint16_t index, int status);

    bool m_bZoneNamesLoaded = false;
    bool m_bSubTypesLoaded = false;
    bool m_bPartitionsLoaded = false;
    bool m_bEnrolledLoaded = false;
    bool m_bPreEnrolledLoaded = false;
    bool m_bBypassedLoaded = false;
    bool m_bZoneAttributesLoaded = false;
    std::map<std::uint16_t, std::uint16_t> m_zoneLocations;
    std::map<std::uint16_t, std::string> m_zoneNames;
    std::map<std::uint16_t, std::uint16_t> m_subTypes;
    std::map<std::uint32_t, std::uint8_t> m_partitions;
    std::vector<std::uint32_t> m_enrolled;
    std::vector<std::uint32_t> m_preEnrolled;
    std::vector<std::uint32_t> m_bypassedZones;
    std::map<std::uint32_t, std::uint8_t> m_securityTypes;
    std::map<std::uint16_t, std::string> m_securityTypeNames;
};
