/*
 * Keeps the list of connections a derived session works with and passes their events on to the
 * client object. The client object is held weakly, so each use locks it first and copes with its
 * absence. Lookups and the sweep work on sockets_ until endAll drops it; from then on a lookup
 * returns null and a sweep does nothing.
 */
#include "components/gateway_client/cls_endpoint.h"

#include "components/gateway_client/cls_portway.h"
#include "components/gateway_client/cls_socket.h"
#include "components/gateway_client/portway_enums.h"

namespace Portway {

clsEndpoint::clsEndpoint(const std::shared_ptr<clsPortway>& parent)
    : Parent(parent), sockets_(std::make_unique<KeyedCollection<clsSocket>>()) {}

clsEndpoint::~clsEndpoint() = default;

std::shared_ptr<clsGroupSP> clsEndpoint::GetNXGGroup() {
    auto parent = client();
    return parent ? parent->NXGGroup() : nullptr;
}

std::shared_ptr<clsGroupSP> clsEndpoint::GetNXDXGroup() {
    auto parent = client();
    return parent ? parent->NXDXGroup() : nullptr;
}

std::shared_ptr<clsGroupSP> clsEndpoint::GetDBSPGroup() {
    auto parent = client();
    return parent ? parent->DBSPGroup() : nullptr;
}

KeyedCollection<clsSocket>* clsEndpoint::SocketCollection() { return sockets_.get(); }

void clsEndpoint::SendComplete(std::int32_t StatusCode, const std::string& StatusDescription, std::int16_t HandleKey,
                               std::int32_t ClientTagKey, bool Callback) {
    notify(Callback, [&](IPortway& c) { c.SendComplete(StatusCode, StatusDescription, HandleKey, ClientTagKey); });
}

void clsEndpoint::ReceiveProgress(std::int32_t StatusCode, const std::string& StatusDescription, std::int16_t HandleKey,
                                  std::int32_t ClientTagKey, bool Callback) {
    notify(Callback, [&](IPortway& c) { c.ReceiveProgress(StatusCode, StatusDescription, HandleKey, ClientTagKey); });
}

std::shared_ptr<clsSocket> clsEndpoint::findConnection(std::int16_t handleKey) const {
    if (!sockets_) return nullptr;
    return sockets_->FindFirst([&](const clsSocket& connection) { return connection.HandleKey == handleKey; });
}

// Each connection is terminated before its PointerToSocket is released. A second call finds the
// list and the parent already gone and does nothing.
void clsEndpoint::endAll() {
    if (sockets_) {
        for (const auto& connection : sockets_->Items()) {
            connection->Terminate();
            connection->PointerToSocket.reset();
        }
        sockets_->Clear();
        sockets_.reset();
    }
    Parent.reset();
}

void clsEndpoint::sweepConnections(std::int32_t connectedState, const std::function<void(clsSocket&)>& on_timeout) {
    if (!sockets_) return;
    for (const auto& connection : sockets_->Items()) {
        if (connection->ConnectStatus == en_failed) continue;  // ended during this sweep
        if (connection->ConnectStatus == connectedState) {
            connection->TimeOutEvent();
        } else if (connection->loop().now() >= connection->SocketTimeOut_ms) {
            connection->Terminate();
            // Set after Terminate so that the timeout is the status on_timeout and a waiting login
            // see. The en_failed below makes later sweeps skip this connection.
            connection->SocketStatus = en_Timeout;
            connection->ConnectStatus = en_failed;
            if (connection->Notify) on_timeout(*connection);
        }
    }
}

bool clsEndpoint::waitForLogin(clsSocket& connection, const std::function<bool()>& done, std::int64_t deadline_ms) {
    auto parent = client();
    // The locked pointer keeps the client object alive for the whole wait. Without a client object
    // there is nothing to wait on, and the login is ended at once.
    if (parent && parent->WaitForConnection(done, deadline_ms)) return true;
    // The sweep ends a login by its deadline; this is the last resort.
    connection.Terminate();
    connection.SocketStatus = en_Timeout;
    return false;
}

}  // namespace Portway
