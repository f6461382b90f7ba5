#pragma once
// The callback interface of the socket library. A receiver overrides what it
// needs; the members of this class itself do nothing.

#include <cstdint>
#include <memory>
#include <string>

#include "components/socket/qorv_socket_api.h"

namespace QorvSocket {

using Handle = std::int16_t;

class QORVSOCKET_API iQSocketNotify {
public:
    virtual ~iQSocketNotify();

    // One whole frame body arrived on the connection.
    virtual void DataBlockReceived(Handle handle, const ByteArray& DataBlock);
    // An asynchronous connect finished (ListenerHandle -1), or a listener
    // accepted a connection; a receiver may then set AltNotificationObj to
    // take that connection's callbacks elsewhere.
    virtual void ConnectionCreated(Handle ListenerHandle, Handle NewConnectionHandle,
                                   std::shared_ptr<iQSocketNotify>& AltNotificationObj, bool Failed,
                                   const std::string& UserKey);
    // Idle false: the connection ended from outside; Idle true: the idle scan closed it.
    virtual void SocketDisconnected(Handle handle, bool Idle);
    // The peer of an accepted connection.
    virtual void PostConnectionCreated(Handle handle, const std::string& IPAddress, int Port);
    virtual void ErrorOccurred(const std::string& ErrorDescription, long ErrorNumber,
                               const std::string& FailedProcedureName);
};

}  // namespace QorvSocket
