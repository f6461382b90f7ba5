#pragma once
// The socket manager: keyed TCP connections that carry whole data blocks,
// each block one frame of a 2-byte big-endian length and the body. Handles
// 1..MaxListeningSockets are listeners, connections lie above them up to
// 30000. Events come back through iQSocketNotify on the loop's thread.
//
// Nothing throws. A member that fails reports ErrorOccurred to the
// notification object when there is one, else leaves the failure in
// LastError(); either way it returns its neutral value.

#include <cstdint>
#include <memory>
#include <string>

#include "components/socket/automation_error.h"
#include "components/socket/i_q_socket_notify.h"
#include "components/socket/insertion_ordered_map.h"
#include "components/socket/qorv_socket_api.h"
#include "components/socket/utilities.h"
#include "platform/loop.h"

namespace QorvSocket {

class QSubSocket;

class QORVSOCKET_API QSocket {
public:
    // The loop belongs to the creator and outlives the manager.
    explicit QSocket(platform::Loop& loop);
    ~QSocket();
    QSocket(const QSocket&) = delete;
    QSocket& operator=(const QSocket&) = delete;

    // True: Connect returns at once and the outcome comes as ConnectionCreated.
    bool EnableMultithread() const { return enableMultithread_; }
    void EnableMultithread(bool value) { enableMultithread_ = value; }

    std::shared_ptr<QorvSocket::Utilities> Utilities() const { return utilities_; }
    void Utilities(std::shared_ptr<QorvSocket::Utilities> value);

    std::shared_ptr<iQSocketNotify> NotificationObject() const { return notificationObject_; }
    void NotificationObject(std::shared_ptr<iQSocketNotify> value) { notificationObject_ = std::move(value); }

    std::int16_t MaxListeningSockets() const { return maxListeningSockets_; }
    void MaxListeningSockets(std::int16_t value) { maxListeningSockets_ = value; }

    bool LockStaticSocket(Handle handle);
    bool ReleaseStaticSocket(Handle handle);
    bool DisconnectAllOpenSockets();
    void SetDefaultIdleDisconnectionTimeouts(long Hours, std::uint8_t Minuets, std::uint8_t Seconds);
    void SetHandleIdleDisconnectionTimeouts(Handle handle, long Hours, std::uint8_t Minuets, std::uint8_t Seconds);

    int SocketPort(Handle handle) const;        // the peer's port, -1 when no such handle
    std::string SocketIP(Handle handle) const;  // the peer's address text
    std::int16_t ActiveConnections() const;
    std::string InUseKeysList() const;             // "1,101,102"
    Date GetLastConnectionTime(Handle Key) const;  // 0 when no such handle
    std::string GetLocalIP(Handle handle) const;   // empty unless connected

    void Cleanup();
    void RemoveIdleConnections();
    Handle GetAvailableListeningKey();
    Handle FindAvailableKey();

    // Byte-texts and byte arrays, one byte per character.
    ByteArray TurnStringIntoByteArray(const std::string& TheString) const;
    std::string TurnByteArrayIntoString(const ByteArray& Bytes) const;

    // An outgoing connection: its handle (asynchronous: at once), 0 when it
    // could not be made, -1 when every handle is in use. Timeout in seconds.
    Handle Connect(const std::string& IPAddress, int Port, int Timeout,
                   std::shared_ptr<iQSocketNotify> AltNotificationObj = nullptr, const std::string& UserKey = "");
    Handle ConnectUsingAGivenKey(const std::string& IPAddress, int Port, int Timeout, Handle Key,
                                 std::shared_ptr<iQSocketNotify> AltNotificationObj = nullptr,
                                 const std::string& UserKey = "");
    bool ChangeNotificationObject(Handle handle, std::shared_ptr<iQSocketNotify> NewNotificationObject);
    bool Disconnect(Handle handle);
    // False when the block is longer than 32766 bytes, output is held back
    // (too much queued already) or the connection cannot send.
    bool SendDataBlock(Handle handle, const ByteArray& DataBlock);
    Handle Listen(const std::string& IPAddress, int Port, std::shared_ptr<iQSocketNotify> AltNotificationObj = nullptr);
    // The port a listener was bound to (useful with port 0); -1 when none.
    int ListeningPort(Handle Key) const;
    bool StopListening(Handle Key);
    void RemoveSub(Handle Key);
    void Terminate();

    const AutomationError& LastError() const { return lastError_; }

private:
    friend class QSubSocket;

    std::shared_ptr<QSubSocket> findEntry(Handle key) const;
    bool addEntry(Handle key, std::shared_ptr<QSubSocket> entry);
    std::shared_ptr<QSubSocket> newEntry();
    void reportError(const AutomationError& error);
    void closeForIdleness(const std::shared_ptr<QSubSocket>& entry);

    platform::Loop& loop_;
    bool enableMultithread_ = false;
    std::shared_ptr<QorvSocket::Utilities> utilities_;
    std::shared_ptr<iQSocketNotify> notificationObject_;
    InsertionOrderedMap<Handle, std::shared_ptr<QSubSocket>> sockets_;
    Handle lastConnectionKey_ = 0;
    Handle lastListeningKey_ = 0;
    std::int16_t maxListeningSockets_ = 100;
    long defaultIdleHours_ = 0;
    std::uint8_t defaultIdleMinutes_ = 0;
    std::uint8_t defaultIdleSeconds_ = 0;
    AutomationError lastError_;
    // Lets connection objects that outlive a call into a destroyed manager notice it.
    std::shared_ptr<char> lifeToken_ = std::make_shared<char>(0);
};

}  // namespace QorvSocket
