#pragma once
// The gateway part of a client object. It asks a tracing service to locate
// a gateway, then connects straight to the gateway; over that connection it
// sends data blocks to the gateway's bus, writes and reads the gateway's
// dial-up parameters and downloads files to devices on the bus.

#include <cstdint>
#include <memory>
#include <string>

#include "components/gateway_client/cls_endpoint.h"
#include "components/gateway_client/portway_api.h"

namespace Portway {

class clsPortway;
class clsSocket;
class clsSP;
class clsDownload;
class clsQuery;
class IPortway;

class PORTWAY_API clsGW : public clsEndpoint, public std::enable_shared_from_this<clsGW> {
public:
    explicit clsGW(const std::shared_ptr<clsPortway>& parent);
    ~clsGW() override;

    // Seconds each new download waits for the acknowledgement of a block.
    std::int16_t DownloadBlockTimeout() const { return downloadBlockTimeout_; }
    void DownloadBlockTimeout(std::int16_t value) { downloadBlockTimeout_ = value; }

    void Terminate();
    // The connection's HandleKey (started, or connected when waiting), or a
    // negative status: -83 also for an account the wire cannot carry.
    // Timeout in seconds.
    std::int32_t Connect(const std::string& Username, const std::string& Password, std::int32_t GatewayID,
                         std::int32_t OwnerID, std::int16_t Timeout = 15, bool Callback = false,
                         std::int32_t ClientTagKey = 0);
    void Disconnect(std::int16_t HandleKey);
    // Timeout below 1: sent at once, no acknowledgement awaited. A request
    // that would not fit one frame (data over 32762 bytes), or texts the wire
    // cannot carry, give -83 here and in the other requests; the connection
    // stays as it was.
    std::int32_t SendDataBlock(std::int16_t HandleKey, const ByteArray& DataBlock, std::uint8_t BusNumber,
                               std::int16_t Timeout = 0, bool Callback = false, std::int32_t ClientTagKey = 0);
    std::int32_t SendISPParams(std::int16_t HandleKey, const std::string& Username, const std::string& Password,
                               const std::string& PhoneNumber, std::int16_t Timeout = 15, bool Callback = false,
                               std::int32_t ClientTagKey = 0);
    // Waiting, the three texts receive the gateway's values.
    std::int32_t GetISPParams(std::int16_t HandleKey, std::string& Username, std::string& Password,
                              std::string& PhoneNumber, std::int16_t Timeout = 15, bool Callback = false,
                              std::int32_t ClientTagKey = 0);
    std::int16_t TerminateProcess(std::int16_t HandleKey);

    // File download to a device on the bus.
    Variant ReadFileBuffer(const std::string& FilePath);
    std::int16_t CalculateCheckSum(const ByteArray& RowData);
    std::int16_t CalculateBlockSize(const ByteArray& RowData);
    // 0 when announced; -1 without a connection; -51 when FileSize is not
    // the size of RowData.
    std::int16_t DownloadFile(std::int16_t HandleKey, std::int32_t ClientKey, std::int32_t FileNumber,
                              std::int32_t FileSize, const ByteArray& RowData, std::uint8_t BusNumber,
                              std::int16_t DeviceAddress, std::int16_t ManufacturerID, std::int16_t DeviceID,
                              std::shared_ptr<IPortway> AltNotificationObject = nullptr, std::int32_t Flag = 0,
                              std::int16_t NumberOfRetries = 3);
    std::int16_t InitDownload(std::int16_t HandleKey, std::int32_t ClientKey, std::int32_t FileNumber,
                              std::int32_t FileSize, std::int16_t FileCheckSum, std::uint8_t BusNumber,
                              std::int16_t DeviceAddress, std::int16_t ManufacturerID, std::int16_t DeviceID,
                              std::shared_ptr<IPortway> AltNotificationObject = nullptr);
    // 0 queued, -1 no such transfer or no connection, -83 data over 32753 bytes.
    std::int16_t DownloadBlock(std::int16_t HandleKey, std::int32_t ClientKey, std::int32_t FileNumber,
                               const ByteArray& RowData, std::int16_t BlockNumber, std::int16_t BlockSize,
                               std::int16_t BlockCheckSum);
    std::int16_t SendDownloadComplete(std::int16_t HandleKey, std::int32_t ClientKey, std::int32_t FileNumber,
                                      std::uint8_t Flag = 0);
    std::int16_t GetDownloadStatus(std::int16_t HandleKey, std::int32_t FileNumber, bool Callback,
                                   std::int32_t ClienTagKey = 0);
    bool TerminateDownload(std::int16_t HandleKey, std::int32_t FileNumber);

    void Sweep();

    std::shared_ptr<clsSP> GetSPInUse() override;
    void ConnectionStatus(std::int32_t& StatusCode, std::string& StatusDescription, std::int16_t HandleKey,
                          std::int32_t ClientTagKey, bool Callback) override;
    void DataReceivedDone(std::int16_t QueryType, std::int32_t StatusCode, const std::string& StatusDescription,
                          std::int16_t HandleKey, std::int32_t ClientTagKey, const ByteArray& DataBlock,
                          bool Callback) override;
    void SocketTerminated(std::int16_t HandleKey, bool Callback, std::int32_t ClientTagKey) override;
    void HandleDataBlock(const ByteArray& DataBlock, clsSocket& SocketPointer) override;
    void QueryDownloadStatus(std::int16_t HandleKey, std::int32_t StatusCode, std::int32_t ClientTagKey,
                             std::int32_t FileNumber) override;
    void Parameters(std::int16_t QueryType, std::int16_t HandleKey, std::int32_t StatusCode,
                    const std::string& StatusDescription, std::int32_t ClientTagKey, const ByteArray& DataBlock,
                    bool Callback) override;

private:
    friend class clsDownload;

    // The first connection with the key that no download has taken over.
    std::shared_ptr<clsSocket> findUsable(std::int16_t handleKey) const;
    // By key and, when not 0, file number.
    std::shared_ptr<clsDownload> findTransfer(std::int16_t handleKey, std::int32_t fileNumber) const;
    std::shared_ptr<clsDownload> transferFor(std::int16_t handleKey);
    // Puts the request (made by requestWithRoomForKey) on the connection
    // with the next process key, and waits for its end unless callback.
    std::int32_t queueAndWait(const std::shared_ptr<clsSocket>& connection, std::int16_t queryType, ByteArray request,
                              std::int16_t timeout, bool callback, std::int32_t tag,
                              std::shared_ptr<clsQuery>* sent = nullptr);
    void reportStatus(bool callback, std::int32_t code, const std::string& text, std::int16_t handleKey,
                      std::int32_t tag);
    void reportISP(bool callback, std::int32_t code, const std::string& text, std::int16_t handleKey, std::int32_t tag,
                   const std::string& username = "", const std::string& password = "", const std::string& phone = "");

    std::shared_ptr<clsSP> spInUse_;
    std::unique_ptr<KeyedCollection<clsDownload>> downloads_;
    std::int16_t downloadBlockTimeout_ = 30;
};

// Reads the three zero-separated texts of the dial-up parameters.
void ReadISPFields(const ByteArray& data, std::string& username, std::string& password, std::string& phone);

}  // namespace Portway
