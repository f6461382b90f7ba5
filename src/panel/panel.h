#pragma once
// The panel session, thePanel: owner of the panel memory image (one byte
// per panel address) and of the device data. This part holds the image and
// the conversion of table cells to and from it, the panel clock and its
// time and date formats, and the custom zone names; the session proper
// (login, frames, transfers) joins the same class in files of its own.

#include <cstdint>
#include <string>
#include <vector>

#include "panel/device_data.h"

class CTableDef;
class PanelMemoryAccess;
class ActionOnNewDevice;

class CPanel {
public:
    static constexpr std::size_t kImageSize = 0x3FFFE;
    // SessionFlags bit: logged in.
    static constexpr std::uint32_t kLoggedIn = 0x01;

    CPanel();
    ~CPanel();
    CPanel(const CPanel&) = delete;
    CPanel& operator=(const CPanel&) = delete;

    // The part of the image cells may use, by the open model's type and the
    // panel's protocol generation.
    std::uint32_t GetImageBound() const;
    std::uint8_t ImageByte(std::uint32_t address) const;

    // Session state that these operations read.
    std::uint32_t GetSessionFlags() const { return m_sessionFlags; }
    void SetSessionFlags(std::uint32_t flags) { m_sessionFlags = flags; }
    int GetPanelState() const { return m_panelState; }
    void SetPanelState(int state) { m_panelState = state; }
    // Home or Away.
    bool IsPanelArmed() const { return m_panelState == 4 || m_panelState == 5; }
    void SetActionDialog(ActionOnNewDevice* dialog) { m_actionDialog = dialog; }
    ActionOnNewDevice* GetActionDialog() const { return m_actionDialog; }
    void SetMemoryAccess(PanelMemoryAccess* access) { m_memoryAccess = access; }

    // Memory messages through the session (false without one).
    bool SendMemoryMessage(std::uint8_t command, std::uint32_t address, const std::vector<std::uint8_t>& data);
    bool WriteMemoryBlock(std::uint32_t address, const std::vector<std::uint8_t>& data);
    bool ReadMemory(std::uint8_t command, std::uint32_t address, int block_count);

    // Table cells and the image.
    bool SetCellValue(CTableDef* table, int record, int column, bool send);
    bool SetCellValueIfMapped(CTableDef* table, int record, int column);
    bool SetCellFromImage(CTableDef* table, std::uint32_t address, int record, int column,
                          const std::vector<std::uint8_t>& bytes, bool enrolled_marks);
    void LoadTablesFromImage();
    void LoadTableFromImage(bool refresh, CTableDef* table, bool enrolled_marks);
    void LoadZoneTablesFromImage();
    bool LoadCellAtAddress(std::uint32_t address, const std::vector<std::uint8_t>& bytes);
    void RebuildImage(int table_position);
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
    int GetTimeDateFormat(int which) const;
    void UpdateTimeFormatCells();
    bool PrepareClockUpdate();

    // Custom zone names.
    void ApplyZoneNamesToTables();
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
    bool IsDeviceEnrolled(std::uint16_t type, std::uint16_t index) const;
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
    // Prepares a table before an RSSI or event-log upload and adds the
    // panel addresses to read (a sorted list); 1 when any were added.
    int PrepareRssiUpload(CTableDef* table, std::vector<std::uint32_t>& addresses);
    // ---- end of device types, device rows and diagnostics -------------------

    std::vector<std::uint8_t> panelImage;
    bool siteChanged = false;
    bool changedNotDownloaded = false;
    std::vector<std::string> knownSiteNames;

private:
    std::uint32_t m_sessionFlags = 0;
    int m_panelState = -1;
    ActionOnNewDevice* m_actionDialog = nullptr;
    PanelMemoryAccess* m_memoryAccess = nullptr;
    CDeviceData m_deviceData;
};

// The one panel session of the running application context.
CPanel& thePanel();

// Whether the grid may edit a cell.
bool IsCellEditable(const CTableDef* table, int column, int record);
// Minutes to add to the PC's local time for the panel's; 0 without a time zone.
int GetTimeZoneCorrection();
