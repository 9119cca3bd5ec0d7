#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

// A list of listeners called in the order they were added. Listeners may add or
// remove listeners (themselves included) while being called: removed ones are not
// called any more, added ones wait for the next Invoke.
template <class... Args>
class UiEvent {
public:
    using ListenerId = int;

    UiEvent() { listeners_.reserve(4); }
    UiEvent(const UiEvent&) = delete;
    UiEvent& operator=(const UiEvent&) = delete;

    // Returns the id to remove it by; 0 (and nothing added) for an empty function.
    ListenerId AddListener(std::function<void(Args...)> listener) {
        if (!listener) {
            return 0;
        }
        auto entry = std::make_shared<Entry>();
        entry->id = nextId_++;
        entry->fn = std::move(listener);
        listeners_.push_back(std::move(entry));
        return listeners_.back()->id;
    }

    // False when no listener has that id.
    bool RemoveListener(ListenerId id) {
        for (std::size_t i = 0; i < listeners_.size(); ++i) {
            if (listeners_[i]->id == id && !listeners_[i]->removed) {
                listeners_[i]->removed = true;
                Sweep();
                return true;
            }
        }
        return false;
    }

    void RemoveAllListeners() {
        for (auto& e : listeners_) {
            e->removed = true;
        }
        Sweep();
    }

    int listenerCount() const {
        int n = 0;
        for (const auto& e : listeners_) {
            n += e->removed ? 0 : 1;
        }
        return n;
    }

    void Invoke(Args... args) {
        ++depth_;
        const std::size_t n = listeners_.size();
        for (std::size_t i = 0; i < n && i < listeners_.size(); ++i) {
            // Holding the entry keeps the callable in place even if the listener
            // removes itself or adds others (which may move the vector).
            std::shared_ptr<Entry> e = listeners_[i];
            if (!e->removed) {
                e->fn(args...);
            }
        }
        --depth_;
        Sweep();
    }

private:
    struct Entry {
        ListenerId id = 0;
        bool removed = false;
        std::function<void(Args...)> fn;
    };

    void Sweep() {
        if (depth_ == 0) {
            std::erase_if(listeners_, [](const std::shared_ptr<Entry>& e) { return e->removed; });
        }
    }

    std::vector<std::shared_ptr<Entry>> listeners_;
    ListenerId nextId_ = 1;
    int depth_ = 0;
};

}  // namespace engine
