#pragma once
// The client object of the gateway network. It owns the one socket manager
// of a login chain, the three service-point groups the main router fills,
// a 5-second sweep that ends what timed out, and three endpoint parts: the
// main router (EntryPoint), the database proxy (DatabaseSP) and the gateway
// (Gateway). Every step comes back as a status code with a text, through
// the event sink, or through NotificationObject in en_Implementation mode.
//
// Create it with Create() on the loop of its creator; the loop outlives it.
// Every operation that waits does so on that loop, with a deadline.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "components/gateway_client/cls_group_sp.h"
#include "components/gateway_client/i_portway.h"
#include "components/gateway_client/keyed_collection.h"
#include "components/gateway_client/portway_api.h"
#include "components/gateway_client/portway_enums.h"
#include "platform/loop.h"

namespace QorvSocket {
class QSocket;
}

namespace Portway {

class clsEP;
class clsDB;
class clsGW;
class clsDownload;
class clsSocket;
class clsQuery;
class ISocket;
class TimerObj;

class PORTWAY_API clsPortway : public std::enable_shared_from_this<clsPortway> {
public:
    static std::shared_ptr<clsPortway> Create(platform::Loop& loop);
    ~clsPortway();
    clsPortway(const clsPortway&) = delete;
    clsPortway& operator=(const clsPortway&) = delete;

    std::int32_t CallbackProccessKey() const { return callbackProccessKey_; }
    void CallbackProccessKey(std::int32_t value) { callbackProccessKey_ = value; }
    std::int32_t CallbackHandleKey() const { return callbackHandleKey_; }
    void CallbackHandleKey(std::int32_t value) { callbackHandleKey_ = value; }

    std::shared_ptr<clsGW> Gateway() const { return gateway_; }
    void Gateway(std::shared_ptr<clsGW> value) { gateway_ = std::move(value); }
    std::shared_ptr<clsEP> EntryPoint() const { return entryPoint_; }
    void EntryPoint(std::shared_ptr<clsEP> value) { entryPoint_ = std::move(value); }
    std::shared_ptr<clsDB> DatabaseSP() const { return databaseSP_; }
    void DatabaseSP(std::shared_ptr<clsDB> value) { databaseSP_ = std::move(value); }

    // The receiver of the callbacks in en_Implementation mode. Held weakly,
    // as the event sink is: a client that owns this object and receives its
    // callbacks makes no cycle, and keeps its receiver alive itself.
    std::shared_ptr<IPortway> NotificationObject() const { return notificationObject_.lock(); }
    void NotificationObject(const std::shared_ptr<IPortway>& value) { notificationObject_ = value; }
    // The receiver of the events (notification type en_WithEvents); held
    // weakly, so a sink that owns this object makes no cycle.
    void SetEventSink(std::weak_ptr<IPortway> sink) { eventSink_ = std::move(sink); }

    // 1 (en_WithEvents) or 2 (en_Implementation); other values are ignored.
    // Library-wide, as QueryTimeout is.
    void SetNotificationType(std::int32_t TheType);
    // Seconds; 0 is ignored.
    void QueryTimeout(std::int16_t value);
    std::int16_t QueryTimeout() const;

    // The service points of group 1, 2 or 6; null for any other group.
    std::shared_ptr<KeyedCollection<clsSP>> GetGroupList(std::int32_t GroupID) const;
    std::int32_t ActiveConnections(std::int32_t ClassType) const;
    void Terminate();
    std::string GetNXGList() const;
    std::string GetDBSPList() const;
    std::string GetNXDXList() const;
    std::string GetStatusCodeText(std::int32_t StatusCode) const;
    std::int32_t GetInstanceKey();

private:
    friend class clsEndpoint;
    friend class clsEP;
    friend class clsDB;
    friend class clsGW;
    friend class clsDownload;

    explicit clsPortway(platform::Loop& loop);
    void sweep();

    // The notification rule: nothing when callback is false; in
    // en_Implementation mode NotificationObject (when set), else the event sink.
    void Notify(bool callback, const std::function<void(IPortway&)>& call);
    // Who that rule tells now (null: nobody).
    std::shared_ptr<IPortway> Receiver() const;
    void RaiseClientEvent(const std::function<void(IPortway&)>& call);
    bool ImplementationMode() const;
    std::int16_t GetNextProcessKey();
    std::int16_t GetNextConnectionKey();
    std::shared_ptr<clsGroupSP> NXGGroup() const { return nxgGroup_; }
    std::shared_ptr<clsGroupSP> DBSPGroup() const { return dbspGroup_; }
    std::shared_ptr<clsGroupSP> NXDXGroup() const { return nxdxGroup_; }
    std::shared_ptr<QorvSocket::QSocket> SocketManager() const { return socketManager_; }
    platform::Loop& loop() { return loop_; }

    // A new connection of one of the parts, its common fields set.
    std::shared_ptr<clsSocket> NewConnection(const std::shared_ptr<ISocket>& owner, std::int32_t target,
                                             std::int16_t timeout_s, bool callback, std::int32_t clientTagKey);
    // Waits until the connection left its login, at most deadline_ms.
    bool WaitForConnection(const std::function<bool()>& done, std::int64_t deadline_ms);
    // Waits until a request ended (State 3 or 4). A request the wait gives
    // up on ends as not acknowledged (-69).
    void WaitForQuery(clsSocket& socket, clsQuery& query, std::int16_t timeout_s);

    platform::Loop& loop_;
    std::int32_t callbackProccessKey_ = 0;
    std::int32_t callbackHandleKey_ = 0;
    std::shared_ptr<clsGW> gateway_;
    std::shared_ptr<clsEP> entryPoint_;
    std::shared_ptr<clsDB> databaseSP_;
    std::weak_ptr<IPortway> notificationObject_;
    std::weak_ptr<IPortway> eventSink_;
    std::shared_ptr<QorvSocket::QSocket> socketManager_;
    std::shared_ptr<TimerObj> timer_;
    std::int32_t timerId_ = 0;
    std::shared_ptr<clsGroupSP> nxgGroup_;
    std::shared_ptr<clsGroupSP> dbspGroup_;
    std::shared_ptr<clsGroupSP> nxdxGroup_;
};

// How often the client object looks for what timed out.
constexpr int kSweepInterval_ms = 5000;

}  // namespace Portway
