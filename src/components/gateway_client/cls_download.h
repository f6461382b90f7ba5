#pragma once
// One file transfer to a device on a gateway's bus. While it runs it takes
// its gateway connection over: the connection's results come here instead
// of to the gateway part. Whole-file transfers cut and send the blocks
// themselves; caller-driven ones send what the caller gives. Private to the
// library.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "components/gateway_client/i_collection_boost.h"
#include "components/gateway_client/i_socket.h"
#include "components/gateway_client/portway_api.h"

namespace Portway {

class clsGW;
class clsSocket;
class IPortway;

// What an announcement carries: the file and the device it is for, and for
// a whole-file transfer the data and how to send it.
struct DownloadAnnouncement {
    std::int16_t HandleKey = 0;
    std::int32_t ClientKey = 0;
    std::int32_t FileNumber = 0;
    std::int32_t FileSize = 0;
    std::int16_t FileCheckSum = 0;
    std::uint8_t BusNumber = 0;
    std::int16_t DeviceAddress = 0;
    std::int16_t ManufacturerID = 0;
    std::int16_t DeviceID = 0;
    std::weak_ptr<IPortway> AltNotificationObject;
    bool WholeFile = false;
    std::int32_t Priority = 0;
    std::int16_t MaxRetries = 0;
    ByteArray FileData;
};

class clsDownload : public ISocket, public ICollectionBoost, public std::enable_shared_from_this<clsDownload> {
public:
    clsDownload(const std::shared_ptr<clsGW>& parent, std::int16_t blockTimeout_s);

    std::int16_t HandleKey() const { return file_.HandleKey; }
    std::int32_t FileNumber() const { return file_.FileNumber; }

    // 0 when announced (or held back behind the running transfer), -1 when
    // the connection is not there or could not take the announcement.
    std::int16_t AnnouncementStep(const DownloadAnnouncement& announcement);
    // 0 when queued, -1 without a connection, -83 when the data would not
    // fit one frame.
    std::int16_t BlockStep(std::int32_t ClientKey, std::int32_t FileNumber, const ByteArray& RowData,
                           std::int16_t BlockNumber, std::int16_t BlockSize, std::int16_t BlockCheckSum);
    std::int16_t CompletionStep(std::uint8_t Flag);
    void Terminate(bool FireEvent, std::int32_t StatusCode, const std::string& StatusDescription);

    void InitDownloadDone(std::int16_t HandleKey, std::int32_t StatusCode, std::int32_t ClientTagKey,
                          std::int32_t FileNumber, std::int16_t BufferSize) override;
    void DownloadProgress(std::int16_t HandleKey, std::int32_t StatusCode, std::int32_t ClientTagKey,
                          std::int32_t FileNumber, std::int16_t BlockNumber, std::int32_t FileSize,
                          std::int32_t DownloadedBytes) override;
    void DownloadComplete(std::int16_t HandleKey, std::int32_t StatusCode, std::int32_t ClientTagKey,
                          std::int32_t FileNumber) override;
    void DataReceivedDone(std::int16_t QueryType, std::int32_t StatusCode, const std::string& StatusDescription,
                          std::int16_t HandleKey, std::int32_t ClientTagKey, const ByteArray& DataBlock,
                          bool Callback) override;
    void Parameters(std::int16_t QueryType, std::int16_t HandleKey, std::int32_t StatusCode,
                    const std::string& StatusDescription, std::int32_t ClientTagKey, const ByteArray& DataBlock,
                    bool Callback) override;
    void SocketTerminated(std::int16_t HandleKey, bool Callback, std::int32_t ClientTagKey) override;

private:
    // The connection with this transfer's key, now reporting here; null when there is none.
    std::shared_ptr<clsSocket> takeConnectionOver();
    // Whether the gateway part still lists this transfer.
    bool listed() const;
    void requestFailed(std::int16_t queryType, std::int32_t status, const std::string& description);
    // Whole-file mode: the next block, or the completion after the last one.
    void sendNext();
    void retry(std::int32_t status, const std::string& text);
    void report(const std::function<void(IPortway&)>& call);
    void reportComplete(std::int32_t status, const std::string& text);

    std::weak_ptr<clsGW> Parent;
    DownloadAnnouncement file_;
    // Held weakly: the receiver is the client's, which may own the client object.
    std::weak_ptr<IPortway> NotificationTarget;
    std::int32_t TransferState = 1;
    std::int16_t BufferSize = 0;
    std::int16_t BlockNumber = 0;
    std::int16_t BlockSize = 0;
    std::int16_t BlockCheckSum = 0;
    std::int32_t DownloadedBytes = 0;
    ByteArray LastBlock;
    bool ResendBlock = false;
    std::int16_t RetryCount = 0;
    std::int16_t DownloadBlockTimeout = 30;
    // An announcement that came while this transfer ran; it starts when this one ends.
    std::optional<DownloadAnnouncement> pending_;
    // Set while that announcement starts after the running transfer ended.
    bool restarting_ = false;
};

// The check sum of files and blocks: the bytes' sum, its low 16 bits signed.
std::int16_t DownloadCheckSum(const std::uint8_t* data, std::size_t size);

}  // namespace Portway
