/*
 * Ends subscriptions through weak references, so neither a connection nor a signal keeps the other
 * alive.
 */
#include "platform/signal.h"

#include <algorithm>

namespace platform {

void signal_detail::Slots::remove(const Slot* slot) {
    std::erase_if(list, [slot](const std::shared_ptr<Slot>& entry) { return entry.get() == slot; });
}

Connection& Connection::operator=(Connection&& other) noexcept {
    if (this != &other) {
        disconnect();
        slots_ = std::move(other.slots_);
        slot_ = std::move(other.slot_);
    }
    return *this;
}

void Connection::disconnect() {
    auto slot = slot_.lock();
    if (slot) {
        // notify() walks a copy of the list, so erasing the slot is not enough: this flag makes a
        // running emission skip it.
        slot->connected = false;
        if (auto owner = slots_.lock()) owner->remove(slot.get());
    }
    slot_.reset();
    slots_.reset();
}

bool Connection::connected() const {
    auto slot = slot_.lock();
    return slot && slot->connected && !slots_.expired();
}

}  // namespace platform
