#pragma once
#include "engine/Ref.h"
#include "engine/Runtime.h"
#include "framework/Mono.h"

// A manager that is a component placed in the scene; it is found, never made.
template <class T>
class SingletonMono : public Mono {
public:
    // The stored live instance, or whatever the scene search finds (possibly none).
    static T* Instance() {
        if (T* live = instance.Get()) {
            return live;
        }
        instance = engine::FindObjectOfType<T>();
        return instance.Get();
    }
    static bool IsInitialized() { return static_cast<bool>(instance); }

private:
    static inline engine::Ref<T> instance;
};
