/*
 * Supplies the default bodies that let an owner override just the calls it cares about. The
 * look-ups answer with null and the notifications return without using their arguments, so code
 * holding an ISocket must test a returned group, service point or collection before it follows the
 * pointer.
 */
#include "components/gateway_client/i_socket.h"

#include "components/gateway_client/cls_group_sp.h"

namespace Portway {

ISocket::~ISocket() = default;
std::shared_ptr<clsGroupSP> ISocket::GetNXGGroup() { return nullptr; }
std::shared_ptr<clsGroupSP> ISocket::GetNXDXGroup() { return nullptr; }
std::shared_ptr<clsGroupSP> ISocket::GetDBSPGroup() { return nullptr; }
std::shared_ptr<clsSP> ISocket::GetSPInUse() { return nullptr; }
KeyedCollection<clsSocket>* ISocket::SocketCollection() { return nullptr; }
// Code and text arrive by reference; leaving both alone here means the connection goes on with the
// values it passed in.
void ISocket::ConnectionStatus(std::int32_t&, std::string&, std::int16_t, std::int32_t, bool) {}
// DataBlock is a reference to the caller's array, so an override that needs the bytes after it
// returns has to copy them.
void ISocket::DataReceivedDone(std::int16_t, std::int32_t, const std::string&, std::int16_t, std::int32_t,
                               const ByteArray&, bool) {}
void ISocket::SendComplete(std::int32_t, const std::string&, std::int16_t, std::int32_t, bool) {}
void ISocket::ReceiveProgress(std::int32_t, const std::string&, std::int16_t, std::int32_t, bool) {}
void ISocket::SocketTerminated(std::int16_t, bool, std::int32_t) {}
void ISocket::HandleDataBlock(const ByteArray&, clsSocket&) {}
void ISocket::InitDownloadDone(std::int16_t, std::int32_t, std::int32_t, std::int32_t, std::int16_t) {}
void ISocket::DownloadProgress(std::int16_t, std::int32_t, std::int32_t, std::int32_t, std::int16_t, std::int32_t,
                               std::int32_t) {}
void ISocket::DownloadComplete(std::int16_t, std::int32_t, std::int32_t, std::int32_t) {}
void ISocket::QueryDownloadStatus(std::int16_t, std::int32_t, std::int32_t, std::int32_t) {}
void ISocket::Parameters(std::int16_t, std::int16_t, std::int32_t, const std::string&, std::int32_t, const ByteArray&,
                         bool) {}

}  // namespace Portway
