/*
 * Keeps the table of waiting timers and ties each record to a single-shot timer of the platform
 * loop. A record enters the table in StartApiTimer and leaves it either through StopApiTimer or,
 * when it falls due, through ApiTimerProc, which then tells the receiver.
 */
#include "components/gateway_client/mdl_timer.h"

#include <map>

#include "components/gateway_client/timer_obj.h"

namespace Portway::mdlTimer {

namespace {

struct clsTmrContainer {
    std::shared_ptr<TimerObj> Container;  // keeps a waiting timer object alive
    std::shared_ptr<ITImer> NotificationObj;
    platform::Loop* loop = nullptr;
    platform::TimerId loopTimer = 0;
};

struct PendingTimers {
    std::map<std::int32_t, clsTmrContainer> records;
    std::int32_t lastId = 0;
};

PendingTimers& pending() {
    static PendingTimers timers;
    return timers;
}

}  // namespace

std::int32_t StartApiTimer(std::int32_t Interval_ms, const std::shared_ptr<TimerObj>& Timer,
                           std::shared_ptr<ITImer> NotificationObj) {
    PendingTimers& timers = pending();
    if (++timers.lastId <= 0) timers.lastId = 1;
    const std::int32_t id = timers.lastId;
    clsTmrContainer record;
    record.Container = Timer;
    record.NotificationObj = std::move(NotificationObj);
    record.loop = &Timer->loop();
    // The lambda carries just the id, and ApiTimerProc looks it up again, so an id no longer in
    // the table does nothing. A negative interval counts as 0.
    record.loopTimer = Timer->loop().singleShot(Interval_ms < 0 ? 0 : Interval_ms, [id] { ApiTimerProc(id); });
    timers.records[id] = std::move(record);
    return id;
}

void StopApiTimer(std::int32_t TimerID) {
    auto& records = pending().records;
    auto it = records.find(TimerID);
    if (it == records.end()) return;
    it->second.loop->killTimer(it->second.loopTimer);
    records.erase(it);
}

void ApiTimerProc(std::int32_t TimerID) {
    auto& records = pending().records;
    auto it = records.find(TimerID);
    if (it == records.end()) return;
    // The record leaves the table before the receiver is told, so a handler may arm the timer
    // again at once; the local record keeps the timer object alive during the call.
    clsTmrContainer record = std::move(it->second);
    records.erase(it);
    // This must precede the notification, because InitTimer returns 0 while the status is still
    // TmrWaiting.
    record.Container->Status(tmrReady);
    if (record.NotificationObj)
        record.NotificationObj->TimeElapsed(TimerID);
    else
        record.Container->RaiseTimeElapsed(TimerID);
}

std::size_t PendingTimerCount() { return pending().records.size(); }

}  // namespace Portway::mdlTimer
