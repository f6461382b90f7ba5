/*
 * Keeps a table of connections and listeners under numeric handles and forwards each request to
 * the entry behind its handle. Closing an entry and dropping it from the table are mostly separate
 * steps: entries marked CleanMe stay until Cleanup, which runs at the start of both connect calls
 * and of Disconnect and then scans for idle connections. Closing can run callbacks that change the
 * table, so the closing loops walk a snapshot of shared pointers.
 */
#include "components/socket/q_socket.h"

#include <algorithm>

#include "components/socket/automation_date.h"
#include "components/socket/q_sub_socket.h"

namespace QorvSocket {

namespace {

// Handles are 16-bit signed, so generated keys stop below the type's limit of 32767.
constexpr Handle kHighestConnectionKey = 30000;
constexpr std::int64_t kMillisecondsPerDay = 86'400'000;

// Hours beyond any useful time-out (over 100,000 years) count as that much,
// so that the span and the threshold taken from the clock cannot overflow.
constexpr long kLongestIdleHours = 1'000'000'000L;

// One hour and 30 minutes give 5,400,000 ms. At the hour bound the product is 3.6e15, far inside
// 64 bits.
std::int64_t idleSpan_ms(long hours, std::uint8_t minutes, std::uint8_t seconds) {
    const long bounded = std::clamp(hours, -kLongestIdleHours, kLongestIdleHours);
    return static_cast<std::int64_t>(bounded) * 3'600'000 + minutes * 60'000LL + seconds * 1000LL;
}

}  // namespace

QSocket::QSocket(platform::Loop& loop) : loop_(loop), utilities_(std::make_shared<QorvSocket::Utilities>()) {}

// Entries receive a reference to this object when they connect or listen, so they are closed while
// its members still exist.
QSocket::~QSocket() { Terminate(); }

// A null value is ignored, so utilities_ always points to an object.
void QSocket::Utilities(std::shared_ptr<QorvSocket::Utilities> value) {
    if (value) utilities_ = std::move(value);
}

// Returns a shared pointer rather than a reference, so the entry outlives its removal from the
// table during the caller's work.
[[gnu::hot]] std::shared_ptr<QSubSocket> QSocket::findEntry(Handle key) const {
    const auto* entry = sockets_.find(key);
    return entry ? *entry : nullptr;
}

std::shared_ptr<QSubSocket> QSocket::newEntry() { return std::make_shared<QSubSocket>(loop_); }

// The key is written into the entry before insertion. If the key is taken, the error is reported
// and the entry is not stored.
bool QSocket::addEntry(Handle key, std::shared_ptr<QSubSocket> entry) {
    entry->Key = key;
    if (sockets_.insert(key, std::move(entry))) return true;
    reportError({ErrorNumber::KeyInUse, "This key is already associated with an element of this collection",
                 "GetCollectionObject"});
    return false;
}

void QSocket::reportError(const AutomationError& error) {
    lastError_ = error;
    if (notificationObject_) {
        // The local copy keeps the receiver alive even if its callback replaces
        // notificationObject_.
        auto receiver = notificationObject_;
        receiver->ErrorOccurred(error.description, error.number, error.procedure);
    }
}

// RemoveIdleConnections passes over the entry until ReleaseStaticSocket clears the flag.
bool QSocket::LockStaticSocket(Handle handle) {
    auto entry = findEntry(handle);
    if (!entry) return false;
    entry->NoTimeoutLimit = true;
    return true;
}

bool QSocket::ReleaseStaticSocket(Handle handle) {
    auto entry = findEntry(handle);
    if (!entry) return false;
    entry->NoTimeoutLimit = false;
    return true;
}

bool QSocket::DisconnectAllOpenSockets() {
    bool all = true;
    // A failed close does not stop the walk; it only turns the result false.
    for (const auto& entry : sockets_.values())
        if (!entry->CloseSocket()) all = false;
    return all;
}

void QSocket::SetDefaultIdleDisconnectionTimeouts(long Hours, std::uint8_t Minuets, std::uint8_t Seconds) {
    defaultIdleHours_ = Hours;
    defaultIdleMinutes_ = Minuets;
    defaultIdleSeconds_ = Seconds;
}

void QSocket::SetHandleIdleDisconnectionTimeouts(Handle handle, long Hours, std::uint8_t Minuets,
                                                 std::uint8_t Seconds) {
    auto entry = findEntry(handle);
    if (!entry) return;
    // From here on the default time-out no longer counts for this entry. Its own values apply even
    // when they are zero.
    entry->UseLocalIdleTimeSettings = true;
    entry->IdleHours = Hours;
    entry->IdleMinuets = Minuets;
    entry->IdleSeconds = Seconds;
}

int QSocket::SocketPort(Handle handle) const {
    auto entry = findEntry(handle);
    return entry ? entry->peerPort() : -1;
}

std::string QSocket::SocketIP(Handle handle) const {
    auto entry = findEntry(handle);
    return entry ? entry->peerAddress() : std::string();
}

// Counts table entries, so listeners and entries awaiting Cleanup are included.
std::int16_t QSocket::ActiveConnections() const { return static_cast<std::int16_t>(sockets_.size()); }

std::string QSocket::InUseKeysList() const {
    std::string list;
    for (const auto& entry : sockets_) {
        if (!list.empty()) list += ',';
        list += std::to_string(entry.first);
    }
    return list;
}

// Gives 0 for an unknown or marked entry. Otherwise the age in milliseconds is taken off the
// current date as days: 43,200,000 ms is half a day.
Date QSocket::GetLastConnectionTime(Handle Key) const {
    auto entry = findEntry(Key);
    if (!entry || entry->CleanMe) return 0;
    // The stamp is on the loop's monotonic clock; only the answer is a calendar date.
    return CurrentDate() - static_cast<double>(loop_.now() - entry->LastConnectionTime_ms) / kMillisecondsPerDay;
}

std::string QSocket::GetLocalIP(Handle handle) const {
    auto entry = findEntry(handle);
    return entry ? entry->GetLocalIP() : std::string();
}

void QSocket::Cleanup() {
    // Walks a copy of the keys, since erasing while iterating the table itself would invalidate
    // the iterator.
    for (const auto& key : sockets_.keys()) {
        auto entry = findEntry(key);
        if (entry && entry->CleanMe) sockets_.erase(key);
    }
    RemoveIdleConnections();
}

void QSocket::RemoveIdleConnections() {
    if (sockets_.empty()) return;
    const std::int64_t now = loop_.now();
    const bool defaultApplies = defaultIdleHours_ != 0 && defaultIdleMinutes_ != 0 && defaultIdleSeconds_ != 0;
    const std::int64_t defaultThreshold =
        now - idleSpan_ms(defaultIdleHours_, defaultIdleMinutes_, defaultIdleSeconds_);
    for (const auto& entry : sockets_.values()) {
        if (entry->NoTimeoutLimit || entry->CleanMe) continue;
        std::int64_t threshold = 0;
        if (entry->UseLocalIdleTimeSettings) {
            threshold = now - idleSpan_ms(entry->IdleHours, entry->IdleMinuets, entry->IdleSeconds);
        } else if (defaultApplies) {
            threshold = defaultThreshold;
        } else {
            continue;
        }
        // With now at 10,000,000 and a span of 5,400,000 the threshold is 4,600,000: a stamp of
        // 4,599,999 is closed, one of 4,600,000 stays.
        if (entry->LastConnectionTime_ms < threshold) closeForIdleness(entry);
    }
}

// The receiver hears of the idle close only if the close succeeded. It is held in a local copy
// because the callback may replace MessageClient.
void QSocket::closeForIdleness(const std::shared_ptr<QSubSocket>& entry) {
    if (!entry->CloseSocket()) return;
    if (entry->MessageClient) {
        auto receiver = entry->MessageClient;
        receiver->SocketDisconnected(entry->Key, true);
    }
}

// Keys only count upward; StopListening gives none back. Once the maximum is reached the answer is
// -1, which Listen turns into 0.
Handle QSocket::GetAvailableListeningKey() {
    if (lastListeningKey_ >= maxListeningSockets_) return -1;
    return ++lastListeningKey_;
}

// The search goes on from the last key given out, so a freed key is not reused at once. With a
// maximum of 100 listeners, keys run from 101 to 30000 and then start again at 101.
Handle QSocket::FindAvailableKey() {
    for (;;) {
        if (lastConnectionKey_ < maxListeningSockets_) lastConnectionKey_ = maxListeningSockets_;
        if (lastConnectionKey_ >= kHighestConnectionKey) lastConnectionKey_ = maxListeningSockets_;
        // This test makes the loop end: with fewer entries than keys in the range, at least one
        // key must be free.
        if (static_cast<long>(sockets_.size()) >= kHighestConnectionKey - maxListeningSockets_) return -1;
        ++lastConnectionKey_;
        if (!sockets_.contains(lastConnectionKey_)) return lastConnectionKey_;
    }
}

// Bytes are copied one for one, without any change of encoding, and embedded zeros are kept.
ByteArray QSocket::TurnStringIntoByteArray(const std::string& TheString) const {
    return ByteArray(TheString.begin(), TheString.end());
}

std::string QSocket::TurnByteArrayIntoString(const ByteArray& Bytes) const {
    return std::string(Bytes.begin(), Bytes.end());
}

// Returns the new key, 0 when the attempt is refused or fails, or -1 when no key is free.
Handle QSocket::Connect(const std::string& IPAddress, int Port, int Timeout,
                        std::shared_ptr<iQSocketNotify> AltNotificationObj, const std::string& UserKey) {
    Cleanup();
    // 15 characters is the length of the longest dotted IPv4 address, such as 255.255.255.255.
    if (IPAddress.size() > 15) return 0;
    auto entry = newEntry();
    if (enableMultithread_) {
        // In this mode the key is returned without waiting for the outcome, which the receiver
        // learns through ConnectionCreated.
        const Handle key = FindAvailableKey();
        if (key == -1) return -1;
        if (!addEntry(key, entry)) return 0;
        entry->Connect(IPAddress, Port, Timeout, *this, UserKey, std::move(AltNotificationObj));
        return key;
    }
    // Here the connection comes first and the key second, so a failed attempt uses up no key.
    if (entry->Connect(IPAddress, Port, Timeout, *this, UserKey, std::move(AltNotificationObj)) == 0) return 0;
    const Handle key = FindAvailableKey();
    if (key == -1 || !addEntry(key, entry)) {
        // The connection stands but has no place in the table, so no handle could ever reach it;
        // it is closed again.
        entry->CloseSocket();
        return key == -1 ? -1 : 0;
    }
    return key;
}

Handle QSocket::ConnectUsingAGivenKey(const std::string& IPAddress, int Port, int Timeout, Handle Key,
                                      std::shared_ptr<iQSocketNotify> AltNotificationObj, const std::string& UserKey) {
    Cleanup();
    auto entry = findEntry(Key);
    // A marked entry, or one whose callback is still due, cannot take a new connection. Any other
    // existing entry is reused under its key.
    if (entry && (entry->CleanMe || entry->WaitingCallback)) return 0;
    const bool isNew = !entry;
    if (isNew) {
        entry = newEntry();
        entry->Key = Key;
        // Entered first, so that an asynchronous outcome finds its entry.
        if (enableMultithread_ && !addEntry(Key, entry)) return 0;
    }
    const int result = entry->Connect(IPAddress, Port, Timeout, *this, UserKey, std::move(AltNotificationObj));
    if (result == 0) {
        // Only an entry made by this call is removed; one that was there before keeps its place
        // after a failure.
        if (isNew) sockets_.erase(Key);
        return 0;
    }
    if (isNew && !enableMultithread_ && !addEntry(Key, entry)) {
        entry->CloseSocket();
        return 0;
    }
    return Key;
}

bool QSocket::ChangeNotificationObject(Handle handle, std::shared_ptr<iQSocketNotify> NewNotificationObject) {
    auto entry = findEntry(handle);
    if (!entry) return false;
    // Null is stored as given; closeForIdleness then closes the entry without telling anyone.
    entry->MessageClient = std::move(NewNotificationObject);
    return true;
}

bool QSocket::Disconnect(Handle handle) {
    Cleanup();
    auto entry = findEntry(handle);
    if (!entry || entry->CleanMe) return false;
    // The entry stays in the table here; a later Cleanup drops it once it is marked.
    return entry->CloseSocket();
}

[[gnu::hot]] bool QSocket::SendDataBlock(Handle handle, const ByteArray& DataBlock) {
    auto entry = findEntry(handle);
    if (!entry || entry->CleanMe) return false;
    return entry->Send(DataBlock);
}

Handle QSocket::Listen(const std::string& IPAddress, int Port, std::shared_ptr<iQSocketNotify> AltNotificationObj) {
    const Handle key = GetAvailableListeningKey();
    if (key == -1) return 0;
    auto entry = newEntry();
    entry->Key = key;
    // A listener is exempt from the idle scan, which would otherwise close it when no one connects
    // for a while.
    entry->NoTimeoutLimit = true;
    if (!entry->Listen(IPAddress, Port, *this, std::move(AltNotificationObj))) return 0;
    return addEntry(key, entry) ? key : 0;
}

int QSocket::ListeningPort(Handle Key) const {
    auto entry = findEntry(Key);
    return entry ? entry->listeningPort() : -1;
}

bool QSocket::StopListening(Handle Key) {
    auto entry = findEntry(Key);
    if (!entry || entry->CleanMe) return false;
    const bool closed = entry->CloseSocket();
    // Dropped at once, whether or not the close succeeded; the local pointer keeps the entry alive
    // until the return.
    sockets_.erase(Key);
    return closed;
}

void QSocket::RemoveSub(Handle Key) {
    auto entry = findEntry(Key);
    // Marked entries are left for Cleanup to remove.
    if (entry && !entry->CleanMe) sockets_.erase(Key);
}

// Closes the entries but does not erase them, so their keys remain in the table.
void QSocket::Terminate() {
    for (const auto& entry : sockets_.values()) entry->CloseSocket();
}

}  // namespace QorvSocket
