#pragma once
// The message layer of older panels, theProtocol: the tables of names it
// shows panel numbers with, what it knows of the panel's arming, readiness
// and zones, and the keypad interface its results go to. The frames of the
// layer join the same class in files of their own.

#include <cstdint>
#include <string>
#include <vector>

#include "model/site_hooks.h"

class CKeypilotInterface;

class CProtocol2 : public ZoneTextSource {
public:
    CProtocol2();
    ~CProtocol2() override;
    CProtocol2(const CProtocol2&) = delete;
    CProtocol2& operator=(const CProtocol2&) = delete;

    // Text tables. Entries are looked up in the chosen language each time
    // the tables are built.
    void BuildTextTables();
    // The zone location names (the site's zone-name table, else the
    // built-in ones); every zone's location index back to 0.
    void BuildLocationNames();
    // The status-field name of a data code; "None_found" for other codes.
    static std::string GetStatusFieldName(int data_code);
    std::string GetLocationName(int index) const override;
    std::string GetZoneTypeName(int index) const override;
    std::string GetEventName(int event) const;
    std::string GetEventSourceName(int source) const;
    const std::vector<std::string>& GetZoneTroubleNames() const { return m_zoneTroubleNames; }
    const std::vector<std::string>& GetSirenKeypadTroubles() const { return m_sirenKeypadTroubles; }
    const std::vector<std::string>& GetGsmTroubles() const { return m_gsmTroubles; }
    const std::vector<std::string>& GetPanelTroubleLines() const { return m_panelTroubleLines; }
    const std::vector<std::string>& GetPanelTroubleRows() const { return m_panelTroubleRows; }
    const std::vector<std::string>& GetPartitionOptions() const { return m_partitionOptions; }
    const std::vector<std::string>& GetArmStateNames() const { return m_armStateNames; }
    const std::vector<std::string>& GetStatusBitNames() const { return m_statusBitNames; }
    int GetLocationNameCount() const { return static_cast<int>(m_locationNames.size()); }
    int GetZoneTypeNameCount() const { return static_cast<int>(m_zoneTypeNames.size()); }

    // Arming and readiness. Zone arguments are zone indexes from 0, taken
    // modulo 256; zones at or beyond the site's zone count get the neutral
    // answer.
    bool IsReadyToArm() const { return (m_systemStatus & 0x01) != 0; }
    int GetArmState() const { return m_armState; }
    int GetSystemStatus() const { return m_systemStatus; }
    bool CanBypass() const { return m_canBypass != 0; }
    void SetSystemStatus(int value) { m_systemStatus = static_cast<std::uint8_t>(value); }
    // Bypass is allowed while disarmed (0) or downloading (7); returns the
    // state's low four bits.
    int SetBypassByArmState(int state);
    // Bypass is allowed when any of the first three partitions allows it;
    // otherwise the permission stays as it was.
    void SetBypassByPartitions(const std::vector<std::uint8_t>& states);
    bool IsZoneEnrolled(int zone) const;
    bool IsZoneBypassed(int zone) const;
    // 0xFF for a zone beyond the zone count or beyond the zone-type list.
    int GetZoneType(int zone) const;
    std::string GetZoneName(int zone) const;
    // Newer panels deliver the zones one by one: zone 0 starts the list
    // afresh, every call appends.
    void SetZoneLocationIndex(int zone, int index) override;
    void SetZoneTypeIndex(int zone, int index) override;
    // Older panels' bitmap of enrolled zones (status page 6).
    void SetEnrolledZones(const std::uint8_t (&bits)[4]);
    // The panel protocol generation: below 3 the older messages, from 3 on
    // the enrollment library.
    void SetProtocolVersion(int version);

    // The receiver of display lines and status rows; not owned, null when none.
    CKeypilotInterface* currentKeypilotInterface = nullptr;
    // Set while the remote keypad or the server mode uses the layer.
    int messageLayerListening = 0;
    // Set by the senders of 0xB0 requests.
    int extendedReplyExpected = 0;

private:
    void ClearStatusBytes();
    void BuildZoneTypeNames();
    void BuildEventNames();

    std::vector<std::string> m_zoneTroubleNames;
    std::vector<std::string> m_sirenKeypadTroubles;
    std::vector<std::string> m_gsmTroubles;
    std::vector<std::string> m_panelTroubleLines;
    std::vector<std::string> m_panelTroubleRows;
    std::vector<std::string> m_partitionOptions;
    std::vector<std::string> m_armStateNames;
    std::vector<std::string> m_statusBitNames;
    std::vector<std::string> m_locationNames;
    std::vector<std::string> m_zoneTypeNames;
    std::vector<std::string> m_eventNames;
    std::vector<std::uint8_t> m_zoneLocationIndex;
    std::vector<std::uint8_t> m_zoneTypeIndex;

    std::uint8_t m_armState = 0;
    std::uint8_t m_systemStatus = 0;
    std::uint8_t m_canBypass = 0;
    std::uint8_t m_enrolledZones[4] = {0, 0, 0, 0};
};

// The one message layer of the running application context.
CProtocol2& theProtocol();
