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
    InsertionOrderedMap() = default;
    // The index points into the entries, so a copy makes its own index
    // over its own entries, and a move leaves the source empty.
    InsertionOrderedMap(const InsertionOrderedMap& other) { copyFrom(other); }
    InsertionOrderedMap& operator=(const InsertionOrderedMap& other) {
        if (this != &other) {
            clear();
            copyFrom(other);
        }
        return *this;
    }
    InsertionOrderedMap(InsertionOrderedMap&& other) noexcept
        : entries_(std::move(other.entries_)), index_(std::move(other.index_)) {
        other.clear();
    }
    InsertionOrderedMap& operator=(InsertionOrderedMap&& other) noexcept {
        if (this != &other) {
            entries_ = std::move(other.entries_);
            index_ = std::move(other.index_);
            lastFound_ = nullptr;
            other.clear();
        }
        return *this;
    }

    // False (and nothing stored) when the key is in use.
    bool insert(const Key& key, Value value) {
        if (index_.count(key) != 0) return false;
        entries_.emplace_back(key, std::move(value));
        index_.emplace(key, std::prev(entries_.end()));
        return true;
    }

    // The last entry found is remembered: blocks come in runs on one key,
    // and a run then costs no hashing. Entries do not move, so only an
    // erase (or a clear) forgets it.
    Value* find(const Key& key) { return const_cast<Value*>(std::as_const(*this).find(key)); }
    const Value* find(const Key& key) const {
        if (lastFound_ != nullptr && lastFound_->first == key) return &lastFound_->second;
        auto it = index_.find(key);
        if (it == index_.end()) return nullptr;
        lastFound_ = &*it->second;
        return &it->second->second;
    }
    bool contains(const Key& key) const { return index_.count(key) != 0; }

    bool erase(const Key& key) {
        auto it = index_.find(key);
        if (it == index_.end()) return false;
        lastFound_ = nullptr;
        entries_.erase(it->second);
        index_.erase(it);
        return true;
    }

    void clear() {
        lastFound_ = nullptr;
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
    mutable const typename Entries::value_type* lastFound_ = nullptr;

    void copyFrom(const InsertionOrderedMap& other) {
        for (const auto& entry : other.entries_) insert(entry.first, entry.second);
    }
};

}  // namespace QorvSocket
