#pragma once
// A notification with many subscribers (notify() calls them; the names
// emit, signals and slots are kept free for Qt's macros). connect() returns a Connection that
// disconnects when it is destroyed, so a view that closes cannot be called
// back afterwards. Subscribers may connect or disconnect (themselves or
// others) while the signal is being emitted; the signal may die before its
// connections.

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace platform {

namespace signal_detail {

struct Slot {
    bool connected = true;
    std::shared_ptr<void> callback;  // a std::function of the signal's type
};

struct Slots {
    std::vector<std::shared_ptr<Slot>> list;
    void remove(const Slot* slot);
};

}  // namespace signal_detail

class Connection {
public:
    Connection() = default;
    Connection(std::weak_ptr<signal_detail::Slots> owner, std::weak_ptr<signal_detail::Slot> slot)
        : slots_(std::move(owner)), slot_(std::move(slot)) {}
    ~Connection() { disconnect(); }
    Connection(Connection&& other) noexcept = default;
    Connection& operator=(Connection&& other) noexcept;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void disconnect();
    bool connected() const;

private:
    std::weak_ptr<signal_detail::Slots> slots_;
    std::weak_ptr<signal_detail::Slot> slot_;
};

template <typename... Args>
class Signal {
public:
    using Callback = std::function<void(Args...)>;

    [[nodiscard]] Connection connect(Callback callback) {
        auto slot = std::make_shared<signal_detail::Slot>();
        slot->callback = std::make_shared<Callback>(std::move(callback));
        slots_->list.push_back(slot);
        return Connection(slots_, slot);
    }

    // Calls every subscriber connected when the emission starts and still
    // connected when its turn comes.
    void notify(Args... args) const {
        const auto snapshot = slots_->list;
        for (const auto& slot : snapshot) {
            if (!slot->connected) continue;
            const auto callback = std::static_pointer_cast<Callback>(slot->callback);
            (*callback)(args...);
        }
    }
    void operator()(Args... args) const { notify(args...); }

    std::size_t subscriberCount() const { return slots_->list.size(); }

private:
    std::shared_ptr<signal_detail::Slots> slots_ = std::make_shared<signal_detail::Slots>();
};

}  // namespace platform
