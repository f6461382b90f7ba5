// The panel addresses a read or write of a table's cells must cover.

#include <algorithm>
#include <iterator>

#include "model/document_lookups.h"
#include "model/field_kind.h"
#include "model/site_panel.h"
#include "model/table_def.h"
#include "model/tarv_app.h"
#include "model/tarv_doc.h"
#include "registry/app_context.h"

namespace {

// Loose is the rule AddTransferAddresses uses and Strict the one for BuildTransferLists, so the
// address list can hold rows that the write lists leave out.
enum class EnrolmentRule { Loose, Strict };

// Whether row j of a device table takes part in a transfer: on newer panels
// only the rows of enrolled or pre-enrolled devices (the loose rule also
// takes the others while devices are not judged at login).
bool RowTakesPart(const CTableDef& table, int row, EnrolmentRule rule) {
    AppContext* context = AppContext::currentOrNull();
    // Without an application context there is no enrolment to ask about, so a row is not held
    // back.
    if (!context) return true;
    const int kind = table.GetKind();
    if (!IsDeviceKind(kind) || context->app().panelProtocolVersion < 3) return true;
    int type = 3;
    // A device table whose type cannot be found takes no part at all; the preset 3 is not used as
    // a fallback here.
    if (!GetTableDeviceType(type, &table)) return false;
    const auto device_type = static_cast<std::uint16_t>(type);
    const auto index = static_cast<std::uint16_t>(row);
    if (context->sitePanel().IsDeviceEnrolled(device_type, index)) return true;
    return rule == EnrolmentRule::Loose && !context->app().m_loginOptions.initEnrollDevsOnLogin;
}

// The set holds absolute addresses, not row numbers, so one cell of a row can be unused while its
// neighbours still transfer. Without a context no cell counts as unused.
bool IsUnusedRowCell(std::uint32_t address) {
    AppContext* context = AppContext::currentOrNull();
    return context && context->app().m_unusedRowCells.count(address) != 0;
}

// The 0 given without a context falls under the callers' "<= 2" tests, so they then apply the
// 16-bit limits of the older panels.
int ProtocolVersion() {
    AppContext* context = AppContext::currentOrNull();
    return context ? context->app().panelProtocolVersion : 0;
}

}  // namespace

// The list must already be sorted, since the scan stops at the first larger entry. Inserting 12
// with count 3 into {10, 20} gives {10, 12, 13, 14, 20} and returns 1.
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
    // The address itself goes in even for count 0, which is what a column narrower than eight bits
    // yields (4 / 8 = 0).
    run.push_back(address);
    for (std::uint32_t k = 1; k < count; ++k) run.push_back(address + k);
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(position), run.begin(), run.end());
    return position;
}

// The two vectors run in parallel: masks[i] belongs to addresses[i], so both must be changed at
// the same position. Masks are joined by OR, so 0x01 and then 0x04 for one address leave a single
// entry with 0x05.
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
    // Guards the iterator when the caller's mask list is shorter than its address list.
    if (position <= masks.size()) masks.insert(masks.begin() + static_cast<std::ptrdiff_t>(position), mask);
}

// Adds to the caller's list without clearing it, so several tables can be gathered in one list. A
// table that is neither single nor multi record adds nothing.
bool CTableDef::AddTransferAddresses(std::vector<std::uint32_t>& list) const {
    if (IsSingleRecord()) {
        std::uint32_t previous = 0;
        for (const auto& column : m_headings) {
            const std::uint32_t a = column.address;
            // Neighbouring columns may share one address, as bit fields of the same byte do; the
            // repeat is skipped before the list is searched. Address 0 means there is nothing to
            // transfer.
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
                // Row j lies j steps after the column's address: 0x100 with a step of 4 puts row 3
                // at 0x10C.
                const std::uint32_t a_j =
                    a + static_cast<std::uint32_t>(j) * static_cast<std::uint32_t>(column.rowStep);
                if (IsUnusedRowCell(a_j) || IsReservedAddress(a)) continue;
                InsertAddressRun(list, a_j, column.bitWidth / 8);
            }
        }
    }
    // True even when nothing was added, so the caller has to look at the list itself.
    return true;
}

// Bit fields go to the address and mask pair, other columns to the byte list. With reset false the
// lists grow across calls, and `bytes` must then come in sorted because the final merge relies on
// it.
bool CTableDef::BuildTransferLists(std::vector<std::uint32_t>& bytes, std::vector<std::uint32_t>& bit_addresses,
                                   std::vector<std::uint8_t>& bit_masks, bool reset,
                                   std::vector<std::uint32_t>* unreachable) const {
    const int generation = ProtocolVersion();
    const std::uint32_t limit = generation <= 2 ? 0xFFFF : 0x1FFFF;
    // `unreachable` is not emptied by a reset; what the caller already holds there stays and is
    // sorted in with the new addresses.
    if (reset) {
        bytes.clear();
        bit_addresses.clear();
        bit_masks.clear();
    }
    const CTarvDoc* document = GetOpenDocument();
    // Every byte written is tested, not only a column's first: later rows
    // and the later bytes of wide cells may lie in a restricted area.
    auto is_free = [&](std::uint32_t address) {
        std::uint32_t probe = address;
        // Without an open document there are no restricted areas to ask, so the address counts as
        // free.
        return !document || document->GetRestrictedAreas().IsAddressFree(probe, false);
    };
    // The older panels' frames carry 16-bit addresses: a byte beyond 0xFFFF
    // would be cut to its low bits and written elsewhere, so it is left out
    // (and named to the caller).
    auto is_reachable = [&](std::uint32_t address) {
        if (generation <= 2 && address > 0xFFFF) {
            if (unreachable) unreachable->push_back(address);
            return false;
        }
        return true;
    };
    std::vector<std::uint32_t> listed;
    for (int c = 0; c < GetHeadingCount(); ++c) {
        const CTblHeading& column = m_headings[static_cast<std::size_t>(c)];
        const std::uint32_t a = column.address;
        if (a == 0 || a >= limit || (column.kindFlags & FK_PC_ONLY)) continue;
        const auto step = static_cast<std::uint32_t>(column.rowStep);
        if (column.IsBitField()) {
            if (IsSingleRecord()) {
                // is_reachable goes first because it also records the address, restricted or not.
                // The entry is made whatever mask GetFieldState returns, even 0.
                if (is_reachable(a) && is_free(a)) InsertBitAddress(bit_addresses, bit_masks, a, GetFieldState(0, c));
            } else if (IsMultiRecord()) {
                for (int j = 0; j < GetRowCount(); ++j) {
                    if (!RowTakesPart(*this, j, EnrolmentRule::Strict)) continue;
                    const std::uint32_t a_j = a + static_cast<std::uint32_t>(j) * step;
                    // Unused cells drop out before the reach test, so they are not reported as
                    // unreachable.
                    if (IsUnusedRowCell(a_j) || !is_reachable(a_j) || !is_free(a_j)) continue;
                    InsertBitAddress(bit_addresses, bit_masks, a_j, GetFieldState(j, c));
                }
            }
            continue;
        }
        if (IsReservedAddress(a)) continue;
        const std::uint32_t width = column.bitWidth / 8;
        auto list_cell = [&](std::uint32_t base, bool stop_at_unused) {
            for (std::uint32_t b = base; b < base + width; ++b) {
                // The first unused byte ends the cell but keeps the bytes before it: base 0x200,
                // width 4 and 0x202 unused list 0x200 and 0x201.
                if (stop_at_unused && IsUnusedRowCell(b)) break;
                if (is_reachable(b) && is_free(b)) listed.push_back(b);
            }
        };
        if (IsSingleRecord()) {
            list_cell(a, false);
        } else if (IsMultiRecord()) {
            for (int j = 0; j < GetRowCount(); ++j)
                if (RowTakesPart(*this, j, EnrolmentRule::Strict))
                    list_cell(a + static_cast<std::uint32_t>(j) * step, true);
        }
    }
    // One sorted list without repeats, however the cells overlap.
    std::sort(listed.begin(), listed.end());
    // std::unique removes only adjacent repeats, so it depends on the sort before it.
    listed.erase(std::unique(listed.begin(), listed.end()), listed.end());
    if (!listed.empty()) {
        std::vector<std::uint32_t> merged;
        merged.reserve(bytes.size() + listed.size());
        // Both inputs must be sorted; an address found in both is kept once, so {10, 11} and {11,
        // 12} become {10, 11, 12}.
        std::set_union(bytes.begin(), bytes.end(), listed.begin(), listed.end(), std::back_inserter(merged));
        bytes = std::move(merged);
    }
    if (unreachable) {
        std::sort(unreachable->begin(), unreachable->end());
        unreachable->erase(std::unique(unreachable->begin(), unreachable->end()), unreachable->end());
    }
    // With reset false, entries left from earlier calls also make this true, even if this table
    // added none.
    return !bytes.empty() || !bit_addresses.empty();
}
