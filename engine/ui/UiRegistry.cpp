/*
 * Keeps two lists of Refs in the order their owners registered, which the queries turn into
 * drawing order and the current event system. Adding removes first, so a second registration moves
 * the entry to the newest position instead of duplicating it. Removal also drops entries whose Ref
 * has become null, and the queries check for null and inactive entries again.
 */
#include "engine/ui/UiRegistry.h"

#include <algorithm>

#include "engine/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"

namespace engine {

UiRegistry::UiRegistry(Runtime& /*runtime*/) {
    canvases_.reserve(8);
    eventSystems_.reserve(2);
}

UiRegistry* UiRegistry::Current() {
    Runtime* rt = Runtime::Current();
    return rt != nullptr ? &rt->GetService<UiRegistry>() : nullptr;
}

void UiRegistry::AddCanvas(Canvas* canvas) {
    RemoveCanvas(canvas);
    canvases_.push_back({Ref<Canvas>(canvas), nextSeq_++});
}

void UiRegistry::RemoveCanvas(Canvas* canvas) {
    std::erase_if(canvases_, [canvas](const CanvasEntry& e) {
        Canvas* c = e.canvas.Get();
        return c == nullptr || c == canvas;
    });
}

void UiRegistry::GetRootCanvases(std::vector<Canvas*>& out) const {
    // Sorting stops here, so whatever the caller already had in `out` keeps its place.
    const std::size_t start = out.size();
    // Entries are in the order they were enabled, so an insertion sort on the
    // sorting order alone keeps later canvases above earlier ones of equal order.
    for (const CanvasEntry& e : canvases_) {
        Canvas* c = e.canvas.Get();
        if (c == nullptr || !c->isActiveAndEnabled() || !c->isRootCanvas()) {
            continue;
        }
        out.push_back(c);
        // The strict comparison stops at an equal order: orders 0, 5, 0 become 0, 0, 5, with the
        // later 0 second.
        for (std::size_t i = out.size() - 1;
             i > start && out[i - 1]->sortingOrder() > out[i]->sortingOrder(); --i) {
            std::swap(out[i - 1], out[i]);
        }
    }
}

void UiRegistry::AddEventSystem(EventSystem* system) {
    RemoveEventSystem(system);
    eventSystems_.emplace_back(system);
}

void UiRegistry::RemoveEventSystem(EventSystem* system) {
    std::erase_if(eventSystems_, [system](const Ref<EventSystem>& e) {
        EventSystem* s = e.Get();
        return s == nullptr || s == system;
    });
}

EventSystem* UiRegistry::currentEventSystem() const {
    // Newest first; an inactive system is passed over, so an older active one can take its place.
    for (auto it = eventSystems_.rbegin(); it != eventSystems_.rend(); ++it) {
        if (EventSystem* s = it->Get(); s != nullptr && s->isActiveAndEnabled()) {
            return s;
        }
    }
    return nullptr;
}

}  // namespace engine
