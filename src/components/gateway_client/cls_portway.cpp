/*
 * Builds a client object on the caller's loop and serves its three endpoint parts with what they
 * share: keys, new connections, waiting and the choice of who is notified. Create makes the parts
 * and starts a timer; each tick sweeps the parts and arms the timer again until Terminate drops
 * them. Waiting runs the loop, so timers and callbacks go on during a wait, and members may have
 * changed when it returns. Query timeout, notification type and instance counter live in Library()
 * and are common to all client objects.
 */
#include "components/gateway_client/cls_portway.h"

#include "components/gateway_client/cls_db.h"
#include "components/gateway_client/cls_ep.h"
#include "components/gateway_client/cls_gw.h"
#include "components/gateway_client/cls_socket.h"
#include "components/gateway_client/library_state.h"
#include "components/gateway_client/mdl_timer.h"
#include "components/gateway_client/status_code_text.h"
#include "components/gateway_client/timer_obj.h"
#include "components/socket/q_socket.h"

namespace Portway {

namespace {

// Each address gets a comma in front, the first one too: A and B give ",A,B". A missing or empty
// group gives an empty text.
std::string addressList(const std::shared_ptr<clsGroupSP>& group) {
    std::string list;
    if (!group) return list;
    for (const auto& sp : group->PrivateSPCollection()->Items()) list += "," + sp->SocketIP;
    return list;
}

// From 0 the keys run 1, 2 and so on up to 32001, then start again at 1, so they fit 16 bits and
// skip 0.
std::int16_t nextKey(std::int32_t& counter) {
    counter = counter < 32001 ? counter + 1 : 1;
    return static_cast<std::int16_t>(counter);
}

}  // namespace

clsPortway::clsPortway(platform::Loop& loop) : loop_(loop) {}

std::shared_ptr<clsPortway> clsPortway::Create(platform::Loop& loop) {
    // The constructor is private, so make_shared cannot reach it. The shared pointer must exist
    // before the parts are made, as each takes it as its parent.
    std::shared_ptr<clsPortway> self(new clsPortway(loop));
    self->gateway_ = std::make_shared<clsGW>(self);
    self->entryPoint_ = std::make_shared<clsEP>(self);
    self->databaseSP_ = std::make_shared<clsDB>(self);
    self->timer_ = std::make_shared<TimerObj>(loop);
    // The client owns the timer and the timer owns this function; a shared pointer in it would
    // close a cycle, and the destructor would never run.
    std::weak_ptr<clsPortway> weak = self;
    self->timer_->OnTimeElapsed([weak](std::int32_t) {
        if (auto client = weak.lock()) client->sweep();
    });
    self->socketManager_ = std::make_shared<QorvSocket::QSocket>(loop);
    Library().sharedUtilities = self->socketManager_->Utilities();
    // Every connect returns at once; its outcome comes as ConnectionCreated.
    self->socketManager_->EnableMultithread(true);
    self->nxgGroup_ = std::make_shared<clsGroupSP>();
    self->dbspGroup_ = std::make_shared<clsGroupSP>();
    self->nxdxGroup_ = std::make_shared<clsGroupSP>();
    self->timerId_ = self->timer_->InitTimer(kSweepInterval_ms);
    // Both settings are library-wide, so creating another client puts them back to these values
    // for the existing ones too. Change them after the last Create.
    Library().queryTimeout_s = 60;
    Library().notificationType = en_WithEvents;
    return self;
}

// Harmless after an explicit Terminate: the parts are then null and the timer id is 0.
clsPortway::~clsPortway() { Terminate(); }

void clsPortway::sweep() {
    // Holds the client through the whole sweep, in case a part's work releases the last outside
    // reference.
    auto self = shared_from_this();
    // Each member is tested just before its use because an earlier sweep may have led to
    // Terminate, which clears them all. A cleared timer_ also ends the re-arming.
    if (gateway_) gateway_->Sweep();
    if (entryPoint_) entryPoint_->Sweep();
    if (databaseSP_) databaseSP_->Sweep();
    if (timer_) timerId_ = timer_->InitTimer(kSweepInterval_ms);
}

void clsPortway::Terminate() {
    // The local copy keeps the part alive while it shuts down, even if the member is reset
    // meanwhile. The groups and the socket manager are not released here.
    if (auto part = gateway_) part->Terminate();
    if (auto part = entryPoint_) part->Terminate();
    if (auto part = databaseSP_) part->Terminate();
    if (timerId_ != 0) mdlTimer::StopApiTimer(timerId_);
    timerId_ = 0;
    gateway_.reset();
    entryPoint_.reset();
    databaseSP_.reset();
    timer_.reset();
}

void clsPortway::SetNotificationType(std::int32_t TheType) {
    if (TheType == en_WithEvents || TheType == en_Implementation) Library().notificationType = TheType;
}

// A negative value is stored as it is; WaitForQuery later counts it as 0 seconds.
void clsPortway::QueryTimeout(std::int16_t value) {
    if (value != 0) Library().queryTimeout_s = value;
}

std::int16_t clsPortway::QueryTimeout() const { return Library().queryTimeout_s; }

std::shared_ptr<KeyedCollection<clsSP>> clsPortway::GetGroupList(std::int32_t GroupID) const {
    switch (GroupID) {
    case NXG: return nxgGroup_->PrivateSPCollection();
    case NXDX: return nxdxGroup_->PrivateSPCollection();
    case DBSP: return dbspGroup_->PrivateSPCollection();
    default: return nullptr;
    }
}

// Counts the entries in the part's collection without looking at their state. An unknown class, or
// a part already dropped by Terminate, gives 0.
std::int32_t clsPortway::ActiveConnections(std::int32_t ClassType) const {
    ISocket* part = nullptr;
    switch (ClassType) {
    case en_EP: part = entryPoint_.get(); break;
    case en_DB: part = databaseSP_.get(); break;
    case en_GW: part = gateway_.get(); break;
    default: break;
    }
    auto* collection = part ? part->SocketCollection() : nullptr;
    return collection ? collection->Count() : 0;
}

std::string clsPortway::GetNXGList() const { return addressList(nxgGroup_); }
std::string clsPortway::GetDBSPList() const { return addressList(dbspGroup_); }
std::string clsPortway::GetNXDXList() const { return addressList(nxdxGroup_); }

std::string clsPortway::GetStatusCodeText(std::int32_t StatusCode) const { return StatusCodeText(StatusCode); }

std::int32_t clsPortway::GetInstanceKey() {
    std::int32_t& counter = Library().instanceCounter;
    // Past the largest value the counter stays there: the caller gets no wrap to a used key.
    if (counter < INT32_MAX) ++counter;
    return counter;
}

bool clsPortway::ImplementationMode() const { return Library().notificationType == en_Implementation; }

void clsPortway::Notify(bool callback, const std::function<void(IPortway&)>& call) {
    if (!callback) return;
    // The shared pointer keeps the receiver alive for the length of the call, though the client
    // holds it only weakly.
    if (auto target = Receiver()) call(*target);
}

// The mode alone decides: in implementation mode an unset or expired notification object means
// nobody is told, even if an event sink is set.
std::shared_ptr<IPortway> clsPortway::Receiver() const {
    return ImplementationMode() ? notificationObject_.lock() : eventSink_.lock();
}

// Goes to the event sink in either mode, and takes no callback flag.
void clsPortway::RaiseClientEvent(const std::function<void(IPortway&)>& call) {
    if (auto sink = eventSink_.lock()) call(*sink);
}

std::int16_t clsPortway::GetNextProcessKey() { return nextKey(callbackProccessKey_); }
std::int16_t clsPortway::GetNextConnectionKey() { return nextKey(callbackHandleKey_); }

// Draws a fresh connection key and fills in the fields, but neither starts the connection nor adds
// it to the owner's collection; that is left to the caller.
std::shared_ptr<clsSocket> clsPortway::NewConnection(const std::shared_ptr<ISocket>& owner, std::int32_t target,
                                                     std::int16_t timeout_s, bool callback, std::int32_t clientTagKey) {
    auto connection = std::make_shared<clsSocket>(loop_);
    connection->PointerToParent = owner;
    connection->ISocketPointer = owner;
    connection->PointerToSocket = socketManager_;
    connection->HandleKey = GetNextConnectionKey();
    connection->ClientTagKey = clientTagKey;
    connection->Target = target;
    connection->ConnectionTimeout = timeout_s;
    connection->Notify = callback;
    return connection;
}

bool clsPortway::WaitForConnection(const std::function<bool()>& done, std::int64_t deadline_ms) {
    // Capped before the cast, since a larger 64-bit value would not survive it: 3000000000 ms
    // becomes 2147483647.
    return loop_.runUntil(done, static_cast<int>(std::min<std::int64_t>(deadline_ms, INT32_MAX)));
}

void clsPortway::WaitForQuery(clsSocket& socket, clsQuery& query, std::int16_t timeout_s) {
    std::int64_t timeout = timeout_s == 0 ? Library().queryTimeout_s : timeout_s;
    if (timeout < 0) timeout = 0;
    // The sweep ends the request by its deadline; this is the last resort.
    const std::int64_t deadline_ms = timeout * 1000 + kSweepInterval_ms + 1000;
    if (loop_.runUntil([&] { return query.State == 3 || query.State == 4; }, static_cast<int>(deadline_ms))) return;
    // State and status are set before the removal, so the request already counts as ended when it
    // leaves the queue. The caller must hold its own reference to the query, as the queue's is
    // dropped here.
    query.State = 4;
    query.QueryStatus = en_QueryDBErrorAckTimeout;
    socket.PrivateQueryQ.Remove(query);
}

}  // namespace Portway
