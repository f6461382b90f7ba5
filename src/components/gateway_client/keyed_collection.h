#pragma once
// The library's lists (connections, requests, service points, downloads):
// items under keys the collection makes up, walked in the order they were
// added. Items() is a snapshot, so a walk survives items leaving meanwhile.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "components/gateway_client/i_collection_boost.h"
#include "components/socket/insertion_ordered_map.h"

namespace Portway {

template <typename Item>
class KeyedCollection {
public:
    // Stores the item under a new key, tells the item and returns the key.
    std::string Add(std::shared_ptr<Item> item) {
        const std::string key = "K" + std::to_string(++lastKey_);
        item->ObjectAddedToCollection(key);
        items_.insert(key, std::move(item));
        return key;
    }

    // Takes out the item stored under that item's key.
    void Remove(const Item& item) {
        const std::string key = item.GetKey();
        auto* stored = items_.find(key);
        if (stored == nullptr || stored->get() != &item) return;
        auto keep = *stored;  // the item outlives its own removal
        items_.erase(key);
        keep->ObjectRemovedFromCollection();
    }

    bool Contains(const Item& item) const {
        auto* stored = items_.find(item.GetKey());
        return stored != nullptr && stored->get() == &item;
    }

    std::int32_t Count() const { return static_cast<std::int32_t>(items_.size()); }
    void Clear() { items_.clear(); }
    std::vector<std::shared_ptr<Item>> Items() const { return items_.values(); }

    // The first item, in order, that `accepts` takes; for a look-up that
    // changes nothing meanwhile (it walks the items themselves, no snapshot).
    template <typename Predicate>
    std::shared_ptr<Item> FindFirst(Predicate accepts) const {
        for (const auto& entry : items_)
            if (accepts(*entry.second)) return entry.second;
        return nullptr;
    }

private:
    QorvSocket::InsertionOrderedMap<std::string, std::shared_ptr<Item>> items_;
    std::uint64_t lastKey_ = 0;
};

}  // namespace Portway
