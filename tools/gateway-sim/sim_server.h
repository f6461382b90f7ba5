#pragma once
// A simulated server of the gateway network: a listener, its connections,
// the frames it received (for tests to look at), and the faults a test can
// make it show.

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/loop.h"
#include "platform/tcp/tcp_listener.h"
#include "sim_peer.h"

namespace gatewaysim {

enum class Fault {
    None,
    Refuse,          // answers a login with the server's refusal
    Silent,          // answers nothing
    CloseOnRequest,  // hangs up when a request arrives
    Malformed,       // answers with a reply that is cut short
    Oversized,       // answers with a frame whose length is out of range
    EmptyFrame,      // answers with a frame of no bytes
};

class SimServer {
public:
    explicit SimServer(platform::Loop& loop) : loop_(loop) {}
    virtual ~SimServer();
    SimServer(const SimServer&) = delete;
    SimServer& operator=(const SimServer&) = delete;

    // Binds to the address and port (0: any free one); false when it cannot.
    bool listen(const std::string& address, int port);
    std::string address() const { return address_; }
    int port() const { return port_; }

    Fault fault = Fault::None;
    std::vector<Bytes> received;  // every frame, in order, while keepReceived
    bool keepReceived = true;     // off where nobody looks (a long run)

    // Hangs up every connection.
    void closeAll();
    void forEachOpen(const std::function<void(SimPeer&)>& action);
    std::size_t openConnections() const;

protected:
    virtual void onFrame(SimPeer& peer, const Bytes& body) = 0;
    // Carries out a fault that replaces the answer; true when it did.
    bool applyFault(SimPeer& peer, const Bytes& short_answer);
    // Runs the step after a delay on the loop, if the connection is still there then.
    void later(SimPeer& peer, int delay_ms, std::function<void(SimPeer&)> step);

    platform::Loop& loop_;

private:
    std::unique_ptr<platform::TcpListener> listener_;
    std::vector<std::shared_ptr<SimPeer>> peers_;
    std::set<platform::TimerId> timers_;
    std::string address_;
    int port_ = 0;
};

// Big-endian helpers of the simulators.
void put16(Bytes& out, std::uint32_t value);
void put32(Bytes& out, std::uint32_t value);
std::uint32_t get16(const Bytes& in, std::size_t at);
std::uint32_t get32(const Bytes& in, std::size_t at);
// The zero-separated texts of a request from an offset.
std::vector<std::string> textsFrom(const Bytes& in, std::size_t at);
void putText(Bytes& out, const std::string& text);

}  // namespace gatewaysim
