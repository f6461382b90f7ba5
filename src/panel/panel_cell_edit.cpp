// The grid's helpers around one cell: whether it may be edited, the text it
// shows, the text it stores, the mirrored cells, and its refresh notice.

#include "model/field_kind.h"
#include "model/multi_lang.h"
#include "model/service.h"
#include "model/site_hooks.h"
#include "model/table_def.h"
#include "model/tarv_app.h"
#include "model/tarv_doc.h"
#include "model/tarv_model.h"
#include "panel/panel.h"
#include "panel/panel_lookups.h"
#include "platform/loop.h"
#include "platform/presenter.h"
#include "platform/text.h"
#include "registry/app_context.h"

namespace {

// Turns one cell's text from its stored form into the shown one and back, copies a value into the
// paired column, decides whether a cell may be edited and queues the grid's refresh.
// FormatCellText and CheckCommModeCell run in opposite directions: one turns ID bytes round and an
// option number into its text, the other turns the bytes back and the text into a number, so a
// change to one usually needs its mirror in the other. A column or record outside the table leaves
// the text alone, or makes the answer false.
bool InRange(const CTableDef* table, int column, int record) {
    return table && column >= 0 && column < table->GetHeadingCount() && record >= 0 && record < table->GetRowCount();
}

// The keyfob and ID columns keep their hex bytes in the panel's order.
bool IsReversedIdCell(const CTableDef* table, int column, const CTarvModel& model) {
    return (table->GetId() == TableId::Keyfobs && column == model.GetKeyfobIdField()) ||
           (table->GetId() == TableId::IdTable && column == model.GetIdField());
}

// Tables whose rows are devices (or zones), by parent id and id.
bool HoldsDeviceRows(int kind, int id) {
    return kind == TableId::DeviceSettings || kind == TableId::ZonesGroup || kind == TableId::Devices ||
           id == TableId::Zones48;
}

// Blanks around the number are ignored and a minus counts only in front: "-5" passes, "5-" and ""
// do not. FormatCellText asks this so that an option already shown as words is not parsed as a
// number.
bool IsNumber(const std::string& text) {
    const std::string trimmed = platform::trim(text);
    if (trimmed.empty()) return false;
    for (std::size_t i = 0; i < trimmed.size(); ++i)
        if (!(trimmed[i] >= '0' && trimmed[i] <= '9') && !(i == 0 && trimmed[i] == '-')) return false;
    return true;
}

}  // namespace

bool CPanel::AutoSendCell(CTableDef* table, int column, int record, const std::string& text) {
    if (!InRange(table, column, record)) return false;
    int other = -1;
    if (table->GetId() == TableId::Keyfobs && (column == 4 || column == 5)) other = column == 4 ? 5 : 4;
    if (table->GetId() == TableId::IdTable && (column == 3 || column == 4)) other = column == 3 ? 4 : 3;
    if (other < 0) return false;
    table->SetValue(record, other, text);
    // SetCellValue encodes what the table holds, so the text has to be stored there first. The
    // setting decides only about sending; the image is written either way.
    if (table->GetFieldAddress(record, other) != 0)
        SetCellValue(table, record, other, theService().GetSetting("Settings", "Auto Send", "0") == "1");
    return true;
}

void CPanel::FormatCellText(const CTableDef* table, int column, int record, std::string& text) const {
    const CTarvModel* model = GetOpenModel();
    if (!model || !InRange(table, column, record)) return;
    if (IsReversedIdCell(table, column, *model) && text != "00000000") text = CService::ReverseHexBytes(text);
    const CTblHeading* heading = table->GetHeading(column);
    if (heading->address == 0 && heading->valueType == FieldType::OptionList && IsNumber(text)) {
        const int value = static_cast<int>(platform::parseLeadingInt(text));
        text = table->HasOptionValues(column) ? table->GetOptionTextByValue(column, value)
                                              : table->GetOptionText(column, value);
    }
    if (model->GetTypeKey() == 0x104 && table->GetId() == TableId::ZoneNames && (heading->kindFlags & FK_YES_NO) &&
        text == theMultiLang().GetText(35175, "No")) {
        // Each record has three bytes here, so record 2 looks at 2702 to 2704; one of them being
        // nonzero is enough to show "Yes".
        const std::uint32_t at = 2696 + 3 * static_cast<std::uint32_t>(record);
        if (ImageByte(at) || ImageByte(at + 1) || ImageByte(at + 2)) text = theMultiLang().GetText(35176, "Yes");
    }
}

void CPanel::CheckCommModeCell(CTableDef* table, int column, int record, std::string& text) {
    const CTarvModel* model = GetOpenModel();
    if (!GetOpenDocument() || !InRange(table, column, record)) return;
    if (model && IsReversedIdCell(table, column, *model) && text != "00000000") text = CService::ReverseHexBytes(text);
    const CTblHeading* heading = table->GetHeading(column);
    // Only option lists without an address are stored as numbers here; a cell with an address
    // keeps its text, which SetCellValue encodes for the panel.
    if (heading->address != 0 || heading->valueType != FieldType::OptionList) return;
    if (model && table->GetId() == TableId::Account &&
        (column == model->GetPrimaryCommModeField() || column == model->GetSecondaryCommModeField())) {
        const int value = table->GetOptionValue(column, text);
        if (value == 3 || value == 5) {
            // The analog modes are gone; the cell falls back to the first mode.
            theService().ShowMessage(
                heading->name + ": \n" +
                    theMultiLang().GetText(43581, "Analog mode is Obsolete, Mode changed to Default (PSTN DIRECT)"),
                static_cast<int>(platform::mb::Ok));
            // The text is replaced before the conversion below, so the number stored is that of
            // the first option.
            text = table->GetOptionText(column, 0);
            LoadTablesFromImage();
        }
    }
    const int value = table->GetOptionValue(column, text);
    // An option without a value of its own is stored by what FindOption returns.
    text = platform::format("%d", value >= 0 ? value : table->FindOption(column, text));
}

bool IsCellEditable(const CTableDef* table, int column, int record) {
    const CTarvDoc* document = GetOpenDocument();
    if (!document || !InRange(table, column, record)) return false;
    const CTblHeading* heading = table->GetHeading(column);
    const int kind = table->GetKind();
    if (heading->valueType == FieldType::RowNumber && HoldsDeviceRows(kind, table->GetId())) return true;
    if (heading->kindFlags & FK_PC_ONLY) return false;
    const CTarvModel* model = document->GetModel();
    // These cells are answered before the restricted areas are asked, so they stay editable for
    // type 0 even where their address lies in such an area.
    if (model && model->type == 0) {
        if (table->GetId() == TableId::Account && (column == 8 || column == 9)) return true;
        if (table->GetId() == TableId::CommSettings && column == model->GetPanelDownloadCodeField(table)) return true;
    }
    const std::uint32_t address = table->GetFieldAddress(record, column);
    if (address == 0) return true;
    // A field narrower than a byte still takes one: 3 bits give 0, raised to 1, so the range is
    // that single byte. Without the minimum it would end before it starts.
    const std::uint32_t width = std::max<std::uint32_t>(heading->bitWidth / 8, 1);
    return document->GetRestrictedAreas().IsRangeFree(address, address + width - 1);
}

// The word carries the column in its upper 16 bits and the record in the lower: column 3, record 5
// is 0x00030005. Tables that are not on show get no notice.
void CPanel::PostCellChanged(int table_id, std::uint32_t cell_word, bool force) {
    if (!GetOpenDocument()) return;
    const CTableDef* shown = GetCurrentTable();
    if (!shown || shown->GetId() != table_id) return;
    const int kind = shown->GetKind();
    // Rows that are not enrolled stay quiet unless the caller forces the notice.
    if (!force && HoldsDeviceRows(kind, shown->GetId())) {
        int column = static_cast<int>(cell_word >> 16);
        if (!IsRowEnrolled(shown, static_cast<int>(cell_word & 0xFFFF), &column)) return;
    }
    // Posted, as the grid refreshes after the current work is done.
    AppContext::current().loop().post([table_id, cell_word]() {
        // The context is looked up again because it may be gone when the task runs; the task holds
        // only copied numbers, not the panel.
        AppContext* context = AppContext::currentOrNull();
        SiteViews* views = context ? context->app().m_siteHooks.views : nullptr;
        if (views && views->HasTableGrid()) views->OnTableValueChanged(table_id, cell_word);
    });
}
