#pragma once
// The table grid view, CMainTable: the right-hand pane of the main window.
// It shows the open site's current table in a grid with a strip of table
// tabs, lays the in-cell editors over a cell, stores what the operator
// types into the table and the panel memory image (and sends it at once
// with "Auto Send" on), keeps the device rows' colours while devices are
// configured and walk-tested, enforces the rules between panel options,
// and refreshes single cells the panel session reports.
//
// This is the controller: it holds the grid (GridModel), the tabs and the
// open editor, and runs the timers on the loop; the Qt window
// (editing/ui/main_table_view.h) shows them and hands the operator's clicks,
// keys and typed text to it. Topic files: main_table (tabs, entry points,
// timers), main_table_fill, main_table_edit, main_table_device_actions,
// main_table_progress, main_table_rules, main_table_device_columns.

#include <cstdint>
#include <string>
#include <vector>

#include "editing/table_grid_surface.h"
#include "model/field_kind.h"
#include "model/field_kind_table.h"
#include "model/grid_model.h"
#include "model/service_grid.h"
#include "platform/loop.h"
#include "platform/signal.h"

class AppContext;
class CPanel;
class CProtocol2;
class CTableDef;
class CTblHeading;
class CTarvApp;
class CTarvDoc;
class FieldConversion;
class MainTableHost;
class DeviceActionDialog;
class ProfileSettings;
class Texts;
class UserMessages;

namespace platform {
class Presenter;
}

// What the grid uses of the program around it.
struct MainTableServices {
    Texts& texts;
    // The plain messages, the settings and the typed values' conversion.
    UserMessages& messages;
    const ProfileSettings& settings;
    const FieldConversion& fields;
    // The panel session whose cells and devices the grid shows and sends.
    CPanel& panel;
    // The protocol version, the login options, the busy modes, the cells
    // waiting for their rows; the grid registers itself there.
    CTarvApp& app;
    // Device requests of newer panels.
    CProtocol2& protocol;
    // The questions the grid asks.
    platform::Presenter& presenter;
};
// The running program's (the composition's and the tests').
MainTableServices MainTableServicesOf(AppContext& context);

class CMainTable {
public:
    // Tables of this kind are event logs, shown in their own layout.
    static constexpr int kEventLogKind = TableKind::EventLog;
    static constexpr int kPollTimerId = 5555;
    static constexpr int kRefreshTimerId = 6666;
    static constexpr int kPollPeriod_ms = 1000;
    static constexpr int kDefaultRefresh_s = 30;
    static constexpr int kTroublePause_ms = 3000;
    static constexpr int kEditTextLimit = 32;
    // Messages of the view (WM_USER based) kept for the callers that post them.
    static constexpr int kTableValueChanged = 0x0400 + 6;
    static constexpr int kEditorKey = 0x0400 + 7;
    // Keys the editors pass on.
    static constexpr int kKeyTab = 9;
    static constexpr int kKeyEnter = 13;
    static constexpr int kKeyEscape = 27;
    static constexpr int kKeyUp = 38;
    static constexpr int kKeyDown = 40;

    // Cell pictures by their resource numbers: small (icon) and large forms.
    enum Picture {
        kSortMarker = 161,
        kListMarker = 181,
        kDialogMarker = 182,
        kListMarkerLarge = 210,
        kDialogMarkerLarge = 211,
        kUnchecked = 258,
        kChecked = 260,
        kUncheckedLarge = 261,
        kCheckedLarge = 262,
    };

    struct Tab {
        std::string text;
        int image = 0;
        int tableId = 0;
        bool operator==(const Tab&) const = default;
    };

    // The editor laid over a cell.
    enum class EditorKind { None, EditBox, List };
    // What the edit box takes, for the window's input checks; the stored
    // form is always checked again on commit.
    using EditorInput = ::EditorInput;
    struct Editor {
        EditorKind kind = EditorKind::None;
        EditorInput input = EditorInput::Text;
        int gridRow = 0;
        int gridCol = 0;
        std::string text;                  // the text it opened with
        int maxLength = kEditTextLimit;    // characters; -1 no limit
        std::vector<std::string> options;  // the list's entries
        int selected = -1;                 // the list's chosen entry
        std::uint32_t textColour = 0;
        std::uint32_t backColour = 0;
        std::string format;  // the time or date form the panel uses
        int generation = 0;  // counts editors opened
    };

    // What changed, for the window (bits of the changed signal).
    enum ChangeBits : unsigned {
        kTabsChanged = 0x01,
        kEditorChanged = 0x02,
        kLayoutChanged = 0x04,
        kFocusGrid = 0x08,
        kShowListPopup = 0x10,
    };

    CMainTable(platform::Loop& loop, MainTableServices services);
    ~CMainTable();
    CMainTable(const CMainTable&) = delete;
    CMainTable& operator=(const CMainTable&) = delete;

    // ---- What the window reads ----
    GridModel& Grid() { return m_grid; }
    const GridModel& Grid() const { return m_grid; }
    const std::vector<Tab>& Tabs() const { return m_tabs; }
    int SelectedTab() const { return m_selectedTab; }
    bool IsGridVisible() const { return m_gridVisible; }
    bool IsRightToLeft() const { return m_rightToLeft; }
    const Editor& GetEditor() const { return m_editor; }
    int GetColumnMode() const { return m_columnMode; }
    int GetMinRowHeight() const { return m_minRowHeight_twips; }
    bool HasPollTimer() const { return m_pollTimer != 0; }
    bool HasRefreshTimer() const { return m_refreshTimer != 0; }
    int GetRefreshPeriod_ms() const { return m_refreshPeriod_ms; }
    platform::Signal<unsigned> changed;

    // ---- The window and its operator ----
    // The window exists (the grid has a window); until then the entry
    // points do nothing.
    void SetWindowCreated(bool created);
    // A window made hidden is not laid out in the size it will show yet:
    // until it is shown (OnShow), a fill waits, and a resize or an update
    // only notes that one is due. The grid is then filled once, for the
    // size it is shown in.
    void WaitForShow() { m_waitingForShow = true; }
    // The window is shown: a table not shown yet is filled (OnDraw).
    void OnShow();
    // What the main window answers when asked whether it has the grid.
    bool HasWindow() const { return m_windowCreated; }
    void SetSurface(const TableGridSurface& surface) { m_surface = surface; }
    const TableGridSurface& Surface() const { return m_surface; }
    void SetHost(MainTableHost* host) { m_host = host; }
    void OnInitialUpdate();
    // The document's views are updated; hint 1: the tables were rebuilt or
    // reloaded, so the grid is filled again.
    void OnUpdate(int hint);
    // The view paints: a table not shown yet is filled.
    void OnDraw();
    void OnSize(int width_px, int height_px);
    void OnTabChanged(int tab_index);
    // A click on a cell (row 0: the heading row) or Enter on the current cell.
    void OnGridClick(int row, int col);
    void OnGridKeyUp(int key);
    void OnGridScroll();
    // The edit box's text as the operator types it; the list's choice.
    void SetEditorText(const std::string& text) { m_editorText = text; }
    const std::string& GetEditorText() const { return m_editorText; }
    void SetListSelection(int index) { m_editor.selected = index; }
    void SetListDroppedDown(bool open) { m_listDroppedDown = open; }
    void OnEditorKey(int key);
    void CommitEditBox();
    void CommitListBox();
    void OnListKillFocus();
    // The Edit menu's commands in the edit box. The window reports what its
    // box offers now, and carries out a command it is given (editCommand);
    // a command reaches it only while the box is shown.
    enum class EditCommand { Cut, Copy, Paste, Undo };
    struct EditBoxState {
        bool visible = false;
        bool hasSelection = false;
        bool canUndo = false;
        bool clipboardHasText = false;
    };
    void SetEditBoxState(const EditBoxState& state) { m_editBoxState = state; }
    const EditBoxState& GetEditBoxState() const { return m_editBoxState; }
    void RunEditCommand(EditCommand command);
    platform::Signal<EditCommand> editCommand;
    // The custom order of the event logs: later entries first.
    int OnGridCompare(int row1, int row2) const;

    // ---- Entry points of the other windows and the panel session ----
    void StartPollTimer();
    void StopPollTimer();
    void StopRefreshTimer();
    void RestartRefreshTimer(int seconds);
    void CommitPendingEdit();
    void RefreshCellColor(int first, int second);
    void SetDeviceCellColor(int table_id, int record, int column, std::uint32_t colour);
    void SetEventLogRow(int row, const std::vector<std::string>& texts);
    static int GetCompanionTableId(int table_id);
    void FillTableTabs();
    void FillGrid();
    // WM_TABLE_VALUE_CHANGED: record in the low 16 bits, column in the high.
    int OnTableValueChanged(int table_id, std::uint32_t packed);
    void OnTimer(int timer_id);

    // ---- Device rows and progress (main_table_progress.cpp) ----
    bool IsDeviceRowEnrolled(int record, int column, std::string& filter, bool exclude_pre_enrolled) const;
    void FillDeviceRowState(int grid_row, int column);
    bool BeginDeviceConfig(int table_id, std::uint32_t from_colour, std::uint32_t to_colour, bool from_command);
    bool BeginWalkTest(int table_id, std::uint32_t from_colour, std::uint32_t to_colour, bool from_command);
    void MarkDeviceConfigPending(int table_id, int record);
    void MarkWalkTestPending(int table_id, int record);
    void PollDeviceProgress(int table_id);

    // ---- Option rules (main_table_rules.cpp) ----
    void ApplyPartitionColumns();
    void ApplyTable3Rules();
    void ApplyKeyOnOffRules();
    void ApplyPiezoBeepsAfterEdit(const std::string& chosen);
    void ApplyPartitionReset();
    void ApplyPiezoPartitionReset();
    void ApplyKeyOnOffAfterEdit();
    void ApplyScreenSaverRule(CTableDef& table, int grid_row, int grid_col, const std::string& value);
    void ApplyPiezoPartitionRule(CTableDef& table, int grid_row, int grid_col, const std::string& value);
    void ApplyKeyOnOffColumn();
    bool IsNonAlarmZone(const CTableDef& table, int record, int default_column) const;
    bool IsCpFlagsColumn(const CTableDef& table, int column) const;
    bool IsPiezoBeepsColumn(const CTableDef& table, int column) const;

    // ---- Device columns, labels and zone names (main_table_device_columns.cpp) ----
    static std::string FormatHeadingLabel(const CTblHeading& column);
    void SyncZoneNameColumns();
    void ApplyZoneApplicability(CTableDef& table, int column);
    void ApplyContactApplicability(CTableDef& table, int column);
    void ApplyKeypadApplicability(CTableDef& table, int column);
    void ApplySirenApplicability(CTableDef& table, int column);
    static std::vector<int> DecodeZoneSubTypes(std::uint32_t bits);
    static std::vector<int> DecodeContactSubTypes(std::uint32_t bits);
    static std::vector<int> DecodeKeypadSubTypes(std::uint32_t bits);
    static std::vector<int> DecodeSirenSubTypes(std::uint32_t bits);
    void FormatDeviceIdCell(CTableDef& table, int grid_row, int column);
    static int GetConfigTableOfDeviceText(const Texts& texts, const std::string& text);

    // ---- Device cell actions (main_table_device_actions.cpp) ----
    void DeviceCellAction(int grid_row, int grid_col, bool check_box);
    static bool IsColumnOpenWithoutEnrollment(const CTableDef& table, int column);
    void SetCheckPicture(int grid_row, int grid_col, bool checked);

    // ---- Where a table's cells stand in the grid ----
    // The columns of a table the grid shows (value types 6 and 101 are not).
    static std::vector<int> ShownColumns(const CTableDef& table);
    // The grid column of a column of a several-record table, the grid row
    // of a column of a one-record table; -1 when it is not shown.
    int GridColOf(const CTableDef& table, int column) const;
    int GridRowOfColumn(const CTableDef& table, int column) const;
    // The grid row of a record (after a sort, rows move), -1 when none.
    int GridRowOfRecord(int record) const;
    int RecordOfGridRow(int row) const;
    // Which field and record each line of the grid shows, for the grid helpers.
    GridTableLayout TableLayoutOf(const CTableDef& table) const;
    // The table cell under a grid cell of the table shown; false outside.
    bool CellOfGrid(int row, int col, int& record, int& column) const;
    // The table the grid shows (the document's current table); null when
    // there is none or the window does not exist.
    CTableDef* CurrentTable() const;

private:
    void Notify(unsigned bits) { changed.notify(bits); }
    void ClearEditState();
    void HideEditors();
    void FocusGrid() { Notify(kFocusGrid); }
    // Fill helpers (main_table_fill.cpp).
    void FillSingleRecord(CTableDef& table);
    bool FillSeveralRecords(CTableDef& table);
    bool FillEventLog(CTableDef& table);
    void FinishFill(CTableDef& table);
    int TrailingColumns() const;
    void ApplyLinkCodes(CTableDef& table);
    void ApplyOptionLists(CTableDef& table);
    bool PassesDeviceRowFilter(const CTableDef& table, int record) const;
    // Record 0's phone and dial numbers in the operator's form (OperatorDialForm).
    void ConvertDialMarkCells(CTableDef& table);
    void RememberPendingCell(const CTableDef& table, int grid_row, int column);
    void LayOutColumns(CTableDef& table);
    void SetShownText(const CTableDef& table, int record, int column);
    // Edit helpers (main_table_edit.cpp).
    bool MayOpenEditorAt(const CTableDef& table, int row, int col) const;
    void OpenEditor(CTableDef& table, int record, int column);
    void SortByHeader(CTableDef& table, int col);
    void StoreZoneChoice(CTableDef& table, int record, int column, const std::string& choice);
    void StoreCell(CTableDef& table, int record, int column);
    // Says why a value was refused (47600): what the column takes, in the
    // words given or those of its kind.
    void ShowRefusedValue(const CTblHeading& column, const std::string& text, const std::string& takes = {});
    // A text the cell cannot hold (the cell's own check, before anything is
    // stored): says why, and the cell shows what the table and image hold.
    bool RefusedByCell(CTableDef& table, int record, int column, const std::string& stored, const std::string& typed);
    void ApplyListChoiceToDevices(CTableDef& table, const std::string& text);
    // Device helpers.
    void RunDeviceAction(CTableDef& table, int grid_row, int column, bool check_box, int config_table_id,
                         const std::string& device_text);
    void RunLinkCodeAction(CTableDef& table, int record, int column);
    int AcceptsDeviceRow(const CTableDef& table, int record, bool for_poll) const;
    bool BeginDeviceRun(int table_id, std::uint32_t from_colour, std::uint32_t to_colour, bool from_command,
                        bool walk_test);
    void SetGridCellBack(const CTableDef& table, int record, int column, std::uint32_t colour);
    void SetGridCellFore(const CTableDef& table, int record, int column, std::uint32_t colour);
    void ApplyApplicability(CTableDef& table, int column, int settings_table, int device_table, std::uint32_t threshold,
                            std::uint32_t base, std::vector<int> (*decode)(std::uint32_t));
    void OnTroubleRefreshTick();
    void GreyCell(int row, int col, bool greyed);

    platform::Loop& m_loop;
    Texts& m_texts;
    UserMessages& m_messages;
    const ProfileSettings& m_settings;
    const FieldConversion& m_fields;
    CPanel& m_panel;
    CTarvApp& m_app;
    CProtocol2& m_protocol;
    platform::Presenter& m_presenter;
    GridModel m_grid;
    TableGridSurface m_surface;
    MainTableHost* m_host = nullptr;
    std::vector<Tab> m_tabs;
    int m_selectedTab = -1;
    bool m_windowCreated = false;
    bool m_waitingForShow = false;
    bool m_gridVisible = false;
    bool m_rightToLeft = false;
    int m_columnMode = kGridFitLastFills;
    int m_lastShownPosition = -1;
    // An event log's rows are laid out newest first from the whole ring, not
    // one record per row: a changed value of it refills the grid once, after
    // the changes that arrive together.
    platform::TimerId m_eventLogRefill = 0;
    int m_sortToggle = 2;
    int m_minRowHeight_twips = 0;
    bool m_largePictures = false;
    bool m_filling = false;

    // The table the grid was filled for and where its cells stand.
    const CTableDef* m_filledTable = nullptr;
    std::vector<int> m_shownColumns;
    std::vector<int> m_recordOfRow;

    // The open editor and its cell (the edited table, record and column).
    Editor m_editor;
    std::string m_editorText;
    bool m_listDroppedDown = false;
    EditBoxState m_editBoxState;
    CTableDef* m_editTable = nullptr;
    int m_editRecord = 0;
    int m_editColumn = 0;
    std::string m_textAtOpening;
    DeviceActionDialog* m_openDeviceDialog = nullptr;

    platform::TimerId m_pollTimer = 0;
    platform::TimerId m_refreshTimer = 0;
    platform::TimerId m_troublePause = 0;
    int m_refreshPeriod_ms = 0;
};

// The grid view of the running application; null until it exists.
CMainTable* theMainTable();
