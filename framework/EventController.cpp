/*
 * The parts of the event bus that don't depend on argument types: emptying it, naming callback
 * shapes, and reporting errors. Shape mismatches when adding or removing throw to the caller,
 * while those met during a trigger are only logged.
 */
#include "framework/EventController.h"

#include "engine/TypeName.h"
#include "framework/Log.h"

using engine::QualifiedTypeName;

void EventController::Clear() {
    // Shape bindings go too, so a name can next be registered with another shape. A trigger in
    // progress continues on its own copy of the callback.
    _router.clear();
}

std::string EventController::ShapeName(std::initializer_list<const std::type_info*> args,
                                       bool full) {
    std::string name = "CallBack";
    if (args.size() == 0) {
        return name;
    }
    name += '<';
    bool first = true;
    for (const std::type_info* arg : args) {
        if (!first) {
            name += ", ";
        }
        first = false;
        // For int and a namespaced Vector3, the short form reads "CallBack<int, Vector3>"; the
        // full form keeps the namespace.
        name += full ? QualifiedTypeName(*arg) : engine::TypeName(*arg);
    }
    name += '>';
    return name;
}

void EventController::ThrowAddMismatch(std::string_view eventType, const SlotBase& current,
                                       const std::string& adding) {
    throw EventException("Try to add not correct event " + std::string(eventType) +
                         ". Current type is " + current.Name(false) + ", adding type is " + adding +
                         ".");
}

void EventController::ThrowRemoveMismatch(std::string_view eventType, const SlotBase& current,
                                          const std::string& removing) {
    throw EventException("Remove listener " + std::string(eventType) +
                         "\" failed, Current type is " + current.Name(true) + ", adding type is " +
                         removing + ".");
}

void EventController::LogTriggerMismatch(std::string_view eventType, std::size_t count) {
    const std::string message =
        "TriggerEvent " + std::string(eventType) + " error: types of parameters are not match.";
    // One line per registration that was not called, so three listeners give three identical
    // errors.
    for (std::size_t i = 0; i < count; ++i) {
        Log::Error(message);
    }
}

void EventController::LogListenerError(std::string_view what) {
    Log::Error(what);
}
