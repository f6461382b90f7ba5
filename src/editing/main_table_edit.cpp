// The edit road of the grid: a click (or Enter) opens the editor that suits
// the cell; its commit checks and converts the value, stores it in the
// table and the panel memory image, sends it at once when "Auto Send" is
// "1" and a session is open, and brings the dependent cells up to date.
// A value the column cannot take is refused with a message that says why,
// and nothing is stored.

#include <algorithm>

#include "editing/main_table.h"
#include "editing/main_table_host.h"
#include "model/current_operator.h"
#include "model/field_kind.h"
#include "model/field_kind_table.h"
#include "model/multi_lang.h"
#include "model/service.h"
#include "model/site_hooks.h"
#include "model/table_def.h"
#include "model/tarv_app.h"
#include "model/tarv_doc.h"
#include "model/tarv_model.h"
#include "panel/cell_codec.h"
#include "panel/panel.h"
#include "panel/panel_lookups.h"
#include "platform/debug_output.h"
#include "platform/presenter.h"
#include "platform/text.h"

namespace {

// Turns a click on a grid cell into an edit and stores the result. OnGridClick filters out cells
// that may not be edited and sets m_editTable with its record and column; OpenEditor then opens an
// edit box or a list, or starts a device, zone or scheduler action. CommitEditBox and
// CommitListBox take the editor down first and check the text before it reaches the table and the
// panel image. ClearEditState forgets the cell once the value is stored or refused. Keys, focus
// loss and scrolling end an edit through these commits or discard it.
constexpr std::uint32_t kBusySessionBits =
    CPanel::kWaitingReply | CPanel::kBlockDownload | CPanel::kWholeUpload | CPanel::kListDownload | CPanel::kListUpload;
constexpr std::uint32_t kBatchRecording = 0x02;
// Handed on in Editor::maxLength, which for a list holds this height instead of a text limit.
constexpr int kListDropDownHeight_px = 200;

std::string Text(const Texts& texts, int text_id, const char* english) { return texts.GetText(text_id, english); }

// A missing setting counts as "0", and a text other than exactly "1" means off.
bool AutoSendOn(const ProfileSettings& settings) { return settings.GetSetting("Settings", "Auto Send", "0") == "1"; }

// While a batch is recorded, a commit goes through even with unchanged text; at other times an
// unchanged cell is dropped early.
bool BatchRecording(const CTarvApp& app) { return (app.commandBusyMask & kBatchRecording) != 0; }

bool EnrolledOrPre(const CPanel& panel, int type, int index) {
    const auto t = static_cast<std::uint16_t>(type);
    const auto i = static_cast<std::uint16_t>(std::max(index, 0));
    return panel.IsDeviceEnrolled(t, i) || panel.IsDevicePreEnrolled(t, i);
}

// Index 0 asks for the time format and index 1 for the date format. Nonzero gives the 24-hour
// clock and the day first, zero gives AM/PM and the month first.
std::string TimeFormatText(const CPanel& panel) { return panel.GetTimeDateFormat(0) != 0 ? "HH:MM" : "HH:MM AM"; }
std::string DateFormatText(const CPanel& panel) {
    return panel.GetTimeDateFormat(1) != 0 ? "DD/MM/YYYY" : "MM-DD-YYYY";
}

// What a column takes, in words, for the message of a refused value: its
// kind's hint, a time or a date with the panel's format.
std::string ExpectedForm(const Texts& texts, const CPanel& panel, const ColumnKind& column, int digits) {
    const Hint hint = HintOf(column, digits);
    std::string text = Text(texts, hint.text.textId, hint.text.english);
    if (hint.countOf != HintCount::None) text = CService::FillPlaceholders(text, {std::to_string(hint.count)});
    if (column.kind->input == EditorInput::Time) text += " (" + TimeFormatText(panel) + ")";
    if (column.kind->input == EditorInput::Date) text += " (" + DateFormatText(panel) + ")";
    return text;
}

}  // namespace

// ---- Opening an editor ----

bool CMainTable::MayOpenEditorAt(const CTableDef& table, int row, int col) const {
    // The lowest cell allowed depends on the table's kind. With two lead columns, device and
    // device settings tables open from column 2, ordinary ones from column 3. The row test lets 0
    // through for the former because OnGridClick has dealt with the heading row by then.
    const int lead = static_cast<int>(table.GetWord2());
    const int kind = table.GetKind();
    if (IsDeviceSettingsKind(kind)) {
        if (row < 0 || col < lead) return false;
        if (m_app.panelProtocolVersion < 3) return true;
        int type = 3;
        GetTableDeviceType(type, &table);
        const int record = RecordOfGridRow(row);
        // A zone's settings belong in the table its sub type points to; in another settings table
        // its row stays closed. The record is raised to 0 first, as -1 cast to 16 bits would be
        // 65535.
        if (type == DeviceType::Zone && GetConfigTableOfSubType(m_panel.GetDeviceData().GetSubType(
                                            3, static_cast<std::uint16_t>(std::max(record, 0)))) != table.GetId())
            return false;
        return EnrolledOrPre(m_panel, type, record);
    }
    if (kind == TableKind::Devices) {
        if (row < 0 || col < lead) return false;
        if (m_app.panelProtocolVersion < 3) return true;
        int type = 3;
        GetTableDeviceType(type, &table);
        const int record = RecordOfGridRow(row);
        // An unenrolled row still opens in a column that is open without enrollment; otherwise a
        // device could not be added from an empty row.
        if (EnrolledOrPre(m_panel, type, record)) return true;
        int record_unused = 0;
        int column = -1;
        return CellOfGrid(row, col, record_unused, column) && IsColumnOpenWithoutEnrollment(table, column);
    }
    if (kind == TableKind::Status && table.GetId() != TableId::PanelStatus) return row >= 0 && col >= lead;
    return row >= 1 && col >= lead + 1;
}

void CMainTable::OnGridClick(int row, int col) {
    CTarvApp& app = m_app;
    // Without the download right, or while one of the busy bits is set, a click does nothing and
    // does not even move the selection.
    if (!app.OperatorHasRight(kRightDownload) || (m_panel.GetSessionFlags() & kBusySessionBits)) return;
    if (!m_grid.IsInside(row, col)) return;
    m_grid.SetCurrentCell(row, col);
    if (m_editor.kind == EditorKind::List) HideEditors();
    CTableDef* table = CurrentTable();
    if (!table) return;
    // The colour serves as a lock: a setting greyed because it does not apply to the row's device
    // opens no editor.
    if (m_grid.CellForeColor() == PaletteColour(GridPalette::kDisabled)) return;
    const int lead = static_cast<int>(table->GetWord2());
    const int shown = static_cast<int>((table == m_filledTable ? m_shownColumns : ShownColumns(*table)).size());
    if (row == 0) {
        // The heading row sorts a several-record table; it opens nothing.
        if ((table->GetFlags() & 0x03) == 0x02 && col <= lead + shown - 1) SortByHeader(*table, col);
        return;
    }
    if (!MayOpenEditorAt(*table, row, col)) return;
    int record = 0;
    int column = 0;
    // The low two flag bits give the table's form. 1 is a one-record table with its value in
    // column lead + 1; 2 has records as rows, so two lead and five shown columns end at column 6.
    // 0 or 3 opens nothing.
    if ((table->GetFlags() & 0x03) == 0x01) {
        if (col > lead + 1) return;
    } else if ((table->GetFlags() & 0x03) == 0x02) {
        if (col > lead + shown - 1) return;
    } else {
        return;
    }
    if (!CellOfGrid(row, col, record, column)) return;
    if (!table->GetHeading(column)) {
        platform::debugOutput(platform::format(
            table->IsSingleRecord() ? "TT_SI:Heading #%d is NULL\n" : "TT_MI:Heading #%d is NULL\n", column));
        return;
    }
    // Must come before OpenEditor: the device actions, the editor's placement and the commits read
    // these members rather than taking them as arguments.
    m_editTable = table;
    m_editRecord = record;
    m_editColumn = column;
    m_editor.gridRow = row;
    m_editor.gridCol = col;
    OpenEditor(*table, record, column);
}

void CMainTable::OnGridKeyUp(int key) {
    if (key == kKeyEnter) OnGridClick(m_grid.Row(), m_grid.Col());
}

void CMainTable::SortByHeader(CTableDef& table, int col) {
    const int lead = static_cast<int>(table.GetWord2());
    const std::vector<int>& shown = &table == m_filledTable ? m_shownColumns : ShownColumns(table);
    if (col - lead < 0 || col - lead >= static_cast<int>(shown.size())) return;
    const int column = shown[static_cast<std::size_t>(col - lead)];
    const CTblHeading* heading = table.GetHeading(column);
    if (!heading || !(heading->kindFlags & FK_SORTABLE)) return;
    m_grid.SetCol(col);
    const bool custom =
        table.GetName().find("Event Log") != std::string::npos && heading->name.find("Date") != std::string::npos;
    std::vector<int> moved;
    if (custom)
        moved = m_grid.Sort(GridModel::kSortCustom, [this](int a, int b) { return OnGridCompare(a, b); });
    else
        moved = m_grid.Sort(static_cast<GridModel::SortOrder>(m_sortToggle));
    // One toggle serves the whole grid, so the direction flips with each sort, whatever column is
    // clicked.
    m_sortToggle = m_sortToggle == 1 ? 2 : 1;
    // The record map must follow the rows, or later edits would hit the wrong record. If rows 1 to
    // 3 held records 0, 1, 2 and moved names the old rows 3, 1, 2, they now hold 2, 0, 1. A row
    // from outside the old map gets -1.
    if (!moved.empty() && !m_recordOfRow.empty()) {
        std::vector<int> records(moved.size(), -1);
        for (std::size_t i = 0; i < moved.size(); ++i) {
            const auto from = static_cast<std::size_t>(moved[i]);
            records[i] = from < m_recordOfRow.size() ? m_recordOfRow[from] : -1;
        }
        m_recordOfRow = std::move(records);
    }
    LayOutColumns(table);
    Notify(kLayoutChanged);
}

void CMainTable::OpenEditor(CTableDef& table, int record, int column) {
    const std::string stored = table.GetValue(record, column);
    if (!IsCellEditable(&table, column, record)) {
        ClearEditState();
        return;
    }
    const CTblHeading* heading = table.GetHeading(column);
    // Both commits compare with this raw table text, not with the formatted text on show, to tell
    // whether anything changed.
    m_textAtOpening = stored;
    // Built aside and moved into m_editor at the end, so the action kinds that return early leave
    // the current editor as it was. The generation grows by one with each box or list opened.
    Editor editor;
    editor.gridRow = m_editor.gridRow;
    editor.gridCol = m_editor.gridCol;
    editor.generation = m_editor.generation + 1;
    editor.maxLength = kEditTextLimit;
    const std::uint32_t back = m_grid.CellAt(editor.gridRow, editor.gridCol).backColour;
    const ColumnKind kind = ColumnKindOf(*heading, GetOpenModel());
    switch (kind.kind->editor) {
    case CellEditor::EditBox: {
        editor.kind = EditorKind::EditBox;
        editor.input = kind.kind->input;
        // A width of 0 sets no limit, as the edit box of the original platform took it.
        const int width = kind.textWidth;
        if (width > 0) editor.maxLength = width;
        if (width == 0) editor.maxLength = -1;
        editor.text = stored;
        m_panel.FormatCellText(&table, column, record, editor.text);
        editor.textColour = PaletteColour(GridPalette::kEditorText);
        editor.backColour = back == GridModel::kDefaultColour ? PaletteColour(GridPalette::kPlain) : back;
        break;
    }
    case CellEditor::List: {
        editor.kind = EditorKind::List;
        editor.textColour = PaletteColour(GridPalette::kEditorText);
        editor.backColour = PaletteColour(GridPalette::kListBack);
        for (int i = 0; i < table.GetOptionCount(column); ++i) editor.options.push_back(table.GetOptionText(column, i));
        std::string shown = stored;
        m_panel.FormatCellText(&table, column, record, shown);
        // The options are searched for the formatted text, since the stored one may look
        // different. A selection below 0 makes CommitListBox store nothing.
        editor.selected = table.FindOption(column, shown);
        editor.maxLength = kListDropDownHeight_px;
        break;
    }
    case CellEditor::TimeOrDateBox:
        editor.kind = EditorKind::EditBox;
        editor.input = kind.kind->input;
        editor.maxLength = -1;
        editor.text = m_fields.ConvertFieldValue(stored, kind);
        editor.format = kind.kind->input == EditorInput::Time ? TimeFormatText(m_panel) : DateFormatText(m_panel);
        editor.textColour = PaletteColour(GridPalette::kEditorText);
        editor.backColour = back == GridModel::kDefaultColour ? PaletteColour(GridPalette::kPlain) : back;
        break;
    case CellEditor::DeviceCheck: {
        const CTarvModel* model = GetOpenModel();
        if (model && (model->flags & 0x800)) DeviceCellAction(m_editor.gridRow, m_editor.gridCol, true);
        return;
    }
    case CellEditor::ZoneChoice: {
        CTableDef* names = FindTableById(m_app.GetDocument(), TableId::ZoneNames);
        if (!m_host || !names) return;
        const std::optional<std::string> choice = m_host->SelectZone(*names, stored);
        // A cancelled or empty choice leaves the cell as it was.
        if (choice && !choice->empty()) StoreZoneChoice(table, record, column, *choice);
        return;
    }
    case CellEditor::Scheduler: m_panel.EditSchedulerCell(&table, record); return;
    case CellEditor::DeviceAction:
        if (table.GetKind() == TableKind::Devices || table.GetKind() == TableKind::Status)
            DeviceCellAction(m_editor.gridRow, m_editor.gridCol, false);
        return;
    case CellEditor::None: return;
    }
    m_editor = std::move(editor);
    m_editorText = m_editor.text;
    m_listDroppedDown = false;
    Notify(kEditorChanged);
}

void CMainTable::StoreZoneChoice(CTableDef& table, int record, int column, const std::string& choice) {
    table.SetValue(record, column, choice);
    // Address 0 means the value lives in the table alone. Otherwise it goes to the image as well,
    // and after an Account change the tables are reloaded from there, ahead of the redraw below so
    // that the cell shows the result.
    if (table.GetFieldAddress(record, column) != 0) {
        m_panel.SetCellValue(&table, record, column, AutoSendOn(m_settings));
        if (table.GetId() == TableId::Account) m_panel.LoadTablesFromImage();
    }
    SetShownText(table, record, column);
    m_panel.MarkSiteChanged();
    ClearEditState();
    m_grid.SetCol(0);
    FocusGrid();
}

// ---- Committing ----

void CMainTable::ShowRefusedValue(const CTblHeading& column, const std::string& text, const std::string& takes) {
    if (SiteViews* views = m_app.m_siteHooks.views) views->Beep(256, 100);
    const ColumnKind kind = ColumnKindOf(column, GetOpenModel());
    m_messages.ShowMessageById(47600,
                               {text, platform::trim(column.name),
                                takes.empty() ? ExpectedForm(m_texts, m_panel, kind, TypedDigits(kind)) : takes});
}

// True means refused and already reported, and the caller must stop before storing. The check runs
// on the text meant for the image, while the message quotes what was typed. The table is still
// unchanged at this point, so SetShownText puts the old value back on the grid.
bool CMainTable::RefusedByCell(CTableDef& table, int record, int column, const std::string& stored,
                               const std::string& typed) {
    CPanel& panel = m_panel;
    const cell_codec::Refusal refusal = panel.CheckCellText(&table, record, column, stored);
    if (!refusal) return false;
    if (refusal.reason == cell_codec::Refusal::Reason::TooWide)
        panel.RefuseBitFieldValue(&table, record, column, typed,
                                  cell_codec::LargestBitValue(table.GetFieldState(record, column)));
    else
        ShowRefusedValue(*table.GetHeading(column), typed, refusal.takes);
    SetShownText(table, record, column);
    return true;
}

// SetCellValue is given no text and works from the table's value, so the caller must write the
// table first.
void CMainTable::StoreCell(CTableDef& table, int record, int column) {
    m_panel.SetCellValue(&table, record, column, AutoSendOn(m_settings));
}

void CMainTable::CommitEditBox() {
    if (!m_editTable || m_editor.kind != EditorKind::EditBox) return;
    CTableDef& table = *m_editTable;
    const int record = m_editRecord;
    const int column = m_editColumn;
    std::string text = m_editorText;
    // Hiding sets the kind to None, so a second commit started by the loss of focus ends at the
    // first check.
    HideEditors();
    if (!BatchRecording(m_app) && text == m_textAtOpening) {
        FocusGrid();
        return;
    }
    const CTblHeading* heading = table.GetHeading(column);
    if (!heading) {
        ClearEditState();
        return;
    }
    const ColumnKind kind = ColumnKindOf(*heading, GetOpenModel());
    const int digits = TypedDigits(kind);
    const std::string typed_text = text;
    const CommitRule rule = kind.kind->commit;
    // Always converts even an empty text, UnlessEmpty passes an empty one on unconverted, and
    // other rules keep the text as typed. An empty result means the conversion failed, and the
    // value is refused.
    if (rule == CommitRule::Always || (rule == CommitRule::UnlessEmpty && !text.empty())) {
        text = m_fields.ConvertFieldValue(text, kind, digits);
        if (text.empty()) {
            ShowRefusedValue(*heading, typed_text);
            ClearEditState();
            FocusGrid();
            return;
        }
    }

    CTarvDoc* document = m_app.GetDocument();
    if (document && document->GetTableCount() > 0) {
        CPanel& panel = m_panel;
        if (!panel.ValidateCodeCell(&table, column, record, text, true)) {
            ClearEditState();
            FocusGrid();
            return;
        }
        panel.CheckCommModeCell(&table, column, record, text);
        // The image holds the panel's form: 'B' for a leading '+', 'B' and
        // 'C' for '*' and '#'; the table keeps the operator's.
        const std::string panel_form = InPanelLetters(kind, text);
        // This is the last check before the first write; a refusal any later would leave the table
        // and the image half changed.
        if (RefusedByCell(table, record, column, panel_form, typed_text)) {
            ClearEditState();
            FocusGrid();
            return;
        }
        table.SetValue(record, column, text);
        const std::uint32_t address = table.GetFieldAddress(record, column);
        if (address != 0) {
            // A shorter text leaves no old characters behind.
            if (digits > 0) panel.ClearImageBytes(address, static_cast<std::uint32_t>(digits));
            // The table holds the panel's form just while StoreCell reads it. Where the column
            // uses these letters, "+123" goes to the image as "B123" and the table then gets
            // "+123" back. In another order the image would take the operator's text, or the grid
            // would show the panel's letters.
            table.SetValue(record, column, panel_form);
            StoreCell(table, record, column);
            table.SetValue(record, column, text);
            if (table.GetId() == TableId::Account) panel.LoadTablesFromImage();
        }
        if (panel.AutoSendCell(&table, column, record, text)) FillGrid();
        // The grid is touched if it still shows the edited table; with another table on view the
        // cell position would mean something else.
        if (&table == CurrentTable()) {
            SetShownText(table, record, column);
            SyncZoneNameColumns();
        }
        panel.MarkSiteChanged();
    }
    ClearEditState();
    if (document) document->SetModifiedFlag(true);
    FocusGrid();
}

void CMainTable::CommitListBox() {
    if (m_editor.kind != EditorKind::List) return;
    const int chosen = m_editor.selected;
    // Without a valid selection the commit ends here: nothing is stored and the list is not taken
    // down.
    if (chosen < 0 || chosen >= static_cast<int>(m_editor.options.size())) return;
    std::string text = m_editor.options[static_cast<std::size_t>(chosen)];
    const std::string chosen_text = text;
    HideEditors();
    if (!m_editTable) return;
    CTableDef& table = *m_editTable;
    const int record = m_editRecord;
    const int column = m_editColumn;
    if (!BatchRecording(m_app) && text == m_textAtOpening) {
        FocusGrid();
        return;
    }
    CTarvDoc* document = m_app.GetDocument();
    CPanel& panel = m_panel;
    if (document && document->GetTableCount() > 0) {
        panel.CheckCommModeCell(&table, column, record, text);
        if (RefusedByCell(table, record, column, text, chosen_text)) {
            ClearEditState();
            FocusGrid();
            return;
        }
        table.SetValue(record, column, text);
        if (table.GetFieldAddress(record, column) != 0) {
            StoreCell(table, record, column);
            if (table.GetId() == TableId::Account) {
                panel.LoadTablesFromImage();
                int partition = -1;
                if (FindHeadingIndex(&table, partition, Text(m_texts, 35403, "Partition")) && partition == column &&
                    panel.GetSessionFlags() != 0)
                    m_messages.ShowMessage(Text(m_texts, 47603, "Partition will change after logout"),
                                           static_cast<int>(platform::mb::IconInformation));
            }
        }
        const CTarvModel* model = document->GetModel();
        if (table.GetId() == TableId::TimeDateFormat && model &&
            (column == model->GetTimeFormatField() || column == model->GetDateFormatField())) {
            // A new time or date format changes how stamps read beyond this cell, so they are
            // brought in line and the whole grid is refilled.
            panel.FollowFormatsInStamps();
            FillGrid();
        }
        if (&table == CurrentTable()) {
            ApplyListChoiceToDevices(table, chosen_text);
            const CTblHeading* heading = table.GetHeading(column);
            if (heading && (heading->subKind & (0x02 | 0x10))) {
                int arming = -1;
                int alarm = -1;
                if (FindHeadingIndex(&table, arming, Text(m_texts, 35713, "View on arming")) && arming == column &&
                    FindHeadingIndex(&table, alarm, Text(m_texts, 35714, "View on alarm"))) {
                    // When the arming view is set to the "Disable" text, both cells of the alarm
                    // view's row are greyed; with another choice the same calls pass false.
                    const bool off = table.GetValue(0, arming) == Text(m_texts, 35033, "Disable");
                    const int row = GridRowOfColumn(table, alarm);
                    const int lead = static_cast<int>(table.GetWord2());
                    GreyCell(row, lead, off);
                    GreyCell(row, lead + 1, off);
                }
            }
            // The cell shows what the table (and the image) took.
            SetShownText(table, record, column);
            SyncZoneNameColumns();
        }
        panel.MarkSiteChanged();
    }
    // Runs while the edit state still names the cell; the resets after ClearEditState run without
    // it.
    ApplyPiezoBeepsAfterEdit(chosen_text);
    ClearEditState();
    ApplyPartitionReset();
    ApplyPiezoPartitionReset();
    ApplyKeyOnOffAfterEdit();
    if (document) document->SetModifiedFlag(true);
    FocusGrid();
}

void CMainTable::ApplyListChoiceToDevices(CTableDef& table, const std::string& text) {
    const int kind = table.GetKind();
    if (!IsDeviceSettingsKind(kind)) return;
    const int record = m_editRecord;
    const int column = m_editColumn;
    const std::uint32_t edited = PaletteColour(GridPalette::kEditedCell);
    table.SetCellColor(record, column, edited);
    table.SetRowState(record, 1);
    SetGridCellBack(table, record, column, edited);
    int first = -1;
    if (!FindHeadingIndex(&table, first, "P1")) return;
    // The partition columns are taken to stand side by side, so the distance from P1 is the
    // partition, 0 to 2. Two columns after P1 gives partition 2 and the bit 1 << 2 = 4. Columns
    // outside that range stop here with just the colour and the row mark.
    const int partition = column - first;
    if (partition < 0 || partition > 2) return;
    int type = 3;
    GetTableDeviceType(type, &table);
    CPanel& panel = m_panel;
    if (panel.GetSessionFlags() != 0)
        m_messages.ShowMessage(Text(m_texts, 47603, "Partition will change after logout"),
                               static_cast<int>(platform::mb::IconInformation));
    const std::string value = platform::trimRight(text);
    CDeviceData& devices = panel.GetDeviceData();
    const auto t = static_cast<std::uint16_t>(type);
    const auto index = static_cast<std::uint16_t>(record);
    // The translated word and the English "Enable" both set the bit, and another text clears it.
    // Trailing spaces are cut on both sides, so padding does not matter.
    if (value == platform::trimRight(Text(m_texts, 35032, "Enable")) || value == "Enable")
        devices.AddPartitions(t, index, static_cast<std::uint8_t>(1u << partition));
    else
        devices.ClearPartitionBit(t, index, partition);
}

void CMainTable::OnListKillFocus() {
    if (m_editor.kind == EditorKind::List) CommitListBox();
}

void CMainTable::OnEditorKey(int key) {
    if (m_editor.kind == EditorKind::EditBox) {
        switch (key) {
        case kKeyEnter:
        // In an edit box Escape stores the text just as Enter does; it does not undo.
        case kKeyEscape:
        case kKeyUp:
        case kKeyDown: CommitEditBox(); break;
        case kKeyTab: {
            // Copied first, because CommitEditBox clears the editor's grid position. The next cell
            // is then selected, not opened.
            const int row = m_editor.gridRow;
            const int col = m_editor.gridCol;
            CommitEditBox();
            if (m_grid.IsInside(row, col + 1)) m_grid.SetCurrentCell(row, col + 1);
            FocusGrid();
            break;
        }
        default: break;
        }
        return;
    }
    if (m_editor.kind == EditorKind::List) {
        switch (key) {
        case kKeyEnter:
            // The first Enter asks for the drop-down, and a later one, with the list down, stores
            // the choice.
            if (!m_listDroppedDown) {
                Notify(kShowListPopup);
            } else {
                CommitListBox();
                HideEditors();
                FocusGrid();
            }
            break;
        case kKeyUp:
        case kKeyDown:
            // With the list closed an arrow key ends the edit without storing, like Escape and
            // Tab. With it dropped down, the arrows do nothing here.
            if (m_listDroppedDown) break;
            [[fallthrough]];
        case kKeyEscape:
        case kKeyTab:
            HideEditors();
            ClearEditState();
            FocusGrid();
            break;
        default: break;
        }
    }
}

void CMainTable::OnGridScroll() {
    // A typed value is stored, as leaving the box would; a list that was
    // only opened stores nothing.
    if (m_editor.kind == EditorKind::EditBox) {
        CommitEditBox();
        return;
    }
    HideEditors();
    ClearEditState();
}

void CMainTable::CommitPendingEdit() {
    if (m_editor.kind == EditorKind::EditBox) CommitEditBox();
    if (m_editor.kind == EditorKind::List) CommitListBox();
}

void CMainTable::HideEditors() {
    // The early return spares a second change notice. The edit state is left alone, since
    // CommitListBox reads it after this call.
    if (m_editor.kind == EditorKind::None) return;
    m_editor.kind = EditorKind::None;
    m_listDroppedDown = false;
    Notify(kEditorChanged);
}

void CMainTable::ClearEditState() {
    // Forgets the cell but leaves the editor's kind as it is, which is why discarding an edit
    // calls HideEditors as well.
    m_editTable = nullptr;
    m_editRecord = 0;
    m_editColumn = 0;
    m_editor.gridRow = 0;
    m_editor.gridCol = 0;
}
