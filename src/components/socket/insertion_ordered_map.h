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

    // The last entry found is remembered: blocks come in runs on one key,
    // and a run then costs no hashing. Entries do not move, so only an
    // erase forgets it.
    Value* find(const Key& key) { return const_cast<Value*>(std::as_const(*this).find(key)); }
    const Value* find(const Key& key) const {
        if (lastFound_.entry != nullptr && lastFound_.entry->first == key) return &lastFound_.entry->second;
        auto it = index_.find(key);
        if (it == index_.end()) return nullptr;
        lastFound_.entry = &*it->second;
        return &it->second->second;
    }
    bool contains(const Key& key) const { return index_.count(key) != 0; }

    bool erase(const Key& key) {
        auto it = index_.find(key);
        if (it == index_.end()) return false;
        lastFound_.entry = nullptr;
        entries_.erase(it->second);
        index_.erase(it);
        return true;
    }

    void clear() {
        lastFound_.entry = nullptr;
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
    // A copy starts without one: it would point into the other's entries.
    struct Remembered {
        const typename Entries::value_type* entry = nullptr;
        Remembered() = default;
        Remembered(const Remembered&) {}
        Remembered& operator=(const Remembered&) {
            entry = nullptr;
            return *this;
        }
    };
    mutable Remembered lastFound_;
};

}  // namespace QorvSocket
