#include "components/socket/q_sub_socket.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

#include "components/socket/automation_error.h"
#include "components/socket/q_socket.h"

namespace QorvSocket {

namespace {

// Output held back beyond this refuses further blocks until it drained, so
// a peer that stops reading cannot make the queue grow without bound.
constexpr std::size_t kSendHighWater = 4u << 20;
// A block up to this long goes out joined to its length in one buffer (one
// plain send); a longer one goes as two pieces of one call, uncopied.
constexpr std::size_t kJoinedUpTo = 1024;

}  // namespace

QSubSocket::QSubSocket(platform::Loop& loop) : LastConnectionTime_ms(loop.now()), loop_(loop) {}

QSubSocket::~QSubSocket() { killConnectTimer(); }

[[gnu::hot]] QSocket* QSubSocket::parent() const { return parentToken_.expired() ? nullptr : parent_; }

void QSubSocket::reportError(long number, const std::string& description, const char* procedure) {
    if (MessageClient) {
        auto receiver = MessageClient;
        receiver->ErrorOccurred(description, number, procedure);
        return;
    }
    if (QSocket* manager = parent()) manager->lastError_ = AutomationError{number, description, procedure};
}

void QSubSocket::selectReceiver(QSocket& Parent, std::shared_ptr<iQSocketNotify> AltNotificationObj) {
    parent_ = &Parent;
    parentToken_ = Parent.lifeToken_;
    MessageClient = AltNotificationObj ? std::move(AltNotificationObj) : Parent.NotificationObject();
}

platform::TcpConnection::Callbacks QSubSocket::connectionCallbacks() {
    // The connection is this entry's own and goes with it, so its callbacks
    // never outlive the entry; each holds the entry alive while it runs.
    // Capturing the bare pointer keeps each callback inside its function
    // object, beside the others, with nothing more to allocate.
    platform::TcpConnection::Callbacks callbacks;
    callbacks.onConnected = [this](int error) {
        const auto self = shared_from_this();
        onConnect(error);
    };
    callbacks.onData = [this](const std::uint8_t* data, std::size_t size) {
        const auto self = shared_from_this();
        onReceive(data, size);
    };
    callbacks.onClosed = [this](int) {
        const auto self = shared_from_this();
        onClose();
    };
    callbacks.onSendQueueDrained = [this] { onSendReady(); };
    return callbacks;
}

bool QSubSocket::Listen(const std::string& IPAddress, int Port, QSocket& Parent,
                        std::shared_ptr<iQSocketNotify> AltNotificationObj) {
    selectReceiver(Parent, std::move(AltNotificationObj));
    componentCreated_ = true;
    int error = 0;
    std::weak_ptr<QSubSocket> weak = weak_from_this();
    listener_ = platform::TcpListener::listen(
        loop_, IPAddress, Port,
        [weak](platform::UniqueFd accepted) {
            if (auto self = weak.lock()) self->onAccept(std::move(accepted));
        },
        &error);
    if (!listener_) {
        reportError(error, std::strerror(error), "Listen");
        return false;
    }
    return true;
}

int QSubSocket::Connect(const std::string& IPAddress, int Port, int Timeout, QSocket& Parent,
                        const std::string& UserKey, std::shared_ptr<iQSocketNotify> AltNotificationObj) {
    // An entry connected again starts clean: nothing of the last
    // connection's framing, output or end may carry over to the new one.
    SendBlocked = false;
    ReceiveBuffer.clear();
    receiveOffset_ = 0;
    CleanMe = false;
    accepted_.reset();
    LastConnectionTime_ms = loop_.now();
    WaitingCallback = true;
    SavedUserKey = UserKey;
    selectReceiver(Parent, std::move(AltNotificationObj));
    killConnectTimer();
    listener_.reset();
    componentCreated_ = true;
    int error = 0;
    connection_ = platform::TcpConnection::connect(loop_, IPAddress, Port, connectionCallbacks(), &error);
    const bool asynchronous = Parent.EnableMultithread();
    const int timeout_ms = Timeout > 0 ? static_cast<int>(std::min<std::int64_t>(Timeout * 1000LL, INT_MAX)) : 0;
    if (!connection_) {
        reportError(error, std::strerror(error), "Connect");
        return asynchronous ? -2 : 0;
    }
    if (asynchronous) {
        if (timeout_ms > 0) {
            std::weak_ptr<QSubSocket> weak = weak_from_this();
            connectTimer_ = loop_.singleShot(timeout_ms, [weak] {
                auto self = weak.lock();
                if (!self) return;
                self->connectTimer_ = 0;
                if (self->connection_ && self->connection_->state() == platform::TcpConnection::State::Connecting) {
                    self->connection_->close();
                    self->onConnect(ETIMEDOUT);
                }
            });
        }
        return -2;
    }
    // The wait ends when the connect finished either way, not only at the deadline.
    auto self = shared_from_this();
    loop_.runUntil(
        [this] { return !connection_ || connection_->state() != platform::TcpConnection::State::Connecting; },
        timeout_ms);
    WaitingCallback = false;
    if (connection_ && connection_->state() == platform::TcpConnection::State::Connected) return 1;
    connection_.reset();
    componentCreated_ = false;
    return 0;
}

void QSubSocket::killConnectTimer() {
    if (connectTimer_ != 0) loop_.killTimer(connectTimer_);
    connectTimer_ = 0;
}

void QSubSocket::onConnect(int error) {
    auto self = shared_from_this();
    killConnectTimer();
    WaitingCallback = false;
    QSocket* manager = parent();
    if (manager == nullptr || !manager->EnableMultithread()) return;
    std::shared_ptr<iQSocketNotify> none;
    if (error != 0) {
        if (MessageClient) {
            auto receiver = MessageClient;
            receiver->ConnectionCreated(-1, Key, none, true, SavedUserKey);
        }
        CleanMe = true;
        return;
    }
    if (MessageClient) {
        auto receiver = MessageClient;
        receiver->ConnectionCreated(-1, Key, none, false, SavedUserKey);
    }
    LastConnectionTime_ms = loop_.now();
}

void QSubSocket::onAccept(platform::UniqueFd accepted) {
    auto self = shared_from_this();
    QSocket* manager = parent();
    if (manager == nullptr) return;
    auto entry = manager->newEntry();
    const Handle key = manager->FindAvailableKey();
    // No handle free, or not added: the socket closes as it leaves this scope.
    if (key == -1 || !manager->addEntry(key, entry)) return;
    entry->EncapsulateSocket(std::move(accepted), key, *manager, MessageClient, Key);
}

void QSubSocket::EncapsulateSocket(platform::UniqueFd SocketHandle, Handle NewKey, QSocket& Parent,
                                   std::shared_ptr<iQSocketNotify> AltNotificationObj, Handle ListenerKey) {
    auto self = shared_from_this();
    Parent.Cleanup();
    Key = NewKey;
    selectReceiver(Parent, std::move(AltNotificationObj));
    accepted_ = std::move(SocketHandle);
    componentCreated_ = true;
    if (MessageClient) {
        std::shared_ptr<iQSocketNotify> redirect;
        auto receiver = MessageClient;
        receiver->ConnectionCreated(ListenerKey, Key, redirect, false, "");
        if (redirect) MessageClient = std::move(redirect);
    }
    if (!componentCreated_) return;  // closed from inside the callback
    connection_ = platform::TcpConnection::adopt(loop_, std::move(accepted_), connectionCallbacks());
    if (!connection_) {
        reportError(EBADF, std::strerror(EBADF), "EncapsulateSocket");
        CleanMe = true;
        return;
    }
    if (MessageClient) {
        auto receiver = MessageClient;
        receiver->PostConnectionCreated(Key, connection_->peerAddress(), connection_->peerPort());
    }
    LastConnectionTime_ms = loop_.now();
}

[[gnu::hot]] bool QSubSocket::Send(const ByteArray& DataBlock) {
    if (SendBlocked) return false;
    if (DataBlock.size() > kMaxBlockSize) return false;
    if (!connection_) {
        reportError(ENOTCONN, std::strerror(ENOTCONN), "Send");
        return false;
    }
    const std::size_t n = DataBlock.size();
    const std::uint8_t length[2] = {static_cast<std::uint8_t>(n >> 8), static_cast<std::uint8_t>(n & 0xFF)};
    // One frame in one call.
    bool sent = false;
    if (n <= kJoinedUpTo) {
        sendFrame_.resize(n + 2);
        std::memcpy(sendFrame_.data(), length, 2);
        if (n > 0) std::memcpy(sendFrame_.data() + 2, DataBlock.data(), n);
        sent = connection_->send(sendFrame_.data(), sendFrame_.size());
    } else {
        sent = connection_->send(length, 2, DataBlock.data(), n);
    }
    if (!sent) {
        const int error = connection_->lastSendError();
        reportError(error, std::strerror(error), "Send");
        return false;
    }
    LastConnectionTime_ms = loop_.now();
    if (connection_->queuedBytes() > kSendHighWater) SendBlocked = true;
    return true;
}

void QSubSocket::onSendReady() { SendBlocked = false; }

[[gnu::hot]] void QSubSocket::onReceive(const std::uint8_t* data, std::size_t size) {
    // The connection's callback that calls this holds the entry alive.
    // Exactly one whole frame and nothing held: deliver it straight away.
    // Nothing is left behind it, so the order stays right even when the
    // receiver waits on the loop.
    if (ReceiveBuffer.empty() && size >= 2 && ((static_cast<std::size_t>(data[0]) << 8) | data[1]) == size - 2 &&
        size - 2 <= kMaxBlockSize) {
        if (!CleanMe) handOn(data + 2, size - 2);
        return;
    }
    ReceiveBuffer.insert(ReceiveBuffer.end(), data, data + size);
    deliverFrames();
}

[[gnu::hot]] ByteArray& QSubSocket::blockFor(const std::uint8_t* body, std::size_t size) {
    // A receiver that waits on the loop inside its callback may be handed
    // the next block meanwhile: that one gets a buffer of its own.
    ByteArray& block = handingOn_ > 0 ? nestedBlocks_.emplace_back() : block_;
    block.assign(body, body + size);
    return block;
}

[[gnu::hot]] void QSubSocket::handOn(const std::uint8_t* body, std::size_t size) { handOn(blockFor(body, size)); }

[[gnu::hot]] void QSubSocket::handOn(ByteArray& block) {
    const bool nested = &block != &block_;
    if (MessageClient) {
        auto receiver = MessageClient;
        ++handingOn_;
        receiver->DataBlockReceived(Key, block);
        --handingOn_;
    }
    if (nested) nestedBlocks_.pop_back();
}

void QSubSocket::deliverFrames() {
    // Each frame leaves the buffer before its callback, so a receiver that
    // waits on the loop (and so receives again, re-entering here) finds the
    // buffer in order.
    while (!CleanMe) {
        const std::size_t available = ReceiveBuffer.size() - receiveOffset_;
        if (available < 2) break;
        const std::size_t n =
            (static_cast<std::size_t>(ReceiveBuffer[receiveOffset_]) << 8) | ReceiveBuffer[receiveOffset_ + 1];
        if (n > kMaxBlockSize) {
            // The length does not fit its field: the stream cannot be
            // followed any further, so the connection ends here.
            ReceiveBuffer.clear();
            receiveOffset_ = 0;
            reportError(ErrorNumber::Overflow, "Overflow", "ISocketXObjNotify_Receive");
            if (!CleanMe) onClose();
            return;
        }
        if (available - 2 < n) break;
        // The block is copied out before the buffer moves on.
        const std::uint8_t* first = ReceiveBuffer.data() + receiveOffset_ + 2;
        ByteArray& block = blockFor(first, n);
        receiveOffset_ += n + 2;
        if (receiveOffset_ == ReceiveBuffer.size()) {
            ReceiveBuffer.clear();
            receiveOffset_ = 0;
        }
        handOn(block);
        if (parent() == nullptr) return;
    }
    if (receiveOffset_ > 0 && receiveOffset_ * 2 >= ReceiveBuffer.size()) {
        ReceiveBuffer.erase(ReceiveBuffer.begin(), ReceiveBuffer.begin() + static_cast<std::ptrdiff_t>(receiveOffset_));
        receiveOffset_ = 0;
    }
}

void QSubSocket::onClose() {
    auto self = shared_from_this();
    if (QSocket* manager = parent()) manager->Cleanup();
    if (MessageClient) {
        auto receiver = MessageClient;
        receiver->SocketDisconnected(Key, false);
    }
    CleanMe = true;
    connection_.reset();
    componentCreated_ = false;
}

bool QSubSocket::CloseSocket() {
    if (!hasComponent()) return false;
    killConnectTimer();
    connection_.reset();
    listener_.reset();
    accepted_.reset();
    componentCreated_ = false;
    CleanMe = true;
    return true;
}

std::string QSubSocket::GetLocalIP() const {
    if (!connection_ || connection_->state() != platform::TcpConnection::State::Connected) return {};
    return connection_->localAddress();
}

std::string QSubSocket::peerAddress() const { return connection_ ? connection_->peerAddress() : std::string(); }

int QSubSocket::peerPort() const {
    if (!connection_) return 0;
    const int port = connection_->peerPort();
    return port < 0 ? 0 : port;
}

int QSubSocket::listeningPort() const { return listener_ ? listener_->localPort() : -1; }

}  // namespace QorvSocket
