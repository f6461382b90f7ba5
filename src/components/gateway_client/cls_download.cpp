/*
 * Drives one file through a gateway connection: an announcement, then numbered data blocks, then a
 * completion request, each sent with QueueQuery and answered through the ISocket overrides. In
 * whole-file mode each acknowledgement leads to sendNext, and refusals and timeouts of blocks go
 * to retry; in the caller-driven mode the results are handed to the client, who decides the next
 * step. TransferState runs from 1 (idle) over 2 and 3 (announced, accepted), 4 and 5 (block sent,
 * acknowledged) to 6 and 7 (completion), with 8 for a failure. The steps make the connection
 * report here, and Terminate hands it back to the gateway part, then either starts a held-back
 * announcement or removes the transfer from the list.
 */
#include "components/gateway_client/cls_download.h"

#include <algorithm>

#include "components/gateway_client/cls_gw.h"
#include "components/gateway_client/cls_portway.h"
#include "components/gateway_client/cls_socket.h"
#include "components/gateway_client/mdl_utitlities.h"
#include "components/gateway_client/portway_enums.h"

namespace Portway {

using namespace mdlUtitlities;

namespace {

// Sent along with each request and handed back as QueryType when it fails, which is how
// requestFailed tells a lost completion from a lost block.
enum : std::int16_t { kAnnouncement = 2, kBlock = 3, kCompletion = 4 };

// A data-block request carries 13 bytes before the data; with them a block
// must still fit one frame.
constexpr std::size_t kBlockHeaderSize = 13;
// The 13 bytes are the code (1), process key (2), file number (4), block number (2), block size
// (2) and check sum (2), as BlockStep puts them together; a field added there has to be counted
// here too.
constexpr std::size_t kLargestBlockData = QorvSocket::kMaxBlockSize - kBlockHeaderSize;

const char* const kSocketClosed = "Download Failure Due To Socket Termination";

}  // namespace

// Overflow of the 32-bit sum does no harm, since just the low 16 bits are kept. 200 bytes of 0xFF
// add up to 51000, which as a signed 16-bit number is -14536.
std::int16_t DownloadCheckSum(const std::uint8_t* data, std::size_t size) {
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < size; ++i) sum += data[i];
    return LowWordToInt(sum);
}

clsDownload::clsDownload(const std::shared_ptr<clsGW>& parent, std::int16_t blockTimeout_s)
    : Parent(parent), DownloadBlockTimeout(blockTimeout_s) {}

// Reaches the client by one of two ways: in implementation mode by a direct call on
// NotificationTarget, dropped when that receiver is gone, otherwise as an event raised by the
// client object.
void clsDownload::report(const std::function<void(IPortway&)>& call) {
    // Told whatever the connection's Callback flag; only a closed connection follows it.
    auto gateway = Parent.lock();
    auto client = gateway ? gateway->client() : nullptr;
    if (!client) return;
    if (client->ImplementationMode()) {
        if (auto target = NotificationTarget.lock()) call(*target);
    } else {
        // The calls given to report capture their caller's locals by reference, so they have to
        // run before this returns.
        client->RaiseClientEvent(call);
    }
}

// Takes its values from file_, so it must run while file_ still describes the transfer that ended.
// The file size goes out in implementation mode; otherwise the client gets 0 there.
void clsDownload::reportComplete(std::int32_t status, const std::string& text) {
    auto gateway = Parent.lock();
    const std::int16_t handle = file_.HandleKey;
    const std::int32_t tag = file_.ClientKey;
    const std::int32_t number = file_.FileNumber;
    const std::int32_t size = file_.FileSize;
    const bool implementation = gateway && gateway->client() && gateway->client()->ImplementationMode();
    report([&](IPortway& c) { c.DownloadComplete(status, text, handle, tag, number, implementation ? size : 0); });
}

// Looks the connection up by its key anew for each step rather than keeping a pointer, so a
// connection that has gone shows up as null. Terminate undoes both assignments.
std::shared_ptr<clsSocket> clsDownload::takeConnectionOver() {
    auto gateway = Parent.lock();
    auto connection = gateway ? gateway->findConnection(file_.HandleKey) : nullptr;
    if (!connection) return nullptr;
    connection->ISocketPointer = shared_from_this();
    connection->InDownload = true;
    return connection;
}

bool clsDownload::listed() const {
    auto gateway = Parent.lock();
    return gateway && gateway->downloads_ && gateway->downloads_->Contains(*this);
}

std::int16_t clsDownload::AnnouncementStep(const DownloadAnnouncement& announcement) {
    // State 1 means idle. pending_ holds one announcement, so a newer one replaces it; the
    // gateway's next answer to the running announcement or block then ends that transfer as
    // failed, and Terminate starts the held one.
    if (TransferState != 1) {
        // The running transfer keeps its own file; this one waits for its end.
        pending_ = announcement;
        return 0;
    }
    // A failing send can end the connection and with it this transfer, whose removal from the
    // gateway part's list may drop the last other owner; self keeps the object alive until the
    // method returns.
    auto self = shared_from_this();
    file_ = announcement;
    BlockNumber = 0;
    BlockCheckSum = 0;
    DownloadedBytes = 0;
    BufferSize = 0;
    LastBlock.clear();
    ResendBlock = false;
    RetryCount = 0;
    auto gateway = Parent.lock();
    auto client = gateway ? gateway->client() : nullptr;
    if (!client) return -1;
    if (auto alternative = file_.AltNotificationObject.lock())
        NotificationTarget = alternative;
    else
        NotificationTarget = client->NotificationObject();
    auto connection = takeConnectionOver();
    if (!connection) return -1;
    const std::int16_t key = client->GetNextProcessKey();
    // 20 bytes in all: code 1, process key 2, file number 4, bus 1, device address 2, manufacturer
    // 2, device 2, file size 4, check sum 2.
    const std::string request = std::string(1, '\xB0') + IntTo2Chars(key) + LongTo4Chars(file_.FileNumber) +
                                std::string(1, static_cast<char>(file_.BusNumber)) + IntTo2Chars(file_.DeviceAddress) +
                                IntTo2Chars(file_.ManufacturerID) + IntTo2Chars(file_.DeviceID) +
                                LongTo4Chars(file_.FileSize) + IntTo2Chars(file_.FileCheckSum);
    auto query = QueueQuery(kAnnouncement, StringToBytes(request), *connection, key, file_.HandleKey, true,
                            DownloadBlockTimeout, file_.ClientKey);
    // A send that failed has ended the connection: the announcement never left.
    if (query->State == 4) return -1;
    TransferState = 2;
    return 0;
}

// Sends one block, either built from the arguments or, with ResendBlock set, the kept copy of the
// last one; in that case the arguments are ignored.
std::int16_t clsDownload::BlockStep(std::int32_t ClientKey, std::int32_t FileNumber, const ByteArray& RowData,
                                    std::int16_t Number, std::int16_t Size, std::int16_t CheckSum) {
    auto self = shared_from_this();
    // A block no frame can hold is refused before it can cost the connection.
    if (!ResendBlock && RowData.size() > kLargestBlockData) return en_Missing_Function_Parameters;
    auto connection = takeConnectionOver();
    if (!connection) return -1;
    auto gateway = Parent.lock();
    auto client = gateway ? gateway->client() : nullptr;
    if (!client) return -1;
    ByteArray request;
    std::int16_t key = 0;
    if (ResendBlock) {
        request = LastBlock;
        // The process key stands right behind the code byte, so it is read from offset 1. The
        // repeated request is queued under the same key its bytes carry.
        key = static_cast<std::int16_t>(TwoBytesToInt(request, 1));
        ResendBlock = false;
    } else {
        file_.ClientKey = ClientKey;
        key = client->GetNextProcessKey();
        request = StringToBytes(std::string(1, '\xB1') + IntTo2Chars(key) + LongTo4Chars(FileNumber) +
                                IntTo2Chars(Number) + IntTo2Chars(Size) + IntTo2Chars(CheckSum));
        request.insert(request.end(), RowData.begin(), RowData.end());
        // Kept whole, header included, so that a retry sends identical bytes without cutting the
        // file again.
        LastBlock = request;
        // Counted after the request was built, so the first block of a file goes out as number 0.
        // In the caller-driven mode the caller does the numbering.
        if (file_.WholeFile) ++BlockNumber;
    }
    QueueQuery(kBlock, request, *connection, key, file_.HandleKey, true, DownloadBlockTimeout, file_.ClientKey);
    TransferState = 4;
    return 0;
}

std::int16_t clsDownload::CompletionStep(std::uint8_t Flag) {
    auto self = shared_from_this();
    auto connection = takeConnectionOver();
    if (!connection) return -1;
    auto gateway = Parent.lock();
    auto client = gateway ? gateway->client() : nullptr;
    if (!client) return -1;
    const std::int16_t key = client->GetNextProcessKey();
    const std::string request = std::string(1, '\xB2') + IntTo2Chars(key) + LongTo4Chars(file_.FileNumber) +
                                std::string(1, static_cast<char>(Flag));
    // Set before the send, so that a send which ends the transfer leaves the idle state Terminate
    // has put there.
    TransferState = 6;
    // The completion may take 120 seconds longer than a block: a block timeout of 30 gives 150
    // here.
    QueueQuery(kCompletion, StringToBytes(request), *connection, key, file_.HandleKey, true,
               static_cast<std::int16_t>(DownloadBlockTimeout + 120), file_.ClientKey);
    return 0;
}

// With a FileSize of 2500, a BufferSize of 1000 and frames that can carry it, successive calls
// send blocks 0, 1 and 2 of 1000, 1000 and 500 bytes, and the fourth call sends the completion. A
// file of size 0 goes straight to the completion.
void clsDownload::sendNext() {
    if (DownloadedBytes >= file_.FileSize) {
        TransferState = 7;
        CompletionStep(static_cast<std::uint8_t>(file_.Priority));
        return;
    }
    const std::size_t offset = static_cast<std::size_t>(DownloadedBytes);
    // Also guards the arithmetic below: a negative BufferSize would turn into a huge unsigned
    // length, zero would send empty blocks without getting on, and an offset past the data would
    // wrap the remaining length.
    if (BufferSize <= 0 || offset >= file_.FileData.size()) {
        // Nothing more to cut though the file is not through: fail now
        // rather than wait for ever.
        Terminate(true, en_DownloadFailed, "Download Failed");
        return;
    }
    // As large as the gateway takes, and as one frame can carry.
    const std::size_t length =
        std::min({static_cast<std::size_t>(BufferSize), kLargestBlockData, file_.FileData.size() - offset});
    const ByteArray block(file_.FileData.begin() + static_cast<std::ptrdiff_t>(offset),
                          file_.FileData.begin() + static_cast<std::ptrdiff_t>(offset + length));
    // Advanced when the block is cut, not when it is acknowledged. The progress report for a block
    // therefore includes it, and a resend, which does not come through here, does not count it
    // twice.
    DownloadedBytes += static_cast<std::int32_t>(length);
    BlockSize = static_cast<std::int16_t>(length);
    BlockCheckSum = DownloadCheckSum(block.data(), block.size());
    if (BlockStep(file_.ClientKey, file_.FileNumber, block, BlockNumber, BlockSize, BlockCheckSum) != 0)
        Terminate(true, en_DownloadFailed, "Download Failed");
}

// RetryCount goes back to 0 with each acknowledged block, so MaxRetries applies to one block: with
// 3, a block is sent up to four times, and the fourth failure in a row ends the transfer.
void clsDownload::retry(std::int32_t status, const std::string& text) {
    // Nothing to send again (the announcement failed), no tries left, or no
    // connection to send on: the transfer ends with the last refusal.
    if (RetryCount >= file_.MaxRetries || LastBlock.empty()) {
        Terminate(true, status, text);
        return;
    }
    ++RetryCount;
    ResendBlock = true;
    if (BlockStep(file_.ClientKey, file_.FileNumber, {}, 0, 0, 0) != 0) Terminate(true, status, text);
}

void clsDownload::InitDownloadDone(std::int16_t HandleKey, std::int32_t StatusCode, std::int32_t,
                                   std::int32_t FileNumber, std::int16_t ReplyBufferSize) {
    auto self = shared_from_this();
    if (pending_) {
        Terminate(true, en_DownloadFailed, "Download Failed");
        return;
    }
    // Acceptance takes both the status 144 and the number of the file announced here.
    if (FileNumber != file_.FileNumber || StatusCode != 144) {
        const std::string text = "Download Not Initialized With Gateway";
        // The transfer ends silently, because the client hears of this failure through
        // InitDownloadDone instead of DownloadComplete. Ending first means the connection is
        // already handed back when the client is told.
        TransferState = 1;
        Terminate(false, 0, "");
        const std::int32_t tag = file_.ClientKey;
        report([&](IPortway& c) {
            c.InitDownloadDone(en_DownloadNotInitialiezed, text, HandleKey, tag, FileNumber, ReplyBufferSize);
        });
        return;
    }
    TransferState = 3;
    BufferSize = ReplyBufferSize;
    const std::int32_t tag = file_.ClientKey;
    // Told before the first block goes, so that nothing the block brings
    // about (a failure that ends the transfer) reaches the client first.
    report([&](IPortway& c) {
        c.InitDownloadDone(en_DownloadInitialized, "Download Initialization Done", HandleKey, tag, FileNumber,
                           ReplyBufferSize);
    });
    // The state is checked again because the client may have ended the transfer from within the
    // notification.
    if (file_.WholeFile && TransferState == 3) sendNext();
}

void clsDownload::DownloadProgress(std::int16_t HandleKey, std::int32_t StatusCode, std::int32_t,
                                   std::int32_t FileNumber, std::int16_t ReplyBlockNumber, std::int32_t, std::int32_t) {
    auto self = shared_from_this();
    if (pending_) {
        Terminate(true, en_DownloadFailed, "Download Failed");
        return;
    }
    const std::int32_t tag = file_.ClientKey;
    const std::int32_t size = file_.FileSize;
    // 146 acknowledges the block; other codes are refusals, translated below into the client's
    // status and text.
    if (StatusCode == 146) {
        TransferState = 5;
        RetryCount = 0;
        const std::int32_t downloaded = DownloadedBytes;
        report([&](IPortway& c) {
            c.DownloadAdvance(en_DownloadBlockAcknowledged, "Block Acknowledged", HandleKey, tag, FileNumber,
                              ReplyBlockNumber, size, downloaded);
        });
        // As after the announcement, a client that ended the transfer while being told must not
        // set off another block.
        if (file_.WholeFile && TransferState == 5) sendNext();
        return;
    }
    std::int32_t status = en_DownloadBlockFailed;
    std::string text = "Download Block Failed";
    switch (StatusCode) {
    case 147:
        status = en_BlockCheckSumError;
        text = "Block Check Sum Error";
        break;
    case 151:
        status = en_IncorrectFileNumber;
        text = "Incorrect File Number";
        break;
    case 152:
        status = en_DownloadNotInitialiezed;
        text = "Download Not Initialized With Gateway";
        break;
    case 153:
        status = en_IncorrectBlockNumber;
        text = "Incorrect Block Number";
        break;
    default: break;
    }
    // In the caller-driven mode the refusal is passed on and the transfer stays open, so the
    // caller can send the block again. A whole-file client hears of a refusal only when no retry
    // is possible any more.
    if (!file_.WholeFile) {
        const std::int32_t downloaded = DownloadedBytes;
        report([&](IPortway& c) {
            c.DownloadAdvance(status, text, HandleKey, tag, FileNumber, ReplyBlockNumber, size, downloaded);
        });
        return;
    }
    TransferState = 8;
    retry(status, text);
}

// Unlike the other two answers, this one does not look at pending_: a transfer that got this far
// keeps its true result, and Terminate then starts the held-back announcement.
void clsDownload::DownloadComplete(std::int16_t, std::int32_t StatusCode, std::int32_t, std::int32_t FileNumber) {
    auto self = shared_from_this();
    if (FileNumber == file_.FileNumber && StatusCode == 148) {
        TransferState = 7;
        Terminate(true, en_DownloadIsComplete, "Download Complete");
    } else {
        TransferState = 8;
        Terminate(true, en_DownloadFailed, "Download Failed");
    }
}

// Handles requests that got no proper answer. Whole-file blocks are retried, a whole-file
// completion ends the transfer, and in the caller-driven mode the client is told through
// DownloadAdvance while the transfer stays open.
void clsDownload::requestFailed(std::int16_t queryType, std::int32_t status, const std::string& description) {
    auto self = shared_from_this();
    if (file_.WholeFile && queryType == kCompletion) {
        // Sending the last block again cannot bring the completion's answer;
        // a gateway that acknowledges it would only start the round again.
        if (status == en_QueryDBErrorAckTimeout)
            Terminate(true, en_BlockAckTimeout, description);
        else
            Terminate(true, en_DownloadFailed, "Download Failed");
        return;
    }
    if (file_.WholeFile) {
        retry(en_BlockAckTimeout, description);
        return;
    }
    const std::int16_t handle = file_.HandleKey;
    const std::int32_t tag = file_.ClientKey;
    const std::int32_t number = file_.FileNumber;
    const std::int16_t block = BlockNumber;
    const std::int32_t size = file_.FileSize;
    const std::int32_t downloaded = DownloadedBytes;
    report([&](IPortway& c) {
        c.DownloadAdvance(en_BlockAckTimeout, description, handle, tag, number, block, size, downloaded);
    });
}

void clsDownload::DataReceivedDone(std::int16_t QueryType, std::int32_t StatusCode,
                                   const std::string& StatusDescription, std::int16_t, std::int32_t, const ByteArray&,
                                   bool) {
    // Other statuses need nothing here, since the download answers proper arrive through the three
    // methods above.
    if (StatusCode == en_QueryDBErrorFailed || StatusCode == en_QueryDBErrorAckTimeout)
        requestFailed(QueryType, StatusCode, StatusDescription);
}

void clsDownload::Parameters(std::int16_t QueryType, std::int16_t, std::int32_t StatusCode,
                             const std::string& StatusDescription, std::int32_t, const ByteArray&, bool) {
    // A refusal (130, 132) of a download request would otherwise leave the transfer waiting.
    if (StatusCode == en_QueryDBErrorFailed) requestFailed(QueryType, StatusCode, StatusDescription);
}

void clsDownload::SocketTerminated(std::int16_t HandleKey, bool Callback, std::int32_t ClientTagKey) {
    auto self = shared_from_this();
    if (HandleKey != file_.HandleKey) return;
    // A held-back transfer that was just starting is told of whatever the
    // flag: its caller has heard nothing of it yet.
    Terminate(Callback || restarting_, en_DownloadErrorSocketClosed, kSocketClosed);
    // The gateway part learns of the end too, and so does its client.
    if (auto gateway = Parent.lock()) gateway->SocketTerminated(HandleKey, Callback, ClientTagKey);
}

// The order matters: the connection goes back first, then the client is told, then the state turns
// idle. An announcement reaching a running transfer from inside that notification is therefore
// still held back, and started below.
void clsDownload::Terminate(bool FireEvent, std::int32_t StatusCode, const std::string& StatusDescription) {
    auto self = shared_from_this();
    auto gateway = Parent.lock();
    if (gateway) {
        if (auto connection = gateway->findConnection(file_.HandleKey)) {
            connection->ISocketPointer = gateway;
            connection->InDownload = false;
        }
    }
    if (FireEvent) reportComplete(StatusCode, StatusDescription);
    TransferState = 1;
    if (pending_) {
        // Moved out and cleared before the start, since a start that fails can come back into
        // Terminate, which would otherwise find the same announcement and start it again.
        DownloadAnnouncement next = std::move(*pending_);
        pending_.reset();
        // Without a living receiver of its own, the next transfer keeps reporting to the one used
        // so far.
        if (next.AltNotificationObject.expired()) next.AltNotificationObject = NotificationTarget;
        restarting_ = true;
        // AnnouncementStep replaces file_ before anything in it can fail, so the failure reported
        // below carries the held-back transfer's handle, key and file number.
        const bool started = AnnouncementStep(next) == 0;
        restarting_ = false;
        // Ended already when its connection went while it started.
        if (started || !listed()) return;
        // The connection is gone: the held-back transfer cannot start, and
        // its caller must not be left waiting for it.
        reportComplete(en_DownloadErrorSocketClosed, kSocketClosed);
    }
    // Reached when no other transfer took over this object; removal comes last because the list
    // may hold the last owner besides self.
    if (gateway && gateway->downloads_) gateway->downloads_->Remove(*this);
}

}  // namespace Portway
