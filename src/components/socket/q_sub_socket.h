#pragma once
// One handle of the socket manager: an outgoing connection, a listener or an
// accepted connection. It frames outgoing blocks, reassembles incoming
// frames and raises the callbacks on its receiver. Private to the library.

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "components/socket/i_q_socket_notify.h"
#include "components/socket/qorv_socket_api.h"
#include "platform/loop.h"
#include "platform/tcp/tcp_connection.h"
#include "platform/tcp/tcp_listener.h"
#include "platform/tcp/unique_fd.h"

namespace QorvSocket {

class QSocket;

class QSubSocket : public std::enable_shared_from_this<QSubSocket> {
public:
    explicit QSubSocket(platform::Loop& loop);
    ~QSubSocket();
    QSubSocket(const QSubSocket&) = delete;
    QSubSocket& operator=(const QSubSocket&) = delete;

    // Fields the manager reads and sets.
    std::shared_ptr<iQSocketNotify> MessageClient;
    bool WaitingCallback = false;
    Handle Key = 0;
    std::int64_t LastConnectionTime_ms = 0;  // on the loop's clock
    bool CleanMe = false;
    bool NoTimeoutLimit = false;
    bool UseLocalIdleTimeSettings = false;
    long IdleHours = 0;
    std::uint8_t IdleMinuets = 0;
    std::uint8_t IdleSeconds = 0;
    bool SendBlocked = false;

    bool Listen(const std::string& IPAddress, int Port, QSocket& Parent,
                std::shared_ptr<iQSocketNotify> AltNotificationObj);
    bool Send(const ByteArray& DataBlock);
    std::string GetLocalIP() const;
    bool CloseSocket();
    void EncapsulateSocket(platform::UniqueFd SocketHandle, Handle NewKey, QSocket& Parent,
                           std::shared_ptr<iQSocketNotify> AltNotificationObj, Handle ListenerKey);
    // Asynchronous: -2 (the outcome comes as ConnectionCreated). Synchronous:
    // 1 when connected within Timeout seconds, else 0.
    int Connect(const std::string& IPAddress, int Port, int Timeout, QSocket& Parent, const std::string& UserKey,
                std::shared_ptr<iQSocketNotify> AltNotificationObj);

    // From the start of a listen, connect or take-over until CloseSocket,
    // even when the socket underneath could not be made.
    bool hasComponent() const { return componentCreated_; }
    std::string peerAddress() const;
    int peerPort() const;
    int listeningPort() const;

private:
    void selectReceiver(QSocket& Parent, std::shared_ptr<iQSocketNotify> AltNotificationObj);
    platform::TcpConnection::Callbacks connectionCallbacks();
    // The notifications of the socket underneath.
    void onAccept(platform::UniqueFd accepted);
    void onConnect(int error);
    void onReceive(const std::uint8_t* data, std::size_t size);
    void onClose();
    void onSendReady();
    void deliverFrames();
    // A received block into the connection's own buffer (or, inside a
    // callback that waits on the loop, one of its own), and on to the receiver.
    ByteArray& blockFor(const std::uint8_t* body, std::size_t size);
    void handOn(const std::uint8_t* body, std::size_t size);
    void handOn(ByteArray& block);
    void killConnectTimer();
    QSocket* parent() const;  // null once the manager is gone
    void reportError(long number, const std::string& description, const char* procedure);

    platform::Loop& loop_;
    QSocket* parent_ = nullptr;
    std::weak_ptr<char> parentToken_;
    std::unique_ptr<platform::TcpConnection> connection_;
    std::unique_ptr<platform::TcpListener> listener_;
    platform::UniqueFd accepted_;  // an accepted socket not yet taken over
    bool componentCreated_ = false;
    platform::TimerId connectTimer_ = 0;
    std::string SavedUserKey;
    ByteArray ReceiveBuffer;
    std::size_t receiveOffset_ = 0;  // bytes of ReceiveBuffer already delivered
    // The block handed to the receiver: one buffer, reused, so a block costs
    // no allocation; blocks that arrive while a callback waits on the loop
    // get buffers of their own until it returns.
    ByteArray block_;
    std::deque<ByteArray> nestedBlocks_;
    int handingOn_ = 0;
    ByteArray sendFrame_;  // a short frame joined to its length
};

}  // namespace QorvSocket
