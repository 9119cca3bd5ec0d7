/*
 * Runs an action once after a delay, skipping an empty one when the wait ends.
 */
#include "framework/Mono.h"

void Mono::Invoke(std::function<void()> action, float delay) {
    StartRoutine(DelayInvoke(std::move(action), delay));
}

engine::Routine Mono::DelayInvoke(std::function<void()> action, float delay) {
    co_await engine::Wait::Seconds(delay);
    if (action) {
        action();
    }
}
