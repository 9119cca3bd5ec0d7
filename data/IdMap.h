#pragma once
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

// Records of a table by id, in the order they were added. A later record with an
// id already used takes that id's place (and keeps its position).
template <class T>
class IdMap {
public:
    void Clear() {
        order_.clear();
        index_.clear();
    }
    void Set(std::int32_t id, const T* record) {
        if (auto it = index_.find(id); it != index_.end()) {
            order_[it->second].second = record;
            return;
        }
        index_[id] = order_.size();
        order_.emplace_back(id, record);
    }
    const T* Find(std::int32_t id) const {
        auto it = index_.find(id);
        return it == index_.end() ? nullptr : order_[it->second].second;
    }
    bool ContainsKey(std::int32_t id) const { return index_.count(id) != 0; }
    std::size_t size() const { return order_.size(); }
    auto begin() const { return order_.begin(); }
    auto end() const { return order_.end(); }

private:
    std::vector<std::pair<std::int32_t, const T*>> order_;
    std::unordered_map<std::int32_t, std::size_t> index_;
};
