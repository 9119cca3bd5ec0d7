#pragma once
#include <cstddef>
#include <cstdint>
#include <exception>
#include <utility>

#include "engine/Coroutine.h"
#include "engine/RoutineFrames.h"

namespace engine {

// What a suspended routine waits for.
enum class WaitKind : std::uint8_t { None, Seconds, Realtime, NextFrame, EndOfFrame, FixedStep };

// A stepped routine: a coroutine started on a component. Write it as a member
// function that takes its parameters by value and returns Routine; never as a
// capturing lambda, whose captures die before it resumes.
class Routine {
public:
    struct promise_type {
        WaitKind wait = WaitKind::None;
        double seconds = 0.0;

        static void* operator new(std::size_t size) { return RoutineFrames::Allocate(size); }
        static void operator delete(void* frame, std::size_t size) noexcept {
            RoutineFrames::Release(frame, size);
        }

        Routine get_return_object() {
            return Routine(coro::coroutine_handle<promise_type>::from_promise(*this));
        }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept;
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Destroy(); }

    bool Valid() const { return static_cast<bool>(handle_); }
    // Hands the coroutine frame over to the scheduler.
    Handle Release() { return std::exchange(handle_, {}); }

private:
    explicit Routine(Handle h) : handle_(h) {}
    void Destroy() {
        if (handle_) {
            handle_.destroy();
            handle_ = {};
        }
    }
    Handle handle_;
};

// The awaitable that every wait is.
struct WaitAwaiter {
    WaitKind kind;
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = kind;
        h.promise().seconds = seconds;
    }
    void await_resume() const noexcept {}
};

namespace Wait {
// Scaled game time.
inline WaitAwaiter Seconds(double s) {
    return {WaitKind::Seconds, s};
}
// Unscaled (real) time.
inline WaitAwaiter Realtime(double s) {
    return {WaitKind::Realtime, s};
}
inline WaitAwaiter NextFrame() {
    return {WaitKind::NextFrame, 0.0};
}
inline WaitAwaiter EndOfFrame() {
    return {WaitKind::EndOfFrame, 0.0};
}
inline WaitAwaiter FixedStep() {
    return {WaitKind::FixedStep, 0.0};
}
}  // namespace Wait

// Identifies one started routine; an empty handle stops nothing.
struct RoutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

}  // namespace engine
