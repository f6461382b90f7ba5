// The file-download members of the gateway part.

#include "components/gateway_client/cls_download.h"
#include "components/gateway_client/cls_gw.h"
#include "components/gateway_client/cls_portway.h"
#include "components/gateway_client/cls_socket.h"
#include "components/gateway_client/mdl_utitlities.h"
#include "components/gateway_client/portway_enums.h"
#include "platform/files.h"

namespace Portway {

using namespace mdlUtitlities;

// Gives the file's bytes as a ByteArray inside a Variant. An empty path, a failed read and an
// empty file all give the same empty Variant, so the caller cannot tell them apart.
Variant clsGW::ReadFileBuffer(const std::string& FilePath) {
    if (FilePath.empty()) return {};
    // A file the 32-bit size field of the announcement could not describe is refused too.
    const auto content = platform::readFile(FilePath, static_cast<std::size_t>(INT32_MAX));
    if (!content || content->empty()) return {};
    return Variant(ByteArray(content->begin(), content->end()));
}

// DownloadFile announces this sum for the whole file; a caller of InitDownload passes its own, and
// can get it here.
std::int16_t clsGW::CalculateCheckSum(const ByteArray& RowData) {
    return DownloadCheckSum(RowData.data(), RowData.size());
}

// The result is the length less one, which lets a block of 32768 bytes fit the 16-bit value: 1
// byte gives 0, 32768 bytes give 32767, and 32769 bytes give -1. An empty block also gives -1, so
// 0 always stands for one byte.
std::int16_t clsGW::CalculateBlockSize(const ByteArray& RowData) {
    if (RowData.empty() || RowData.size() - 1 > static_cast<std::size_t>(INT16_MAX)) return -1;
    return static_cast<std::int16_t>(RowData.size() - 1);
}

// A file number of 0 matches whatever file the connection carries; the first match in collection
// order wins. The result is a shared pointer, so the transfer outlives its removal from the
// collection while a caller still works with it.
std::shared_ptr<clsDownload> clsGW::findTransfer(std::int16_t handleKey, std::int32_t fileNumber) const {
    if (!downloads_) return nullptr;
    for (const auto& transfer : downloads_->Items()) {
        if (transfer->HandleKey() == handleKey && (fileNumber == 0 || transfer->FileNumber() == fileNumber))
            return transfer;
    }
    return nullptr;
}

namespace {

// Fills the fields both kinds of announcement share. WholeFile, Priority, MaxRetries and FileData
// keep their defaults here; DownloadFile sets them afterwards.
DownloadAnnouncement announce(std::int16_t handleKey, std::int32_t clientKey, std::int32_t fileNumber,
                              std::int32_t fileSize, std::int16_t fileCheckSum, std::uint8_t busNumber,
                              std::int16_t deviceAddress, std::int16_t manufacturerID, std::int16_t deviceID,
                              std::shared_ptr<IPortway> alternative) {
    DownloadAnnouncement announcement;
    announcement.HandleKey = handleKey;
    announcement.ClientKey = clientKey;
    announcement.FileNumber = fileNumber;
    announcement.FileSize = fileSize;
    announcement.FileCheckSum = fileCheckSum;
    announcement.BusNumber = busNumber;
    announcement.DeviceAddress = deviceAddress;
    announcement.ManufacturerID = manufacturerID;
    announcement.DeviceID = deviceID;
    announcement.AltNotificationObject = std::move(alternative);
    return announcement;
}

}  // namespace

// Searches with file number 0, so a new announcement on the same connection reuses the transfer
// found there, even if that one was for another file. The block timeout is read only when a
// transfer is made; changing it later leaves existing transfers as they are.
std::shared_ptr<clsDownload> clsGW::transferFor(std::int16_t handleKey) {
    if (auto transfer = findTransfer(handleKey, 0)) return transfer;
    if (!downloads_) return nullptr;
    auto transfer = std::make_shared<clsDownload>(shared_from_this(), downloadBlockTimeout_);
    downloads_->Add(transfer);
    return transfer;
}

std::int16_t clsGW::DownloadFile(std::int16_t HandleKey, std::int32_t ClientKey, std::int32_t FileNumber,
                                 std::int32_t FileSize, const ByteArray& RowData, std::uint8_t BusNumber,
                                 std::int16_t DeviceAddress, std::int16_t ManufacturerID, std::int16_t DeviceID,
                                 std::shared_ptr<IPortway> AltNotificationObject, std::int32_t Flag,
                                 std::int16_t NumberOfRetries) {
    // A size that is not the data's would stall the transfer or end it early as a success.
    if (FileSize < 0 || static_cast<std::size_t>(FileSize) != RowData.size()) return en_DownloadFailed;
    // Keeps the gateway part alive until the return, even if something called below lets go of the
    // last other reference.
    auto self = shared_from_this();
    auto transfer = transferFor(HandleKey);
    if (!transfer) return -1;
    DownloadAnnouncement announcement =
        announce(HandleKey, ClientKey, FileNumber, FileSize, CalculateCheckSum(RowData), BusNumber, DeviceAddress,
                 ManufacturerID, DeviceID, std::move(AltNotificationObject));
    // These four fields set this apart from InitDownload: the data travels with the announcement,
    // so the caller sends no blocks itself.
    announcement.WholeFile = true;
    announcement.Priority = Flag;
    announcement.MaxRetries = NumberOfRetries;
    announcement.FileData = RowData;
    // Any result but 0 is folded into -1, so the caller does not see the step's own code.
    return transfer->AnnouncementStep(announcement) == 0 ? 0 : -1;
}

// Announces a file whose blocks the caller then supplies through DownloadBlock, ending with
// SendDownloadComplete. Size and checksum are passed on as given, since there is no data here to
// compare them with.
std::int16_t clsGW::InitDownload(std::int16_t HandleKey, std::int32_t ClientKey, std::int32_t FileNumber,
                                 std::int32_t FileSize, std::int16_t FileCheckSum, std::uint8_t BusNumber,
                                 std::int16_t DeviceAddress, std::int16_t ManufacturerID, std::int16_t DeviceID,
                                 std::shared_ptr<IPortway> AltNotificationObject) {
    auto self = shared_from_this();
    auto transfer = transferFor(HandleKey);
    if (!transfer) return -1;
    const DownloadAnnouncement announcement =
        announce(HandleKey, ClientKey, FileNumber, FileSize, FileCheckSum, BusNumber, DeviceAddress, ManufacturerID,
                 DeviceID, std::move(AltNotificationObject));
    return transfer->AnnouncementStep(announcement) == 0 ? 0 : -1;
}

// Needs a transfer made by an earlier announcement with this connection key and file number.
// Number, size and checksum of the block are handed on unchanged; nothing is computed from RowData
// here.
std::int16_t clsGW::DownloadBlock(std::int16_t HandleKey, std::int32_t ClientKey, std::int32_t FileNumber,
                                  const ByteArray& RowData, std::int16_t BlockNumber, std::int16_t BlockSize,
                                  std::int16_t BlockCheckSum) {
    auto transfer = findTransfer(HandleKey, FileNumber);
    if (!transfer) return -1;
    return transfer->BlockStep(ClientKey, FileNumber, RowData, BlockNumber, BlockSize, BlockCheckSum);
}

// The client key is not used: connection key and file number alone pick the transfer.
std::int16_t clsGW::SendDownloadComplete(std::int16_t HandleKey, std::int32_t, std::int32_t FileNumber,
                                         std::uint8_t Flag) {
    auto transfer = findTransfer(HandleKey, FileNumber);
    if (!transfer) return -1;
    return transfer->CompletionStep(Flag);
}

// Returns 0 as soon as the request is queued, without waiting for an answer and whatever the
// callback argument says. The connection comes from findUsable, so one that a download has taken
// over is not used for this.
std::int16_t clsGW::GetDownloadStatus(std::int16_t HandleKey, std::int32_t FileNumber, bool, std::int32_t ClienTagKey) {
    auto connection = findUsable(HandleKey);
    auto parent = client();
    if (!connection || !parent) return en_Invalid_Socket_Handle;
    // Drawn only after the checks, so a refused call uses up no key. The same key goes into the
    // request bytes and to QueueQuery; the two must stay equal.
    const std::int16_t key = parent->GetNextProcessKey();
    const std::string request = std::string(1, '\xB3') + IntTo2Chars(key) + LongTo4Chars(FileNumber);
    QueueQuery(5, StringToBytes(request), *connection, key, HandleKey, true, 0, ClienTagKey);
    return 0;
}

// False means that no transfer matched. With file number 0 it ends the first transfer found on the
// connection.
bool clsGW::TerminateDownload(std::int16_t HandleKey, std::int32_t FileNumber) {
    auto transfer = findTransfer(HandleKey, FileNumber);
    if (!transfer) return false;
    transfer->Terminate(false, 0, "");
    return true;
}

}  // namespace Portway
