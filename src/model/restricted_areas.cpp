/*
 * Keeps the address ranges closed to writing and answers whether an address or a range is free.
 * Areas come in singly through a sorted insert, or from a stored count and its triples in their
 * stored order. A range is tested address by address, and the flag of the first area holding an
 * address settles it together with the panel's armed state.
 */
#include "model/restricted_areas.h"

#include "model/byte_stream.h"
#include "model/field_kind.h"
#include "model/site_panel.h"
#include "registry/app_context.h"

namespace {

// Every area counts as one stored triple.
constexpr std::size_t kStoredAreaBytes = 12;

bool IsPanelArmedNow() {
    // Without a running program the panel counts as not armed, so flagged areas are free.
    AppContext* context = AppContext::currentOrNull();
    return context && context->sitePanel().IsPanelArmed();
}

}  // namespace

void CRestrictedArea::Write(ByteWriter& out) const {
    out.WriteU32(m_start);
    out.WriteU32(m_end);
    out.WriteU32(m_flag);
}

void CRestrictedArea::Read(ByteReader& in) {
    m_start = in.ReadU32();
    m_end = in.ReadU32();
    m_flag = in.ReadU32();
}

void CRestrictedAreasBase::Add(std::uint32_t start, std::uint32_t end, std::uint32_t flag) {
    InsertSorted(CRestrictedArea(start, end, flag));
}

void CRestrictedAreasBase::InsertSorted(const CRestrictedArea& area) {
    // Adding [10, 20) to [0, 5) and [20, 30) passes the first and stops at the second, as 19 < 20.
    auto it = m_areas.begin();
    while (it != m_areas.end() && !area.LiesBefore(*it)) ++it;
    m_areas.insert(it, area);
}

void CRestrictedAreasBase::Write(ByteWriter& out) const {
    out.WriteU32(static_cast<std::uint32_t>(m_areas.size()));
    for (const auto& area : m_areas) area.Write(out);
}

bool CRestrictedAreasBase::Read(ByteReader& in) {
    Clear();
    std::uint32_t count = in.ReadU32();
    if (count > kMaxAreas) {
        in.MarkFailed();
        return false;
    }
    // A count beyond what the input can hold stops at the input's end.
    for (std::uint32_t i = 0; i < count && in.Remaining() >= kStoredAreaBytes; ++i) {
        CRestrictedArea area;
        area.Read(in);
        m_areas.push_back(area);
    }
    if (m_areas.size() < count) in.ReadU32();  // marks the short input as failed
    return true;
}

const CRestrictedArea* CRestrictedAreasBase::Get(int index) const {
    if (index < 0 || index >= Count()) return nullptr;
    return &m_areas[static_cast<std::size_t>(index)];
}

std::uint32_t CRestrictedAreasBase::GetHighestEnd() const {
    std::uint32_t highest = 0;
    // Areas read from storage may be unsorted, so the last one need not end highest.
    for (const auto& area : m_areas) highest = std::max(highest, area.GetEnd());
    return highest;
}

bool CRestrictedAreas::IsAddressFree(std::uint32_t& address, bool adjust) const {
    for (const auto& area : m_areas) {
        if (IsReservedAddress(address)) return false;
        if (!area.Contains(address)) continue;
        if (area.GetFlag() != 0 && !IsPanelArmedNow()) return true;
        // The caller's own step then leaves the area: in [100, 200), 150 becomes 199 and the next
        // address is 200.
        if (adjust) address = area.GetEnd() - 1;
        return false;
    }
    return true;
}

bool CRestrictedAreas::IsRangeFree(std::uint32_t start, std::uint32_t end) const {
    if (start > end) return false;
    if (m_areas.empty()) return true;
    // A 32-bit counter would wrap at an end of 0xFFFFFFFF and never finish.
    for (std::uint64_t a = start; a <= end; ++a) {
        std::uint32_t address = static_cast<std::uint32_t>(a);
        if (!IsAddressFree(address, false)) return false;
    }
    return true;
}
