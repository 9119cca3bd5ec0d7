#pragma once
// Walks over the object tree shared by the canvas components.
#include "engine/GameObject.h"
#include "engine/ui/UiComponent.h"

namespace engine {

class Canvas;
class PointerRayFilter;

namespace ui_detail {

// What a component is to the canvas. The answer depends only on the component's
// class, so it is worked out once per class: the tree walks run every frame and
// a cast per component per frame costs more than the whole layout.
struct ComponentInfo {
    UiComponent* ui = nullptr;
    const PointerRayFilter* filter = nullptr;
};
ComponentInfo Classify(Component* c);

// The first live canvas component of that kind on the object, or none.
UiComponent* FindUi(const GameObject* go, UiKind kind);
template <class T>
T* Find(const GameObject* go, UiKind kind) {
    return static_cast<T*>(FindUi(go, kind));
}

// The top-most object at or above `t` that carries a Canvas, or none.
Transform* RootCanvasTransform(const Transform* t);
Canvas* RootCanvasOf(const Transform* t);

}  // namespace ui_detail
}  // namespace engine
