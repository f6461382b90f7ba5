#pragma once
// The reader of the main router's service-point lists: group blocks of a
// type byte, a count and 8-byte entries (address, port, availability).

#include <cstdint>
#include <string>

#include "components/gateway_client/cls_group_sp.h"
#include "components/gateway_client/portway_api.h"

namespace Portway {

// Empties the group and fills it with the entries of every block of that
// type in the byte-text; true when such a block was found. An entry that
// the data ends inside is left out.
PORTWAY_API bool FillSPGroup(std::uint8_t GroupTypeID, clsGroupSP& group, const std::string& data);

// Refills the three groups from the lists of a grant (the data from its
// byte 7 on) when they name a tracing service or a database proxy;
// otherwise leaves every group as it was and returns false.
bool RefillServicePointGroups(clsGroupSP& dbsp, clsGroupSP& nxg, clsGroupSP& nxdx, const std::string& data);

}  // namespace Portway
