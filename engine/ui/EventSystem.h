#pragma once
#include <vector>

#include "engine/Component.h"
#include "engine/Input.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class Canvas;
class Graphic;
class Selectable;
struct CanvasElement;

// Routes the fingers to the canvases. Each frame it reads the touch list: a
// finger that begins presses the nearest control above the top-most graphic under
// it; a finger that moves drags what it pressed; a finger that ends clicks what it
// pressed when it is released over the same control.
//
// A graphic is hit when it is a raycast target on an active object, enabled, no
// enclosing group stops raycasts, the point lies in its rect and inside (or, for
// an inverted graphic, outside) its masks, and every enabled pointer-ray filter on
// its object and above it accepts the point. The top-most hit wins: higher canvas
// sorting order first, then drawing order within the canvas.
//
// While enabled it answers the input's "is this finger over an element".
class EventSystem : public Component, public PointerOverUi {
public:
    EventSystem();

    // The event system enabled last that is still enabled, or none.
    static EventSystem* Current();

    // Called for every button it clicks, before the button's own listeners: the
    // one place for what every button does alike (its click sound).
    UiEvent<> onButtonClick;

    // Whether the finger's current position is over any hit graphic, control or
    // not. False for a finger that is not down.
    bool IsPointerOverUi(int fingerId) const override;

    // The objects of every hit graphic under the point, top-most first.
    void Raycast(Vec2 screenPoint, std::vector<GameObject*>& out) const;
    // The object of the top-most hit graphic, or none.
    GameObject* RaycastTop(Vec2 screenPoint) const;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    struct Press {
        int fingerId;
        Ref<Selectable> target;
    };

    struct Hit {
        Graphic* graphic = nullptr;
        const Canvas* canvas = nullptr;
    };

    void PrepareCanvases() const;
    Hit TopHit(Vec2 screenPoint) const;
    static bool Hits(const Canvas& canvas, const CanvasElement& e, Vec2 p);
    static Selectable* FindSelectable(const Hit& hit);
    Press* FindPress(int fingerId);
    void Release(std::size_t index, Vec2 screenPoint, bool click);

    std::vector<Press> presses_;
    mutable std::vector<Canvas*> canvases_;
};

}  // namespace engine
