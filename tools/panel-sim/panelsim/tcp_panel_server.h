#pragma once
// The simulated panel on TCP: a listener whose accepted connection becomes
// the panel's line, one at a time (a second caller is turned away while one
// is connected). When the program disconnects the session ends.

#include <memory>
#include <string>

#include "panelsim/simulated_panel.h"
#include "platform/loop.h"
#include "platform/tcp/tcp_byte_channel.h"
#include "platform/tcp/tcp_listener.h"

namespace panelsim {

class TcpPanelServer {
public:
    TcpPanelServer(platform::Loop& loop, SimulatedPanel& panel);
    ~TcpPanelServer();
    TcpPanelServer(const TcpPanelServer&) = delete;
    TcpPanelServer& operator=(const TcpPanelServer&) = delete;

    // Listens on a dotted IPv4 address (port 0: one the system picks);
    // false with a reason when it cannot.
    bool listen(const std::string& address, int port, std::string* error);
    int port() const;
    bool connected() const { return line_ != nullptr; }
    // Drops the current caller, as a panel hanging up does.
    void disconnect();

private:
    void onAccept(platform::UniqueFd accepted);
    void onLineClosed();

    platform::Loop& loop_;
    SimulatedPanel& panel_;
    std::unique_ptr<platform::TcpListener> listener_;
    std::unique_ptr<platform::TcpByteChannel> line_;
};

}  // namespace panelsim
