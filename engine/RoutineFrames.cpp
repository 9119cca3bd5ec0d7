#include "engine/RoutineFrames.h"

#include <array>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define PULLRUN_FRAMES_FROM_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PULLRUN_FRAMES_FROM_HEAP 1
#endif
#endif

namespace engine {
namespace {

constexpr std::size_t kClasses = RoutineFrames::kLargest / RoutineFrames::kGranule;

// An idle frame holds the link to the next idle one of its class.
struct Idle {
    Idle* next;
};

struct FreeLists {
    std::array<Idle*, kClasses> heads{};
    std::size_t idle = 0;
};

// Everything runs on the main thread; the lists live as long as the program, so
// their frames stay reachable and are never reported as leaks.
FreeLists& Lists() {
    static FreeLists lists;
    return lists;
}

std::size_t ClassOf(std::size_t size) {
    return (size + RoutineFrames::kGranule - 1) / RoutineFrames::kGranule - 1;
}

bool Pooled(std::size_t size) {
#ifdef PULLRUN_FRAMES_FROM_HEAP
    (void)size;
    return false;
#else
    return size > 0 && size <= RoutineFrames::kLargest;
#endif
}

}  // namespace

void* RoutineFrames::Allocate(std::size_t size) {
    if (!Pooled(size)) {
        return ::operator new(size);
    }
    const std::size_t c = ClassOf(size);
    FreeLists& lists = Lists();
    if (Idle* frame = lists.heads[c]) {
        lists.heads[c] = frame->next;
        --lists.idle;
        return frame;
    }
    return ::operator new((c + 1) * kGranule);
}

void RoutineFrames::Release(void* frame, std::size_t size) noexcept {
    if (frame == nullptr) {
        return;
    }
    if (!Pooled(size)) {
        ::operator delete(frame);
        return;
    }
    const std::size_t c = ClassOf(size);
    FreeLists& lists = Lists();
    auto* idle = static_cast<Idle*>(frame);
    idle->next = lists.heads[c];
    lists.heads[c] = idle;
    ++lists.idle;
}

std::size_t RoutineFrames::idleCount() {
    return Lists().idle;
}

}  // namespace engine
