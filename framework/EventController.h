#pragma once
#include <cstddef>
#include <initializer_list>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "framework/CallBack.h"

// Raised to the caller when a listener's shape does not fit the one its event name holds.
class EventException : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// A synchronous bus of named events. Each name is bound to one callback shape, CallBack or
// CallBackT<T>, <T, U>, <T, U, V>, <T, U, V, W>, from its first registration until its last
// one is removed; triggering calls every registration in order.
//
// Listeners are CallBackT values; removal takes out the most recent registration equal to
// the given value (see Delegate for what makes two callbacks equal). A lambda can be passed
// directly, naming the argument types: AddEventListener<int>("Score", [](int) {}); such a
// registration cannot be removed, as nothing equal to it is left outside the bus.
//
// Argument types are plain values (not references or const); TriggerEvent takes its
// arguments by value and finds the shape from their types, so TriggerEvent("Score", 3) reaches
// CallBackT<int> listeners and TriggerEvent<std::string>("Name", "x") CallBackT<std::string>
// ones.
class EventController {
public:
    EventController() = default;
    EventController(const EventController&) = delete;
    EventController& operator=(const EventController&) = delete;

    // Throws EventException when eventType holds another shape; nothing is registered then.
    template <class... Args>
    void AddEventListener(std::string_view eventType, const CallBackT<Args...>& handler) {
        CheckShape<Args...>();
        auto entry = _router.find(eventType);
        if (entry != _router.end() && entry->second->Shape() != typeid(CallBackT<Args...>)) {
            ThrowAddMismatch(eventType, *entry->second, ShapeName<Args...>(false));
        }
        if (!handler) {
            return;
        }
        if (entry == _router.end()) {
            entry =
                _router.emplace(std::string(eventType), std::make_unique<Slot<Args...>>()).first;
        }
        static_cast<Slot<Args...>&>(*entry->second).callback += handler;
    }

    template <class... Args, class F>
    requires(!IsDelegate<std::remove_cvref_t<F>> &&
             std::is_constructible_v<CallBackT<Args...>,
                                     F&&>) void AddEventListener(std::string_view eventType,
                                                                 F&& handler) {
        AddEventListener(eventType, CallBackT<Args...>(std::forward<F>(handler)));
    }

    // Throws EventException when eventType holds another shape; nothing is removed then.
    template <class... Args>
    void RemoveEventListener(std::string_view eventType, const CallBackT<Args...>& handler) {
        CheckShape<Args...>();
        auto entry = _router.find(eventType);
        if (entry == _router.end()) {
            return;
        }
        if (entry->second->Shape() != typeid(CallBackT<Args...>)) {
            ThrowRemoveMismatch(eventType, *entry->second, ShapeName<Args...>(true));
        }
        auto& callback = static_cast<Slot<Args...>&>(*entry->second).callback;
        callback -= handler;
        if (!callback) {
            _router.erase(entry);
        }
    }

    // Only a function pointer can be matched without the registered value.
    template <class... Args, class F>
    requires(!IsDelegate<std::remove_cvref_t<F>> &&
             std::is_constructible_v<CallBackT<Args...>,
                                     F&&>) void RemoveEventListener(std::string_view eventType,
                                                                    F&& handler) {
        using Stored = std::decay_t<F>;
        static_assert(
            std::is_pointer_v<Stored> && std::is_function_v<std::remove_pointer_t<Stored>>,
            "a lambda matches no registration; remove the CallBackT value that was added");
        RemoveEventListener(eventType, CallBackT<Args...>(handler));
    }

    // Logs, per registration, when the argument types are not the registered ones; a throwing
    // listener is logged and the others still run.
    template <class... Args>
    void TriggerEvent(std::string_view eventType, Args... args) {
        CheckShape<Args...>();
        auto entry = _router.find(eventType);
        if (entry == _router.end()) {
            return;
        }
        if (entry->second->Shape() != typeid(CallBackT<Args...>)) {
            LogTriggerMismatch(eventType, entry->second->Count());
            return;
        }
        // A copy, so listeners may add, remove or clear while we call them.
        const CallBackT<Args...> callback = static_cast<Slot<Args...>&>(*entry->second).callback;
        for (std::size_t i = 0; i < callback.Count(); ++i) {
            try {
                callback.InvokeTarget(i, args...);
            } catch (const std::exception& error) {
                LogListenerError(error.what());
            } catch (...) {
                LogListenerError("unknown exception in listener of " + std::string(eventType));
            }
        }
    }

    void Clear();

    bool HasEvent(std::string_view eventType) const {
        return _router.find(eventType) != _router.end();
    }

private:
    struct SlotBase {
        virtual ~SlotBase() = default;
        virtual const std::type_info& Shape() const = 0;
        virtual std::size_t Count() const = 0;
        virtual std::string Name(bool full) const = 0;
    };

    template <class... Args>
    struct Slot final : SlotBase {
        CallBackT<Args...> callback;
        const std::type_info& Shape() const override { return typeid(CallBackT<Args...>); }
        std::size_t Count() const override { return callback.Count(); }
        std::string Name(bool full) const override { return ShapeName<Args...>(full); }
    };

    template <class... Args>
    static constexpr void CheckShape() {
        static_assert(sizeof...(Args) <= 4, "events take at most four arguments");
        static_assert((std::is_same_v<Args, std::remove_cvref_t<Args>> && ...),
                      "event arguments are plain value types, not references or const");
    }

    // "CallBack" or "CallBack<int, Vector3>"; the full name keeps namespaces and template
    // arguments of the argument types.
    template <class... Args>
    static std::string ShapeName(bool full) {
        return ShapeName({&typeid(Args)...}, full);
    }
    static std::string ShapeName(std::initializer_list<const std::type_info*> args, bool full);

    [[noreturn]] static void ThrowAddMismatch(std::string_view eventType, const SlotBase& current,
                                              const std::string& adding);
    [[noreturn]] static void ThrowRemoveMismatch(std::string_view eventType,
                                                 const SlotBase& current,
                                                 const std::string& removing);
    static void LogTriggerMismatch(std::string_view eventType, std::size_t count);
    static void LogListenerError(std::string_view what);

    std::map<std::string, std::unique_ptr<SlotBase>, std::less<>> _router;
};
