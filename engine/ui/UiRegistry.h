#pragma once
#include <cstdint>
#include <vector>

#include "engine/Ref.h"

namespace engine {

class Canvas;
class EventSystem;
class Runtime;

// The runtime's enabled canvases and event systems. Components add themselves
// when enabled and leave when disabled (which destruction includes).
class UiRegistry {
public:
    explicit UiRegistry(Runtime& runtime);

    // The current runtime's registry (made on first use), or none without a runtime.
    static UiRegistry* Current();

    void AddCanvas(Canvas* canvas);
    void RemoveCanvas(Canvas* canvas);
    // Root canvases in drawing order, bottom first; appended to `out`.
    void GetRootCanvases(std::vector<Canvas*>& out) const;

    void AddEventSystem(EventSystem* system);
    void RemoveEventSystem(EventSystem* system);
    // The one enabled last that is still enabled, or none.
    EventSystem* currentEventSystem() const;

private:
    struct CanvasEntry {
        Ref<Canvas> canvas;
        std::uint64_t seq;
    };
    std::vector<CanvasEntry> canvases_;
    std::vector<Ref<EventSystem>> eventSystems_;
    std::uint64_t nextSeq_ = 1;
};

}  // namespace engine
