#pragma once
// What the three endpoint parts of a client object (main router, database
// proxy, gateway) share: their client object, their connections, the
// service-point groups, the sweep and the waits. Private to the library.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "components/gateway_client/cls_portway.h"
#include "components/gateway_client/i_socket.h"
#include "components/gateway_client/keyed_collection.h"

namespace Portway {

class clsPortway;
class clsSocket;
class IPortway;

class clsEndpoint : public ISocket {
public:
    explicit clsEndpoint(const std::shared_ptr<clsPortway>& parent);
    ~clsEndpoint() override;

    std::shared_ptr<clsGroupSP> GetNXGGroup() override;
    std::shared_ptr<clsGroupSP> GetNXDXGroup() override;
    std::shared_ptr<clsGroupSP> GetDBSPGroup() override;
    KeyedCollection<clsSocket>* SocketCollection() override;
    void SendComplete(std::int32_t StatusCode, const std::string& StatusDescription, std::int16_t HandleKey,
                      std::int32_t ClientTagKey, bool Callback) override;
    void ReceiveProgress(std::int32_t StatusCode, const std::string& StatusDescription, std::int16_t HandleKey,
                         std::int32_t ClientTagKey, bool Callback) override;

protected:
    std::shared_ptr<clsPortway> client() const { return Parent.lock(); }
    // Tells the client by the notification rule of the client object. A
    // template, so that an event nobody receives costs no function object.
    template <typename Call>
    void notify(bool callback, Call&& call) {
        if (!callback) return;
        if (auto parent = client())
            if (auto target = parent->Receiver()) call(*target);
    }
    // The first connection with that HandleKey.
    std::shared_ptr<clsSocket> findConnection(std::int16_t handleKey) const;
    // Ends every connection and lets go of the list and the client object.
    void endAll();
    // Connected connections check their requests; the others are ended when
    // their login deadline passed, and on_timeout tells of those that asked.
    void sweepConnections(std::int32_t connectedState, const std::function<void(clsSocket&)>& on_timeout);
    // Waits until done() holds; a login that outlives its deadline is ended.
    bool waitForLogin(clsSocket& connection, const std::function<bool()>& done, std::int64_t deadline_ms);

    std::weak_ptr<clsPortway> Parent;
    std::unique_ptr<KeyedCollection<clsSocket>> sockets_;
};

}  // namespace Portway
