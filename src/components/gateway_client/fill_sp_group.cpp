/*
 * Turns the router's byte-text into lists of service points. FillSPGroup scans the whole text for
 * blocks of one type, and RefillServicePointGroups runs it three times into scratch groups,
 * copying them over the live ones only if the result is usable.
 */
#include "components/gateway_client/fill_sp_group.h"

#include "components/gateway_client/mdl_utitlities.h"
#include "components/gateway_client/portway_enums.h"

namespace Portway {

bool FillSPGroup(std::uint8_t GroupTypeID, clsGroupSP& group, const std::string& data) {
    group.Init();
    bool found = false;
    std::size_t p = 0;
    // Two header bytes are needed, so a lone last byte is ignored.
    while (p + 1 < data.size()) {
        const auto type = static_cast<std::uint8_t>(data[p]);
        const std::size_t count = static_cast<std::uint8_t>(data[p + 1]);
        p += 2;
        if (type != GroupTypeID) {
            // Skips by length: a block at 0 with count 3 ends at 2 + 24 = 26.
            p += 8 * count;
            continue;
        }
        for (std::size_t i = 0; i < count; ++i, p += 8) {
            if (p + 8 > data.size()) {
                p = data.size();  // the data ends inside an entry
                break;
            }
            auto sp = std::make_shared<clsSP>();
            sp->GroupTypeID = GroupTypeID;
            std::int16_t start = static_cast<std::int16_t>(p + 1);
            sp->SocketIP = mdlUtitlities::FourCharsToIP(data, start);
            // Within an entry the address takes bytes 0 to 3, the port 4 and 5, the availability 6
            // and 7.
            sp->SocketPort = static_cast<std::int16_t>(mdlUtitlities::TwoCharsToInt(data.substr(p + 4, 2)));
            sp->Availability = static_cast<std::int16_t>(mdlUtitlities::TwoCharsToInt(data.substr(p + 6, 2)));
            group.PrivateSPCollection()->Add(std::move(sp));
        }
        // Also set for a block with count 0.
        group.NewContent(true);
        found = true;
    }
    return found;
}

bool RefillServicePointGroups(clsGroupSP& dbspGroup, clsGroupSP& nxgGroup, clsGroupSP& nxdxGroup,
                              const std::string& data) {
    clsGroupSP dbsp;
    clsGroupSP nxg;
    clsGroupSP nxdx;
    const bool dbspFound = FillSPGroup(DBSP, dbsp, data);
    const bool nxgFound = FillSPGroup(NXG, nxg, data);
    const bool nxdxFound = FillSPGroup(NXDX, nxdx, data);
    // The lists in use stay until a reply brings usable ones.
    if (nxg.Count() == 0 && dbsp.Count() == 0) return false;
    // Both groups share the same clsSP objects; only the pointers are copied.
    auto take = [](clsGroupSP& from, bool found, clsGroupSP& into) {
        into.Init();
        for (const auto& sp : from.PrivateSPCollection()->Items()) into.PrivateSPCollection()->Add(sp);
        if (found) into.NewContent(true);
    };
    take(dbsp, dbspFound, dbspGroup);
    take(nxg, nxgFound, nxgGroup);
    take(nxdx, nxdxFound, nxdxGroup);
    return true;
}

}  // namespace Portway
