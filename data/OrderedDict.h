/*
 * Entries sit in a vector in insertion order, while a hash index maps each key to its position
 * there. Lookups go through the index and iteration walks the vector, so whatever changes the
 * vector must leave the index matching it. Pointers from Find point into the vector: adding a new
 * key or removing one can leave them dangling.
 */
#pragma once
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

// A string-keyed dictionary that enumerates in insertion order; removing a key
// keeps the order of the others.
template <class V>
class OrderedDict {
public:
    bool ContainsKey(const std::string& key) const { return index_.count(key) != 0; }
    V* Find(const std::string& key) {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &entries_[it->second].second;
    }
    const V* Find(const std::string& key) const {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &entries_[it->second].second;
    }
    // Adds the key at the end, or replaces its value where it stands.
    void Set(const std::string& key, V value) {
        if (V* found = Find(key)) {
            *found = std::move(value);
            return;
        }
        // The size before the append is the position the new entry takes: 0 for the first key.
        index_[key] = entries_.size();
        entries_.emplace_back(key, std::move(value));
    }
    bool Remove(const std::string& key) {
        auto it = index_.find(key);
        if (it == index_.end()) {
            return false;
        }
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(it->second));
        // Erasing shifts each later entry down by one: with a, b, c, removing b moves c from 2 to
        // 1. The index is therefore rebuilt, in time linear in the entries.
        index_.clear();
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            index_[entries_[i].first] = i;
        }
        return true;
    }
    void Clear() {
        entries_.clear();
        index_.clear();
    }
    std::size_t size() const { return entries_.size(); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

private:
    std::vector<std::pair<std::string, V>> entries_;
    std::unordered_map<std::string, std::size_t> index_;
};
