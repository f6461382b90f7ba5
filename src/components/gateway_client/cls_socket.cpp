/*
 * Carries a connection from TCP connect through login to the exchange of queued requests and
 * replies. InitConnect starts it, ConnectionCreated sends the login block, and DataBlockReceived
 * gives login replies to the owner until ConnectStatus shows a grant; a tracer's grant leads to a
 * second connect, to the gateway. After that QueueQuery and SendNextQueryInQ send requests, while
 * dispatchReply and TimeOutEvent end them. Receivers may call back into the connection from inside
 * a report, so state is set before reporting, checked again afterwards, and a local shared pointer
 * keeps the object alive.
 */
#include "components/gateway_client/cls_socket.h"

#include "components/gateway_client/cls_group_sp.h"
#include "components/gateway_client/fill_sp_group.h"
#include "components/gateway_client/library_state.h"
#include "components/gateway_client/mdl_utitlities.h"
#include "components/gateway_client/portway_enums.h"

namespace Portway {

using mdlUtitlities::FourCharsToLong;
using mdlUtitlities::TwoBytesToInt;

namespace {

// Texts of the events every request raises, made once.
const std::string kQueryAcknowledged = "Query Acknowledged";
const std::string kQueryFailed = "Query Failed";
const std::string kGatewayEvent = "Gateway Triggered Event";
const std::string kSentWaitingAck = "Query Has Been Sent Waiting For Acknowledge";
const char* const kSendFailed = "Socket Send Failed Due To Socket Termination";
const char* const kTerminated = "Query Failure Due To Socket Termination";

const char* const kTooLarge = "Request Too Large For One Block";

// What follows a reply's code and process key.
ByteArray payloadOf(const ByteArray& block) { return ByteArray(block.begin() + 3, block.end()); }

// The failure a connection reports when its server hangs up before the login ended.
std::int32_t hangUpStatus(std::int32_t target) {
    // The default takes in kTargetGateway. The cases have to stay in step with hangUpText, since
    // SocketDisconnected reports the two results together.
    switch (target) {
    case kTargetRouter: return en_Failed_To_Connect_To_NXR;
    case kTargetDatabaseProxy: return en_Failed_To_Connect_To_DBSP;
    case kTargetTracer: return en_Failed_To_Connect_To_NXG;
    default: return en_Failed_GW;
    }
}

const char* hangUpText(std::int32_t target) {
    switch (target) {
    case kTargetRouter: return "Failed To Connect To Nexora Main Router";
    case kTargetDatabaseProxy: return "Failed To Connect To Nexora Database Proxy";
    case kTargetTracer: return "Failed To Connect To Nexora Gateway Tracing Service";
    default: return "Failed To Connect Gateway";
    }
}

}  // namespace

// Only a reference to the loop is kept, and its clock times the login and acknowledge deadlines,
// so the loop has to outlive the connection.
clsSocket::clsSocket(platform::Loop& loop) : loop_(loop) {}

// Passes on the status fields as they stand, so callers set SocketStatus and StatusText first.
// Nothing is reported once the receiver is gone, as it is held weakly.
void clsSocket::reportStatus() {
    if (auto receiver = reportTo())
        receiver->ConnectionStatus(SocketStatus, StatusText, HandleKey, ClientTagKey, Notify);
}

// Runs once for a router, proxy or tracer, and a second time from grantStep for the gateway behind
// a tracer. The outcome comes through ConnectionCreated, either later from the socket library or
// directly from here when the connect cannot start.
void clsSocket::InitConnect(const std::string& IP, int Port, const ByteArray& FirstBlock) {
    auto self = shared_from_this();
    firstBlock_ = FirstBlock;
    // ConnectionTimeout is in seconds and the loop's clock in milliseconds: 30 puts the deadline
    // 30000 after now.
    SocketTimeOut_ms = loop_.now() + static_cast<std::int64_t>(ConnectionTimeout) * 1000;
    // The gateway stage that grantStep starts reuses the object registered for the tracer stage,
    // so only the other kinds are added to the owner's collection here.
    if (Target == kTargetGateway) {
        SocketStatus = en_Connecting_GW;
        StatusText = "Connecting To Gateway";
    } else {
        SocketStatus = en_Connecting;
        if (auto parent = PointerToParent.lock()) {
            if (auto* collection = parent->SocketCollection()) ObjectKey = collection->Add(self);
        }
    }
    reportStatus();
    if (ConnectStatus == en_failed) return;  // terminated from inside the report
    auto manager = PointerToSocket.lock();
    if (!manager) return;  // the sweep ends it at its deadline
    // The flag is up only during the Connect call, so that ErrorOccurred counts just the errors
    // raised from inside it. The earlier result is cleared because the same object may connect
    // twice.
    startingConnect_ = true;
    connectCannotStart_ = false;
    const QorvSocket::Handle handle = manager->Connect(IP, Port, ConnectionTimeout, self, "");
    startingConnect_ = false;
    // Kept at once, so that a connection terminated before its outcome
    // closes the socket too.
    if (handle > 0) SocketHandle = handle;
    // No handle free, or an address the socket cannot take: no outcome will
    // come, so the connect fails now rather than at the login deadline.
    if (handle <= 0 || connectCannotStart_) {
        std::shared_ptr<QorvSocket::iQSocketNotify> none;
        ConnectionCreated(-1, handle, none, true, "");
    }
}

// Only leaves a mark for InitConnect, which acts on it after Connect returns. Errors at other
// times, or from another procedure, are ignored here.
void clsSocket::ErrorOccurred(const std::string&, long, const std::string& FailedProcedureName) {
    if (startingConnect_ && FailedProcedureName == "Connect") connectCannotStart_ = true;
}

// Settles a connect. Success stores the handle, reports the authorizing state and sends the login
// block; failure picks a status by Target, reports it and terminates.
void clsSocket::ConnectionCreated(QorvSocket::Handle, QorvSocket::Handle NewConnectionHandle,
                                  std::shared_ptr<QorvSocket::iQSocketNotify>&, bool Failed, const std::string&) {
    auto self = shared_from_this();
    if (ConnectStatus == en_failed) {
        // Given up on (time-out, Terminate) before the outcome arrived.
        if (!Failed) {
            if (auto manager = PointerToSocket.lock()) manager->Disconnect(NewConnectionHandle);
        }
        return;
    }
    auto parent = PointerToParent.lock();
    if (Failed) {
        // The service point in use is marked Failed before the group is asked, so the mark already
        // stands when TryAgain decides. A true answer selects the "try again" status; a missing
        // group counts as no.
        auto tryAgain = [&](const std::shared_ptr<clsGroupSP>& group) {
            if (auto sp = parent ? parent->GetSPInUse() : nullptr) sp->Failed = true;
            return group && group->TryAgain();
        };
        switch (Target) {
        case kTargetRouter:
            SocketStatus = en_Failed_To_Connect_To_NXR;
            StatusText = "Failed To Connect To Nexora Main Router";
            break;
        case kTargetDatabaseProxy:
            if (tryAgain(parent ? parent->GetDBSPGroup() : nullptr)) {
                SocketStatus = en_Failed_To_Connect_To_DBSP_Try_Again;
                StatusText = "Failed To Connect TO Nexora Database Proxy, Please Try Again";
            } else {
                SocketStatus = en_Failed_To_Connect_To_DBSP;
                StatusText = "Failed To Connect To Nexora Database Proxy";
            }
            break;
        case kTargetTracer:
            if (tryAgain(parent ? parent->GetNXGGroup() : nullptr)) {
                SocketStatus = en_Failed_To_Connect_To_NXG_Try_Again;
                StatusText = "Connection To Nexora Gateway Tracing Service Failed - Please Try Again";
            } else {
                SocketStatus = en_Failed_To_Connect_To_NXG;
                StatusText = "Failed To Connect To Nexora Gateway Tracing Service";
            }
            break;
        default: SocketStatus = en_Failed_GW; break;
        }
        // Set before the report, so that the receiver already finds the connection failed and the
        // login send below is passed over.
        ConnectStatus = en_failed;
    } else {
        auto manager = PointerToSocket.lock();
        if (Target == kTargetGateway) {
            // The gateway checks the address the login comes from.
            const std::string local = manager ? manager->GetLocalIP(NewConnectionHandle) : std::string();
            // Without sharedUtilities four zero bytes take the place of the address, which keeps
            // the length: a 13-byte login still goes out as 17 bytes.
            const ByteArray address =
                Library().sharedUtilities ? Library().sharedUtilities->TurnStringIPInto4Bytes(local) : ByteArray(4, 0);
            firstBlock_.insert(firstBlock_.end(), address.begin(), address.end());
            SocketStatus = en_Authorizing_GW;
        } else {
            SocketStatus = en_Authorizing;
        }
        // The state and the handle are both in place before the report, so a Terminate called from
        // inside it closes this socket.
        ConnectStatus = en_Authorizing;
        SocketHandle = NewConnectionHandle;
    }
    reportStatus();
    // Tested again because the receiver may have terminated the connection during the report; the
    // login must not be sent then.
    if (ConnectStatus == en_Authorizing) {
        auto manager = PointerToSocket.lock();
        if (!manager || !manager->SendDataBlock(SocketHandle, firstBlock_)) {
            // Terminate comes first, so the receiver hears of the failed send when the connection
            // has already left its owner's collection.
            Terminate();
            SocketStatus = en_Send_Failed_Over_Closed_Socket;
            StatusText = kSendFailed;
            reportStatus();
        }
    }
    if (SocketStatus < 0) Terminate();
}

// Routes a block by ConnectStatus: login replies go to the owner, later ones to dispatchReply, and
// blocks arriving in another state are dropped.
void clsSocket::DataBlockReceived(QorvSocket::Handle handle, const ByteArray& DataBlock) {
    auto self = shared_from_this();
    if (handle != SocketHandle) return;  // a socket this connection left behind
    if (ConnectStatus == en_Authorizing) {
        // The owner gets the connection itself along with the block, and its verdict is read from
        // ConnectStatus afterwards. If that still says authorizing, the login simply waits for the
        // next block.
        if (auto parent = PointerToParent.lock()) parent->HandleDataBlock(DataBlock, *this);
        if (ConnectStatus == en_failed)
            Terminate();
        else if (ConnectStatus == en_HandleResponse || ConnectStatus == en_HandleResponseDBSP)
            grantStep();
    } else if (ConnectStatus == en_Connected || ConnectStatus == en_ConnectedToDBSP) {
        dispatchReply(DataBlock);
    }
}

// Acts on a granted login. For a tracer this is only the halfway point, and GatewayIP must be
// filled by now because the gateway connect uses it; for the others the connection is established.
void clsSocket::grantStep() {
    if (Target == kTargetTracer) {
        Target = kTargetGateway;
        if (auto manager = PointerToSocket.lock()) manager->Disconnect(SocketHandle);
        // With the handle cleared, late events of the tracer's socket no longer match and are
        // ignored by DataBlockReceived and SocketDisconnected.
        SocketHandle = 0;
        // A separate copy, at most 13 bytes long, so a 20-byte block is cut to 13 and a 9-byte one
        // stays whole. ConnectionCreated appends the local address to it later.
        ByteArray login(firstBlock_.begin(), firstBlock_.begin() + std::min<std::size_t>(13, firstBlock_.size()));
        if (!login.empty()) login[0] = 0x70;
        InitConnect(GatewayIP, kGatewayPort, login);
    } else if (Target == kTargetDatabaseProxy) {
        SocketStatus = ConnectStatus = en_ConnectedToDBSP;
        StatusText = "Connected To Database Proxy";
        reportStatus();
    } else {
        SocketStatus = ConnectStatus = en_Connected;
        StatusText = "Connection To Gateway Established Successfully";
        reportStatus();
    }
}

// Byte 0 of a reply is its code, bytes 1 and 2 the process key, and the rest the payload. The code
// decides whether the request ends, how, and which call tells the receiver.
void clsSocket::dispatchReply(const ByteArray& block) {
    // This check also protects payloadOf, which starts at byte 3; a block of exactly 3 bytes gives
    // an empty payload.
    if (block.size() < 3) return;  // no key to match it by
    const auto key = static_cast<std::int16_t>(TwoBytesToInt(block, 1));
    auto receiver = reportTo();
    // Only sent requests are candidates. One still waiting with the same key is passed over,
    // because no reply can be meant for it yet.
    std::shared_ptr<clsQuery> query =
        PrivateQueryQ.FindFirst([&](const clsQuery& q) { return q.State == 2 && q.ProcessKey == key; });
    if (!query) {
        // A block that answers no request is still handed on, with tag -1 as there is no request
        // to take one from.
        if (receiver) receiver->DataReceivedDone(13, 5, kGatewayEvent, HandleKey, -1, payloadOf(block), true);
        if (ConnectStatus == en_Connected) SendNextQueryInQ(0);
        return;
    }
    // Takes the request off the queue, yet the local pointer keeps it alive for the report that
    // follows. Whoever holds the pointer from QueueQuery sees the end through State and
    // QueryStatus.
    auto end = [&](std::int32_t status, std::int32_t state) {
        query->QueryStatus = status;
        query->State = state;
        PrivateQueryQ.Remove(*query);
    };
    // Only the replies of a download carry these.
    auto fileNumber = [&]() -> std::int32_t {
        return block.size() >= 7 ? FourCharsToLong(std::string(block.begin() + 3, block.begin() + 7)) : 0;
    };
    auto field78 = [&] { return static_cast<std::int16_t>(TwoBytesToInt(block, 7)); };  // 0 when the reply is shorter
    const std::uint8_t code = block[0];
    switch (code) {
    // The matched request is left alone here: it stays in State 2 and keeps its deadline, so a
    // later reply can still end it.
    case 155:
        if (receiver) receiver->DataReceivedDone(12, 4, kGatewayEvent, HandleKey, -1, payloadOf(block), true);
        break;
    // Hands over the whole block, code and key included, whereas 131 below strips those three
    // bytes.
    case 129:
        end(en_QueryAcknowledged, 3);
        if (receiver)
            receiver->Parameters(query->QueryType, HandleKey, en_QueryAcknowledged, kQueryAcknowledged, query->TagKey,
                                 block, query->Notify);
        break;
    case 131:
        end(en_QueryAcknowledged, 3);
        // The reply's payload replaces the request's own bytes, so a holder of the request can
        // read the answer from it after it has left the queue.
        query->SetQueryBlock(payloadOf(block));
        if (receiver)
            receiver->Parameters(query->QueryType, HandleKey, en_QueryAcknowledged, kQueryAcknowledged, query->TagKey,
                                 query->GetQueryBlock(), query->Notify);
        break;
    case 130:
    case 132:
        end(en_QueryDBErrorFailed, 4);
        if (receiver)
            receiver->Parameters(query->QueryType, HandleKey, en_QueryDBErrorFailed, kQueryFailed, query->TagKey, block,
                                 query->Notify);
        break;
    case 135:
        end(en_QueryAcknowledged, 3);
        query->SetQueryBlock(payloadOf(block));
        StatusText = kQueryAcknowledged;
        if (receiver)
            receiver->DataReceivedDone(query->QueryType, en_QueryAcknowledged, StatusText, HandleKey, query->TagKey,
                                       query->GetQueryBlock(), query->Notify);
        break;
    // Progress only: the request stays sent and its deadline is not extended, so TimeOutEvent
    // still ends it at the original time.
    case 2:
        if (receiver) receiver->ReceiveProgress(2, "", HandleKey, query->TagKey, query->Notify);
        break;
    case 48:
        end(en_QueryDBErrorConnectionFail, 4);
        StatusText = "Database Connection Failed (DBSP)";
        if (receiver)
            receiver->ReceiveProgress(en_QueryDBErrorConnectionFail, StatusText, HandleKey, query->TagKey,
                                      query->Notify);
        break;
    case 136:
    case 49:
    case 51: {
        const std::int32_t status = code == 136  ? en_QueryDBErrorFailed
                                    : code == 49 ? en_QueryDBErrorExecuteTimeout
                                                 : en_QueryDBErrorInvalidUser;
        end(status, 4);
        StatusText = code == 136  ? "Query Execution Error (DBSP)"
                     : code == 49 ? "Query Database Execution Timeout (DBSP)"
                                  : "Invalid Username Or Password (DBSP)";
        // A single zero byte is passed as data; the reply's own payload is not handed on.
        if (receiver)
            receiver->DataReceivedDone(query->QueryType, status, StatusText, HandleKey, query->TagKey, ByteArray(1, 0),
                                       query->Notify);
        break;
    }
    case 6: {
        end(en_QueryAcknowledged, 3);
        auto parent = PointerToParent.lock();
        auto dbsp = parent ? parent->GetDBSPGroup() : nullptr;
        auto nxg = parent ? parent->GetNXGGroup() : nullptr;
        auto nxdx = parent ? parent->GetNXDXGroup() : nullptr;
        // The lists start at byte 7, so a reply needs at least 8 bytes to hold any of them. All
        // three groups must exist, as the refill writes to each.
        const bool refilled = dbsp && nxg && nxdx && block.size() >= 8 &&
                              RefillServicePointGroups(*dbsp, *nxg, *nxdx, std::string(block.begin() + 7, block.end()));
        // State remains 3 in both cases, so a holder of the request has to look at QueryStatus to
        // tell a refill from an unusable block.
        if (!refilled) query->QueryStatus = en_QueryDBErrorInvalidBlock;
        const std::int32_t status = refilled ? en_QueryAcknowledged : en_QueryDBErrorInvalidBlock;
        StatusText = refilled ? kQueryAcknowledged : "Currupted Block (DBSP/NXR)";
        if (receiver) receiver->ReceiveProgress(status, StatusText, HandleKey, query->TagKey, query->Notify);
        break;
    }
    // From here down the download replies only take the request off the queue; their result
    // travels in the call to the receiver, with the code or a reply byte as status.
    case 144:
    case 145:
        PrivateQueryQ.Remove(*query);
        if (receiver) receiver->InitDownloadDone(HandleKey, code, query->TagKey, fileNumber(), field78());
        break;
    case 146:
    case 147:
    case 151:
    case 152:
    case 153:
        PrivateQueryQ.Remove(*query);
        if (receiver) receiver->DownloadProgress(HandleKey, code, query->TagKey, fileNumber(), field78(), 0, 0);
        break;
    case 148:
    case 149:
        PrivateQueryQ.Remove(*query);
        if (receiver) receiver->DownloadComplete(HandleKey, code, query->TagKey, fileNumber());
        break;
    case 150:
        PrivateQueryQ.Remove(*query);
        // Here the status is byte 7 of the reply, or 0 when it has fewer than 8 bytes; code 154
        // below passes itself instead.
        if (receiver)
            receiver->QueryDownloadStatus(HandleKey, block.size() >= 8 ? block[7] : 0, query->TagKey, fileNumber());
        break;
    case 154:
        PrivateQueryQ.Remove(*query);
        if (receiver) receiver->QueryDownloadStatus(HandleKey, 154, query->TagKey, fileNumber());
        break;
    // An unknown code leaves the request in the queue, where a later reply or its deadline ends
    // it.
    default: break;
    }
    // Runs after replies that left their request open too, so several requests can be in State 2
    // at once; the process key tells their replies apart.
    if (ConnectStatus == en_Connected) SendNextQueryInQ(0);
}

// A socket manager that no longer exists counts the same as a refused send.
std::int32_t clsSocket::SendBlock(const ByteArray& Block) {
    auto manager = PointerToSocket.lock();
    return manager && manager->SendDataBlock(SocketHandle, Block) ? 0 : en_Send_Failed_Over_Closed_Socket;
}

// Sends at most one request, the first in State 1. Timeout goes to that one, which need not be the
// request queued last.
void clsSocket::SendNextQueryInQ(std::int16_t Timeout) {
    auto self = shared_from_this();
    std::shared_ptr<clsQuery> query;
    for (;;) {
        query = PrivateQueryQ.FindFirst([](const clsQuery& q) { return q.State == 1; });
        if (!query) return;
        if (FitsInFrame(query->GetQueryBlock())) break;
        // Refused before it reaches the socket: the connection is not at
        // fault and goes on with the next request.
        query->State = 4;
        query->QueryStatus = en_Missing_Function_Parameters;
        // Taken off before the report, so the receiver finds it gone. The loop then searches the
        // queue afresh, since the receiver may have changed it.
        PrivateQueryQ.Remove(*query);
        if (auto receiver = reportTo())
            receiver->SendComplete(en_Missing_Function_Parameters, kTooLarge, HandleKey, query->TagKey, query->Notify);
    }
    auto receiver = reportTo();
    if (SendBlock(query->GetQueryBlock()) != 0) {
        query->State = 4;
        query->QueryStatus = en_Send_Failed_Over_Closed_Socket;
        if (receiver)
            receiver->SendComplete(en_Send_Failed_Over_Closed_Socket, kSendFailed, HandleKey, query->TagKey,
                                   query->Notify);
        // Must precede Terminate: failRequests reports whatever is still queued, and this request
        // would be reported a second time.
        PrivateQueryQ.Remove(*query);
        Terminate();
        return;
    }
    // Marked as sent only after the socket took the block; from here on dispatchReply can match it
    // and TimeOutEvent can end it.
    query->State = 2;
    query->QueryStatus = en_QuerySentWaitingAck;
    const std::int64_t now = loop_.now();
    // Zero means the library's own time-out. Otherwise the value is in seconds: 5 gives a deadline
    // 5000 ms from now.
    if (Timeout == 0)
        query->Sendtimeout_ms = now + static_cast<std::int64_t>(Library().queryTimeout_s) * 1000;
    else if (Timeout >= 1)
        query->Sendtimeout_ms = now + static_cast<std::int64_t>(Timeout) * 1000;
    else
        query->Sendtimeout_ms = 0;  // counts as passed already
    if (receiver)
        receiver->SendComplete(en_QuerySentWaitingAck, kSentWaitingAck, HandleKey, query->TagKey, query->Notify);
}

// Ends the sent requests whose acknowledge deadline has come. Requests still waiting in State 1
// have no deadline and are skipped.
void clsSocket::TimeOutEvent() {
    auto self = shared_from_this();
    const std::int64_t now = loop_.now();
    bool any = false;
    for (const auto& query : PrivateQueryQ.Items()) {
        // A deadline equal to now has passed: with now at 5000, one of 5000 ends and one of 5001
        // stays.
        if (query->State != 2 || query->Sendtimeout_ms > now) continue;
        query->State = 4;
        query->QueryStatus = en_QueryDBErrorAckTimeout;
        PrivateQueryQ.Remove(*query);
        any = true;
        if (auto receiver = reportTo())
            receiver->DataReceivedDone(query->QueryType, en_QueryDBErrorAckTimeout,
                                       "DB Proxy Query Acknowledge Timeout", HandleKey, query->TagKey, ByteArray(1, 0),
                                       query->Notify);
    }
    // One request goes out per sweep, however many have just timed out.
    if (any) SendNextQueryInQ(0);
}

// Reports go to the owner, not to the receiver that reportTo gives. State is set before each
// report, and the queue is emptied at the end.
void clsSocket::failRequests() {
    auto parent = PointerToParent.lock();
    for (const auto& query : PrivateQueryQ.Items()) {
        query->QueryStatus = en_QueryDBSocketError;
        query->State = 4;  // ends a requester that waits for it
        if (parent)
            parent->ReceiveProgress(en_QueryDBSocketError, kTerminated, HandleKey, query->TagKey, query->Notify);
    }
    PrivateQueryQ.Clear();
}

// The collection may hold the last reference to this object, which is why the callers keep a
// shared pointer to themselves.
void clsSocket::leaveOwner() {
    if (auto parent = PointerToParent.lock()) {
        if (auto* collection = parent->SocketCollection()) collection->Remove(*this);
    }
}

// Closes the socket, ends the queued requests and leaves the owner. The result is what Disconnect
// returned, or false when there was no socket to close.
bool clsSocket::Terminate() {
    auto self = shared_from_this();
    bool result = false;
    if (auto manager = PointerToSocket.lock(); manager && SocketHandle != 0) result = manager->Disconnect(SocketHandle);
    // Read before ConnectStatus is overwritten. Only a connection in en_Connected raises
    // SocketTerminated here; one still logging in or joined to a database proxy does not.
    const bool wasConnected = ConnectStatus == en_Connected;
    // From here on a late ConnectionCreated or SocketDisconnected sees the failed state and
    // returns early.
    ConnectStatus = en_failed;
    if (wasConnected) {
        if (auto receiver = reportTo()) receiver->SocketTerminated(HandleKey, Notify, ClientTagKey);
    }
    failRequests();
    leaveOwner();
    return result;
}

void clsSocket::SocketDisconnected(QorvSocket::Handle handle, bool) {
    auto self = shared_from_this();
    // Skips a socket already replaced, such as the tracer's after the move to the gateway, and a
    // connection that Terminate has dealt with.
    if (handle != SocketHandle || ConnectStatus == en_failed) return;
    if (ConnectStatus != en_Connected && ConnectStatus != en_ConnectedToDBSP) {
        // The server hung up during the login: a failure, not a silent wait.
        SocketStatus = hangUpStatus(Target);
        StatusText = hangUpText(Target);
        ConnectStatus = en_failed;
        reportStatus();
    }
    // Out of the collection before the report, so a receiver that looks there no longer finds this
    // connection.
    leaveOwner();
    if (auto receiver = reportTo()) receiver->SocketTerminated(HandleKey, Notify, ClientTagKey);
    // Requests waiting for an answer get none now.
    failRequests();
}

// The request may have ended already when this returns, if it was too large or the send failed, so
// callers should check State. The returned pointer stays valid after the request leaves the queue.
std::shared_ptr<clsQuery> QueueQuery(std::int16_t QueryType, ByteArray QueryBlock, clsSocket& Socket,
                                     std::int16_t ProcessKey, std::int16_t HandleKey, bool Notify, std::int16_t Timeout,
                                     std::int32_t TagKey) {
    auto query = std::make_shared<clsQuery>();
    query->HandleKey = HandleKey;
    query->ProcessKey = ProcessKey;
    query->QueryStatus = en_QueryPreSending;
    query->State = 1;
    query->QueryType = QueryType;
    query->SetQueryBlock(std::move(QueryBlock));
    query->TagKey = TagKey;
    query->Notify = Notify;
    // Added before sending because SendNextQueryInQ takes its request from the queue; earlier
    // waiting requests go first.
    Socket.PrivateQueryQ.Add(query);
    Socket.SendNextQueryInQ(Timeout);
    return query;
}

}  // namespace Portway
