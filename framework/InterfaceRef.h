#pragma once
#include <memory>

#include "engine/Object.h"

// How the logic tree holds what joins it. A scene component is held weakly and
// reads as none once destroyed; a plain object handed over by shared pointer is
// kept alive by the tree (a running timer belongs to the tree); any other plain
// object is borrowed, and its owner detaches it before it dies.
template <class I>
class InterfaceRef {
public:
    InterfaceRef() = default;

    static InterfaceRef Of(I* target) {
        InterfaceRef r;
        r.raw_ = target;
        if (auto* object = dynamic_cast<engine::Object*>(target)) {
            r.object_ = object;
            r.weak_ = object->weak_from_this();
        }
        return r;
    }

    static InterfaceRef Of(std::shared_ptr<I> target) {
        InterfaceRef r = Of(target.get());
        if (r.object_ == nullptr) {
            r.strong_ = std::move(target);
        }
        return r;
    }

    I* Get() const {
        if (raw_ == nullptr) {
            return nullptr;
        }
        if (object_ != nullptr && (weak_.expired() || !object_->IsAlive())) {
            return nullptr;
        }
        return raw_;
    }
    // Identity, live or not.
    I* Key() const { return raw_; }
    bool IsNull() const { return raw_ == nullptr; }

private:
    I* raw_ = nullptr;
    engine::Object* object_ = nullptr;
    std::weak_ptr<engine::Object> weak_;
    std::shared_ptr<I> strong_;
};
