#pragma once
// A keyed collection that iterates in the order its entries were added.
// Lookups by key are constant time; values() gives a snapshot, so callers
// that run callbacks while walking it survive entries leaving meanwhile.

#include <cstddef>
#include <list>
#include <unordered_map>
#include <utility>
#include <vector>

namespace QorvSocket {

template <typename Key, typename Value>
class InsertionOrderedMap {
public:
    // False (and nothing stored) when the key is in use.
    bool insert(const Key& key, Value value) {
        if (index_.count(key) != 0) return false;
        entries_.emplace_back(key, std::move(value));
        index_.emplace(key, std::prev(entries_.end()));
        return true;
    }

    Value* find(const Key& key) {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &it->second->second;
    }
    const Value* find(const Key& key) const {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &it->second->second;
    }
    bool contains(const Key& key) const { return index_.count(key) != 0; }

    bool erase(const Key& key) {
        auto it = index_.find(key);
        if (it == index_.end()) return false;
        entries_.erase(it->second);
        index_.erase(it);
        return true;
    }

    void clear() {
        index_.clear();
        entries_.clear();
    }

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }

    std::vector<Key> keys() const {
        std::vector<Key> result;
        result.reserve(entries_.size());
        for (const auto& entry : entries_) result.push_back(entry.first);
        return result;
    }
    std::vector<Value> values() const {
        std::vector<Value> result;
        result.reserve(entries_.size());
        for (const auto& entry : entries_) result.push_back(entry.second);
        return result;
    }

    // Plain iteration, for walks that change nothing.
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

private:
    using Entries = std::list<std::pair<Key, Value>>;
    Entries entries_;
    std::unordered_map<Key, typename Entries::iterator> index_;
};

}  // namespace QorvSocket
