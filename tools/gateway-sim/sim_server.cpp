/*
 * Accepts connections, records their frames if asked to and hands them to the derived class's
 * onFrame. Peers are shared pointers, so delayed steps can hold weak references and notice that a
 * connection is gone. The timers of such steps are kept in a set until they fire. The free
 * functions at the end read and build big-endian frame contents.
 */
#include "sim_server.h"

#include <algorithm>

namespace gatewaysim {

// Pending timer callbacks capture this, so they must not outlive the server.
SimServer::~SimServer() {
    for (platform::TimerId id : timers_) loop_.killTimer(id);
}

void SimServer::later(SimPeer& peer, int delay_ms, std::function<void(SimPeer&)> step) {
    // A peer that is not in the list leaves weak empty, and its step is never run.
    std::weak_ptr<SimPeer> weak;
    for (const auto& p : peers_)
        if (p.get() == &peer) weak = p;
    // The callback needs its own timer id, which is known only after singleShot returns; the
    // shared value is filled in then.
    auto id = std::make_shared<platform::TimerId>(0);
    *id = loop_.singleShot(delay_ms, [this, weak, id, step = std::move(step)] {
        timers_.erase(*id);
        auto target = weak.lock();
        if (target && target->open()) step(*target);
    });
    timers_.insert(*id);
}

bool SimServer::listen(const std::string& address, int port) {
    listener_ = platform::TcpListener::listen(loop_, address, port, [this](platform::UniqueFd accepted) {
        // Closed peers are dropped when the next connection arrives, not on closing, so a peer
        // that closes itself in its handler is not destroyed under it.
        peers_.erase(std::remove_if(peers_.begin(), peers_.end(), [](const auto& p) { return !p->open(); }),
                     peers_.end());
        peers_.push_back(
            std::make_shared<SimPeer>(loop_, std::move(accepted), [this](SimPeer& peer, const Bytes& body) {
                if (keepReceived) received.push_back(body);
                onFrame(peer, body);
            }));
    });
    if (!listener_) return false;
    address_ = listener_->localAddress();
    port_ = listener_->localPort();
    return true;
}

void SimServer::closeAll() {
    for (auto& peer : peers_) peer->close();
}

void SimServer::forEachOpen(const std::function<void(SimPeer&)>& action) {
    // Walks a copy of the list, so an action that changes the list does not break the iteration.
    for (const auto& peer : std::vector<std::shared_ptr<SimPeer>>(peers_))
        if (peer->open()) action(*peer);
}

std::size_t SimServer::openConnections() const {
    return static_cast<std::size_t>(
        std::count_if(peers_.begin(), peers_.end(), [](const auto& p) { return p->open(); }));
}

// None and Refuse return false, which leaves the refusal to the calling server, as its code
// differs.
bool SimServer::applyFault(SimPeer& peer, const Bytes& short_answer) {
    switch (fault) {
    case Fault::Silent: return true;
    case Fault::CloseOnRequest: peer.close(); return true;
    case Fault::Malformed: peer.sendFrame(short_answer); return true;
    // The length announces 65535 bytes but three follow, so a reader that accepts it keeps
    // waiting.
    case Fault::Oversized: peer.sendRaw({0xFF, 0xFF, 1, 2, 3}); return true;
    case Fault::EmptyFrame: peer.sendFrame({}); return true;
    default: return false;
    }
}

void put16(Bytes& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value >> 8));
    out.push_back(static_cast<std::uint8_t>(value));
}

void put32(Bytes& out, std::uint32_t value) {
    put16(out, value >> 16);
    put16(out, value & 0xFFFF);
}

// Reading past the end gives 0, which a caller can't tell from a real zero.
std::uint32_t get16(const Bytes& in, std::size_t at) {
    return at + 2 <= in.size() ? (static_cast<std::uint32_t>(in[at]) << 8) | in[at + 1] : 0;
}

std::uint32_t get32(const Bytes& in, std::size_t at) {
    return at + 4 <= in.size() ? (get16(in, at) << 16) | get16(in, at + 2) : 0;
}

// The result has at least one text, and a closing zero adds an empty one: "ab", 0, "cd", 0 gives
// "ab", "cd" and "".
std::vector<std::string> textsFrom(const Bytes& in, std::size_t at) {
    std::vector<std::string> texts(1);
    for (std::size_t i = at; i < in.size(); ++i) {
        if (in[i] == 0)
            texts.emplace_back();
        else
            texts.back() += static_cast<char>(in[i]);
    }
    return texts;
}

void putText(Bytes& out, const std::string& text) { out.insert(out.end(), text.begin(), text.end()); }

}  // namespace gatewaysim
