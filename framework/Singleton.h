#pragma once
#include <memory>

// A plain manager made on first use. The instance lives until the program ends.
template <class T>
class Singleton {
public:
    static T* Instance() {
        if (!instance) {
            instance = std::make_shared<T>();
        }
        return instance.get();
    }
    // The same instance as shared pointer, for holders that keep it alive.
    static std::shared_ptr<T> InstancePtr() {
        Instance();
        return instance;
    }
    static bool IsInitialized() { return static_cast<bool>(instance); }

protected:
    Singleton() = default;

private:
    static inline std::shared_ptr<T> instance;
};
