#pragma once
// The events of the client object. A client implements what it needs; the
// members of this class itself do nothing. The same interface serves as the
// event sink (notification type en_WithEvents) and as NotificationObject
// (en_Implementation); only DownloadComplete differs between the two, by
// its FileSize, which events leave at 0.

#include <cstdint>
#include <string>

#include "components/gateway_client/portway_api.h"

namespace Portway {

class PORTWAY_API IPortway {
public:
    virtual ~IPortway();

    virtual void EPConnectionStatus(std::int32_t StatusCode, const std::string& StatusDescription,
                                    std::int16_t HandleKey, std::int32_t ClientTagKey);
    virtual void EPConnectionTerminated(std::int16_t HandleKey, std::int32_t ClientTagKey);
    virtual void DBConnectionStatus(std::int32_t StatusCode, const std::string& StatusDescription,
                                    std::int16_t HandleKey, std::int32_t ClientTagKey);
    // DataBlock: the decoded fields (an array of values) or Empty.
    virtual void DBDataReceived(std::int32_t StatusCode, const std::string& StatusDescription, const Variant& DataBlock,
                                std::int16_t HandleKey, std::int32_t ClientTagKey);
    virtual void DBConnectionTerminated(std::int16_t HandleKey, std::int32_t ClientTagKey);
    virtual void GWConnectionStatus(std::int32_t StatusCode, const std::string& StatusDescription,
                                    std::int16_t HandleKey, std::int32_t ClientTagKey);
    virtual void GatewayISPParameters(std::int32_t StatusCode, const std::string& StatusDescription,
                                      std::int16_t HandleKey, std::int32_t ClientTagKey, const std::string& Username,
                                      const std::string& Password, const std::string& PhoneNumber);
    virtual void SendComplete(std::int32_t StatusCode, const std::string& StatusDescription, std::int16_t HandleKey,
                              std::int32_t ClientTagKey);
    virtual void ReceiveProgress(std::int32_t StatusCode, const std::string& StatusDescription, std::int16_t HandleKey,
                                 std::int32_t ClientTagKey);
    virtual void GWDataReceived(std::int32_t StatusCode, const std::string& StatusDescription,
                                const ByteArray& DataBlock, std::int16_t HandleKey, std::uint8_t BusNumber,
                                std::int32_t ClientTagKey);
    virtual void GWConnectionTerminated(std::int16_t HandleKey, std::int32_t ClientTagKey);
    virtual void InitDownloadDone(std::int32_t StatusCode, const std::string& StatusDescription, std::int16_t HandleKey,
                                  std::int32_t ClientTagKey, std::int32_t FileNumber, std::int16_t BufferSize);
    // Part of the interface but never raised: progress comes as DownloadAdvance.
    virtual void DownloadProgress(std::int32_t StatusCode, const std::string& StatusDescription, std::int16_t HandleKey,
                                  std::int32_t ClientTagKey, std::int32_t FileNumber, std::int16_t BlockNumber,
                                  std::int32_t FileSize, std::int16_t DownloadedBytes);
    virtual void DownloadAdvance(std::int32_t StatusCode, const std::string& StatusDescription, std::int16_t HandleKey,
                                 std::int32_t ClientTagKey, std::int32_t FileNumber, std::int16_t BlockNumber,
                                 std::int32_t FileSize, std::int32_t DownloadedBytes);
    virtual void DownloadComplete(std::int32_t StatusCode, const std::string& StatusDescription, std::int16_t HandleKey,
                                  std::int32_t ClientTagKey, std::int32_t FileNumber, std::int32_t FileSize);
    virtual void QueryDownloadStatus(std::int32_t StatusCode, const std::string& StatusDescription,
                                     std::int16_t HandleKey, std::int32_t ClientTagKey, std::int32_t FileNumber);
};

}  // namespace Portway
