#pragma once
#include <cstddef>
#include <memory>
#include <type_traits>

#include "engine/Object.h"

namespace engine {

// A weak handle to a scene object or component. It reads as empty once its target
// has been destroyed, so a destroyed component counts as none.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { Reset(target); }

    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) {
        Reset(other.Get());
    }

    void Reset(T* target = nullptr) {
        if (target == nullptr) {
            weak_.reset();
            raw_ = nullptr;
            return;
        }
        const Object* base = target;
        auto owner = std::const_pointer_cast<Object>(base->shared_from_this());
        weak_ = owner;
        raw_ = target;
    }

    T* Get() const {
        if (raw_ == nullptr || weak_.expired()) {
            return nullptr;
        }
        return static_cast<const Object*>(raw_)->IsAlive() ? raw_ : nullptr;
    }

    explicit operator bool() const { return Get() != nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }

    template <class U>
    bool operator==(const Ref<U>& other) const {
        return Get() == other.Get();
    }
    bool operator==(const T* other) const { return Get() == other; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }

private:
    std::weak_ptr<Object> weak_;
    T* raw_ = nullptr;
};

}  // namespace engine
