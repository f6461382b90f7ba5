// The grid fill of the current table: the layout by table shape, the
// values as the operator sees them, the pictures and colours, the links
// that copy values between tables before they are shown, the event log,
// and the column widths. The grid stays silent (redraw off) until the end,
// so a window repaints once.

#include <algorithm>
#include <vector>

#include "editing/grid_display_text.h"
#include "editing/main_table.h"
#include "model/field_kind.h"
#include "model/field_kind_table.h"
#include "model/multi_lang.h"
#include "model/service.h"
#include "model/table_def.h"
#include "model/tarv_app.h"
#include "model/tarv_doc.h"
#include "model/tarv_model.h"
#include "panel/panel.h"
#include "panel/panel_lookups.h"
#include "platform/text.h"

namespace {

constexpr std::uint32_t kSectionTitleColour = 0xFF0000;  // blue, as 0x00BBGGRR
// At 96 dpi a pixel is 15 twips, so a 19-pixel row (285) still takes the small pictures and a
// 20-pixel row (300) the large ones.
constexpr int kLargePictureRowHeight_twips = 288;
// Rows below the heading that size the columns of a long table.
constexpr int kMeasuredRows = 64;

std::string Text(const Texts& texts, int text_id, const char* english) { return texts.GetText(text_id, english); }

int ProtocolVersion(const CTarvApp& app) { return app.panelProtocolVersion; }

// A negative index counts as 0. Cast straight to 16 bits, -1 would become 65535 and ask about a
// quite different device.
bool EnrolledOrPre(const CPanel& panel, int type, int index) {
    const auto t = static_cast<std::uint16_t>(type);
    const auto i = static_cast<std::uint16_t>(std::max(index, 0));
    return panel.IsDeviceEnrolled(t, i) || panel.IsDevicePreEnrolled(t, i);
}

// With no model open the result is 0, so each flag test on it fails and the caller takes its path
// for a plain model.
std::uint32_t ModelFlags() {
    const CTarvModel* model = GetOpenModel();
    return model ? model->flags : 0;
}

// With no model open the type is 0, which a test such as "below 7" takes for an old model.
int ModelType() {
    const CTarvModel* model = GetOpenModel();
    return model ? model->type : 0;
}

}  // namespace

// Rebuilds the whole grid from the current table. The link codes and option lists change the table
// and its headings first, then the fill for the table's shape writes the cells, and FinishFill
// sets fonts and widths. Without a document or a table, or during a fill, it returns before
// anything is touched.
void CMainTable::FillGrid() {
    CTarvDoc* document = m_app.GetDocument();
    CTableDef* table = CurrentTable();
    if (!document || !table || m_filling) return;
    // A value still in an editor is stored before the cells are rebuilt.
    CommitPendingEdit();
    // From here a nested call returns at once. No path may leave the method between this line and
    // the reset near the end, or later fills would be refused.
    m_filling = true;
    // RememberPendingCell collects these cells again while the rows are filled, so entries of the
    // table shown before must go first.
    m_app.m_unusedRowCells.clear();
    HideEditors();
    // The earlier state is put back at the end instead of a plain true, so a caller that had
    // already switched redraw off keeps it off.
    const bool redraw = m_grid.Redraw();
    m_grid.SetRedraw(false);
    m_gridVisible = false;
    m_grid.Clear();
    // The fixed columns go before the column count drops to 0, so the grid at no time has more
    // fixed columns than columns.
    if (m_grid.Cols() > 0) m_grid.SetFixedCols(0);
    m_grid.SetCols(0);
    // The heading row is made fixed next, so there must be at least one row to fix.
    if (m_grid.Rows() < 1) m_grid.SetRows(1);
    m_grid.SetFixedRows(1);

    m_minRowHeight_twips = PixelsToTwips(m_surface.listHeight_px, m_surface.dpi_y);
    m_grid.SetRowHeightMin(m_minRowHeight_twips);
    // The heading is a third higher than the other rows: a minimum of 300 twips gives 400.
    m_grid.SetRowHeight(0, m_minRowHeight_twips * 4 / 3);
    m_grid.SetScrollBars(2);
    m_largePictures = m_minRowHeight_twips >= kLargePictureRowHeight_twips;

    m_filledTable = table;
    // The link codes, the option lists and both fills walk this list, so it must be set before
    // them. Its order is the order of the rows or columns on screen.
    m_shownColumns = ShownColumns(*table);
    // A table of several records builds this map again; a one-record table leaves it empty, as its
    // rows stand for fields and not for records.
    m_recordOfRow.clear();
    ApplyLinkCodes(*table);
    ApplyOptionLists(*table);

    // It turns false when an event log cannot be laid out. FinishFill is then skipped and
    // m_gridVisible stays false, while the lines after it still end the fill as usual.
    bool shown = true;
    if (table->IsSingleRecord())
        FillSingleRecord(*table);
    else if (table->IsMultiRecord())
        shown = FillSeveralRecords(*table);
    if (shown) FinishFill(*table);
    m_filling = false;
    m_grid.SetRedraw(redraw);
    Notify(kLayoutChanged | kEditorChanged);
}

// Copies linked values into the table itself, not just into the grid, so it must run before the
// cells are filled. The heading's subKind picks the source. A missing heading ends the work for
// that column alone, and the loop goes on with the next one.
void CMainTable::ApplyLinkCodes(CTableDef& table) {
    CTableDef* names = FindTableById(m_app.GetDocument(), TableId::ZoneNames);
    for (int column : m_shownColumns) {
        ApplyZoneApplicability(table, column);
        ApplyContactApplicability(table, column);
        ApplyKeypadApplicability(table, column);
        ApplySirenApplicability(table, column);
        CTblHeading* heading = table.GetHeading(column);
        const int link = heading->subKind;
        switch (link) {
        case 1:
            for (int r = 0; r < table.GetRowCount(); ++r) {
                // The spaces keep substr valid for an empty value, where a start at 1 would throw.
                // The two characters after the first hold the zone number: "Z05: Hall" gives 5, so
                // the name comes from row 4. The text written has the same form, so the next fill
                // can read it again.
                const std::string padded = table.GetValue(r, column) + std::string(9, ' ');
                const long zone = platform::parseLeadingInt(padded.substr(1, 2));
                const std::string text =
                    zone <= 0 ? Text(m_texts, 35031, "None")
                              : platform::format("Z%02ld: %s", zone,
                                                 names ? names->GetValue(static_cast<int>(zone) - 1, 2).c_str() : "");
                table.SetValue(r, column, text);
            }
            break;
        case 2:
            // Row r takes the name in row r of the zone names. Without that table the loop ends at
            // once and the old values stay.
            for (int r = 0; r < table.GetRowCount() && names; ++r) table.SetValue(r, column, names->GetValue(r, 2));
            break;
        case 5:
        case 6: {
            int source = -1;
            const std::string title = link == 5 ? Text(m_texts, 35145, "Name") : Text(m_texts, 35135, "Type");
            // The source column is found by its title in the operator's language, so this text and
            // the heading's name must come from the same translation.
            if (!FindHeadingIndex(names, source, title)) break;
            for (int r = 0; r < table.GetRowCount(); ++r) table.SetValue(r, column, names->GetValue(r, source));
            break;
        }
        case 7:
        case 8:
        case 9:
        case 17: {
            // This line and the next must stay in step, as each link code needs both a source
            // table and a device type. Code 17 is the last branch of both, so a new case label
            // added here would silently be treated as 17.
            const int source_id = link == 7 ? 13 : link == 8 ? 17 : link == 9 ? 6 : 19;
            const int type = link == 7 ? 3 : link == 8 ? 2 : link == 9 ? 5 : 4;
            const CTableDef* source = FindTableById(m_app.GetDocument(), source_id);
            int sub_type_column = -1;
            if (!FindHeadingIndex(source, sub_type_column, Text(m_texts, 35577, "Sub Type"))) break;
            const CDeviceData& devices = m_panel.GetDeviceData();
            for (int r = 0; r < table.GetRowCount(); ++r) {
                std::string text;
                // Set again for each row, because the panel call below gets its address and may
                // choose another column, which must not carry over to the next row.
                int target = sub_type_column;
                if (ProtocolVersion(m_app) >= 3) {
                    m_panel.GetDeviceTypeEntry(&table, r + 1, &target, &text);
                } else {
                    text = source->GetValue(r, sub_type_column);
                }
                // An empty text leaves the stored value as it is.
                if (!text.empty()) table.SetValue(r, target, platform::trim(text));
                const auto index = static_cast<std::uint16_t>(r);
                bool enrolled = false;
                bool pre_enrolled = false;
                // Code 7 asks the device data under any protocol. The other codes ask the panel
                // from version 3 on; below that both marks stay false and the state column is left
                // alone.
                if (link == 7) {
                    enrolled = devices.IsEnrolled(3, index);
                    pre_enrolled = devices.IsPreEnrolled(3, index);
                } else if (ProtocolVersion(m_app) >= 3) {
                    enrolled = m_panel.IsDeviceEnrolled(static_cast<std::uint16_t>(type), index);
                    pre_enrolled = m_panel.IsDevicePreEnrolled(static_cast<std::uint16_t>(type), index);
                }
                // The state goes into the column just left of the sub type. The pre-enrolled mark
                // is written second, so it wins when both are set.
                if (enrolled) table.SetValue(r, target - 1, "Activated");
                if (pre_enrolled) table.SetValue(r, target - 1, "Pre Enroll");
            }
            break;
        }
        case 18: {
            int arming = -1;
            int alarm = -1;
            if (!FindHeadingIndex(&table, arming, Text(m_texts, 35713, "View on arming")) ||
                !FindHeadingIndex(&table, alarm, Text(m_texts, 35714, "View on alarm")))
                break;
            CTblHeading* shown_on_alarm = table.GetHeading(alarm);
            // The first record decides for the whole alarm column: with arming set to "Disable"
            // the column is marked, and the fill greys its cells. The other branch must clear the
            // mark, since the heading keeps its flags from one fill to the next.
            if (table.GetValue(0, arming) == Text(m_texts, 35033, "Disable"))
                shown_on_alarm->kindFlags |= FK_RUNTIME_MARK;
            else
                shown_on_alarm->kindFlags &= ~FK_RUNTIME_MARK;
            break;
        }
        default: break;
        }
    }
}

void CMainTable::ApplyOptionLists(CTableDef& table) {
    for (int column : m_shownColumns) {
        CTblHeading* heading = table.GetHeading(column);
        if (!(heading->kindFlags & FK_LIST_DEFAULT)) continue;
        // The list is built anew at each fill. An empty result leaves the heading's present
        // options in place.
        const std::string list = BuildTableValueList(heading->subKind, heading->defaultText);
        if (!list.empty()) heading->ParseOptions(list);
    }
}

// Lays one record out downwards: each shown field is a grid row with its description and its
// value. The value column is lead + 1, with the row number in column 0 when lead is not 0.
void CMainTable::FillSingleRecord(CTableDef& table) {
    const int lead = static_cast<int>(table.GetWord2());
    const int shown = static_cast<int>(m_shownColumns.size());
    const int hidden_rows = m_app.GetModelPrivilege(0, table.GetId());
    // The privilege count cuts rows off the end: 12 shown fields with 3 hidden give 9 rows and the
    // heading, 10 in all. The loop below runs by grid rows, so the last fields are left out. The
    // lower bound keeps the heading row when more are hidden than shown.
    m_grid.SetRows(std::max(shown - hidden_rows, 0) + 1);
    m_grid.SetCols(lead + 2 + TrailingColumns());
    if (lead != 0) m_grid.SetTextMatrix(0, 0, "#   ");
    m_grid.SetTextMatrix(0, lead, Text(m_texts, 33066, "Description") + "  ");
    m_grid.SetTextMatrix(0, lead + 1, Text(m_texts, 33067, "Value") + std::string(19, ' '));
    const int alignment = m_rightToLeft ? GridModel::kLeftCentre : GridModel::kRightCentre;
    const int id = table.GetId();
    const int kind = table.GetKind();
    CPanel& panel = m_panel;
    for (int i = 0; i + 1 < m_grid.Rows(); ++i) {
        const int row = i + 1;
        const int column = m_shownColumns[static_cast<std::size_t>(i)];
        if (lead != 0) m_grid.SetTextMatrix(row, 0, std::to_string(row));
        const CTblHeading* heading = table.GetHeading(column);
        // A section title has no value, so the row ends here. In the tables named below the title
        // goes into column 0, over the row number if there is one; in others the row stays without
        // a description.
        if ((heading->kindFlags & FK_PC_ONLY) && heading->valueType == FieldType::PcFlagged) {
            // A section title.
            if (id == TableId::CommSettings || id == TableId::Codes || kind == TableKind::Status || kind == 16) {
                m_grid.SetCurrentCell(row, 0);
                m_grid.SetText(heading->name);
                m_grid.SetCellFontBold(true);
                m_grid.SetCellForeColor(kSectionTitleColour);
            }
            continue;
        }
        m_grid.SetTextMatrix(row, lead, FormatHeadingLabel(*heading));
        m_grid.SetCurrentCell(row, lead + 1);
        // Address 0 means the field has no place in the memory image, so its table value is shown
        // as it stands.
        if (heading->address != 0) {
            // The cell is brought up to date from the memory image first.
            const std::uint32_t count = std::max<std::uint32_t>(heading->bitWidth / 8, 1);
            const std::uint32_t bound = panel.GetImageBound();
            // The whole field must lie inside the image, not just its first byte. The count is in
            // whole bytes and at least one: 4 bits read 1 byte, 16 bits read 2.
            if (heading->address + count <= bound) {
                const std::vector<std::uint8_t> bytes = panel.Image().Read(heading->address, count);
                panel.SetCellFromImage(&table, heading->address, 0, column, bytes, false);
            }
        }
        // The text is taken from the table after the refresh above; taken earlier, it would show
        // the value from before.
        m_grid.SetText(GridDisplayText(table, 0, column, m_fields, panel));
        if (!(heading->kindFlags & FK_PC_ONLY)) {
            if (heading->valueType == FieldType::OptionList)
                m_grid.SetCellPicture(m_largePictures ? kListMarkerLarge : kListMarker, alignment);
            else if (heading->valueType == FieldType::ZoneReference)
                m_grid.SetCellPicture(m_largePictures ? kDialogMarkerLarge : kDialogMarker, alignment);
        }
        if (heading->kindFlags & FK_RUNTIME_MARK) {
            GreyCell(row, lead, true);
            GreyCell(row, lead + 1, true);
        }
    }
    ApplyTable3Rules();
    // This comes after the rows are written, because it replaces the text of cells already in the
    // grid.
    ConvertDialMarkCells(table);
}

// Tells whether a record's row is filled. Tables that are not about devices pass at once. Older
// protocols leave the answer to IsDeviceRowEnrolled; from version 3 on it depends on the table's
// device type and on the device being enrolled or pre-enrolled.
bool CMainTable::PassesDeviceRowFilter(const CTableDef& table, int record) const {
    const int kind = table.GetKind();
    if (!IsDeviceSettingsKind(kind) && table.GetId() != TableId::Devices) return true;
    if (ProtocolVersion(m_app) < 3) {
        std::string filter;
        return IsDeviceRowEnrolled(record, 0, filter, false);
    }
    int type = 3;
    if (!GetTableDeviceType(type, &table)) return false;
    if (type == DeviceType::Zone) {
        // Zones of different sub types are set up in different tables. A record passes only in the
        // table that belongs to its sub type, so an enrolled zone is still left out of the others.
        const int sub_type = m_panel.GetDeviceData().GetSubType(3, static_cast<std::uint16_t>(record));
        return GetConfigTableOfSubType(sub_type) == table.GetId() && EnrolledOrPre(m_panel, type, record);
    }
    // For these types the record number is the device number. For the rest device 0 answers for
    // the whole table, so its rows pass or fail together.
    if (type == 0 || type == 2 || type == 4 || type == 5 || type == 10) return EnrolledOrPre(m_panel, type, record);
    return EnrolledOrPre(m_panel, type, 0);
}

// Lays the records out one per row: grid row r shows record r - 1, and shown column i stands at
// lead + i. The result is false only when an event log, handed on to FillEventLog, could not be
// shown.
bool CMainTable::FillSeveralRecords(CTableDef& table) {
    const int lead = static_cast<int>(table.GetWord2());
    const int shown = static_cast<int>(m_shownColumns.size());
    const int records = table.GetRowCount();
    m_grid.SetRows(records + 1);
    m_grid.SetCols(lead + shown + TrailingColumns());
    m_grid.SetRow(0);
    m_recordOfRow.resize(static_cast<std::size_t>(records + 1));
    // The heading row belongs to no record.
    m_recordOfRow[0] = -1;
    for (int r = 1; r <= records; ++r) m_recordOfRow[static_cast<std::size_t>(r)] = r - 1;
    if (lead != 0) {
        m_grid.SetTextMatrix(0, 0, "#   ");
        for (int r = 1; r <= records; ++r) m_grid.SetTextMatrix(r, 0, std::to_string(r));
    }
    if (table.GetKind() == TableKind::Devices) m_panel.RefreshEnrolledMarks(table.GetId());
    for (int i = 0; i < shown; ++i) {
        const CTblHeading* heading = table.GetHeading(m_shownColumns[static_cast<std::size_t>(i)]);
        m_grid.SetTextMatrix(0, lead + i, heading->name);
        if (heading->kindFlags & FK_SORTABLE) {
            m_grid.SetCurrentCell(0, lead + i);
            m_grid.SetCellPicture(kSortMarker, m_rightToLeft ? GridModel::kLeftCentre : GridModel::kRightCentre);
        }
    }
    // The event logs show their records decoded, latest last.
    if (table.GetKind() == kEventLogKind) return FillEventLog(table);

    ApplyPartitionColumns();
    const bool check_pictures = (ModelFlags() & 0x800) != 0;
    const int alignment = m_rightToLeft ? GridModel::kLeftCentre : GridModel::kRightCentre;
    // A column's kind is the same in every row: looked up once, not per cell.
    std::vector<bool> device_numbers(static_cast<std::size_t>(shown));
    for (int i = 0; i < shown; ++i)
        device_numbers[static_cast<std::size_t>(i)] =
            FieldKindOf(*table.GetHeading(m_shownColumns[static_cast<std::size_t>(i)]), GetOpenModel()).id ==
            FieldKindId::DeviceNumber;
    for (int row = 1; row <= records; ++row) {
        const int record = row - 1;
        if (!PassesDeviceRowFilter(table, record)) {
            // The row keeps only its number; its cells are greyed and kept
            // out of transfers like those of any absent device.
            for (int i = 0; i < shown; ++i) {
                const int column = m_shownColumns[static_cast<std::size_t>(i)];
                if (table.GetHeading(column)->valueType == FieldType::RowNumber)
                    m_grid.SetTextMatrix(row, lead + i, table.GetValue(record, column));
            }
            FillDeviceRowState(row, 0);
            continue;
        }
        for (int i = 0; i < shown; ++i) {
            const int column = m_shownColumns[static_cast<std::size_t>(i)];
            const int col = lead + i;
            // This gets the table itself to work on, so it runs before the display text is read
            // below; a change it made to the value would otherwise miss the grid.
            if (device_numbers[static_cast<std::size_t>(i)]) FormatDeviceIdCell(table, row, column);
            const CTblHeading* heading = table.GetHeading(column);
            // SetCellPicture works on the current cell, so the cell is selected before any marker
            // is set.
            m_grid.SetCurrentCell(row, col);
            if (!(heading->kindFlags & FK_PC_ONLY)) {
                if (heading->valueType == FieldType::OptionList) {
                    m_grid.SetCellPicture(m_largePictures ? kListMarkerLarge : kListMarker, alignment);
                } else if (heading->valueType == FieldType::ZoneReference) {
                    m_grid.SetCellPicture(m_largePictures ? kDialogMarkerLarge : kDialogMarker, alignment);
                } else if (check_pictures && heading->valueType == 7) {
                    // Only a value that reads as 1 is shown as checked.
                    const bool checked = platform::parseLeadingInt(table.GetValue(record, column)) == 1;
                    SetCheckPicture(row, col, checked);
                }
            }
            const std::string text = GridDisplayText(table, record, column, m_fields, m_panel);
            // It takes the grid row, which counts from 1, and not the record number.
            RememberPendingCell(table, row, column);
            if (heading->kindFlags & FK_RUNTIME_MARK) GreyCell(row, col, true);
            m_grid.SetTextMatrix(row, col, text);
        }
        FillDeviceRowState(row, 0);
    }
    ApplyKeyOnOffRules();
    return true;
}

// Sizes the grid by the entry count held in the memory image, then writes the decoded entries from
// the bottom row upwards. It returns false, leaving the grid hidden, when the time column is
// missing or has no address.
bool CMainTable::FillEventLog(CTableDef& table) {
    int time_column = -1;
    if (!FindHeadingIndex(&table, time_column, Text(m_texts, 35308, "Time"))) return false;
    const CTblHeading* time = table.GetHeading(time_column);
    if (time->valueType != FieldType::Time || time->address == 0) return false;
    const CPanel& panel = m_panel;
    const std::uint32_t a = time->address;
    const std::uint32_t flags = ModelFlags();
    int count = 0;
    auto byte = [&](std::uint32_t address) { return static_cast<int>(panel.ImageByte(address)); };
    if (table.GetId() == TableId::EventLog) {
        if (flags & (0x20 | 0x100 | 0x1000)) {
            // The count lies just before the time field. A byte other than 0 three places before
            // it means a full log of 250 entries; otherwise the byte two places before it is the
            // count. The tests on the address stop the subtraction from wrapping below 0.
            count = a >= 3 && byte(a - 3) != 0 ? 250 : (a >= 2 ? byte(a - 2) : 0);
        } else if (flags & (0x40 | 0x2000)) {
            const std::uint32_t base = (flags & 0x40) ? 0x8005 : 0x14805;
            // The count is two bytes, low byte first: 0x2C and 0x01 give 44 + 256 = 300. It is
            // held to 1000, and a first byte other than 0 means all 1000 entries.
            count = std::min(byte(base + 1) + byte(base + 2) * 256, 1000);
            if (byte(base) != 0) count = 1000;
        } else {
            count = byte(0x4DF);
            if (count > 99) count = 100;
        }
    } else if (table.GetId() == TableId::EventLog26) {
        count = byte(0x4DF);
        if (count > 99) count = 100;
    } else if (table.GetId() == TableId::EventLog59 || table.GetId() == TableId::EventLog60) {
        count = 1;
    }
    // At least one row stays below the heading, even for an empty log: with one fixed row, counts
    // of 0 and 1 both give 2 rows, and 250 gives 251.
    m_grid.SetRows(count <= m_grid.FixedRows() ? m_grid.FixedRows() + 1 : count + 1);
    std::vector<std::string> texts;
    const int records = panel.DecodeEventLog(texts);
    const int lead = static_cast<int>(table.GetWord2());
    for (int k = 0; k < records; ++k) {
        // The first decoded entry goes to the lowest row: of 3 entries, entry 0 lands in row 3 and
        // entry 2 in row 1. When more are decoded than the grid has rows, the first ones are the
        // ones left out.
        const int row = records - k;
        if (row >= m_grid.Rows()) continue;
        m_grid.SetTextMatrix(row, lead, std::to_string(row));
        for (int t = 1; t <= 5; ++t) {
            // Each entry takes six texts, and the one at position 0 is not shown. Entry 2 starts
            // at 12, so its first shown text is 13. Texts past the end leave the cell empty.
            const std::size_t at = static_cast<std::size_t>(k) * 6 + static_cast<std::size_t>(t);
            m_grid.SetTextMatrix(row, lead + t, at < texts.size() ? texts[at] : std::string());
        }
    }
    // The row count has changed since the map was built, so it is sized again. The rows come from
    // the decoded log, so none of them leads to a table record.
    m_recordOfRow.assign(static_cast<std::size_t>(m_grid.Rows()), -1);
    return true;
}

// Both fills add this to their column count and FinishFill selects the extra column, so all three
// must use the same answer.
int CMainTable::TrailingColumns() const { return m_columnMode == kGridFitLastFills ? 1 : 0; }

void CMainTable::FinishFill(CTableDef& table) {
    // The empty column of the last-takes-the-rest mode stands from the start.
    if (TrailingColumns() > 0) m_grid.SetCol(m_grid.Cols() - 1);
    m_grid.SetRow(0);
    for (int c = 0; c < m_grid.Cols(); ++c) {
        m_grid.SetColAlignment(c, GridModel::kLeftCentre);
        m_grid.SetCurrentCell(0, c);
        m_grid.SetCellFontBold(true);
    }
    // This stands before the layout, which measures the cell texts for the widths.
    SyncZoneNameColumns();
    LayOutColumns(table);
    // The first cell below the heading and right of the first column becomes current. The bounds
    // fall back to row 0 or column 0 in a smaller grid, even one without columns.
    m_grid.SetCurrentCell(std::min(1, m_grid.Rows() - 1), std::min(1, std::max(m_grid.Cols() - 1, 0)));
    m_gridVisible = true;
    const int kind = table.GetKind();
    if (IsDeviceSettingsKind(kind) && ProtocolVersion(m_app) >= 3) m_panel.RefreshEnrolledMarks(table.GetId());
}

void CMainTable::LayOutColumns(CTableDef& table) {
    // The table's zebra flag is the layout's repaint flag. Every row sizes
    // the columns with the table's flag 0x04 and in a one-record table (a
    // row a field); else the heading and the first rows below it do.
    const int flags = static_cast<int>(table.GetFlags() & kGridRepaintBackgrounds);
    const bool all_rows = (table.GetFlags() & 0x04) != 0 || table.IsSingleRecord();
    GridTableLayout layout = TableLayoutOf(table);
    layout.measuredRowsBelowHeading = kMeasuredRows;
    // A surface width below 0 is passed on as 0.
    DrawGrid(m_grid, flags, all_rows, 0, 0, std::max(m_surface.width_px, 0), 0, m_columnMode, &m_surface, &table,
             &layout);
}

// Goes through all fields of record 0, shown or not, and writes back just those whose operator
// form differs from the stored value.
void CMainTable::ConvertDialMarkCells(CTableDef& table) {
    // The table takes the operator's form as well, as an edit stores it.
    for (int c = 0; c < table.GetHeadingCount(); ++c) {
        const std::string value = table.GetValue(0, c);
        const std::string shown = OperatorDialForm(table, 0, c, value);
        if (shown == value) continue;
        // The table must be changed first, as SetShownText reads the new text back from it.
        table.SetValue(0, c, shown);
        SetShownText(table, 0, c);
    }
}

// Updates one cell without a new fill. In a one-record table the column picks the grid row and the
// value column is fixed; otherwise the record picks the row. A table not on screen, or a field
// with no cell in the grid, changes nothing.
void CMainTable::SetShownText(const CTableDef& table, int record, int column) {
    if (&table != CurrentTable()) return;
    const bool single = table.IsSingleRecord();
    const int row = single ? GridRowOfColumn(table, column) : GridRowOfRecord(record);
    const int col = single ? static_cast<int>(table.GetWord2()) + 1 : GridColOf(table, column);
    if (m_grid.IsInside(row, col))
        m_grid.SetTextMatrix(row, col, GridDisplayText(table, record, column, m_fields, m_panel));
}

void CMainTable::RememberPendingCell(const CTableDef& table, int grid_row, int column) {
    // The table's kind first: it is at hand, where the model is looked up.
    if (table.GetKind() != TableKind::Status && table.GetKind() != 13) return;
    if (ModelType() < 7) return;
    // The grid row counts from 1 and the record from 0.
    const std::uint32_t address = table.GetFieldAddress(grid_row - 1, column);
    const std::uint32_t limit = ProtocolVersion(m_app) <= 2 ? 0xFFFF : 0x1FFFF;
    // Only addresses at or above the protocol's limit are kept. Cells that share an address leave
    // one entry, holding the column filled last.
    if (address >= limit) m_app.m_unusedRowCells[address] = column;
}

// Draws nothing for model types below 7, though with no open model the picture is still set.
void CMainTable::SetCheckPicture(int grid_row, int grid_col, bool checked) {
    const CTarvModel* model = GetOpenModel();
    if (model && model->type < 7) return;
    if (!m_grid.IsInside(grid_row, grid_col)) return;
    // Setting the picture moves the current cell, so the caller's position is kept here and put
    // back at the end.
    const int saved_row = m_grid.Row();
    const int saved_col = m_grid.Col();
    m_grid.SetCurrentCell(grid_row, grid_col);
    const int picture =
        checked ? (m_largePictures ? kCheckedLarge : kChecked) : (m_largePictures ? kUncheckedLarge : kUnchecked);
    m_grid.SetCellPicture(picture, m_rightToLeft ? GridModel::kLeftCentre : GridModel::kRightCentre);
    m_grid.SetCurrentCell(saved_row, saved_col);
}

// Compares two rows by the date in column 4 and the time in column 5, read from the grid's own
// texts. They are parsed with the panel's current formats, so the texts must have been written in
// those same formats.
int CMainTable::OnGridCompare(int row1, int row2) const {
    const CPanel& panel = m_panel;
    const bool day_first = panel.GetTimeDateFormat(1) != 0;
    const bool is24 = panel.GetTimeDateFormat(0) != 0;
    DateTimeFields a;
    DateTimeFields b;
    CService::ParseDateTime(m_grid.TextMatrix(row1, 4), day_first, m_grid.TextMatrix(row1, 5), is24, a);
    CService::ParseDateTime(m_grid.TextMatrix(row2, 4), day_first, m_grid.TextMatrix(row2, 5), is24, b);
    // Later entries first.
    return -CService::CompareDateTime(a, b);
}
