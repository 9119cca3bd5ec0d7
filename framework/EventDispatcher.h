/*
 * Gives code a static front to one event controller, so sender and listener need to share only an
 * event name and its argument types. Handlers come as a ready CallBackT or as a plain callable,
 * and the constraint on the second form keeps the two overloads apart.
 */
#pragma once
#include <string_view>
#include <type_traits>
#include <utility>

#include "framework/EventController.h"

// The one shared event bus, used class-wide; every call goes unchanged to the same
// EventController, which is made on first use.
class EventDispatcher {
public:
    EventDispatcher() = delete;

    template <class... Args>
    static void AddEventListener(std::string_view eventType, const CallBackT<Args...>& handler) {
        Controller().AddEventListener(eventType, handler);
    }

    // Argument types cannot be deduced from a plain callable, so the caller names them, as in
    // AddEventListener<int>(name, f).
    template <class... Args, class F>
    requires(!IsDelegate<std::remove_cvref_t<F>>) static void AddEventListener(
        std::string_view eventType, F&& handler) {
        Controller().AddEventListener<Args...>(eventType, std::forward<F>(handler));
    }

    template <class... Args>
    static void RemoveEventListener(std::string_view eventType, const CallBackT<Args...>& handler) {
        Controller().RemoveEventListener(eventType, handler);
    }

    template <class... Args, class F>
    requires(!IsDelegate<std::remove_cvref_t<F>>) static void RemoveEventListener(
        std::string_view eventType, F&& handler) {
        Controller().RemoveEventListener<Args...>(eventType, std::forward<F>(handler));
    }

    // Deduced by value, so const and references are dropped and a string literal goes on as const
    // char*.
    template <class... Args>
    static void TriggerEvent(std::string_view eventType, Args... args) {
        Controller().TriggerEvent<Args...>(eventType, std::move(args)...);
    }

    static void Clear() { Controller().Clear(); }

    static bool HasEvent(std::string_view eventType) { return Controller().HasEvent(eventType); }

private:
    static EventController& Controller();
};
