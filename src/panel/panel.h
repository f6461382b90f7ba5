#pragma once
// The panel session, thePanel: owner of the panel memory image (one byte
// per panel address), of the device data and of the session with the panel
// (frames, login, time-outs, memory messages, transfers). Its topic files:
// panel_image/cells/cell_edit (cells and the image), panel_clock,
// panel_zone_names, panel_devices, panel_session (frames, login, received
// frames, waits), panel_timer (ticks, resends, logout), panel_memory
// (memory messages), panel_transfers (full and list transfers),
// panel_code_cells, panel_scheduler, panel_event_log. What the site model
// sees of it (the image, the marks of a changed site, the panel state, the
// refreshes) is its base SitePanel.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/field_kind.h"
#include "model/site_panel.h"
#include "panel/cell_codec.h"
#include "panel/device_data.h"
#include "panel/device_queries.h"
#include "panel/panel_transfers.h"
#include "registry/app_context.h"

struct DateTimeFields;

class CTableDef;
class CTarvDoc;
class CTarvModel;
class PanelMemoryAccess;
class ActionOnNewDevice;

class CPanel : public SitePanel {
    // The transfers drive the session: its flags, frames and resends.
    friend class PanelTransfers;

public:
    // SessionFlags bits.
    static constexpr std::uint32_t kLoggedIn = 0x01;
    static constexpr std::uint32_t kWaitingReply = 0x02;
    static constexpr std::uint32_t kLoginPending = 0x04;
    static constexpr std::uint32_t kBlockDownload = 0x10;
    static constexpr std::uint32_t kWholeUpload = 0x20;
    static constexpr std::uint32_t kListDownload = 0x40;
    static constexpr std::uint32_t kListUpload = 0x80;
    static constexpr std::uint32_t kTransferBits = 0xF0;
    // commandBusyMask bits: the server mode or the batch recorder holds the
    // session; a device query of each kind runs, or a command of the
    // enrollment library.
    static constexpr std::uint32_t kServerMode = 0x01;
    static constexpr std::uint32_t kBatchRecording = 0x02;
    static constexpr std::uint32_t kCommandLineDownload = 0x04;  // a task file named on the command line
    static constexpr std::uint32_t kKeypadOpen = 0x08;           // the remote keypad's window
    static constexpr std::uint32_t kSqlAutomaticDownload = 0x10;  // a run over the batch tables
    static constexpr std::uint32_t kRssiBusy = 0x20;
    static constexpr std::uint32_t kConfigBusy = 0x40;
    static constexpr std::uint32_t kChannelBusy = 0x100;
    static constexpr std::uint32_t kModeBusy = 0x200;
    static constexpr std::uint32_t kVersionBusy = 0x400;
    static constexpr std::uint32_t kStatusBusy = 0x800;
    static constexpr std::uint32_t kWalkTestBusy = 0x1000;
    static constexpr std::uint32_t kLibraryBusy = 0x8000;
    // The kind of the trouble-and-status tables (one record, coloured cells).
    static constexpr int kStatusTableKind = TableKind::Status;

    CPanel();
    ~CPanel() override;
    CPanel(const CPanel&) = delete;
    CPanel& operator=(const CPanel&) = delete;

    // The part of the image cells may use, by the open model's type and the
    // panel's protocol generation.
    std::uint32_t GetImageBound() const;
    std::uint8_t ImageByte(std::uint32_t address) const;
    // Zeros count bytes of the image from the address, as far as cells may
    // use it (GetImageBound).
    void ClearImageBytes(std::uint32_t address, std::uint32_t count);

    // Session state that these operations read.
    std::uint32_t GetSessionFlags() const { return m_sessionFlags; }
    void SetSessionFlags(std::uint32_t flags) { m_sessionFlags = flags; }
    void SetActionDialog(ActionOnNewDevice* dialog) { m_actionDialog = dialog; }
    ActionOnNewDevice* GetActionDialog() const { return m_actionDialog; }
    void SetMemoryAccess(PanelMemoryAccess* access) { m_memoryAccess = access; }
    // The session's icon in the status bar.
    void SetStatusIcon(int icon) const;

    // ---- Frames (panel_session.cpp) ----
    // Every chunk received on a serial, gateway or TCP link: cuts, checks,
    // logs and dispatches the frames in it.
    void OnBytesReceived(const std::vector<std::uint8_t>& chunk);
    // -1 wait for more bytes, 0 no frame starts here, else the length of
    // the complete frame at the start of the buffer.
    int GetFrameLength(const std::uint8_t* buffer, std::size_t available) const;
    // One whole received frame: acceptance check, then dispatch.
    void OnFrameReceived(const std::uint8_t* bytes, std::size_t length);
    // The gate every session frame goes out through; false when nothing
    // was sent.
    bool TransmitFrame(const std::vector<std::uint8_t>& frame);
    // The bytes of a frame that hold codes (never logged in the clear).
    std::vector<bool> SecretBytesOf(const std::vector<std::uint8_t>& frame) const;

    // ---- Session start and end ----
    void Login();
    void SendSessionStart();
    void SendStartFrame();
    // Ends the session (with send_time: the PC time, if asked for, and the
    // end-of-session frame first); false on a closed link.
    bool Logout(bool send_time);
    // One tick of the link's session timer (panel_timer.cpp).
    void OnTimerTick();
    // A frame of the enrollment library, as an 0xB0 message; false for
    // more than 172 bytes or without the message layer.
    bool SendPacketB0(const std::vector<std::uint8_t>& packet);

    // ---- Device queries of newer panel models (DeviceQueries) ----
    // From protocol 3 on they go to the enrollment library; below, as 0xB0
    // requests through the message layer, followed by the poll.
    DeviceQueries& Queries() { return m_queries; }
    const DeviceQueries& Queries() const { return m_queries; }
    // One tick (250 ms) of the link's poll timer: moves the running query.
    void PollTick() { m_queries.PollTick(); }
    // Asks the running query to stop (the device kind is not used).
    void StopDeviceCommand(int device_kind) { m_queries.StopDeviceCommand(device_kind); }
    // The operator's commands; 1 when started, 0 when not.
    int UploadRssiNow() { return m_queries.UploadRssiNow(); }
    int StartRssi24h() { return m_queries.StartRssi24h(); }
    int StartRssiNow(int class_mask) { return m_queries.StartRssiNow(class_mask); }
    int StartDeviceConfiguration() { return m_queries.StartDeviceConfiguration(); }
    int StartWalkTest() { return m_queries.StartWalkTest(); }
    int UploadTroubleAndStatus() { return m_queries.UploadTroubleAndStatus(); }
    int RequestProtocolVersion() { return m_queries.RequestProtocolVersion(); }
    void RequestVersionAndState() { m_queries.RequestVersionAndState(); }
    void RequestKeypilotData() { m_queries.RequestKeypilotData(); }
    void RequestEventLog() { m_queries.RequestEventLog(); }
    void SendBypassZones(const std::vector<std::uint8_t>& zones, int flag) { m_queries.SendBypassZones(zones, flag); }
    void SendAddDeleteDevice(const std::vector<std::uint8_t>& items, int device_kind, int action) {
        m_queries.SendAddDeleteDevice(items, device_kind, action);
    }
    void SendEeParameter(const std::vector<std::uint8_t>& parameter, int selector, int value) {
        m_queries.SendEeParameter(parameter, selector, value);
    }
    // Older panels' requests, used by the operations above and the poll.
    void RequestRssiNow() { m_queries.RequestRssiNow(); }
    void StopRssiNow() { m_queries.StopRssiNow(); }
    void RequestConfiguration() { m_queries.RequestConfiguration(); }
    void StartConfigurationLegacy(int class_mask) { m_queries.StartConfigurationLegacy(class_mask); }
    void RequestWalkTest() { m_queries.RequestWalkTest(); }
    void StopWalkTest() { m_queries.StopWalkTest(); }
    void StartWalkTestLegacy(int class_mask) { m_queries.StartWalkTestLegacy(class_mask); }
    void RequestDeviceMode() { m_queries.RequestDeviceMode(); }
    void RequestChannelMessages() { m_queries.RequestChannelMessages(); }
    void RequestStatus(int data_code) { m_queries.RequestStatus(data_code); }
    // The channel query, when the grid shows the zones' status table.
    void RefreshChannelTable() { m_queries.RefreshChannelTable(); }
    void StepDeviceProgress() { m_queries.StepDeviceProgress(); }
    // The first user code of the site, two decimal digits a byte; false
    // (and 0, 0) when it is empty, or, with a message, when it is not four
    // decimal digits.
    bool GetUserCodeBytes(std::uint8_t& first, std::uint8_t& second) const;

    // ---- Waits: re-entrant, on the loop, each with a deadline ----
    // Waits while the waiting bit is set (ms 0 or -1: no limit of its own);
    // true when answered and logged in, else the session is cleared.
    bool WaitForReply(int ms);
    int PumpMessagesFor(int ms);
    void PumpPendingMessages();
    bool WaitForModemAnswer(int ms, const std::vector<std::string>& texts, std::string& answer);
    void AbortModemWait() { m_bAbortModemWait = true; }
    int GetRetryCount() const { return m_nRetryCount; }
    // The resends count as spent: the session timer's next silent tick
    // gives up.
    void GiveUpResends() { m_nRetryCount = kResendsGiveUp; }
    void GetCodeBytes(std::uint8_t& first, std::uint8_t& second) const;
    void SetSessionWaitFlag(bool on);
    // Forgets the frame a silent tick would send again (the port
    // auto-detection's probe is none of the session's).
    void ClearLastFrameSent() { m_lastFrame.clear(); }
    void CloseProgress();

    // ---- Memory messages (panel_memory.cpp) ----
    // Builds and sends one memory frame (through the installed memory
    // access when a test replaced the session's own); does not wait.
    bool SendMemoryMessage(std::uint8_t command, std::uint32_t address, const std::vector<std::uint8_t>& data);
    bool SendShortMessage(std::uint8_t opcode, std::vector<std::uint8_t> data);
    // One write of up to 8 bytes, sent and waited for.
    bool WriteMemoryBlock(std::uint32_t address, const std::vector<std::uint8_t>& data);
    // Reads block_count 8-byte blocks from the address into the image.
    bool ReadMemory(std::uint8_t command, std::uint32_t address, int block_count);
    // Reads count bytes from the address into the image, in the session's
    // block size.
    bool ReadMemory(std::uint32_t address, std::uint32_t count);
    // The same in requests of the given block size: 8 reads 8-byte blocks
    // (0x5A, 16-bit addresses), any other size counted frames (0x3E, which
    // reaches beyond 0xFFFF on generation 3).
    bool ReadMemoryInBlocks(std::uint32_t address, std::uint32_t count, std::uint32_t block_size);
    bool ReadCell(CTableDef* table, int column, int record);

    // ---- Transfers (PanelTransfers) ----
    PanelTransfers& Transfers() { return m_transfers; }
    const PanelTransfers& Transfers() const { return m_transfers; }
    bool FullDownload() { return m_transfers.FullDownload(); }
    bool CustomizedFullUpload(int kind) { return m_transfers.CustomizedFullUpload(kind); }
    bool StartFullUpload() { return m_transfers.StartFullUpload(); }
    bool DownloadTable(CTableDef* table) { return m_transfers.DownloadTable(table); }
    bool UploadDiagnosticTables(const std::vector<std::uint32_t>& addresses, const std::string& caption) {
        return m_transfers.UploadDiagnosticTables(addresses, caption);
    }
    // Reads one memory range into the image with the progress window (its
    // text after "Uploading data..."); true when all of it arrived, else
    // the range is left as it was. The caller refreshes its tables.
    bool UploadRange(std::uint32_t address, std::uint32_t length, const std::string& text) {
        return m_transfers.UploadRange(address, length, text);
    }
    // Adds a table's memory ranges to read to the list; 1 when some were added.
    int PrepareRssiUpload(CTableDef* table, std::vector<std::uint32_t>& addresses) {
        return m_transfers.PrepareRssiUpload(table, addresses);
    }
    bool DownloadAddressLists(const std::vector<std::uint32_t>& bytes, const std::vector<std::uint32_t>& bit_addresses,
                              const std::vector<std::uint8_t>& bit_masks, const std::string& caption) {
        return m_transfers.DownloadAddressLists(bytes, bit_addresses, bit_masks, caption);
    }
    int GetCustomizeFullTransfer(int kind) const { return m_transfers.GetCustomizeFullTransfer(kind); }
    // Whether the last block download of an older panel reached its end.
    bool BlockDownloadFinished() const { return m_transfers.BlockDownloadFinished(); }
    // Writes the PC's time, moved by the correction, into the panel clock
    // (and the image); sends the write and does not wait.
    bool SetPanelDateTime(int correction_minutes);
    bool NextAddressRun(const std::vector<std::uint32_t>& addresses, std::size_t start, std::uint32_t& length,
                        std::size_t& next) const {
        return m_transfers.NextAddressRun(addresses, start, length, next);
    }
    bool NextDownloadBlock(std::uint32_t& cursor, std::vector<std::uint8_t>& bytes, std::uint8_t& opcode) const {
        return m_transfers.NextDownloadBlock(cursor, bytes, opcode);
    }

    // ---- Code cells, scheduler cells, event log ----
    bool ValidateCodeCell(CTableDef* table, int column, int record, const std::string& text, bool show_messages);
    std::string GetSchedulerCellText(CTableDef* table, int record, int day, int slot) const;
    void SetSchedulerCell(CTableDef* table, int record, int day, int slot, const std::string& text);
    void EditSchedulerCell(CTableDef* table, int row);
    int DecodeEventLog(std::vector<std::string>& texts) const;
    // The same of one event log table, whatever table is shown (the server
    // mode stores the log it uploaded).
    int DecodeEventLogOf(std::vector<std::string>& texts, int log_table_id) const;
    void AddEventLogEntry(int entry, std::uint32_t time_stamp, int device_type, int device_number, int description,
                          int extra);

    // Table cells and the image.
    // Stores a cell's text into the image (and sends it when asked and a
    // session is open). A text the cell cannot hold (cell_codec::Check)
    // writes nothing and answers false.
    bool SetCellValue(CTableDef* table, int record, int column, bool send);
    // Whether a cell can hold a text, asked before it is stored; nothing is
    // written or told.
    cell_codec::Refusal CheckCellText(const CTableDef* table, int record, int column, const std::string& text) const;
    // Tells the operator a bit-field value is too wide, and shows the cell
    // as the image holds it again.
    void RefuseBitFieldValue(CTableDef* table, int record, int column, const std::string& text, int largest);
    bool SetCellValueIfMapped(CTableDef* table, int record, int column);
    bool SetCellFromImage(CTableDef* table, std::uint32_t address, int record, int column,
                          const std::vector<std::uint8_t>& bytes, bool enrolled_marks);
    void LoadTablesFromImage() override;
    void LoadTableFromImage(bool refresh, CTableDef* table, bool enrolled_marks);
    void LoadZoneTablesFromImage();
    bool LoadCellAtAddress(std::uint32_t address, const std::vector<std::uint8_t>& bytes);
    void RebuildImage(int table_position) override;
    // Clears the whole image and writes the cells of the given tables into
    // it without sending (tables of the open model, the document's or
    // others'), as the rebuild of all tables does.
    void RebuildImageFrom(const std::vector<CTableDef*>& tables) override;
    bool AutoSendCell(CTableDef* table, int column, int record, const std::string& text);
    void FormatCellText(const CTableDef* table, int column, int record, std::string& text) const;
    void CheckCommModeCell(CTableDef* table, int column, int record, std::string& text);
    // The grid's refresh of one cell (record | column << 16).
    void PostCellChanged(int table_id, std::uint32_t cell_word, bool force);

    // Panel clock, time and date formats.
    bool ReadPanelClock(std::vector<std::uint8_t>& date, std::vector<std::uint8_t>& time,
                        std::vector<std::uint8_t>& flags);
    void StoreUploadTime();
    // 0 time format (0: 12-hour), 1 date format (0: month first, 1: day first).
    int GetTimeDateFormat(int which) const override;
    // A date and a time in the panel's formats, as its date and time cells
    // show them: every date and time of the panel the program shows follows
    // the site's two format cells.
    std::string FormatPanelDate(const DateTimeFields& when) const;
    std::string FormatPanelTime(const DateTimeFields& when, bool with_seconds) const;
    void UpdateTimeFormatCells();
    // The account table's installation and last-diagnostic stamps in the
    // present formats: a stamp keeps its moment when an upload or an edit
    // changes the formats it was written in.
    void FollowFormatsInStamps();
    // A stamp ("date,time" in either date order and either clock) in the
    // given formats; empty when the text is no stamp.
    static std::string RestateStamp(const std::string& stamp, bool day_first, bool is24);
    bool PrepareClockUpdate();

    // Custom zone names.
    void ApplyZoneNamesToTables() override;
    void ApplyCustomZoneNames(int first, int last);

    // Devices.
    CDeviceData& GetDeviceData() { return m_deviceData; }
    const CDeviceData& GetDeviceData() const { return m_deviceData; }
    bool IsRowEnrolled(const CTableDef* table, int row, int* column) const;
    // The device number of a device-table row (row number from 1), with the
    // column and the name of its sub type; 0 when none.
    int GetDeviceTypeEntry(const CTableDef* table, int row_number, int* column, std::string* name) const;

    // ---- Device types, device rows and diagnostics --------------------------
    // (panel_device_types.cpp, panel_device_rows.cpp, panel_diagnostics.cpp,
    // panel_rssi_upload.cpp)
    // The sub type of a device number in the zones, sirens, keyfobs or
    // keypads table; 0 on older panels and when none.
    int GetSubTypeOfDeviceNumber(const CTableDef* table, int device_number) const;
    // Newer panels: the device data; older panels: the table shown in the grid.
    bool IsDeviceEnrolled(std::uint16_t type, std::uint16_t index) const override;
    bool IsDevicePreEnrolled(std::uint16_t type, std::uint16_t index) const;
    // The device type and the 1-based numbers of the enrolled devices an
    // operation applies to, in the table shown in the grid: every one when
    // the whole table is meant, else the selected rows (or, by sub-type
    // table, the zones whose settings table is shown). False when the grid
    // shows no device table.
    bool CollectSelectedDevices(int& type, std::vector<std::uint8_t>& numbers, bool& whole_table, bool collect,
                                bool by_sub_type_table) const;
    // The "Enrolled" column test of a row (the zones table when null).
    bool IsRowEnrolledByColumn(int row, int* column, const CTableDef* table) const;
    bool CurrentTableHasEnrolledDevice() const;
    void RefreshEnrolledColumn(int table_id);
    void RefreshEnrolledMarks(int table_id);
    // Texts of a time stamp (seconds since 1970, UTC); false for -1.
    static bool FormatLogTime(std::int64_t time_stamp, std::string& text);
    static bool FormatLogDate(std::int64_t time_stamp, std::string& text);
    // The session's status slot of the keypad interface: the panel status
    // table (49) or a device status row. Always 0.
    int UpdateStatus(int table_id, int row, const std::string& value, const std::string& field_name);
    // Writers of query results into the site's tables, by field name.
    void ShowDiagnosticResult(int table_id, int row, const std::string& value, int result_index,
                              const std::string& field_name);
    void ShowDeviceMode(int table_id, int row, std::string& value, int mode, const std::string& field_name);
    void ShowChannelLastMessage(int table_id, int row, const std::string& value, const std::string& field_name);
    void UpdateDeviceStatus(int table_id, int row, const std::string& value, const std::string& field_name);
    void ShowPanelStatus(int table_id, const std::string& value, const std::string& field_name);
    // ---- end of device types, device rows and diagnostics -------------------

    // ---- The session's settings and what it learnt ----
    // The download code the next login sends (four hex digits).
    void SetDownloadCode(std::string code) { m_strDownloadCode = std::move(code); }
    const std::string& DownloadCode() const { return m_strDownloadCode; }
    // How an identified model binds to the open site: kBindNewSite a new
    // site from the panel's model, kBindCheckModel (or 2) check the open
    // site's model, any other value leaves it. A logout sets kBindCheckModel.
    static constexpr int kBindNewSite = 0;
    static constexpr int kBindCheckModel = 1;
    void SetSiteBinding(int binding) { m_nSiteBinding = binding; }
    int SiteBinding() const { return m_nSiteBinding; }
    // Why the last connect failed, for the automatic download mode: the
    // dial dialog clears them when it opens, and the second is set when the
    // operator cancels it.
    // Also the refused code and the unknown model of the call before, so a
    // new dial is judged on its own.
    void ClearConnectFailures() {
        m_connectFailure[0] = m_connectFailure[1] = m_connectFailure[2] = 0;
        m_bDenied = m_bModelUnknown = false;
    }
    void NoteConnectCancelled() { m_connectFailure[1] = 1; }
    int ConnectFailure(int index) const { return index >= 0 && index < 3 ? m_connectFailure[index] : 0; }
    // A panel refused the download code during this run.
    bool WasDenied() const { return m_bDenied; }
    // The panel named a model no model file describes.
    bool IsModelUnknown() const { return m_bModelUnknown; }
    // While it lives the session counts as one of the panel's waits (a
    // close request then logs out first, and the window closes when the
    // session is idle); its end gives back what held before it.
    class WaitScope {
    public:
        explicit WaitScope(CPanel& panel) : m_panel(panel), m_outer(panel.m_bInWait) { panel.m_bInWait = true; }
        ~WaitScope() { m_panel.m_bInWait = m_outer; }
        WaitScope(const WaitScope&) = delete;
        WaitScope& operator=(const WaitScope&) = delete;

    private:
        CPanel& m_panel;
        bool m_outer;
    };
    [[nodiscard]] WaitScope EnterWait() { return WaitScope(*this); }
    bool IsInWait() const { return m_bInWait; }
    // The main window closes at the session timer's first tick with no
    // session and no wait.
    void RequestCloseWhenIdle() { m_bCloseWhenIdle = true; }
    void CancelCloseWhenIdle() { m_bCloseWhenIdle = false; }
    bool IsCloseWhenIdleRequested() const { return m_bCloseWhenIdle; }
    // The bytes of a memory block: 8 for panels that identify with 0x33,
    // kVariableBlockBytes for those with 0x3C (set at identification).
    int BlockSize() const { return m_nBlockSize; }
    void SetBlockSize(int bytes) { m_nBlockSize = bytes; }
    // The block size of panels that identify with 0x3C.
    static constexpr std::uint32_t kVariableBlockBytes = 176;
    // The resend count a cancel leaves (GiveUpResends).
    static constexpr int kResendsGiveUp = 20;

private:
    int DecodeEventLogRing(std::vector<std::string>& texts, const CTableDef* shown, const CTableDef* log) const;
    // Session internals (panel_session.cpp and the other topic files).
    void DispatchFrame(const std::uint8_t* bytes, std::size_t length, int kind);
    void OnIdentification(const std::uint8_t* frame, std::size_t length);
    void OnLoginResult(const std::uint8_t* frame, std::size_t length);
    void OnReady();
    void OnMemoryData(const std::uint8_t* frame, std::size_t length);
    void Acknowledge();
    bool ConnectionOpen() const;
    void ShowPanelStateInStatusBar(int state);
    void ClearExtendedReply() const;
    // The frame builder of memory messages; session frames go straight
    // through it, never through a replaced memory access.
    bool SendSessionMessage(std::uint8_t opcode, std::uint32_t address, std::vector<std::uint8_t> data);
    bool IsSecretAddress(std::uint32_t address) const;
    // Sends a cell's bytes stored in the image (a bit field: the merged byte
    // and its mask); false when some of them could not reach the panel.
    bool SendCellBytes(std::uint32_t address, const std::vector<std::uint8_t>& data, bool bit_field);
    // A bit field the masked write cannot address (beyond 0xFFFF): the
    // panel's byte read back, then written whole with the field changed.
    bool SendBitFieldAsWholeByte(std::uint32_t address, std::uint8_t merged, std::uint8_t mask);
    // A device table's "Enrolled" cell read from the image: the row's state
    // and the device data follow its mark (1 enrolled, 2 pre-enrolled, 0 none).
    void NoteEnrolledMark(CTableDef* table, int record, int column, int mark);
    // Writes every cell of a table into the image, without sending.
    void RewriteTableIntoImage(CTableDef* table);
    bool IsExtendedReplyExpected() const;
    // New session flags; an upload they end (or one the caller saw running)
    // is undone, and the upload snapshot is dropped. Cell writes the panel
    // has not confirmed by then did not reach it (TellCellsNotReached).
    void ResetSessionFlags(std::uint32_t flags, bool was_uploading = false);
    // Cell edits the panel did not take: the site stays changed, not
    // downloaded, and the operator learns which values (47643).
    struct CellEdit {
        int tableId = -1;
        int record = 0;
        int column = 0;
        std::string text;  // as written; the table's text is named while it has the cell
    };
    void TellCellsNotReached(const std::vector<CellEdit>& edits);
    // The panel acknowledged the frame: a cell write it carried arrived.
    void ConfirmCellWrite(const std::vector<std::uint8_t>& frame);
    int WaitDeadline_ms() const;

    std::uint32_t m_sessionFlags = 0;
    ActionOnNewDevice* m_actionDialog = nullptr;
    PanelMemoryAccess* m_memoryAccess = nullptr;
    CDeviceData m_deviceData;

    std::vector<std::uint8_t> m_receiveBuffer;
    std::vector<std::uint8_t> m_lastFrame;
    // Cell writes sent without waiting (one frame each), until the panel
    // acknowledges their frame.
    struct UnconfirmedCellWrite {
        std::vector<std::uint8_t> frame;
        CellEdit edit;
    };
    std::vector<UnconfirmedCellWrite> m_unconfirmedCellWrites;
    std::uint8_t m_loginCode[2] = {0, 0};
    int m_nRetryCount = 0;
    // The address of the last stored memory reply; -1 when none yet, so a
    // block at address 0 is stored too.
    std::int64_t m_nLastReplyAddress = -1;
    std::int64_t m_nLastReplyExtAddress = -1;
    int m_nDataFrames = 0;
    // The running read: its first address, one past its last, and one past
    // the bytes stored without a gap from its first.
    std::uint32_t m_nReadStart = 0;
    std::uint32_t m_nReadEnd = 0;
    std::uint32_t m_nReadStoredEnd = 0;
    bool m_bAbortModemWait = false;
    bool m_bResendingBlock = false;  // the timer sends a download block again
    bool m_bReadIconToggle = false;
    std::uint8_t m_partitionFlags[2] = {1, 0};
    DeviceQueries m_queries{*this};
    PanelTransfers m_transfers{*this};

    // The panel addresses of codes in the open site, kept while the site's
    // tables stay the same.
    struct SecretCache {
        bool built = false;
        const void* document = nullptr;
        const void* model = nullptr;
        const void* firstTable = nullptr;
        int tableCount = -1;
        std::vector<std::pair<std::uint32_t, std::uint32_t>> ranges;  // [start, end), sorted
    };
    mutable SecretCache m_secretCache;

    // The session's settings and what it learnt (see their operations).
    std::string m_strDownloadCode;
    int m_nSiteBinding = kBindCheckModel;
    int m_connectFailure[3] = {0, 0, 0};
    bool m_bDenied = false;
    bool m_bModelUnknown = false;
    bool m_bCloseWhenIdle = false;
    bool m_bInWait = false;
    int m_nBlockSize = 8;
    int m_nDenyCount = 0;
};

// The status codes an older panel's trouble-and-status run asks in turn:
// true when the code is one of them, with the next (66 after the last).
bool GetNextStatusDataCode(int code, int& next);

// Whether the grid may edit a cell.
bool IsCellEditable(const CTableDef* table, int column, int record);
// Minutes to add to the PC's local time for the panel's, by the time zone of
// the site's account table; 0 without a time zone (or a site). The form
// without a document reads the running context's.
int GetTimeZoneCorrection(const CTarvDoc* document);
int GetTimeZoneCorrection();
