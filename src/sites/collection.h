#pragma once
// Items kept at positions 0 to n-1 in the order their owner added them,
// found by position or by name (ignoring case; the lowest position wins).

#include <string>
#include <string_view>
#include <vector>

#include "platform/text.h"
#include "sites/collection_error.h"

template <typename Item>
class CCollection {
public:
    virtual ~CCollection() = default;

    int GetCount() const { return static_cast<int>(m_items.size()); }

    // Null when there is no such item.
    const Item* At(int position) const {
        return position >= 0 && position < GetCount() ? &m_items[static_cast<std::size_t>(position)] : nullptr;
    }
    Item* At(int position) {
        return position >= 0 && position < GetCount() ? &m_items[static_cast<std::size_t>(position)] : nullptr;
    }
    const Item* Find(std::string_view name) const {
        for (const Item& item : m_items)
            if (platform::equalsIgnoringCase(item.GetName(), name)) return &item;
        return nullptr;
    }
    Item* Find(std::string_view name) { return const_cast<Item*>(static_cast<const CCollection*>(this)->Find(name)); }

    // Throwing lookups: CItemNotFoundError with "#<position>" or the name.
    const Item& GetItem(int position) const {
        if (const Item* item = At(position)) return *item;
        throw CItemNotFoundError("#<" + std::to_string(position) + ">");
    }
    const Item& GetItem(std::string_view name) const {
        if (const Item* item = Find(name)) return *item;
        throw CItemNotFoundError(name);
    }

    // Replaces the item at the position, or adds it at the end (position
    // equal to the count). A position past the end is refused.
    bool SetItem(int position, const Item& item) {
        if (position < 0 || position > GetCount()) return false;
        if (position == GetCount())
            m_items.push_back(item);
        else
            m_items[static_cast<std::size_t>(position)] = item;
        return true;
    }

    void RemoveAll() { m_items.clear(); }

private:
    std::vector<Item> m_items;
};
