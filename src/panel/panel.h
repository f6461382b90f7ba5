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
