/*
 * Answers service logins: a frame starting with 0x41 carries a 16-bit key and zero-separated
 * texts, the first two being username and password. A fault that replaces the answer is applied
 * before the account is looked up. A known account gets a grant that repeats its key and lists the
 * service points by group; otherwise the single byte 16 goes back.
 */
#include "main_router_sim.h"

#include <arpa/inet.h>

namespace gatewaysim {

Bytes MainRouterSim::grant(std::uint32_t key) const {
    Bytes reply{6};
    put16(reply, key);
    put32(reply, 0x00010203);  // carried, not read by clients
    for (std::uint8_t group : {std::uint8_t{6}, std::uint8_t{1}, std::uint8_t{2}}) {
        std::vector<const ServicePoint*> members;
        for (const ServicePoint& sp : servicePoints)
            if (sp.group == group) members.push_back(&sp);
        // A group without members is left out entirely, not sent with a count of 0.
        if (members.empty()) continue;
        reply.push_back(group);
        reply.push_back(static_cast<std::uint8_t>(members.size()));
        for (const ServicePoint* sp : members) {
            in_addr address{};
            ::inet_pton(AF_INET, sp->address.c_str(), &address);
            put32(reply, ntohl(address.s_addr));
            put16(reply, static_cast<std::uint32_t>(sp->port));
            put16(reply, static_cast<std::uint16_t>(sp->availability));
        }
    }
    return reply;
}

void MainRouterSim::onFrame(SimPeer& peer, const Bytes& body) {
    if (body.empty() || body[0] != 0x41) return;
    const std::uint32_t key = get16(body, 1);
    if (applyFault(peer, {6, 0, 0, 0, 0, 0, 0})) return;
    const auto texts = textsFrom(body, 3);
    const bool known = texts.size() >= 2 && directory_.findService(texts[0], texts[1]) != nullptr;
    if (!known || fault == Fault::Refuse) {
        peer.sendFrame({16});
        return;
    }
    peer.loggedIn = true;
    peer.sendFrame(grant(key));
}

}  // namespace gatewaysim
