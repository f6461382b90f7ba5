/*
 * Maps data codes to creators of update objects. The constructor registers the codes in groups,
 * one class to a group, and Create looks a code up and runs its creator, so each successful call
 * yields a new object owned by the caller.
 */
#include "protocol/update_factory.h"

#include <initializer_list>
#include <new>

#include "protocol/debug_log.h"
#include "protocol/events_log.h"
#include "protocol/set_cp_status_fields.h"
#include "protocol/set_diagnostic_fields.h"
#include "protocol/set_error.h"
#include "protocol/set_protocol_version.h"
#include "protocol/set_status_fields.h"
#include "protocol/set_temperature.h"
#include "protocol/update_map_container.h"
#include "registry/app_context.h"

namespace {

// The two pointers are copied into the creator and from there into the objects, so panel and layer
// must stay alive as long as either is used.
template <class Update>
CUpdateFactory::Creator CreatorOf(CPanel* panel, CProtocol2* layer) {
    return [panel, layer](int code) -> std::unique_ptr<CUpdateGui_base> {
        // Lack of memory for the object gives null instead of an exception, so callers must test
        // the result even for a registered code.
        return std::unique_ptr<CUpdateGui_base>(new (std::nothrow)
                                                    Update(static_cast<std::uint32_t>(code), panel, layer));
    };
}

}  // namespace

CUpdateFactory::CUpdateFactory(CPanel* panel, CProtocol2* layer) {
    auto add = [this](std::initializer_list<int> codes, const Creator& creator) {
        // The first registration wins: emplace ignores a code that is already present, so a code
        // listed in two groups stays with the earlier one.
        for (int code : codes) m_creators.emplace(code, creator);
    };
    add({0, 1, 2, 5}, CreatorOf<CSetDiagnosticFields>(panel, layer));
    add({3}, CreatorOf<CSetProtocolVersion>(panel, layer));
    add({6}, CreatorOf<CSetError>(panel, layer));
    add({36}, CreatorOf<CSetCpStatusFields>(panel, layer));
    add({42, 54}, CreatorOf<CEventsLog>(panel, layer));
    add({55}, CreatorOf<CDebugLog>(panel, layer));
    add({29, 31, 32, 33, 37, 45}, CreatorOf<CUpdateMapContainer>(panel, layer));
    add({61}, CreatorOf<CSetTemperature>(panel, layer));
    add({4, 7, 8, 9, 10, 11, 12, 13, 14, 17, 18, 19, 20, 21, 22, 24, 25, 27, 28, 30, 46, 47, 48, 49, 50, 51, 52, 58},
        CreatorOf<CSetStatusFields>(panel, layer));
}

CUpdateFactory::~CUpdateFactory() = default;

// The pointer refers to the map's own entry and is valid only while the factory lives.
const CUpdateFactory::Creator* CUpdateFactory::Find(int code) const {
    auto it = m_creators.find(code);
    return it == m_creators.end() ? nullptr : &it->second;
}

std::unique_ptr<CUpdateGui_base> CUpdateFactory::Create(int code) const {
    const Creator* creator = Find(code);
    return creator ? (*creator)(code) : nullptr;
}
