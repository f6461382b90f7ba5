#pragma once
// The message layer, theProtocol: the tagged messages of older panels
// (status, keypad, zone names, date and time, events and their 0xB0 device
// replies) and the bridge to the enrollment library of newer panels. Its
// topic files: protocol2 (zone queries), protocol2_text_tables,
// protocol2_frames (building, sending and cutting frames),
// protocol2_dispatch (received messages), protocol2_status (the status
// download and its texts), protocol2_b0 (the older 0xB0 replies),
// protocol2_keypad (arming and bypass requests); the bridge's state is
// enrollment_bridge.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "model/site_hooks.h"
#include "panel/message_op.h"
#include "panel/panel_message_layer.h"
#include "panel/user_code.h"
#include "registry/app_context.h"

class CKeypilotInterface;
class EnrollmentBridge;

class CProtocol2 : public ZoneTextSource, public PanelMessageLayer {
public:
    using Bytes = std::vector<std::uint8_t>;

    static constexpr std::uint8_t kDefaultFrameTag = 67;
    static constexpr std::uint8_t kAck = message_op::Ack;
    static constexpr std::uint8_t kRefusal = message_op::Refusal;
    static constexpr std::uint8_t kExtended = message_op::Extended;
    static constexpr int kPageCount = 101;
    // The length of a frame of types 0xA0 to 0xAF.
    static constexpr std::size_t kPageFrame = 15;
    // What SendFrame answers.
    static constexpr int kSendFailed = 0;
    static constexpr int kSendAnswered = 1;

    CProtocol2();
    ~CProtocol2() override;
    CProtocol2(const CProtocol2&) = delete;
    CProtocol2& operator=(const CProtocol2&) = delete;

    // ---- Text tables (protocol2_text_tables.cpp) ----
    // Entries are looked up in the chosen language each time the tables
    // are built.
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

    // ---- Arming, readiness and zones (protocol2.cpp) ----
    // Zone arguments are zone indexes from 0, taken modulo 256; zones at or
    // beyond the site's zone count get the neutral answer.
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
    // Newer panels only: whether the device data lists the zone bypassed.
    bool IsZoneBypassed(int zone) const;
    // Whether the panel holds the zone bypassed as far as it has told:
    // newer panels through the device data, older ones in the bypassed
    // bitmap of the last status reading.
    bool IsZoneHeldBypassed(int zone) const;
    // 0xFF for a zone beyond the zone count or beyond the zone-type list.
    int GetZoneType(int zone) const;
    std::string GetZoneName(int zone) const;
    // Newer panels deliver their zones one by one, each to its own
    // position (zones skipped have no name and type 0xFF); zone 0 starts
    // the list afresh.
    void SetZoneLocationIndex(int zone, int index) override;
    void SetZoneTypeIndex(int zone, int index) override;
    // Older panels' bitmap of enrolled zones (status page 6).
    void SetEnrolledZones(const std::uint8_t (&bits)[4]);
    // The panel protocol generation: below 3 the older messages, from 3 on
    // the enrollment library.
    void SetProtocolVersion(int version);

    // ---- Frames (protocol2_frames.cpp) ----
    // The payload of a request (type byte to the last data byte) into out,
    // emptied first; null does nothing. The short 0xB0 form takes three
    // caller bytes.
    static void BuildMessage(int type, int argument, const std::uint8_t* bytes, Bytes* out);
    // The same, but an 0xB0 message takes `length` caller bytes.
    static void BuildMessageWithPayload(int type, int argument, const std::uint8_t* bytes, std::size_t length,
                                        Bytes* out);
    // The start record of an 0xA8 request.
    struct StartRecord {
        std::uint8_t kind = 0;
        std::uint8_t spare = 0;
        std::uint16_t value = 0;
    };
    static void BuildStartMessage(const StartRecord& record, Bytes* out);
    // Frames the payload with the tag, sends it through the panel session
    // and waits for the answer: 1 when the frame was an acknowledgement, or
    // when it was answered while the session stayed logged in; 0 when it
    // could not be sent, was refused by the panel (LastRequestRefused), or
    // the session ended.
    int SendFrame(const Bytes& payload);
    // Whether the panel refused the last request SendFrame waited for.
    bool LastRequestRefused() const { return m_lastRequestRefused; }
    // -1 wait for more bytes, 0 no frame of this layer starts here, else
    // the frame's length.
    int GetFrameLength(const std::uint8_t* buffer, std::size_t count) const;
    void SetFrameTag(int tag) { m_frameTag = static_cast<std::uint8_t>(tag); }
    std::uint8_t GetFrameTag() const { return m_frameTag; }
    // The whole frame of the last request of type 0x10 and above.
    const Bytes& GetLastCommand() const { return m_lastCommand; }
    bool IsPageReceived(int page) const;

    // ---- PanelMessageLayer: what the session and the link call ----
    // The keypad or the server mode listens, or a request of the layer
    // awaits its answer (which must reach it even when the keypad closed).
    bool IsListening() const override { return messageLayerListening != 0 || m_waitDepth > 0; }
    bool IsExtendedReplyExpected() const override { return extendedReplyExpected != 0; }
    void SetExtendedReplyExpected(bool expected) override { extendedReplyExpected = expected ? 1 : 0; }
    // The receive assembler: cuts, checks, logs and dispatches frames.
    void OnBytesReceived(const Bytes& chunk) override;
    bool SendExtendedPacket(const Bytes& packet) override;
    void SubmitStopCommand() override;
    bool SendExtendedRequest(int sub_type, const Bytes& bytes) override;
    void SubmitCommand(base_command& command) override;
    bool IsCommandInProgress() const override;
    bool IsCommandFailed() const override;

    // ---- Received messages (protocol2_dispatch.cpp) ----
    void inMsgProc(const Bytes& frame);
    // The acknowledgement of an 0xB0 request.
    void checkIfGPC2Command();
    void protocol2PharseEZNMessage(const Bytes& frame);
    void protocol2PharseETSMessage(const Bytes& frame);
    void protocol2PharseGNRMessage(const Bytes& frame);
    void protocol2PharseGXNMessage(const Bytes& frame);
    void protocol2PharseGBCMessage(const Bytes& frame);
    void protocol2PharsePDEMessage(const Bytes& frame);
    void protocol2PharseNREMessage(const Bytes& frame);
    void ParseEventMessage(const Bytes& frame);
    // A status text on a display line of the keypad and in the panel
    // status table; nothing without a keypad interface.
    void ShowStatusLine(int line, const std::string& text);
    // The last date and time reply: 1 when both hold three bytes.
    int GetPanelDateTime(Bytes& date, Bytes& time) const;

    // ---- Status download (protocol2_status.cpp) ----
    // Runs the status sequence from a step (-4 to 0): 1 when it ran to its
    // end, 0 when it stopped.
    int ReadPanelStatus(int first_step);
    void protocol2PhraseELEMessage(const Bytes& frame);
    std::string GetArmStateText() const;
    void ShowZoneAlarmLine(const Bytes& frame);
    void ShowStatusReport();
    bool GetStatusReadComplete() const { return m_statusReadComplete == 1; }

    // ---- Older panels' 0xB0 replies (protocol2_b0.cpp) ----
    void protocol2PharseWavecode2(const Bytes& frame);
    bool Parse24HRssi(const Bytes& frame);
    bool ParseNowRssi(const Bytes& frame);
    bool ParseDeviceConfig(const Bytes& frame);
    bool ParseWalkTest(const Bytes& frame);
    bool ParseChannelList(const Bytes& frame);
    bool ParseDeviceMode(const Bytes& frame);
    bool ParseProtocolVersion(const Bytes& frame);
    bool ParseDataCodeReply(const Bytes& frame);
    bool ParseCpStatus(const Bytes& frame);
    void ShowDeviceBits(int table_id, const std::string& name);
    void ResetWalkTestCounts();
    int GetWalkTestCount(int table_id) const;

    // ---- Keypad requests (protocol2_keypad.cpp) ----
    // The arm code of a button: 0 disarm, 4 home, 5 away; instant adds 16,
    // latchkey (away only) 0x20.
    static int ArmCode(int state, bool instant, bool latchkey);
    // The user-code bytes an arming request carries: from protocol 3 on the
    // first user code of the site, two digits a byte; 0, 0 before. Missing
    // when a newer panel's code is empty or 0000 (the keypad warns);
    // NotFourDigits when it cannot be packed.
    UserCodeCheck GetArmingCode(std::uint8_t& first, std::uint8_t& second) const;
    // Arms or disarms: 0xA1 with the arm code, the user code and (from
    // protocol 3 on, partitions in use) the partition mask. SendFrame's answer;
    // 0 without sending when a newer panel's user code is missing, or, after
    // a message that says so, when it is not four digits.
    int SendArming(int arm_code, std::uint8_t partition_mask);
    // Bypasses the zones of the mask (zone n: byte n / 8, bit n % 8).
    int SendBypass(const std::array<std::uint8_t, 8>& mask);
    // Asks an older panel for its status pages.
    int RequestStatus();

    // ---- Enrollment bridge ----
    EnrollmentBridge& Bridge() { return *m_bridge; }

    // The receiver of display lines and status rows; not owned, null when none.
    CKeypilotInterface* currentKeypilotInterface = nullptr;
    void SetCurrentKeypilotInterface(CKeypilotInterface* keypad) { currentKeypilotInterface = keypad; }
    // Set while the remote keypad or the server mode uses the layer.
    int messageLayerListening = 0;
    // Set by the senders of 0xB0 requests.
    int extendedReplyExpected = 0;

private:
    // The bytes of the status pages (zone bitmaps hold one bit per zone:
    // zone z in byte z / 8, bit z % 8).
    struct StatusPages {
        std::uint8_t alarm[4] = {};
        std::uint8_t tamperAlarm[4] = {};  // bit 31: the panel's own tamper
        std::uint8_t open[4] = {};
        std::uint8_t lowBattery[4] = {};
        std::uint8_t inactive[4] = {};
        std::uint8_t tamperOpen[4] = {};
        std::uint8_t bypassed[4] = {};
        std::uint8_t trouble[4] = {};
        std::uint8_t acFailure[4] = {};
        std::uint8_t keyfobLowBattery = 0;
        std::uint8_t commanderLowBattery = 0;
        std::uint8_t panelTrouble = 0;
        std::uint8_t sirenKeypad[6] = {};
        std::uint8_t gsm[2] = {};
    };
    // Status pages 14 to 16, kept across rebuilds of the text tables.
    struct KeptStatusPages {
        std::uint8_t oneWay[5] = {};
        std::uint8_t preEnrolled[5] = {};
        std::uint8_t notUpdated[5] = {};
    };

    void ClearStatusBytes();
    void BuildZoneTypeNames();
    void BuildEventNames();
    // Ends the wait of the request in flight.
    void EndWait(const char* label);
    // Whether the request in flight is a frame of the enrollment library.
    bool AwaitsEnrollmentAnswer() const;
    void ResetSilence() const;
    void StoreZonePage(const Bytes& frame, std::vector<std::uint8_t>& indexes, int name_count, const char* label);
    void StoreStatusPage(int page, const Bytes& frame);
    void ShowZoneReport(bool server_mode);
    void ShowDeviceReport();
    // A reply of one value a device: the class byte at class_at, three
    // spare bytes, then the values (each at most limit); false when the
    // frame is no such reply.
    bool ShowDeviceValues(const Bytes& frame, std::size_t class_at, int limit, const char* name);
    int SetStatusRow(int table_id, int row, const std::string& field, const std::string& value);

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
    StatusPages m_status;
    KeptStatusPages m_keptStatus;

    // Frames.
    int m_statusReadComplete = -5;
    std::array<int, kPageCount> m_pageReceived{};
    Bytes m_lastCommand;
    std::uint8_t m_frameTag = kDefaultFrameTag;
    Bytes m_receiveBuffer;
    bool m_lastRequestRefused = false;
    // Requests of the layer waiting for their answers (they nest), and the
    // one of them a refusal answered (0: none).
    int m_waitDepth = 0;
    int m_refusedDepth = 0;
    Bytes m_panelDate;
    Bytes m_panelTime;

    // Older 0xB0 replies: walk-test counters by table, and the data of the
    // last device-bit reply.
    std::map<int, int> m_tableCounts;
    std::array<std::uint8_t, 64> m_diagnosticBits{};

    std::unique_ptr<EnrollmentBridge> m_bridge;
};
