/*
 * Keeps the Data page's values between the profile and the view. OnFirstShow loads them, the
 * setters change the copies in memory and mark the page modified, and OnApply writes them back.
 * The transfer map is edited through a window of ten slots that moves over the open document's
 * tables, with the first and last shown positions telling where the next window starts. The
 * download code is held as secret text, and its temporary plain copies are wiped after use.
 */
#include "shell/opts_data.h"

#include "model/download_code.h"
#include "model/field_kind_table.h"
#include "model/multi_lang.h"
#include "model/service.h"
#include "model/table_def.h"
#include "model/tarv_app.h"
#include "model/tarv_doc.h"
#include "model/tarv_model.h"
#include "model/transfer_map.h"
#include "platform/secret_store.h"
#include "platform/text.h"

namespace {

constexpr std::uint32_t kHiddenTable = 0x10;

}  // namespace

COptsData::COptsData(const OptionsServices& services) : OptionsPage(kPageId), m_services(services) {}

std::string COptsData::Title() const { return m_services.app.texts.GetText(32948, "Data"); }

void COptsData::OnFirstShow() {
    const std::optional<std::string> stored =
        m_services.app.settings.FindSetting(kDownloadCodeSection, kDownloadCodeEntry);
    // Remembers a code stored unprotected, so that OnApply rewrites it even when the user has not
    // edited it.
    m_downloadCodeStoredPlain = stored && !stored->empty() && !platform::SecretStore::isProtected(*stored);
    std::string code = StoredDownloadCode(m_services.app.settings);
    m_downloadCode = SecretText(code);
    WipeString(code);
    m_downloadCodeChanged = false;

    m_autoSend.Read(m_services.app.settings, "0");
    m_delayAfterAck.Read(m_services.app.settings, "0");
    m_map.Read(m_services.app.settings, transfer_map::kDefault);
    m_map.SetShownText(transfer_map::Padded(m_map.Text()));
    const CTarvDoc* document = m_services.tarvApp.GetDocument();
    // Without a document or a model the page does not count as older, and only model type 0 does.
    m_olderModel = document && document->GetModel() && document->GetModel()->type == 0;
    m_customizeValue.Read(m_services.app.settings, "0");
    m_customize = platform::parseLeadingInt(m_customizeValue.Text()) == 1;
    // Comes last because the slots take their ticks from m_map and the navigation reads
    // m_customize.
    ShowTablePage(PageStep::First);
}

void COptsData::SetDownloadCode(std::string_view code) {
    // Setting the same code again does not count as an edit, so Validate will not check it.
    if (code == m_downloadCode.view()) return;
    m_downloadCode = SecretText(code);
    m_downloadCodeChanged = true;
    SetModified();
}

void COptsData::SetAutoSend(bool on) {
    m_autoSend.Set(on ? "1" : "0");
    SetModified();
}

void COptsData::SetDelayAfterAck(std::string text) {
    m_delayAfterAck.Set(std::move(text));
    SetModified();
}

void COptsData::SetCustomize(bool on) {
    m_customize = on;
    m_customizeValue.Set(on ? "1" : "0");
    // The buttons depend on m_customize, so they are worked out after it changes: switching it off
    // disables both.
    UpdateNavigation();
    SetModified();
}

void COptsData::SetSlotChecked(int slot, bool checked) {
    if (slot < 0 || slot >= kTableSlots) return;
    TableSlot& box = m_slots[static_cast<std::size_t>(slot)];
    if (box.tableId == kEmptySlot) return;
    box.checked = checked;
    // Works on a copy of the whole map, so tables outside the visible slots keep their settings.
    std::string map = m_map.Text();
    transfer_map::Set(map, box.tableId, checked);
    m_map.Set(std::move(map));
    SetModified();
}

// Flags of 0 and flags with bit 0x10 both exclude a table: 0x01 qualifies, 0x11 does not. A null
// table is excluded too.
bool COptsData::IsTransferTable(const CTarvDoc& document, int position) {
    const CTableDef* table = document.GetTable(position);
    return table && table->GetFlags() != 0 && (table->GetFlags() & kHiddenTable) == 0;
}

// Fills the slots by scanning from the edge of the previous window. With 25 transferable tables at
// positions 0 to 24, First shows 0 to 9, Next shows 10 to 19 and then 20 to 24 with five slots
// empty, and Previous scans from 19 down to 10.
void COptsData::ShowTablePage(PageStep step) {
    // Saved before the reset below, since the scan starts from them.
    const int old_first = m_firstShown;
    const int old_last = m_lastShown;
    m_slots.fill(TableSlot{});
    m_firstShown = -1;
    m_lastShown = -1;
    m_countShown = 0;
    const CTarvDoc* document = m_services.tarvApp.GetDocument();
    if (document) {
        const int count = document->GetTableCount();
        const bool forward = step != PageStep::Previous;
        int position = step == PageStep::First ? 0 : step == PageStep::Next ? old_last + 1 : old_first - 1;
        if (step == PageStep::Next && old_last < 0) position = count;  // nothing shown: nothing follows
        // A backward scan fills from slot 9 down, so the tables still appear in ascending order.
        int slot = forward ? 0 : kTableSlots - 1;
        for (; position >= 0 && position < count && m_countShown < kTableSlots; position += forward ? 1 : -1) {
            if (!IsTransferTable(*document, position)) continue;
            const CTableDef* table = document->GetTable(position);
            TableSlot& box = m_slots[static_cast<std::size_t>(slot)];
            box.tableId = table->GetId();
            box.name = table->GetName();
            box.checked = transfer_map::IsOn(m_map.Text(), box.tableId);
            ++m_countShown;
            if (forward) {
                if (m_firstShown < 0) m_firstShown = position;
                m_lastShown = position;
                ++slot;
            } else {
                // Going backwards, the first table found is the window's last position, and each
                // further one lowers the first position.
                if (m_lastShown < 0) m_lastShown = position;
                m_firstShown = position;
                --slot;
            }
        }
    }
    UpdateNavigation();
    changed.notify();
}

// Looks for a transferable table on either side of the window, so a button is never enabled for
// hidden tables alone. With positions 0 to 9 shown and only a hidden table at 10, Next stays off.
void COptsData::UpdateNavigation() {
    m_canGoBack = false;
    m_canGoNext = false;
    const CTarvDoc* document = m_services.tarvApp.GetDocument();
    if (!m_customize || !document || m_countShown == 0) return;
    for (int position = 0; position < m_firstShown; ++position)
        if (IsTransferTable(*document, position)) m_canGoBack = true;
    for (int position = m_lastShown + 1; position < document->GetTableCount(); ++position)
        if (IsTransferTable(*document, position)) m_canGoNext = true;
}

void COptsData::ShowNextTables() {
    if (m_canGoNext) ShowTablePage(PageStep::Next);
}

void COptsData::ShowPreviousTables() {
    if (m_canGoBack) ShowTablePage(PageStep::Previous);
}

// For example, " a1b2 " becomes "A1B2". Validate and OnApply both use this form, so what is
// checked is what gets stored.
std::string COptsData::NormalizedDownloadCode() const {
    return platform::asciiUpper(platform::trim(m_downloadCode.view()));
}

bool COptsData::Validate() {
    // A code the user has not touched passes unchecked, so an odd stored value does not block
    // Apply.
    if (!m_downloadCodeChanged) return true;
    std::string code = NormalizedDownloadCode();
    // An empty code is valid and clears the setting. Otherwise the conversion serves only as a
    // test: an empty result means refusal.
    bool valid = code.empty();
    if (!valid) {
        std::string converted = m_services.fields.ConvertFieldValue(code, FieldKindId::HexDigits);
        valid = !converted.empty();
        WipeString(converted);
    }
    WipeString(code);
    if (!valid) m_services.app.messages.ShowMessageById(kInvalidDataText);
    return valid;
}

void COptsData::OnApply() {
    ProfileSettings& settings = m_services.app.settings;
    if (m_downloadCodeChanged || m_downloadCodeStoredPlain) {
        // A code found stored in the clear is kept as it is, but protected.
        std::string code = m_downloadCodeChanged ? NormalizedDownloadCode() : std::string(m_downloadCode.view());
        // The flags are cleared only when the write succeeds, so after a failure the next Apply
        // tries again.
        if (settings.WriteProtectedSetting(kDownloadCodeSection, kDownloadCodeEntry, code)) {
            m_downloadCode = SecretText(code);
            m_downloadCodeChanged = false;
            m_downloadCodeStoredPlain = false;
        }
        WipeString(code);
    }
    m_autoSend.Write(m_services.app.settings);
    m_delayAfterAck.Write(m_services.app.settings);
    m_customizeValue.Write(m_services.app.settings);
    m_map.Write(m_services.app.settings);
}
