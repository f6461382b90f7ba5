// The grid view as a whole: registration, the tab strip, when the grid is
// filled, the timers, the one-cell entry points and where cells stand.

#include "editing/main_table.h"

#include <algorithm>

#include "editing/main_table_host.h"
#include "model/field_kind.h"
#include "model/multi_lang.h"
#include "model/service.h"
#include "model/table_def.h"
#include "model/tarv_app.h"
#include "model/tarv_doc.h"
#include "panel/panel.h"
#include "panel/panel_lookups.h"
#include "platform/text.h"
#include "registry/app_context.h"

// Null without an application context, before a grid view is made and after it is destroyed,
// because the constructor and destructor keep the application's pointer. Callers have to test the
// result.
CMainTable* theMainTable() {
    AppContext* context = AppContext::currentOrNull();
    return context ? context->app().m_pMainTable : nullptr;
}

MainTableServices MainTableServicesOf(AppContext& context) {
    // The one CService object fills three members in a row: messages, settings and field
    // conversion. The braces fill MainTableServices by position, so this order must follow the
    // struct's. The struct holds references, and everything named here has to outlive the view.
    CService& service = context.service();
    return MainTableServices{
        context.multiLang(), service, service, service, context.panel(), context.app(), context.protocol(),
        context.presenter()};
}

CMainTable::CMainTable(platform::Loop& loop, MainTableServices services)
    : m_loop(loop),
      m_texts(services.texts),
      m_messages(services.messages),
      m_settings(services.settings),
      m_fields(services.fields),
      m_panel(services.panel),
      m_app(services.app),
      m_protocol(services.protocol),
      m_presenter(services.presenter) {
    // The column mode is read once, as the view is made.
    const long mode = platform::parseLeadingInt(m_settings.GetSetting("Settings", "ColAlign", "3"));
    // "3" is the default handed to GetSetting. The settings are not read again here, so a changed
    // ColAlign counts for the next view made.
    m_columnMode = static_cast<int>(mode);
    // An empty grid is just its heading row, row 0; records or fields start at row 1, which the
    // row arithmetic further down relies on.
    m_grid.SetRows(1);
    m_grid.SetFixedRows(1);
    m_app.m_pMainTable = this;
}

CMainTable::~CMainTable() {
    // The poll and refresh callbacks capture this, so a timer that outlived the view would call
    // into a destroyed object. A handle of 0 means no timer is running.
    if (m_pollTimer) m_loop.killTimer(m_pollTimer);
    if (m_refreshTimer) m_loop.killTimer(m_refreshTimer);
    if (m_troublePause) m_loop.killTimer(m_troublePause);
    if (m_eventLogRefill) m_loop.killTimer(m_eventLogRefill);
    // The registration is cleared only if it is still this view's; a view made later has already
    // put its own pointer there.
    if (m_app.m_pMainTable == this) m_app.m_pMainTable = nullptr;
}

void CMainTable::SetWindowCreated(bool created) {
    m_windowCreated = created;
    if (!created) {
        // -1 matches no table position, so the first draw in a new window fills the grid even when
        // the document's current table has not changed.
        m_lastShownPosition = -1;
        m_waitingForShow = false;
    }
}

void CMainTable::OnShow() {
    const bool waited = m_waitingForShow;
    // This has to be cleared before OnDraw, which returns at once while the flag is set.
    m_waitingForShow = false;
    const int shown = m_lastShownPosition;
    OnDraw();
    // Nothing filled (no table to show): the window learns only now that
    // its grid stays hidden.
    if (waited && m_lastShownPosition == shown) Notify(kLayoutChanged);
}

void CMainTable::RunEditCommand(EditCommand command) {
    if (m_editBoxState.visible) editCommand.notify(command);
}

CTableDef* CMainTable::CurrentTable() const {
    // Without a window the result is null, and RefreshCellColor, SetEventLogRow, CellOfGrid and
    // the cell colouring all stop on that. It is therefore the common guard for calls that arrive
    // too early.
    if (!m_windowCreated) return nullptr;
    CTarvDoc* document = m_app.GetDocument();
    if (!document || document->GetTableCount() == 0) return nullptr;
    return document->GetTable(document->GetCurrentTableIndex());
}

void CMainTable::OnInitialUpdate() { FillTableTabs(); }

void CMainTable::FillTableTabs() {
    // The old tabs are moved aside to be compared at the end; the clear below is needed because a
    // moved-from vector has no promised content.
    const std::vector<Tab> shown = std::move(m_tabs);
    const int shown_selected = m_selectedTab;
    m_tabs.clear();
    m_selectedTab = -1;
    if (CTarvDoc* document = m_app.GetDocument()) {
        for (int i = 0; i < document->GetTableCount(); ++i) {
            const CTableDef* table = document->GetTable(i);
            // Skipped tables make tab indexes differ from document positions. With tables A, B and
            // C and B hidden, C is tab 1 but position 2, so each tab carries its table id and is
            // matched by that.
            if (table->GetFlags() == 0 || (table->GetFlags() & TF_HIDDEN)) continue;
            m_tabs.push_back({table->GetName(), static_cast<int>(table->GetDisplayWord(0)), table->GetId()});
        }
    }
    m_rightToLeft = m_texts.IsRightToLeft();
    m_grid.SetRightToLeft(m_rightToLeft);
    if (const CTableDef* current = CurrentTable())
        for (std::size_t i = 0; i < m_tabs.size(); ++i)
            if (m_tabs[i].tableId == current->GetId()) m_selectedTab = static_cast<int>(i);
    // The window shows the tabs it was last told of.
    if (m_tabs != shown || m_selectedTab != shown_selected) Notify(kTabsChanged);
}

void CMainTable::OnUpdate(int hint) {
    // OnDraw skips a table whose position it has already shown. With any other hint the grid is
    // filled again only if the document's current position has moved; hint 1 forces it.
    if (hint == 1) m_lastShownPosition = -1;
    if (m_windowCreated) OnDraw();
}

void CMainTable::OnSize(int width_px, int height_px) {
    m_surface.width_px = width_px;
    m_surface.height_px = height_px;
    // The position is forgotten even when no fill can run now, so a resize before the window
    // exists or while it waits to be shown still leads to a fill at the new size.
    m_lastShownPosition = -1;
    if (m_windowCreated) OnDraw();
}

void CMainTable::OnDraw() {
    CTarvDoc* document = m_app.GetDocument();
    if (!m_windowCreated || m_waitingForShow) return;
    if (!document || document->GetTableCount() == 0) {
        if (m_gridVisible) {
            m_gridVisible = false;
            Notify(kLayoutChanged);
        }
        return;
    }
    if (document->GetCurrentTableIndex() == m_lastShownPosition) return;
    m_sortToggle = 1;
    // An index out of range is put back to the first table before the position is recorded, so
    // that what is remembered and what is filled agree.
    if (document->GetCurrentTableIndex() < 0 || document->GetCurrentTableIndex() >= document->GetTableCount())
        document->SelectTable(0);
    m_gridVisible = true;
    // Recorded before the fill, so an OnDraw reached while FillGrid runs finds the table already
    // shown and returns instead of filling a second time.
    m_lastShownPosition = document->GetCurrentTableIndex();
    FillGrid();
    const CTableDef* current = CurrentTable();
    // Worked out after the fill, since the need depends on the filled rows and columns: 1 is
    // horizontal, 2 vertical, 3 both.
    int scroll_bars = 0;
    if (GridNeedsHScroll(&m_grid, &m_surface)) scroll_bars |= 1;
    if (GridNeedsVScroll(&m_grid, &m_surface)) scroll_bars |= 2;
    m_grid.SetScrollBars(scroll_bars);
    // Stays -1 when the current table has no tab, as with a hidden one.
    m_selectedTab = -1;
    for (std::size_t i = 0; current && i < m_tabs.size(); ++i)
        if (m_tabs[i].tableId == current->GetId()) m_selectedTab = static_cast<int>(i);
    Notify(kLayoutChanged | kTabsChanged);
}

void CMainTable::OnTabChanged(int tab_index) {
    // The pending edit is committed first, while the table it belongs to is still the current one;
    // only then is the edit state dropped and another table selected.
    CommitPendingEdit();
    CTarvDoc* document = m_app.GetDocument();
    if (!document) return;
    ClearEditState();
    if (tab_index < 0 || tab_index >= static_cast<int>(m_tabs.size())) return;
    const int table_id = m_tabs[static_cast<std::size_t>(tab_index)].tableId;
    int position = 0;
    for (int i = 0; i < document->GetTableCount(); ++i)
        if (document->GetTable(i)->GetId() == table_id) position = i;
    m_selectedTab = tab_index;
    document->SelectTable(position);
    // When the views' update has already filled the grid, the OnDraw at the end costs nothing: the
    // position matches and it returns.
    if (SiteViews* views = m_app.m_siteHooks.views)
        views->UpdateAllViews(0);
    else
        OnUpdate(0);
    // The main window may not forward the update to this view.
    OnDraw();
}

// ---- Timers ----

void CMainTable::StartPollTimer() {
    // Starting again replaces the running timer, so there is at most one and its first tick comes
    // a full period from now.
    if (m_pollTimer) m_loop.killTimer(m_pollTimer);
    m_pollTimer = m_loop.startTimer(kPollPeriod_ms, [this] { OnTimer(kPollTimerId); });
}

void CMainTable::StopPollTimer() {
    if (m_pollTimer) m_loop.killTimer(m_pollTimer);
    m_pollTimer = 0;
}

void CMainTable::StopRefreshTimer() {
    if (m_refreshTimer) m_loop.killTimer(m_refreshTimer);
    // The trouble pause belongs to the refresh cycle and ends with it. Zeroing both handles keeps
    // HasRefreshTimer right and stops the destructor from killing them again.
    if (m_troublePause) m_loop.killTimer(m_troublePause);
    m_refreshTimer = 0;
    m_troublePause = 0;
}

void CMainTable::RestartRefreshTimer(int seconds) {
    StopRefreshTimer();
    // Zero or a negative count takes the default: 0 gives 30000 ms, 45 gives 45000 ms.
    m_refreshPeriod_ms = (seconds > 0 ? seconds : kDefaultRefresh_s) * 1000;
    m_refreshTimer = m_loop.startTimer(m_refreshPeriod_ms, [this] { OnTimer(kRefreshTimerId); });
}

// ---- One-cell entry points ----

void CMainTable::RefreshCellColor(int first, int second) {
    const CTableDef* table = CurrentTable();
    if (!table) return;
    // The arguments swap meaning with the table's form. The pair (4, 0) is record 4, column 0 in a
    // several-record table, but column 4 of record 0 in a single-record one.
    const int record = table->IsSingleRecord() ? second : first;
    const int column = table->IsSingleRecord() ? first : second;
    // A refresh from the panel session leaves the operator's cell where it was.
    const int saved_row = m_grid.Row();
    const int saved_col = m_grid.Col();
    const GridTableLayout map = TableLayoutOf(*table);
    PaintGridCell(m_grid, *table, record, column, &map);
    m_grid.SetCurrentCell(saved_row, saved_col);
}

void CMainTable::SetDeviceCellColor(int table_id, int record, int column, std::uint32_t colour) {
    CTableDef* table = FindTableById(m_app.GetDocument(), table_id);
    if (!table || table->GetKind() != TableKind::Devices) return;
    // The colour and row state go into the table whether or not it is on screen; the grid cell is
    // touched only for a status-colour column of the table now shown.
    table->SetCellColor(record, column, colour);
    table->SetRowState(record, 1);
    const CTblHeading* heading = table->GetHeading(column);
    if (heading && (heading->kindFlags & FK_STATUS_COLOUR) && table == CurrentTable())
        SetGridCellBack(*table, record, column, colour);
}

void CMainTable::SetEventLogRow(int row, const std::vector<std::string>& texts) {
    const CTableDef* table = CurrentTable();
    if (!table || row < 0) return;
    // The row count follows the row being written: row 5 makes 6 rows. With one fixed row, rows 0
    // and 1 both make 2, leaving one row below the heading.
    m_grid.SetRows(row <= m_grid.FixedRows() ? m_grid.FixedRows() + 1 : row + 1);
    if (table->GetId() != TableId::EventLog59 && table->GetId() != TableId::EventLog60) return;
    const int lead = static_cast<int>(table->GetWord2());
    m_grid.SetTextMatrix(row, lead, platform::format("%d", row));
    // Exactly five text cells are written after the row number. Missing texts blank their cells,
    // so nothing of an earlier entry stays behind, and texts past the fifth are ignored.
    for (int i = 0; i < 5; ++i)
        m_grid.SetTextMatrix(row, lead + 1 + i,
                             i < static_cast<int>(texts.size()) ? texts[static_cast<std::size_t>(i)] : "");
}

int CMainTable::GetCompanionTableId(int table_id) {
    static const int kPairs[][2] = {{37, 41}, {34, 19}, {38, 17}, {39, 6},  {44, 13}, {35, 13}, {55, 13},
                                    {57, 13}, {5, 13},  {36, 13}, {46, 13}, {58, 13}, {56, 13}, {48, 13},
                                    {13, 13}, {6, 6},   {17, 17}, {19, 19}, {41, 41}, {62, 25}};
    // Tables 6, 13, 17, 19 and 41 map to themselves, so a caller may pass either half of such a
    // pair: 37 and 41 both give 41. An id not listed on the left, such as 25, gives -1.
    for (const auto& pair : kPairs)
        if (pair[0] == table_id) return pair[1];
    return -1;
}

// ---- Where cells stand ----

std::vector<int> CMainTable::ShownColumns(const CTableDef& table) {
    // The result holds table column numbers in grid order. If column 1 of four is hidden it is {0,
    // 2, 3}, and a column's index in it is its place among the shown cells.
    std::vector<int> shown;
    shown.reserve(static_cast<std::size_t>(table.GetHeadingCount()));
    for (int c = 0; c < table.GetHeadingCount(); ++c) {
        const int type = table.GetHeading(c)->valueType;
        if (type != FieldType::Hidden && type != FieldType::KeptInImage) shown.push_back(c);
    }
    return shown;
}

namespace {

int PositionIn(const std::vector<int>& shown, int column) {
    const auto it = std::find(shown.begin(), shown.end(), column);
    return it == shown.end() ? -1 : static_cast<int>(it - shown.begin());
}

}  // namespace

GridTableLayout CMainTable::TableLayoutOf(const CTableDef& table) const {
    // One branch is a member and the other a returned value, so the expression yields a temporary
    // vector in both cases, a copy of the member in the first; the const reference keeps it alive
    // to the end of the method.
    const std::vector<int>& shown = &table == m_filledTable ? m_shownColumns : ShownColumns(table);
    const int shown_count = static_cast<int>(shown.size());
    GridTableLayout map;
    // In a single-record table each grid row is a field, and row 0 stays -1 as the heading. Rows
    // beyond the shown fields stay -1 too.
    if (table.IsSingleRecord()) {
        map.fieldOfLine.assign(static_cast<std::size_t>(m_grid.Rows()), -1);
        for (int r = 1; r < m_grid.Rows() && r - 1 < shown_count; ++r)
            map.fieldOfLine[static_cast<std::size_t>(r)] = shown[static_cast<std::size_t>(r - 1)];
    } else {
        // Here each grid column is a field, after the leading columns, which stay -1. With lead 1
        // and shown {0, 2, 3}, grid columns 0 to 3 map to -1, 0, 2, 3.
        const int lead = static_cast<int>(table.GetWord2());
        map.fieldOfLine.assign(static_cast<std::size_t>(m_grid.Cols()), -1);
        for (int c = std::max(lead, 0); c < m_grid.Cols() && c - lead < shown_count; ++c)
            map.fieldOfLine[static_cast<std::size_t>(c)] = shown[static_cast<std::size_t>(c - lead)];
        map.recordOfRow = m_recordOfRow;
    }
    return map;
}

int CMainTable::GridColOf(const CTableDef& table, int column) const {
    const int position =
        &table == m_filledTable ? PositionIn(m_shownColumns, column) : PositionIn(ShownColumns(table), column);
    // The -1 must be caught before the lead is added, or a hidden column would come out as a real
    // grid column. With lead 1 and shown {0, 2, 3}, column 3 stands in grid column 3.
    return position < 0 ? -1 : static_cast<int>(table.GetWord2()) + position;
}

int CMainTable::GridRowOfColumn(const CTableDef& table, int column) const {
    const int position =
        &table == m_filledTable ? PositionIn(m_shownColumns, column) : PositionIn(ShownColumns(table), column);
    return position < 0 ? -1 : position + 1;
}

int CMainTable::GridRowOfRecord(int record) const {
    if (record < 0) return -1;
    // m_recordOfRow is indexed by grid row and holds record numbers: entry 3 holding 7 means
    // record 7 stands in row 3. While it is empty, records follow the heading in order, record 0
    // in row 1.
    if (m_recordOfRow.empty()) return record + 1;
    const auto it = std::find(m_recordOfRow.begin(), m_recordOfRow.end(), record);
    return it == m_recordOfRow.end() ? record + 1 : static_cast<int>(it - m_recordOfRow.begin());
}

int CMainTable::RecordOfGridRow(int row) const {
    if (row < 1) return -1;
    if (row < static_cast<int>(m_recordOfRow.size())) return m_recordOfRow[static_cast<std::size_t>(row)];
    return row - 1;
}

bool CMainTable::CellOfGrid(int row, int col, int& record, int& column) const {
    const CTableDef* table = CurrentTable();
    if (!table) return false;
    const std::vector<int>& shown = table == m_filledTable ? m_shownColumns : ShownColumns(*table);
    const int lead = static_cast<int>(table->GetWord2());
    if (table->IsSingleRecord()) {
        // Leading cells of the row count as the field too, not just the value cell at lead + 1, so
        // a click on the label finds the same field.
        if (col > lead + 1 || row < 1 || row > static_cast<int>(shown.size())) return false;
        record = 0;
        column = shown[static_cast<std::size_t>(row - 1)];
        return true;
    }
    if (table->IsMultiRecord()) {
        const int position = col - lead;
        if (position < 0 || position >= static_cast<int>(shown.size())) return false;
        record = RecordOfGridRow(row);
        column = shown[static_cast<std::size_t>(position)];
        // The outputs may have been written even when the result is false, so use them only after
        // true.
        return record >= 0;
    }
    return false;
}

void CMainTable::SetGridCellBack(const CTableDef& table, int record, int column, std::uint32_t colour) {
    if (&table != CurrentTable()) return;
    // A single-record table ignores the record: the field picks the row, and the value column is
    // always lead + 1. In a several-record table the record picks the row and the field the
    // column.
    const int row = table.IsSingleRecord() ? GridRowOfColumn(table, column) : GridRowOfRecord(record);
    const int col = table.IsSingleRecord() ? static_cast<int>(table.GetWord2()) + 1 : GridColOf(table, column);
    if (!m_grid.IsInside(row, col)) return;
    // Colours apply to the grid's current cell, so it is moved to the target and put back;
    // otherwise a background update would shift the operator's position.
    const int saved_row = m_grid.Row();
    const int saved_col = m_grid.Col();
    m_grid.SetCurrentCell(row, col);
    m_grid.SetCellBackColor(colour);
    m_grid.SetCurrentCell(saved_row, saved_col);
}

void CMainTable::SetGridCellFore(const CTableDef& table, int record, int column, std::uint32_t colour) {
    if (&table != CurrentTable()) return;
    const int row = table.IsSingleRecord() ? GridRowOfColumn(table, column) : GridRowOfRecord(record);
    const int col = table.IsSingleRecord() ? static_cast<int>(table.GetWord2()) + 1 : GridColOf(table, column);
    if (!m_grid.IsInside(row, col)) return;
    const int saved_row = m_grid.Row();
    const int saved_col = m_grid.Col();
    m_grid.SetCurrentCell(row, col);
    m_grid.SetCellForeColor(colour);
    m_grid.SetCurrentCell(saved_row, saved_col);
}

// Takes grid coordinates, not record and column, and works on whatever table is shown. Ungreying
// sets the normal text colour; an earlier special colour of the cell is not brought back.
void CMainTable::GreyCell(int row, int col, bool greyed) {
    if (!m_grid.IsInside(row, col)) return;
    const int saved_row = m_grid.Row();
    const int saved_col = m_grid.Col();
    m_grid.SetCurrentCell(row, col);
    m_grid.SetCellForeColor(PaletteColour(greyed ? GridPalette::kDisabled : GridPalette::kNormalText));
    m_grid.SetCurrentCell(saved_row, saved_col);
}
