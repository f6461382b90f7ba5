/*
 * Answers framed requests as a database proxy would, from the accounts and gateways in the shared
 * directory. A peer has to log in before its frames are taken as queries, and each query names a
 * user whose owner number decides which gateways it may see. Configured faults and fixed reply
 * codes take effect before the directory is consulted for a query.
 */
#include "db_proxy_sim.h"

namespace gatewaysim {

namespace {

void putNumberField(Bytes& out, std::int32_t value) {
    out.push_back(3);
    put32(out, static_cast<std::uint32_t>(value));
}

// Tag byte, two-byte length, then the text without a terminator.
void putTextField(Bytes& out, const std::string& text) {
    out.push_back(4);
    put16(out, static_cast<std::uint32_t>(text.size()));
    putText(out, text);
}

}  // namespace

void DbProxySim::onFrame(SimPeer& peer, const Bytes& body) {
    if (body.empty()) return;
    if (!peer.loggedIn)
        onLogin(peer, body);
    else
        onQuery(peer, body);
}

void DbProxySim::onLogin(SimPeer& peer, const Bytes& body) {
    if (body[0] != 0x41) return;
    if (applyFault(peer, {})) return;
    // With an owner (ConnectAuth) or without (Connect): tell them apart by the texts that follow.
    auto texts = textsFrom(body, 3);
    const Account* account = texts.size() >= 2 ? directory_.findService(texts[0], texts[1]) : nullptr;
    // No account matched at offset 3, so the four bytes there are tried as an owner number with
    // the texts starting at 7. The size check leaves at least one byte of text after the owner.
    if (!account && body.size() > 7) {
        texts = textsFrom(body, 7);
        account = texts.size() >= 2 ? directory_.findService(texts[0], texts[1]) : nullptr;
        // Right texts with another account's owner number are refused like an unknown account.
        if (account && static_cast<std::int32_t>(get32(body, 3)) != account->owner) account = nullptr;
    }
    // The connection is not closed here and the peer stays logged out, so its next frame is
    // handled as a login again.
    if (!account || fault == Fault::Refuse) {
        peer.sendFrame({refusalCode});
        return;
    }
    peer.loggedIn = true;
    peer.sendFrame({6});
}

void DbProxySim::onQuery(SimPeer& peer, const Bytes& body) {
    if (body.size() < 3) return;
    const std::uint32_t key = get16(body, 1);
    // applyFault works on the fault member, so the query fault is swapped in for this one call.
    // The login fault must be back before any return, or later logins would meet the wrong one.
    const Fault login_fault = fault;
    fault = queryFault;
    const bool faulted = applyFault(peer, {135});
    fault = login_fault;
    if (faulted) return;
    Bytes reply;
    if (queryReply) {
        reply.push_back(*queryReply);
        put16(reply, key);
        peer.sendFrame(reply);
        return;
    }
    const std::uint8_t code = body[0];
    // Code 0x11 carries a four-byte gateway id at offset 3, which moves its texts to 7.
    const auto texts = textsFrom(body, code == 0x11 ? 7 : 3);
    const Account* user = texts.size() >= 2 ? directory_.findUser(texts[0], texts[1]) : nullptr;
    if (!user) {
        reply.push_back(51);
        put16(reply, key);
        peer.sendFrame(reply);
        return;
    }
    if (code == 0x12) {
        reply.push_back(131);
        put16(reply, key);
        peer.sendFrame(reply);
        return;
    }
    reply.push_back(135);
    put16(reply, key);
    if (code == 0x10) {
        for (const GatewayEntry& g : directory_.gateways) {
            if (g.owner != user->owner) continue;
            putNumberField(reply, g.id);
            putTextField(reply, g.description);
        }
    } else if (code == 0x11) {
        // An unknown gateway and one of another owner look the same to the client: a successful
        // reply without device fields.
        if (const GatewayEntry* g = directory_.findGateway(static_cast<std::int32_t>(get32(body, 3)));
            g && g->owner == user->owner) {
            for (const DeviceEntry& d : g->devices) {
                putNumberField(reply, d.address);
                putTextField(reply, d.name);
            }
        }
    } else {
        // Replaces just the code byte; the key already written behind it stays.
        reply[0] = 136;
    }
    peer.sendFrame(reply);
}

}  // namespace gatewaysim
