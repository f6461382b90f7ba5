/*
 * Judges a request to locate a gateway and answers with a refusal code or a timed series of
 * replies. The id, the owner and the user's credentials are checked against the directory, and the
 * gateway must also be found by the lookup. On success the progress codes go out first, then the
 * address.
 */
#include "tracer_sim.h"

#include <arpa/inet.h>

#include "gateway_sim.h"

namespace gatewaysim {

void TracerSim::onFrame(SimPeer& peer, const Bytes& body) {
    if (body.empty() || body[0] != 0x20 || body.size() < 13) return;
    if (applyFault(peer, {6, 10})) return;
    const auto id = static_cast<std::int32_t>(get32(body, 1));
    const auto owner = static_cast<std::int32_t>(get32(body, 5));
    const auto texts = textsFrom(body, 13);
    const Account* user = texts.size() >= 2 ? directory_.findUser(texts[0], texts[1]) : nullptr;
    GatewayEntry* entry = directory_.findGateway(id);
    GatewaySim* gateway = lookup_(id);
    std::uint8_t refusal = 0;
    if (refusalCode)
        refusal = *refusalCode;
    else if (!user)
        refusal = 53;
    else if (!entry || !gateway)
        refusal = 72;
    else if (entry->owner != owner || user->owner != owner)
        refusal = 55;
    if (refusal != 0) {
        peer.sendFrame({refusal});
        return;
    }
    int delay = 0;
    for (std::uint8_t step : progress) {
        // Delays add up from now: with a delay of 100 and two progress codes, replies go out at
        // 100 and 200 and the address at 300.
        delay += stepDelay_ms;
        later(peer, delay, [step](SimPeer& p) { p.sendFrame({step}); });
    }
    const Bytes ticket(body.begin() + 1, body.begin() + 13);
    delay += stepDelay_ms;
    later(peer, delay, [this, ticket, gateway](SimPeer& p) {
        // The gateway learns the ticket before the address is sent, so a client that connects at
        // once is already expected.
        gateway->expectLogin(ticket);
        in_addr address{};
        ::inet_pton(AF_INET, gateway->address().c_str(), &address);
        Bytes located{6};
        put32(located, ntohl(address.s_addr));
        p.sendFrame(located);
        if (hangUpAfterLocating) p.close();
    });
}

}  // namespace gatewaysim
