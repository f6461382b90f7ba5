#include "panelsim/tcp_panel_server.h"

#include <cstring>

namespace panelsim {

TcpPanelServer::TcpPanelServer(platform::Loop& loop, SimulatedPanel& panel) : loop_(loop), panel_(panel) {}

TcpPanelServer::~TcpPanelServer() { disconnect(); }

bool TcpPanelServer::listen(const std::string& address, int port, std::string* error) {
    int code = 0;
    listener_ = platform::TcpListener::listen(
        loop_, address, port, [this](platform::UniqueFd accepted) { onAccept(std::move(accepted)); }, &code);
    if (!listener_ && error) *error = std::strerror(code);
    return listener_ != nullptr;
}

int TcpPanelServer::port() const { return listener_ ? listener_->localPort() : -1; }

void TcpPanelServer::onAccept(platform::UniqueFd accepted) {
    // One caller at a time, as on a telephone line: the newcomer is closed.
    if (line_) return;
    auto line = std::make_unique<platform::TcpByteChannel>(loop_, std::move(accepted));
    if (!line->connected()) return;
    line->setClosedHandler([this] { onLineClosed(); });
    line_ = std::move(line);
    panel_.attach(*line_);
}

void TcpPanelServer::onLineClosed() {
    panel_.detach();
    // The channel's own callback is running: let it go once that returns.
    std::shared_ptr<platform::TcpByteChannel> gone(line_.release());
    loop_.post([gone] {});
}

void TcpPanelServer::disconnect() {
    if (!line_) return;
    panel_.detach();
    line_->close();
    line_.reset();
}

}  // namespace panelsim
