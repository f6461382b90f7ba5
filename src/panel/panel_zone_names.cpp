// Custom zone names: from the document or the memory image into the
// option lists of the location-name columns.

#include "model/field_kind.h"
#include "model/service.h"
#include "model/table_def.h"
#include "model/tarv_doc.h"
#include "model/tarv_model.h"
#include "panel/panel.h"
#include "panel/panel_lookups.h"
#include "platform/text.h"

namespace {

// Each custom name has a 16-byte slot in the memory image: index 3 starts at 6400 + 3 * 16 = 6448.
// At most 15 bytes of a slot are read, so its last byte never reaches a name.
constexpr std::uint32_t kCustomNamesAddress = 6400;
constexpr std::uint32_t kCustomNameSlot = 16;
constexpr std::size_t kCustomNameLength = 15;
constexpr int kLocationColumn = 2;
constexpr int kNewerZoneTables[] = {35, 5, 36, 44, 55, 56, 57, 58};

}  // namespace

// Takes the names from the document's own zone-name list, not from the memory image. The schedule
// table gets the same texts, but only when the model's flags value is 4 or more; a missing
// schedule table is simply passed over.
void CPanel::ApplyZoneNamesToTables() {
    CTarvDoc* document = GetOpenDocument();
    if (!document || document->GetTableCount() == 0) return;
    CTableDef* names = document->GetTableById(TableId::ZoneNames);
    if (!names) return;
    CTableDef* schedule = document->GetModel() && document->GetModel()->flags >= 4
                              ? document->GetTableById(TableId::Schedule11)
                              : nullptr;
    const CZoneNameUpdate& custom = document->GetZoneNames();
    for (int n = 0; n < custom.GetCount(); ++n) {
        const int index = custom.GetZoneAt(n);
        // An entry with index -1 is skipped, as it names no option.
        if (index == -1) continue;
        names->SetOptionText(kLocationColumn, index, custom.GetNameAt(n));
        if (schedule) schedule->SetOptionText(kLocationColumn, index, custom.GetNameAt(n));
    }
}

// Reads the names for indexes first to last, both included, straight from the memory image. The
// model type decides which tables receive them.
void CPanel::ApplyCustomZoneNames(int first, int last) {
    CTarvDoc* document = GetOpenDocument();
    const CTarvModel* model = document ? document->GetModel() : nullptr;
    if (!model) return;
    const bool newer = model->type >= 7;
    if (!document->GetTableById(newer ? 35 : 5)) return;
    const CService& service = theService();
    const PanelCharset charset = service.GetPanelCharset();
    const int code_page = service.GetLegacyCodePage();
    CTableDef* schedule = model->flags >= 4 ? document->GetTableById(TableId::Schedule11) : nullptr;
    // Starting at 0 or above keeps a negative index from becoming a huge unsigned address in the
    // cast below.
    for (int i = std::max(first, 0); i <= last; ++i) {
        const std::uint32_t at = kCustomNamesAddress + kCustomNameSlot * static_cast<std::uint32_t>(i);
        // A slot must fit whole in the image. Later slots lie higher still, so the loop can end
        // here.
        if (at + kCustomNameSlot > Image().Size()) break;
        // The name ends at its first zero byte, before any mapping: the
        // padding must not read back as a letter.
        std::string name;
        // A slot that begins with a zero byte gives an empty name, which is passed on like any
        // other.
        for (std::uint32_t b = 0; b < kCustomNameLength && Image().Byte(at + b) != 0; ++b)
            platform::utf8Append(name, CService::FromPanelCharCode(Image().Byte(at + b), charset, code_page));
        if (newer) {
            // Without a counted device these tables keep their texts, yet the schedule and the
            // document below still get the name.
            if (CountEnrolledDevices(13) > 0)
                for (int id : kNewerZoneTables)
                    if (CTableDef* table = document->GetTableById(id)) table->SetOptionText(kLocationColumn, i, name);
        } else {
            document->GetTableById(TableId::ZoneNames)->SetOptionText(kLocationColumn, i, name);
        }
        if (schedule) schedule->SetOptionText(kLocationColumn, i, name);
        SetDocumentZoneName(i, name);
    }
}
