// Device rows: which rows belong to enrolled devices, how a fill colours the
// rows of a device settings table and keeps absent devices' cells out of
// transfers, how a device configuration run and a walk test are prepared,
// and the ticks of the progress poll and the trouble refresh.

#include <algorithm>

#include "editing/main_table.h"
#include "model/field_kind.h"
#include "model/multi_lang.h"
#include "model/table_def.h"
#include "model/tarv_app.h"
#include "model/tarv_doc.h"
#include "model/tarv_model.h"
#include "panel/panel.h"
#include "panel/panel_lookups.h"
#include "panel/session_keypilot.h"
#include "platform/text.h"
#include "protocol/protocol2.h"

namespace {

constexpr int kNoDeviceQuery = DeviceQueries::kNoQuery;

std::string Text(const Texts& texts, int text_id, const char* english) { return texts.GetText(text_id, english); }

// A negative index is clamped to 0 before the narrowing cast. Without the clamp, -1 would turn
// into 65535 and ask about a record far outside the table.
bool EnrolledOrPre(const CPanel& panel, int type, int index) {
    const auto t = static_cast<std::uint16_t>(type);
    const auto i = static_cast<std::uint16_t>(std::max(index, 0));
    return panel.IsDeviceEnrolled(t, i) || panel.IsDevicePreEnrolled(t, i);
}

// A column by its translated title, else by its English one.
bool FindTitled(const Texts& texts, const CTableDef* table, int& index, int text_id, const char* english) {
    // The second search, by the plain English title, serves tables whose headings do not carry the
    // translated title. index is only meaningful when one of the two searches succeeds.
    return FindHeadingIndex(table, index, Text(texts, text_id, english)) || FindHeadingIndex(table, index, english);
}

bool TransferRuns(const CPanel& panel) { return (panel.GetSessionFlags() & CPanel::kTransferBits) != 0; }

// Gives -1 without an open model, so the "below 7" tests in this file turn away a missing model
// and an old one with the same comparison.
int ModelType() {
    const CTarvModel* model = GetOpenModel();
    return model ? model->type : -1;
}

}  // namespace

// Decides from the texts of the device table. A settings or status table has no such texts of its
// own, so its companion table is read at the same record number. filter is in and out: an empty
// one is filled in here and handed back to the caller. column is only a fallback, replaced as soon
// as a "Sub Type" column is found.
bool CMainTable::IsDeviceRowEnrolled(int record, int column, std::string& filter, bool exclude_pre_enrolled) const {
    const CTableDef* current = CurrentTable();
    if (!current) return false;
    const CTableDef* companion = current;
    if (current->GetKind() != TableKind::Devices) {
        const int id = GetCompanionTableId(current->GetId());
        if (id < 0) return false;
        companion = FindTableById(m_app.GetDocument(), id);
    }
    if (!companion) return false;
    int sub_type = -1;
    const bool has_sub_type = FindTitled(m_texts, companion, sub_type, 35577, "Sub Type");
    if (has_sub_type) column = sub_type;
    // A settings table is named after the sub type it configures, so its name serves as the
    // filter. A device or status table takes the row's own cell, which compares the sub type with
    // itself. For other kinds the filter stays empty, and an empty text is found in any value, so
    // the sub type then excludes nothing.
    if (filter.empty()) {
        const int kind = current->GetKind();
        if (IsDeviceSettingsKind(kind))
            filter = current->GetName();
        else if (kind == TableKind::Devices || kind == TableKind::Status)
            filter = companion->GetValue(record, column);
    }
    // This is a substring test, not equality: a filter "Key" would also accept a sub type
    // "Keypad". Without a "Sub Type" column the test is skipped and the enrolled mark alone
    // decides.
    if (has_sub_type && platform::trim(companion->GetValue(record, column)).find(filter) == std::string::npos)
        return false;
    int enrolled = -1;
    if (!FindTitled(m_texts, companion, enrolled, 33022, "Enrolled")) return false;
    const std::string value = companion->GetValue(record, enrolled);
    if (!EnrolledMarkNamesDevice(value, Text(m_texts, 35682, "Unregistered"))) return false;
    // The mark has already been accepted as naming a device at this point, so a pre-enrolled row
    // counts as enrolled unless the caller asked to leave such rows out.
    return !exclude_pre_enrolled || value != Text(m_texts, 35562, "Pre Enroll");
}

// The enrolled-row test of the poll, the fill and the preparations: 1
// accepted, 0 refused, -1 the row is left alone.
int CMainTable::AcceptsDeviceRow(const CTableDef& table, int record, bool for_poll) const {
    // The preset type goes into GetTableDeviceType, which replaces it with the table's own device
    // type. From protocol version 3 on, the answer comes from the panel's device data. Older
    // panels, and tables without a device type, go by the column texts at the end. Both callers
    // here act on 1 alone, so 0 and -1 both make them skip the row.
    int type = 3;
    if (m_app.panelProtocolVersion >= 3 && GetTableDeviceType(type, &table)) {
        if (type == DeviceType::Zone) {
            // Zones of different sub types are set up in different tables but share one record
            // numbering. The poll therefore leaves out a zone whose sub type belongs to another
            // table. The preparations pass false and take the zone whatever its sub type.
            if (for_poll) {
                const int sub_type = m_panel.GetDeviceData().GetSubType(3, static_cast<std::uint16_t>(record));
                if (GetConfigTableOfSubType(sub_type) != table.GetId()) return -1;
            }
            return EnrolledOrPre(m_panel, type, record) ? 1 : 0;
        }
        if (type == 0 || type == 2 || type == 4 || type == 5 || type == 10)
            return EnrolledOrPre(m_panel, type, record) ? 1 : 0;
        return -1;
    }
    // The empty filter makes IsDeviceRowEnrolled choose its own from the current table, and
    // pre-enrolled devices count as enrolled.
    std::string filter;
    return IsDeviceRowEnrolled(record, 0, filter, false) ? 1 : 0;
}

// Works in two stages: first it settles whether the row's device is enrolled, then it either
// colours the row's cells or blanks and greys them. The stored cell colours are the lasting state,
// and the grid is repainted from them, so a run in progress survives a switch to another table and
// back.
void CMainTable::FillDeviceRowState(int grid_row, int column) {
    // The table first: most tables hold no devices, and the model is looked up.
    CTableDef* table = CurrentTable();
    if (!table || table->GetId() == 45) return;
    const int kind = table->GetKind();
    if (!IsDeviceSettingsKind(kind)) return;
    if (ModelType() < 7) return;
    std::string filter = table->GetName();
    // An empty name must stop here: as a filter it would match every sub type, and rows of foreign
    // devices would be coloured as this table's own.
    if (filter.empty()) return;
    const int record = RecordOfGridRow(grid_row);
    // Stays -1 while the device data has given no answer. That happens on panels below protocol
    // version 3 and for device types outside the list below, and the text test then decides.
    int accepted = -1;
    int type = 3;
    if (m_app.panelProtocolVersion >= 3 && GetTableDeviceType(type, table)) {
        if (type == DeviceType::Zone) {
            const int sub_type = m_panel.GetDeviceData().GetSubType(3, static_cast<std::uint16_t>(record));
            // The zone belongs to another settings table, so its row here is left exactly as it
            // is, neither coloured nor greyed.
            if (GetConfigTableOfSubType(sub_type) != table->GetId()) return;
            accepted = EnrolledOrPre(m_panel, type, record) ? 1 : 0;
        } else if (type == 0 || type == 2 || type == 4 || type == 5 || type == 10) {
            accepted = EnrolledOrPre(m_panel, type, record) ? 1 : 0;
        }
    } else if (m_app.panelProtocolVersion >= 3) {
        // A table that holds no devices is left as it is.
        return;
    }
    if (accepted < 0) accepted = IsDeviceRowEnrolled(record, column, filter, false) ? 1 : 0;

    // Maps the field address of a cell to its column for rows without an enrolled device. The
    // absent branch below adds a row's cells and the enrolled branch takes them out again, so a
    // device enrolled later gets its cells back at the next fill. An address of 0 marks a cell
    // without a field and is not entered.
    auto& pending = m_app.m_unusedRowCells;
    const std::uint32_t changed_colour = PaletteColour(GridPalette::kChanged);
    const std::uint32_t in_progress = PaletteColour(GridPalette::kInProgress);
    const std::uint32_t disabled = PaletteColour(GridPalette::kDisabled);
    const std::uint32_t done = PaletteColour(GridPalette::kDone);
    if (accepted == 1) {
        table->SetRowStatus(record, 1);
        for (int i = 0; i < table->GetHeadingCount(); ++i) {
            const CTblHeading* heading = table->GetHeading(i);
            const std::uint32_t stored = table->GetCellColor(record, i);
            // The order of these tests matters. Changed and in-progress colours come first, so
            // that an edit not yet sent or a run still going is not overwritten with the done
            // colour. A changed cell outside a status column is left untouched here. Only a cell
            // that matches none of the cases is set to done, in the table and in the grid alike.
            if (stored == changed_colour) {
                if (heading->kindFlags & FK_STATUS_COLOUR) SetGridCellBack(*table, record, i, changed_colour);
            } else if (stored == in_progress) {
                // Still being brought to the device: shown so after a
                // table switch too.
                SetGridCellBack(*table, record, i, in_progress);
            } else if (heading->kindFlags & FK_RUNTIME_MARK) {
                table->SetCellColor(record, i, disabled);
                SetGridCellFore(*table, record, i, disabled);
            } else if (stored == disabled) {
                SetGridCellFore(*table, record, i, disabled);
            } else {
                table->SetCellColor(record, i, done);
                SetGridCellBack(*table, record, i, done);
            }
            if (const std::uint32_t address = table->GetFieldAddress(record, i)) pending.erase(address);
        }
        return;
    }
    if (table->GetRowCount() < grid_row) return;
    // Only the grid text is blanked. The table keeps its values, so they can be shown again once
    // the device is enrolled.
    for (int i = 0; i < table->GetHeadingCount(); ++i) {
        if (const std::uint32_t address = table->GetFieldAddress(record, i)) pending[address] = i;
        const int col = GridColOf(*table, i);
        // The row keeps its number.
        if (table->GetHeading(i)->valueType != FieldType::RowNumber) m_grid.SetTextMatrix(grid_row, col, "");
        GreyCell(grid_row, col, true);
    }
    table->SetRowStatus(record, 0);
}

// This run and the walk test share BeginDeviceRun. They differ in the status column they use, in
// the pending text they write, and in that only the configuration run moves the row state to 2.
bool CMainTable::BeginDeviceConfig(int table_id, std::uint32_t from_colour, std::uint32_t to_colour,
                                   bool from_command) {
    return BeginDeviceRun(table_id, from_colour, to_colour, from_command, false);
}

bool CMainTable::BeginWalkTest(int table_id, std::uint32_t from_colour, std::uint32_t to_colour, bool from_command) {
    return BeginDeviceRun(table_id, from_colour, to_colour, from_command, true);
}

// Each accepted row is handled in two steps: its status cell is started if it is idle, then its
// cells in from_colour are recoloured to to_colour. The result is true when at least one accepted
// row was still in state 1 at the second step, whether or not a cell of it changed colour.
bool CMainTable::BeginDeviceRun(int table_id, std::uint32_t from_colour, std::uint32_t to_colour, bool from_command,
                                bool walk_test) {
    CTableDef* table = FindTableById(m_app.GetDocument(), table_id);
    if (!table) return false;
    const std::uint32_t done = PaletteColour(GridPalette::kDone);
    const std::uint32_t in_progress = PaletteColour(GridPalette::kInProgress);
    int status = -1;
    const bool has_status = walk_test ? FindTitled(m_texts, table, status, 35672, "Walk Test")
                                      : FindTitled(m_texts, table, status, 35566, "Device Cfg");
    bool any = false;
    for (int i = 0; i < table->GetRowCount(); ++i) {
        if (AcceptsDeviceRow(*table, i, false) != 1) continue;
        if (has_status) {
            const std::uint32_t stored = table->GetCellColor(i, status);
            // Colour 0 is a cell that was never coloured, and done is one whose last run finished.
            // A cell with any other colour, such as one already in progress, is not started again.
            if (stored == done || stored == 0) {
                SetDeviceCellColor(table_id, i, status, in_progress);
                if (walk_test) {
                    MarkWalkTestPending(table_id, i);
                } else {
                    // State 2 is what PollDeviceProgress waits for. It also fails the state test
                    // below, so the row's other cells are not visited in this pass. A walk test
                    // leaves the state alone and goes on to them.
                    table->SetRowState(i, 2);
                    MarkDeviceConfigPending(table_id, i);
                }
            }
        }
        if (table->GetRowState(i) != 1) continue;
        any = true;
        for (int j = 0; j < table->GetHeadingCount(); ++j) {
            const std::uint32_t stored = table->GetCellColor(i, j);
            const bool status_column = (table->GetHeading(j)->kindFlags & FK_STATUS_COLOUR) != 0;
            // A status column takes part only when the user gave the command. For a configuration
            // run the old row mark is cleared along with the new state, so that a mark left by an
            // earlier run cannot finish this one at the next poll.
            if (status_column && from_command) {
                if (!walk_test) {
                    table->SetRowState(i, 2);
                    table->SetRowMark(i, 0);
                }
            } else if (status_column) {
                continue;
            }
            if (stored != from_colour) continue;
            // The pending text belongs in the device table: a device table is its own target, any
            // other table uses its companion. With no companion there is nowhere to write it, and
            // the run ends before a cell is recoloured.
            const int target = table->GetKind() == TableKind::Devices ? table_id : GetCompanionTableId(table_id);
            if (target < 0) return false;
            if (walk_test)
                MarkWalkTestPending(target, i);
            else
                MarkDeviceConfigPending(target, i);
            table->SetCellColor(i, j, to_colour);
            SetGridCellBack(*table, i, j, to_colour);
        }
    }
    return any;
}

// Puts the waiting text into the table, into the grid if that table is on show, and into the
// panel's memory image. Clearing the row mark makes the poll wait for a new one.
// MarkWalkTestPending does the same for its own column but leaves the mark alone.
void CMainTable::MarkDeviceConfigPending(int table_id, int record) {
    CTableDef* table = FindTableById(m_app.GetDocument(), table_id);
    int column = -1;
    if (!table || !FindTitled(m_texts, table, column, 35566, "Device Cfg")) return;
    table->SetValue(record, column, Text(m_texts, 35565, "Not Updated"));
    table->SetRowMark(record, 0);
    if (table == CurrentTable()) SetShownText(*table, record, column);
    m_panel.SetCellValue(table, record, column, false);
}

void CMainTable::MarkWalkTestPending(int table_id, int record) {
    CTableDef* table = FindTableById(m_app.GetDocument(), table_id);
    int column = -1;
    if (!table || !FindTitled(m_texts, table, column, 35672, "Walk Test")) return;
    table->SetValue(record, column, Text(m_texts, 35561, "Not Tested"));
    if (table == CurrentTable()) SetShownText(*table, record, column);
    m_panel.SetCellValue(table, record, column, false);
}

// A row is finished when its own state is 2 and the companion's row mark is 1. Its in-progress
// cells then turn to done. Record i stands for the same device in both tables, and a table without
// a companion is checked against its own marks.
void CMainTable::PollDeviceProgress(int table_id) {
    CTableDef* table = FindTableById(m_app.GetDocument(), table_id);
    const int companion_id = GetCompanionTableId(table_id);
    CTableDef* companion = companion_id >= 0 ? FindTableById(m_app.GetDocument(), companion_id) : table;
    if (!table || !companion) return;
    const std::uint32_t in_progress = PaletteColour(GridPalette::kInProgress);
    const std::uint32_t done = PaletteColour(GridPalette::kDone);
    for (int i = 0; i < table->GetRowCount(); ++i) {
        if (AcceptsDeviceRow(*table, i, true) != 1) continue;
        if (table->GetRowState(i) != 2 || companion->GetRowMark(i) != 1) continue;
        // Taking the mark back makes each one count once. Otherwise the next tick would treat the
        // row as finished again, even after a new run had started.
        companion->SetRowMark(i, 0);
        for (int j = 0; j < table->GetHeadingCount(); ++j) {
            if (table->GetCellColor(i, j) != in_progress) continue;
            table->SetCellColor(i, j, done);
            SetGridCellBack(*table, i, j, done);
        }
    }
}

// Only the table on show is polled. A run in another table keeps its state and mark until that
// table is shown again, and the first tick after that completes its cells.
void CMainTable::OnTimer(int timer_id) {
    if (timer_id == kPollTimerId) {
        const CTableDef* table = CurrentTable();
        if (ModelType() < 7 || !table) return;
        if (IsDeviceSettingsKind(table->GetKind())) PollDeviceProgress(table->GetId());
        return;
    }
    if (timer_id == kRefreshTimerId) OnTroubleRefreshTick();
}

void CMainTable::OnTroubleRefreshTick() {
    const CTableDef* table = CurrentTable();
    if (!table || !GetOpenModel()) return;
    CTarvApp& app = m_app;
    CPanel& panel = m_panel;
    if (table->GetKind() != TableKind::Status || (app.commandBusyMask & CPanel::kStatusBusy) ||
        !app.m_loginOptions.troubleRefresh || !(panel.GetSessionFlags() & (CPanel::kLoggedIn | CPanel::kLoginPending)))
        return;
    // A status request between a transfer's reads would take over its
    // progress window, and the request's end closes that window, which
    // cancels the transfer (the address-list upload of generation 3 too).
    if (TransferRuns(panel)) return;
    m_protocol.SetCurrentKeypilotInterface(&GetSessionKeypilotInterface());
    panel.RefreshEnrolledColumn(table->GetId());
    // The oldest panels get a single frame without data and need no query bookkeeping. Later ones
    // go through the session's own status upload after a pause.
    if (app.panelProtocolVersion < 2) {
        CProtocol2::Bytes request;
        CProtocol2::BuildMessage(0xA2, 0, nullptr, &request);
        m_protocol.SendFrame(request);
        panel.CloseProgress();
        return;
    }
    // The device queries of the session must be idle; the request follows
    // a pause, without holding the window meanwhile.
    if (panel.Queries().ActiveQuery() != kNoDeviceQuery || m_troublePause) return;
    m_troublePause = m_loop.singleShot(kTroublePause_ms, [this] {
        m_troublePause = 0;
        // A transfer started during the pause holds the request back as well.
        if (CPanel& session = m_panel; !TransferRuns(session)) session.UploadTroubleAndStatus();
    });
}
