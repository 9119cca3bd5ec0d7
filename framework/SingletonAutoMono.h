#pragma once
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/Runtime.h"
#include "engine/TypeName.h"
#include "framework/Mono.h"

// A manager component that is found in the scene or, failing that, made on a new
// scene object named after its class.
template <class T>
class SingletonAutoMono : public Mono {
public:
    static T* Instance() {
        if (T* live = instance.Get()) {
            return live;
        }
        T* found = engine::FindObjectOfType<T>();
        if (found == nullptr) {
            engine::GameObject* go = engine::GameObject::Create(engine::TypeName<T>());
            if (go == nullptr) {
                return nullptr;
            }
            found = go->AddComponent<T>();
        }
        instance = found;
        return found;
    }
    // True while a live instance is stored; never searches or makes one.
    static bool IsInitialized() { return static_cast<bool>(instance); }

private:
    static inline engine::Ref<T> instance;
};
