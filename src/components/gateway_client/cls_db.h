#pragma once
// The database-proxy session of a client object: a login at a proxy of the
// DBSP list, and the queries for gateway lists, device lists and gateway
// property changes, whose answers come back as arrays of typed fields.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "components/gateway_client/cls_endpoint.h"
#include "components/gateway_client/portway_api.h"

namespace Portway {

class clsPortway;
class clsSocket;
class clsSP;

// The fields of a query answer (type 3: a 32-bit number, type 4: a text),
// one element per field; a type outside 1..4 ends the fields with an empty
// element, and types 1 and 2, which carry no layout, end them too.
PORTWAY_API Variant DecodeTypedFields(const ByteArray& payload);

class PORTWAY_API clsDB : public clsEndpoint, public std::enable_shared_from_this<clsDB> {
public:
    explicit clsDB(const std::shared_ptr<clsPortway>& parent);
    ~clsDB() override;

    // Log in (Callback false: waits). The connection's HandleKey, or a
    // negative status. Timeout in seconds.
    std::int32_t ConnectAuth(const std::string& Username, const std::string& Password, std::int32_t OwnerID,
                             std::int16_t Timeout = 15, bool Callback = false, std::int32_t ClientTagKey = 0);
    std::int32_t Connect(const std::string& Username, const std::string& Password, std::int16_t Timeout = 15,
                         bool Callback = false, std::int32_t ClientTagKey = 0);
    void Disconnect(std::int16_t HandleKey, std::int32_t ClientTagKey = 0);
    // Waiting: the decoded fields, or a status as a number. With Callback
    // true: Empty; the answer comes as DBDataReceived.
    Variant GetGatewaysList(std::int16_t HandleKey, const std::string& Username, const std::string& Password,
                            std::int16_t Timeout = 15, bool Callback = false, std::int32_t ClientTagKey = 0);
    Variant GetDevicesList(std::int16_t HandleKey, const std::string& Username, const std::string& Password,
                           std::int32_t GatewayID, std::int16_t Timeout = 15, bool Callback = false,
                           std::int32_t ClientTagKey = 0);
    Variant UpdateGWProperties(std::int16_t HandleKey, const std::string& Username, const std::string& Password,
                               const std::string& NewUsername, const std::string& NewPassword,
                               const std::string& PhoneNumber, std::int16_t Timeout = 15, bool Callback = false,
                               std::int32_t ClientTagKey = 0);
    void Terminate();
    std::int16_t TerminateProcess(std::int16_t HandleKey);

    void Sweep();

    std::shared_ptr<clsSP> GetSPInUse() override;
    void ConnectionStatus(std::int32_t& StatusCode, std::string& StatusDescription, std::int16_t HandleKey,
                          std::int32_t ClientTagKey, bool Callback) override;
    void DataReceivedDone(std::int16_t QueryType, std::int32_t StatusCode, const std::string& StatusDescription,
                          std::int16_t HandleKey, std::int32_t ClientTagKey, const ByteArray& DataBlock,
                          bool Callback) override;
    void SocketTerminated(std::int16_t HandleKey, bool Callback, std::int32_t ClientTagKey) override;
    void HandleDataBlock(const ByteArray& DataBlock, clsSocket& SocketPointer) override;

private:
    std::int32_t login(const std::string& request, std::int16_t timeout, bool callback, std::int32_t tag);
    // fields: none when a text could not be carried.
    Variant query(std::int16_t queryType, std::uint8_t code, const std::optional<std::string>& fields,
                  std::int16_t handleKey, std::int16_t timeout, bool callback, std::int32_t tag, bool decodeAnswer);
    void reportStatus(bool callback, std::int32_t code, const std::string& text, std::int16_t handleKey,
                      std::int32_t tag);

    std::shared_ptr<clsSP> spInUse_;
};

}  // namespace Portway
