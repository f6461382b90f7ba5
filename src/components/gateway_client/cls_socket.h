#pragma once
// One connection of the library to a server of the gateway network: the
// main router, a database proxy, a tracing service or, once that located
// it, a gateway. It sends the login request as soon as the TCP connection
// stands, hands login replies to its owner, keeps a queue of requests and
// matches each reply to its request by process key. Private to the library.

#include <cstdint>
#include <memory>
#include <string>

#include "components/gateway_client/cls_query.h"
#include "components/gateway_client/i_collection_boost.h"
#include "components/gateway_client/i_socket.h"
#include "components/gateway_client/keyed_collection.h"
#include "components/socket/i_q_socket_notify.h"
#include "components/socket/q_socket.h"
#include "platform/loop.h"

namespace Portway {

// Connection kinds (Target).
enum : std::int32_t { kTargetRouter = 1, kTargetDatabaseProxy = 2, kTargetTracer = 3, kTargetGateway = 4 };

// Where gateways take their logins.
constexpr int kGatewayPort = 1024;

// Whether a request fits in one frame of the socket library.
inline bool FitsInFrame(const ByteArray& request) { return request.size() <= QorvSocket::kMaxBlockSize; }

class clsSocket : public QorvSocket::iQSocketNotify,
                  public ICollectionBoost,
                  public std::enable_shared_from_this<clsSocket> {
public:
    explicit clsSocket(platform::Loop& loop);

    std::string ObjectKey;
    std::weak_ptr<ISocket> PointerToParent;
    std::weak_ptr<QorvSocket::QSocket> PointerToSocket;
    std::weak_ptr<ISocket> ISocketPointer;
    std::int32_t SocketStatus = 0;
    std::int32_t ConnectStatus = 0;
    std::int32_t Target = 0;
    std::int16_t HandleKey = 0;
    std::int64_t SocketTimeOut_ms = 0;  // login deadline, on the loop's clock
    bool Notify = false;
    QorvSocket::Handle SocketHandle = 0;
    KeyedCollection<clsQuery> PrivateQueryQ;
    std::string GatewayIP;
    std::int16_t ConnectionTimeout = 0;
    std::string StatusText;
    bool InDownload = false;
    std::int32_t ClientTagKey = 0;

    const ByteArray& FirstBlock() const { return firstBlock_; }

    void InitConnect(const std::string& IP, int Port, const ByteArray& FirstBlock);
    bool Terminate();
    // 0 when sent, -81 when the connection could not take it.
    std::int32_t SendBlock(const ByteArray& Block);
    void SendNextQueryInQ(std::int16_t Timeout = 0);
    void TimeOutEvent();

    void ConnectionCreated(QorvSocket::Handle ListenerHandle, QorvSocket::Handle NewConnectionHandle,
                           std::shared_ptr<QorvSocket::iQSocketNotify>& AltNotificationObj, bool Failed,
                           const std::string& UserKey) override;
    void DataBlockReceived(QorvSocket::Handle handle, const ByteArray& DataBlock) override;
    void SocketDisconnected(QorvSocket::Handle handle, bool Idle) override;
    // Tells a connect that could not start from one that is under way.
    void ErrorOccurred(const std::string& ErrorDescription, long ErrorNumber,
                       const std::string& FailedProcedureName) override;

    platform::Loop& loop() { return loop_; }

private:
    void reportStatus();
    void grantStep();
    void dispatchReply(const ByteArray& block);
    // Ends every queued request with -65 and tells the owner.
    void failRequests();
    void leaveOwner();
    std::shared_ptr<ISocket> reportTo() const { return ISocketPointer.lock(); }

    platform::Loop& loop_;
    ByteArray firstBlock_;
    bool startingConnect_ = false;
    bool connectCannotStart_ = false;
};

// Puts a request on the connection and sends the next waiting one.
std::shared_ptr<clsQuery> QueueQuery(std::int16_t QueryType, ByteArray QueryBlock, clsSocket& Socket,
                                     std::int16_t ProcessKey, std::int16_t HandleKey, bool Notify, std::int16_t Timeout,
                                     std::int32_t TagKey);

}  // namespace Portway
