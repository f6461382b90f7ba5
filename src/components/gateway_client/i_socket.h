/*
 * Declares the calls through which a connection reaches its owner: look-ups that fetch the owner's
 * groups, service point and connections, and notifications about status, traffic and downloads.
 * HandleKey and ClientTagKey accompany each notification except HandleDataBlock, which passes the
 * connection itself instead. The notifications return nothing, so the one way to answer through
 * them is to rewrite the two reference arguments of ConnectionStatus or to act on the clsSocket
 * given to HandleDataBlock.
 */
#pragma once
// How a connection reports to the endpoint part that owns it (or to the
// download that has taken it over). Every member does nothing by default.
// Private to the library.

#include <cstdint>
#include <memory>
#include <string>

#include "components/gateway_client/keyed_collection.h"
#include "components/gateway_client/portway_api.h"

namespace Portway {

// Forward declarations suffice because these types appear here only behind pointers and
// references; a source file that uses their members needs the full definitions.
class clsGroupSP;
class clsSP;
class clsSocket;

class ISocket {
public:
    // Virtual, so that deleting an owner through an ISocket pointer also runs the destructor of
    // the derived class.
    virtual ~ISocket();

    virtual std::shared_ptr<clsGroupSP> GetNXGGroup();
    virtual std::shared_ptr<clsGroupSP> GetNXDXGroup();
    virtual std::shared_ptr<clsGroupSP> GetDBSPGroup();
    virtual std::shared_ptr<clsSP> GetSPInUse();
    // A plain pointer, unlike the shared_ptr look-ups above: holding it does not keep the
    // collection alive.
    virtual KeyedCollection<clsSocket>* SocketCollection();
    // The owner may rewrite code and text; the connection keeps what it wrote.
    virtual void ConnectionStatus(std::int32_t& StatusCode, std::string& StatusDescription, std::int16_t HandleKey,
                                  std::int32_t ClientTagKey, bool Callback);
    // Here the code comes by value and the text as const, so an override cannot change them for
    // the connection as it can in ConnectionStatus.
    virtual void DataReceivedDone(std::int16_t QueryType, std::int32_t StatusCode, const std::string& StatusDescription,
                                  std::int16_t HandleKey, std::int32_t ClientTagKey, const ByteArray& DataBlock,
                                  bool Callback);
    virtual void SendComplete(std::int32_t StatusCode, const std::string& StatusDescription, std::int16_t HandleKey,
                              std::int32_t ClientTagKey, bool Callback);
    virtual void ReceiveProgress(std::int32_t StatusCode, const std::string& StatusDescription, std::int16_t HandleKey,
                                 std::int32_t ClientTagKey, bool Callback);
    virtual void SocketTerminated(std::int16_t HandleKey, bool Callback, std::int32_t ClientTagKey);
    virtual void HandleDataBlock(const ByteArray& DataBlock, clsSocket& SocketPointer);
    virtual void InitDownloadDone(std::int16_t HandleKey, std::int32_t StatusCode, std::int32_t ClientTagKey,
                                  std::int32_t FileNumber, std::int16_t BufferSize);
    virtual void DownloadProgress(std::int16_t HandleKey, std::int32_t StatusCode, std::int32_t ClientTagKey,
                                  std::int32_t FileNumber, std::int16_t BlockNumber, std::int32_t FileSize,
                                  std::int32_t DownloadedBytes);
    virtual void DownloadComplete(std::int16_t HandleKey, std::int32_t StatusCode, std::int32_t ClientTagKey,
                                  std::int32_t FileNumber);
    virtual void QueryDownloadStatus(std::int16_t HandleKey, std::int32_t StatusCode, std::int32_t ClientTagKey,
                                     std::int32_t FileNumber);
    virtual void Parameters(std::int16_t QueryType, std::int16_t HandleKey, std::int32_t StatusCode,
                            const std::string& StatusDescription, std::int32_t ClientTagKey, const ByteArray& DataBlock,
                            bool Callback);
};

}  // namespace Portway
