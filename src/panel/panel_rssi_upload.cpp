// What an RSSI or event-log upload reads: the table is prepared and the
// panel addresses to read are collected.

#include "model/field_kind.h"
#include "model/multi_lang.h"
#include "model/table_def.h"
#include "model/tarv_doc.h"
#include "model/tarv_model.h"
#include "panel/panel.h"
#include "panel/panel_lookups.h"

namespace {

constexpr int kZonesTable = 13;
constexpr int kEventLogTable = 7;
constexpr int kLongEventLogTable = 26;
// The event-log ring of the older models.
constexpr std::uint32_t kOlderRingStart = 1247;
constexpr std::uint32_t kOlderRingLength = 808;

// The current signal level becomes the last one, the current one is blank
// until the upload brings it.
void ShiftRfLevels(CTableDef& table) {
    const CMultiLang& texts = theMultiLang();
    int last = -1;
    int current = -1;
    if (!FindColumnByName(&table, last, texts.GetText(35338, "Last RF Level")) ||
        !FindColumnByName(&table, current, texts.GetText(35339, "Current RF Level")))
        return;
    for (int row = 0; row < table.GetRowCount(); ++row) {
        table.SetValue(row, last, table.GetValue(row, current));
        table.SetValue(row, current, " ");
    }
}

void AddEventLogRanges(const CTableDef& table, std::vector<std::uint32_t>& addresses) {
    const CTarvModel* model = GetOpenModel();
    if (!model) {
        InsertAddressRun(addresses, kOlderRingStart, 1);
        return;
    }
    const std::uint32_t flags = model->GetFlags();
    // The ring starts three bytes before the first record's time.
    int time_column = -1;
    const bool timed = FindColumnByName(&table, time_column, theMultiLang().GetText(35308, "Time")) &&
                       table.GetHeading(time_column)->valueType == FieldType::Time &&
                       table.GetFieldAddress(0, time_column) >= 3;
    const std::uint32_t ring_start = timed ? table.GetFieldAddress(0, time_column) - 3 : kOlderRingStart;
    if (flags & 0x20) InsertAddressRun(addresses, ring_start, 2002);
    if (flags & 0x1100) InsertAddressRun(addresses, ring_start, 2002);
    else if (flags & 0x40) InsertAddressRun(addresses, 32773, 8002);
    else if (flags & 0x2000) InsertAddressRun(addresses, 83973, 8002);
    else if (!(flags & 0x20)) InsertAddressRun(addresses, kOlderRingStart, kOlderRingLength);
}

}  // namespace

int CPanel::PrepareRssiUpload(CTableDef* table, std::vector<std::uint32_t>& addresses) {
    if (!table) return 0;
    const std::size_t before = addresses.size();
    const int id = table->GetId();
    if (id == kZonesTable) ShiftRfLevels(*table);
    if (id == kLongEventLogTable) {
        InsertAddressRun(addresses, kOlderRingStart, kOlderRingLength);
    } else if (id == kEventLogTable) {
        AddEventLogRanges(*table, addresses);
    } else {
        if (!table->AddTransferAddresses(addresses)) return 0;
        const CTarvModel* model = GetOpenModel();
        if (model && model->GetTypeKey() == 260 && id == 5) InsertAddressRun(addresses, 2696, 90);
    }
    return addresses.size() > before ? 1 : 0;
}
