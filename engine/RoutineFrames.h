#pragma once
#include <cstddef>

namespace engine {

// Where routines keep their coroutine frames. Frames of up to kLargest bytes are
// recycled by size class, so a routine started on every footstep (a pooled
// effect's lifetime, a debounce tag) stops costing a heap allocation once as many
// have run at once; larger frames go to the heap. Sanitizer builds always use the
// heap, so a frame used after its end is still caught.
class RoutineFrames {
public:
    static constexpr std::size_t kGranule = 64;
    static constexpr std::size_t kLargest = 2048;

    static void* Allocate(std::size_t size);
    static void Release(void* frame, std::size_t size) noexcept;
    // Frames waiting for reuse, of every size.
    static std::size_t idleCount();
};

}  // namespace engine
