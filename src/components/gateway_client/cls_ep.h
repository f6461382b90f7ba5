#pragma once
// The main-router session of a client object: the login that fetches the
// service-point lists, and later queries for fresh lists on that login.

#include <cstdint>
#include <memory>
#include <string>

#include "components/gateway_client/cls_endpoint.h"
#include "components/gateway_client/portway_api.h"

namespace Portway {

class clsPortway;
class clsSocket;

class PORTWAY_API clsEP : public clsEndpoint, public std::enable_shared_from_this<clsEP> {
public:
    explicit clsEP(const std::shared_ptr<clsPortway>& parent);
    ~clsEP() override;

    // Logs in at the main router (Callback false: waits; 0 when connected,
    // else the failure status). On a session already logged in it asks
    // for fresh lists instead. Timeout in seconds.
    std::int32_t GetSPAvailability(const std::string& IP, std::int16_t Port, const std::string& Username,
                                   const std::string& Password, std::int16_t Timeout = 15, bool Callback = false,
                                   std::int32_t ClientTagKey = 0);
    void Disconnect();
    void Terminate();

    // Run by the client object's sweep.
    void Sweep();

    void ConnectionStatus(std::int32_t& StatusCode, std::string& StatusDescription, std::int16_t HandleKey,
                          std::int32_t ClientTagKey, bool Callback) override;
    void DataReceivedDone(std::int16_t QueryType, std::int32_t StatusCode, const std::string& StatusDescription,
                          std::int16_t HandleKey, std::int32_t ClientTagKey, const ByteArray& DataBlock,
                          bool Callback) override;
    void ReceiveProgress(std::int32_t StatusCode, const std::string& StatusDescription, std::int16_t HandleKey,
                         std::int32_t ClientTagKey, bool Callback) override;
    void SocketTerminated(std::int16_t HandleKey, bool Callback, std::int32_t ClientTagKey) override;
    void HandleDataBlock(const ByteArray& DataBlock, clsSocket& SocketPointer) override;

private:
    // credentials: user name, zero byte, password, as the wire carries them.
    ByteArray loginRequest(std::int16_t processKey, const std::string& credentials) const;
    void report(bool callback, std::int32_t code, const std::string& text, std::int16_t handleKey, std::int32_t tag);

    std::int16_t currentHandleKey_ = 0;
};

}  // namespace Portway
