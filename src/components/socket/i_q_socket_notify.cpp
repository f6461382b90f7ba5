/*
 * Gives the callbacks empty bodies, so a receiver may override just some of them.
 * ConnectionCreated leaves AltNotificationObj as it came and so redirects nothing.
 */
#include "components/socket/i_q_socket_notify.h"

namespace QorvSocket {

iQSocketNotify::~iQSocketNotify() = default;
void iQSocketNotify::DataBlockReceived(Handle, const ByteArray&) {}
void iQSocketNotify::ConnectionCreated(Handle, Handle, std::shared_ptr<iQSocketNotify>&, bool, const std::string&) {}
void iQSocketNotify::SocketDisconnected(Handle, bool) {}
void iQSocketNotify::PostConnectionCreated(Handle, const std::string&, int) {}
void iQSocketNotify::ErrorOccurred(const std::string&, long, const std::string&) {}

}  // namespace QorvSocket
