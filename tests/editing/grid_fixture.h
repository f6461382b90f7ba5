#pragma once
// A site shown in the table grid, without a window: the sample models or
// inline ones, an operator allowed to edit, the grid's controller with its
// window marked as made, and main-window views that count beeps.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "editing/main_table.h"
#include "editing/main_table_host.h"
#include "site_fixture.h"

class BeepingViews : public RecordingViews {
public:
    void Beep(int, int) override { ++beeps; }
    int beeps = 0;
};

// The dialogs of other windows, as a test answers them.
class ScriptedHost : public MainTableHost {
public:
    class Dialog : public DeviceActionDialog {
    public:
        explicit Dialog(ScriptedHost& host) : m_host(host) {}
        void ShowEnrollmentResult(const std::string&, int code) override { resultCode = code; }
        bool RunModal() override {
            ++m_host.deviceDialogs;
            seenRow = row;
            m_host.lastDeviceNumber = deviceNumberText;
            m_host.lastDeviceId = deviceId;
            choice = m_host.choice;
            resultCode = m_host.resultCode;
            return true;
        }
        int seenRow = 0;

    private:
        ScriptedHost& m_host;
    };

    void UploadTableQuiet() override { ++uploads; }
    std::optional<std::string> SelectZone(CTableDef&, const std::string&) override { return zoneChoice; }
    void ShowZoneRecord(CTableDef& table, int record, const std::string& caption, bool editable) override {
        zoneRecords.push_back({table.GetId(), record, caption, editable});
    }
    std::unique_ptr<DeviceActionDialog> CreateDeviceActionDialog() override { return std::make_unique<Dialog>(*this); }

    struct ZoneRecord {
        int tableId;
        int record;
        std::string caption;
        bool editable;
    };
    std::vector<ZoneRecord> zoneRecords;
    std::optional<std::string> zoneChoice;
    DeviceActionDialog::Choice choice = DeviceActionDialog::Choice::None;
    int resultCode = 1;
    int uploads = 0;
    int deviceDialogs = 0;
    std::string lastDeviceNumber;
    int lastDeviceId = 0;
};

class GridFixture {
public:
    GridFixture();
    ~GridFixture();

    // A window whose rows are low enough for the small pictures.
    static TableGridSurface SmallPictureSurface();
    // A new grid controller (it reads its settings as it is made).
    void RecreateGrid();
    // Opens a site of a shipped sample model, or of an inline description.
    CTarvDoc& OpenSample(const std::string& stem);
    CTarvDoc& OpenInline(const std::string& description);
    // Shows a table in the grid (a fill when it is not shown yet).
    CTableDef& Show(int table_id);
    CTableDef& Table(int table_id) { return site.Table(table_id); }
    int Column(int table_id, const std::string& title);
    // Where a table column stands in the grid.
    int GridCol(int table_id, const std::string& title);
    int GridRow(int table_id, const std::string& title);
    const std::string& Cell(int row, int col) const { return grid().TextMatrix(row, col); }
    const GridModel& grid() const { return main->Grid(); }
    // Types a text into the cell's editor and commits it with a key.
    void Type(int row, int col, const std::string& text, int key = CMainTable::kKeyEnter);
    // Picks an entry of the cell's list and commits it.
    void Choose(int row, int col, const std::string& option);
    void SetAutoSend(bool on);
    std::uint8_t Image(std::uint32_t address);
    int Shown(int text_id) const;

    SiteFixture site;
    BeepingViews views;
    ScriptedHost host;
    std::unique_ptr<CMainTable> main;
};
