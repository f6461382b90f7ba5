// Weekly schedule slots: one image byte per slot, hour * 8 + tens of
// minutes, 0xFF when the slot is not set.

#include "model/field_kind.h"
#include "model/multi_lang.h"
#include "model/service.h"
#include "model/site_hooks.h"
#include "model/table_def.h"
#include "model/tarv_app.h"
#include "model/tarv_doc.h"
#include "model/tarv_model.h"
#include "panel/panel.h"
#include "platform/text.h"
#include "registry/app_context.h"

namespace {

// Cannot collide with a real time: as a slot byte it would mean hour 31 and 70 minutes.
constexpr std::uint8_t kSlotNotSet = 0xFF;
const char* const kNotSetText = "--:--";

// The cell of a slot (day and slot from 1), or -1.
int SlotColumn(const CTableDef* table, int day, int slot) {
    // Slots lie day after day behind the base column, which itself is the column just before the
    // first slot. With base 10 and 8 slots a day, day 3 slot 2 is 10 + 16 + 2 = 28; a dual-sector
    // model has 4 slots a day, which gives 20.
    const CTarvDoc* document = GetOpenDocument();
    const CTarvModel* model = document ? document->GetModel() : nullptr;
    if (!model || !table || day < 1 || slot < 1) return -1;
    const int base = table->GetId() == TableId::Schedule11  ? model->GetSchedulerFieldBase()
                     : table->GetId() == TableId::Schedule9 ? model->GetSchedulerFieldBase2()
                                                            : -1;
    if (base == -1) return -1;
    const int slots = document->IsDualSectorModel() ? 4 : 8;
    if (slot > slots) return -1;
    const int column = base + (day - 1) * slots + slot;
    return column < table->GetHeadingCount() ? column : -1;
}

}  // namespace

std::string CPanel::GetSchedulerCellText(CTableDef* table, int record, int day, int slot) const {
    const int column = SlotColumn(table, day, slot);
    if (column == -1 || record < 0 || record >= table->GetRowCount()) return {};
    const std::uint8_t b = ImageByte(table->GetFieldAddress(record, column));
    // Must come before the decoding, which would turn 0xFF into a nonsense time.
    if (b == kSlotNotSet) return kNotSetText;
    DateTimeFields time;
    // The upper five bits are the hour, the lower three the tens of minutes: 0x6B (107) is hour 13
    // and 3 tens, so 13:30.
    time.hour = b >> 3;
    time.minute = (b & 7) * 10;
    return CService::FormatTime(time, theService().Is24HourClock());
}

void CPanel::SetSchedulerCell(CTableDef* table, int record, int day, int slot, const std::string& text) {
    if (!table || (table->GetId() != TableId::Schedule9 && table->GetId() != TableId::Schedule11)) return;
    const int column = SlotColumn(table, day, slot);
    if (column == -1 || record < 0 || record >= table->GetRowCount()) return;
    std::uint8_t b = kSlotNotSet;
    if (text != kNotSetText) {
        DateTimeFields time;
        CService::ParseDateTime("", false, text, theService().Is24HourClock(), time);
        // Minutes are cut down to full tens: 13:37 is stored as 13 * 8 + 3 = 107 and reads back as
        // 13:30.
        b = static_cast<std::uint8_t>(((time.minute / 10) & 7) | (time.hour << 3));
    }
    const std::uint32_t address = table->GetFieldAddress(record, column);
    // Address 0 stands for no memory behind the cell, and an address beyond the image is skipped.
    // The image gets its byte before SetCellValue is called, which runs in either case.
    if (address != 0 && address < GetImageBound()) Image().Write(address, {b});
    SetCellValue(table, record, column, theService().GetSetting("Settings", "Auto Send", "0") == "1");
}

void CPanel::EditSchedulerCell(CTableDef* table, int row) {
    // Does nothing unless an editor is installed in the site hooks. For Schedule11 the title also
    // names the device, counted from 1, so row 0 shows as 1.
    if (!table) return;
    SchedulerEditor* editor = theApp().m_siteHooks.scheduler;
    if (!editor) return;
    std::string title =
        platform::format("%s ,%s", table->GetName().c_str(), theMultiLang().GetText(43133, "Scheduler").c_str());
    if (table->GetId() == TableId::Schedule11)
        title += platform::format(" - %s %d", theMultiLang().GetText(32996, "Device:").c_str(), row + 1);
    editor->EditSchedule(table, row, title, !theService().Is24HourClock());
}
