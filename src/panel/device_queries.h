#pragma once
// The device queries of newer panel models, for the panel session (CPanel
// forwards its query operations here): signal strength, device
// configuration, walk test, device modes, channels, trouble and status, the
// protocol version, the keypad data, the event log, bypass, adding and
// deleting devices and EEPROM parameters. It owns the running query and the
// step of each kind; the message layer moves the steps through the
// operations below as the panel acknowledges and answers, and the poll
// timer's ticks move them on. Bodies: panel_device_commands.cpp (the
// commands and requests) and panel_polling.cpp (the poll).

#include <cstdint>
#include <string>
#include <vector>

class CPanel;

class DeviceQueries {
public:
    // The data code of "no query running".
    static constexpr int kNoQuery = 66;
    // The kinds of query with a step of their own.
    enum class QueryKind { Rssi, Configuration, WalkTest, Channel, Mode, Version, Status };
    // A kind's steps: 0 sent, 1 acknowledged, 2 answered, 3 collecting,
    // 4 more data, 5 finishing, 6 idle.
    static constexpr int kIdleStep = 6;

    explicit DeviceQueries(CPanel& panel) : m_panel(panel) {}
    DeviceQueries(const DeviceQueries&) = delete;
    DeviceQueries& operator=(const DeviceQueries&) = delete;

    // ---- The operator's commands; 1 when started, 0 when not ----
    int UploadRssiNow();
    int StartRssi24h();
    int StartRssiNow(int class_mask);
    int StartDeviceConfiguration();
    int StartWalkTest();
    int UploadTroubleAndStatus();
    int RequestProtocolVersion();
    void RequestVersionAndState();
    void RequestKeypilotData();
    void RequestEventLog();
    // Asks the running query to stop (the device kind is not used).
    void StopDeviceCommand(int device_kind);
    void SendBypassZones(const std::vector<std::uint8_t>& zones, int flag);
    void SendAddDeleteDevice(const std::vector<std::uint8_t>& items, int device_kind, int action);
    void SendEeParameter(const std::vector<std::uint8_t>& parameter, int selector, int value);

    // ---- Older panels' requests, used by the operations above and the poll ----
    void RequestRssiNow();
    void StopRssiNow();
    void RequestConfiguration();
    void StartConfigurationLegacy(int class_mask);
    void RequestWalkTest();
    void StopWalkTest();
    void StartWalkTestLegacy(int class_mask);
    void RequestDeviceMode();
    void RequestChannelMessages();
    void RequestStatus(int data_code);
    // The channel query, when the grid shows the zones' status table.
    void RefreshChannelTable();
    void StepDeviceProgress();

    // ---- The poll ----
    // One tick (250 ms) of the link's poll timer: moves the running query.
    void PollTick();
    // The poll timer at the query period again.
    void RestartPollTimer() const;

    // ---- What the panel's answers do (the message layer calls these) ----
    // An older panel acknowledged the running query's request: its step
    // moves from sent to acknowledged. True when that started a walk test.
    bool OnExtendedAcknowledge();
    // An older panel's answer with the data code (final_reply: the last
    // frame of it; more: its "more data" byte) moves the step of the query
    // it answers. False when the answer was not asked for: a version answer
    // before its acknowledgement, or a status code other than the last
    // asked.
    bool OnQueryReply(int code, bool final_reply, std::uint8_t more);
    // The panel said the configuration or the walk test has nothing more.
    void FinishConfiguration();
    void FinishWalkTest();
    // Newer panels answer through the message layer: no older query waits
    // for its acknowledgement.
    void IdleForMessageLayer();
    // The status table's wait ends without its answer.
    void SkipStatusWait();

    // ---- The state ----
    // The data code of the running query (kNoQuery: none).
    int ActiveQuery() const { return m_nQueryCode; }
    int Step(QueryKind kind) const;
    int LastStatusCode() const { return m_nLastStatusCode; }
    // The device classes the running older query asks about.
    int DeviceClassMask() const { return m_nDeviceClassMask; }
    bool IsPollIdle() const { return m_bPollIdle; }
    int QueryTicks() const { return m_nQueryTicks; }
    // A query's state set by hand, as its request would leave it (the
    // poll's tests start from there).
    void SetActiveQuery(int code) { m_nQueryCode = code; }
    void SetStep(QueryKind kind, int step);
    void SetLastStatusCode(int code) { m_nLastStatusCode = code; }
    void SetPollIdle(bool idle) { m_bPollIdle = idle; }

private:
    static int DeviceQueries::*StepOf(QueryKind kind);
    bool SendDeviceRequest(int sub_type, const std::vector<std::uint8_t>& bytes);
    void SetQueryFlag() const;
    void OpenQueryProgress(const std::string& text, const std::string& second_text);
    void ResetQuery();
    // From protocol 3 on the enrollment library runs a query to its end:
    // its handler only lets it go.
    bool LeftToTheLibrary();
    void PollRssi();
    void PollConfiguration();
    void PollWalkTest();
    void PollChannel();
    void PollMode();
    void PollStatus();
    void PollVersion();
    void EndQuery(std::uint32_t busy_bit);
    void CloseQueryProgress(std::uint32_t busy_bit);
    void ShowIdleIcon() const;
    void BlinkActivityIcon();

    CPanel& m_panel;
    int m_nQueryCode = kNoQuery;
    int m_nRssiStep = kIdleStep;
    int m_nConfigStep = 0;
    int m_nChannelStep = 0;
    int m_nModeStep = 0;
    int m_nVersionStep = 0;
    int m_nStatusStep = 0;
    int m_nWalkTestStep = 0;
    int m_nLastStatusCode = 0;
    bool m_bStopQuery = false;
    int m_nQueryTicks = 0;
    bool m_bPollIdle = false;
    int m_nDeviceClassMask = 8;
    int m_nQueryTickLimit = 300;
    int m_nProgressCount = 0;
    int m_nProgressUnit = 50;
    int m_nBlinkCount = 0;
    bool m_bInPollTick = false;
};
