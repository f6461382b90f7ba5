// The panel addresses a read or write of a table's cells must cover.

#include "model/document_lookups.h"
#include "model/field_kind.h"
#include "model/site_panel.h"
#include "model/table_def.h"
#include "model/tarv_app.h"
#include "model/tarv_doc.h"
#include "registry/app_context.h"

namespace {

enum class EnrolmentRule { Loose, Strict };

// Whether row j of a device table takes part in a transfer: on newer panels
// only the rows of enrolled or pre-enrolled devices (the loose rule also
// takes the others while devices are not judged at login).
bool RowTakesPart(const CTableDef& table, int row, EnrolmentRule rule) {
    AppContext* context = AppContext::currentOrNull();
    if (!context) return true;
    const int kind = table.GetKind();
    if (!(kind == 28 || kind == 29 || kind == 40) || context->app().panelProtocolVersion < 3) return true;
    int type = 3;
    if (!GetTableDeviceType(type, &table)) return false;
    const auto device_type = static_cast<std::uint16_t>(type);
    const auto index = static_cast<std::uint16_t>(row);
    if (context->sitePanel().IsDeviceEnrolled(device_type, index)) return true;
    return rule == EnrolmentRule::Loose && !context->app().m_loginOptions.initEnrollDevsOnLogin;
}

bool IsUnusedRowCell(std::uint32_t address) {
    AppContext* context = AppContext::currentOrNull();
    return context && context->app().m_unusedRowCells.count(address) != 0;
}

int ProtocolVersion() {
    AppContext* context = AppContext::currentOrNull();
    return context ? context->app().panelProtocolVersion : 0;
}

}  // namespace

std::size_t InsertAddressRun(std::vector<std::uint32_t>& list, std::uint32_t address, std::uint32_t count) {
    std::size_t position = list.size();
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i] == address) return i;
        if (list[i] > address) {
            position = i;
            break;
        }
    }
    std::vector<std::uint32_t> run;
    run.reserve(count > 1 ? count : 1);
    run.push_back(address);
    for (std::uint32_t k = 1; k < count; ++k) run.push_back(address + k);
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(position), run.begin(), run.end());
    return position;
}

void InsertBitAddress(std::vector<std::uint32_t>& addresses, std::vector<std::uint8_t>& masks, std::uint32_t address,
                      std::uint8_t mask) {
    std::size_t position = addresses.size();
    for (std::size_t i = 0; i < addresses.size(); ++i) {
        if (addresses[i] == address) {
            if (i < masks.size()) masks[i] = static_cast<std::uint8_t>(masks[i] | mask);
            return;
        }
        if (addresses[i] > address) {
            position = i;
            break;
        }
    }
    addresses.insert(addresses.begin() + static_cast<std::ptrdiff_t>(position), address);
    if (position <= masks.size()) masks.insert(masks.begin() + static_cast<std::ptrdiff_t>(position), mask);
}

bool CTableDef::AddTransferAddresses(std::vector<std::uint32_t>& list) const {
    if (IsSingleRecord()) {
        std::uint32_t previous = 0;
        for (const auto& column : m_headings) {
            const std::uint32_t a = column.address;
            if (a == 0 || a == previous) continue;
            previous = a;
            if (!IsReservedAddress(a)) InsertAddressRun(list, a, column.bitWidth / 8);
        }
    } else if (IsMultiRecord()) {
        // Not 0xFFFF: the older panels' last word is never listed.
        const std::uint32_t limit = ProtocolVersion() <= 2 ? 0xFFFE : 0x1FFFF;
        for (const auto& column : m_headings) {
            const std::uint32_t a = column.address;
            if (a == 0 || a >= limit) continue;
            for (int j = 0; j < GetRowCount(); ++j) {
                if (!RowTakesPart(*this, j, EnrolmentRule::Loose)) continue;
                const std::uint32_t a_j = a + static_cast<std::uint32_t>(j) * static_cast<std::uint32_t>(column.rowStep);
                if (IsUnusedRowCell(a_j) || IsReservedAddress(a)) continue;
                InsertAddressRun(list, a_j, column.bitWidth / 8);
            }
        }
    }
    return true;
}

bool CTableDef::BuildTransferLists(std::vector<std::uint32_t>& bytes, std::vector<std::uint32_t>& bit_addresses,
                                   std::vector<std::uint8_t>& bit_masks, bool reset) const {
    const std::uint32_t limit = ProtocolVersion() <= 2 ? 0xFFFF : 0x1FFFF;
    if (reset) {
        bytes.clear();
        bit_addresses.clear();
        bit_masks.clear();
    }
    const CTarvDoc* document = GetOpenDocument();
    for (int c = 0; c < GetHeadingCount(); ++c) {
        const CTblHeading& column = m_headings[static_cast<std::size_t>(c)];
        const std::uint32_t a = column.address;
        if (a == 0 || a >= limit) continue;
        if (document) {
            std::uint32_t probe = a;
            if (!document->GetRestrictedAreas().IsAddressFree(probe, false) || (column.kindFlags & FK_PC_ONLY)) continue;
        }
        const auto step = static_cast<std::uint32_t>(column.rowStep);
        if (column.IsBitField()) {
            if (IsSingleRecord()) {
                InsertBitAddress(bit_addresses, bit_masks, a, GetFieldState(0, c));
            } else if (IsMultiRecord()) {
                for (int j = 0; j < GetRowCount(); ++j) {
                    if (!RowTakesPart(*this, j, EnrolmentRule::Strict)) continue;
                    const std::uint32_t a_j = a + static_cast<std::uint32_t>(j) * step;
                    if (!IsUnusedRowCell(a_j)) InsertBitAddress(bit_addresses, bit_masks, a_j, GetFieldState(j, c));
                }
            }
            continue;
        }
        const std::uint32_t width = column.bitWidth / 8;
        if (IsSingleRecord()) {
            if (!IsReservedAddress(a)) InsertAddressRun(bytes, a, width);
        } else if (IsMultiRecord()) {
            for (int j = 0; j < GetRowCount(); ++j) {
                if (!RowTakesPart(*this, j, EnrolmentRule::Strict)) continue;
                const std::uint32_t base = a + static_cast<std::uint32_t>(j) * step;
                for (std::uint32_t b = base; b < base + width; ++b) {
                    if (IsUnusedRowCell(b)) break;
                    if (!IsReservedAddress(a)) InsertAddressRun(bytes, b, width);
                }
            }
        }
    }
    return !bytes.empty() || !bit_addresses.empty();
}
