/*
 * Turns each frame's touches into presses, drags, releases and clicks on controls, and answers
 * which graphics lie under a screen point. Update sends a beginning touch through TopHit and
 * FindSelectable and stores the control in presses_; later touches find that entry by finger id,
 * and Release takes it out again. Every hit query rebuilds the root canvases first, so it sees the
 * current layout at the cost of a full tree walk.
 */
#include "engine/ui/EventSystem.h"

#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerRayFilter.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiRegistry.h"
#include "engine/ui/UiTree.h"

namespace engine {

EventSystem::EventSystem() {
    presses_.reserve(8);
    canvases_.reserve(8);
}

EventSystem* EventSystem::Current() {
    UiRegistry* registry = UiRegistry::Current();
    return registry != nullptr ? registry->currentEventSystem() : nullptr;
}

void EventSystem::OnEnable() {
    if (UiRegistry* registry = UiRegistry::Current()) {
        registry->AddEventSystem(this);
    }
    // The system enabled last takes over this role, even while another one is still enabled.
    Input::Current().SetPointerOverUi(this);
}

void EventSystem::OnDisable() {
    // Fingers that were pressing lose their controls without a click.
    while (!presses_.empty()) {
        // Release erases the entry before it calls the control, so the list shrinks on each pass.
        // There is no touch to take a position from here, hence the zero point.
        Release(presses_.size() - 1, Vec2(0.0f), false);
    }
    UiRegistry* registry = UiRegistry::Current();
    if (registry != nullptr) {
        registry->RemoveEventSystem(this);
    }
    Runtime* rt = Runtime::Current();
    // Looked up with null checks at each step, so disabling also works when the runtime or its
    // input service is absent.
    if (Input* input = rt != nullptr ? rt->FindService<Input>() : nullptr) {
        input->ClearPointerOverUi(this);
        // This system has to leave the registry first, so that the lookup can name another one to
        // take over.
        if (EventSystem* next = registry != nullptr ? registry->currentEventSystem() : nullptr) {
            input->SetPointerOverUi(next);
        }
    }
}

// The canvas list is a member only to reuse its storage between queries. Rebuilding replaces the
// elements of the previous query, so callers copy out what they need.
void EventSystem::PrepareCanvases() const {
    canvases_.clear();
    Canvas::GetRootCanvases(canvases_);
    for (Canvas* c : canvases_) {
        c->Rebuild();
    }
}

// The cheap tests come first; the filter search, which climbs the parents, runs only for points
// that passed them.
bool EventSystem::Hits(const Canvas& canvas, const CanvasElement& e, Vec2 p) {
    const Graphic* g = e.graphic;
    if (!g->raycastTarget() || !e.blocksRaycasts || !e.rect.Contains(p)) {
        return false;
    }
    if (e.clipped) {
        const bool inside = e.clip.Contains(p);
        // A clipped element is either an inside or an inverted graphic. For an inverted one the
        // right side is false, so a point inside the clip is rejected and one outside it goes on.
        if (inside != (g->maskInteraction() == MaskInteraction::Inside)) {
            return false;
        }
    }
    // Filters on the graphic's object and on every object above it, up to the canvas.
    const Transform* top = canvas.transform();
    for (const Transform* t = g->transform(); t != nullptr; t = t->parent()) {
        for (const auto& c : t->gameObject()->Components()) {
            if (!c->IsAlive() || !c->enabled()) {
                continue;
            }
            if (const PointerRayFilter* f = ui_detail::Classify(c.get()).filter) {
                if (!f->IsRaycastLocationValid(p)) {
                    return false;
                }
            }
        }
        // Tested after the filters, so those on the canvas object itself still count.
        if (t == top) {
            break;
        }
    }
    return true;
}

EventSystem::Hit EventSystem::TopHit(Vec2 p) const {
    PrepareCanvases();
    // Canvases and elements are both listed bottom first, so walking backwards makes the first hit
    // the top-most. The check before the decrement keeps the unsigned index valid for an empty
    // list.
    for (std::size_t i = canvases_.size(); i-- > 0;) {
        const Canvas* canvas = canvases_[i];
        const auto& elements = canvas->elements();
        for (std::size_t j = elements.size(); j-- > 0;) {
            if (Hits(*canvas, elements[j], p)) {
                return {elements[j].graphic, canvas};
            }
        }
    }
    return {};
}

void EventSystem::Raycast(Vec2 screenPoint, std::vector<GameObject*>& out) const {
    out.clear();
    PrepareCanvases();
    for (std::size_t i = canvases_.size(); i-- > 0;) {
        const Canvas* canvas = canvases_[i];
        const auto& elements = canvas->elements();
        for (std::size_t j = elements.size(); j-- > 0;) {
            if (Hits(*canvas, elements[j], screenPoint)) {
                out.push_back(elements[j].graphic->gameObject());
            }
        }
    }
}

GameObject* EventSystem::RaycastTop(Vec2 screenPoint) const {
    const Hit hit = TopHit(screenPoint);
    return hit.graphic != nullptr ? hit.graphic->gameObject() : nullptr;
}

bool EventSystem::IsPointerOverUi(int fingerId) const {
    Runtime* rt = Runtime::Current();
    const Input* input = rt != nullptr ? rt->FindService<Input>() : nullptr;
    if (input == nullptr) {
        return false;
    }
    for (const Touch& t : input->touches()) {
        if (t.fingerId == fingerId) {
            return TopHit(t.position).graphic != nullptr;
        }
    }
    return false;
}

// Climbs from the hit graphic and takes the first enabled control, interactable or not. A control
// that is not interactable therefore blocks the press instead of passing it to one further up.
Selectable* EventSystem::FindSelectable(const Hit& hit) {
    if (hit.graphic == nullptr) {
        return nullptr;
    }
    const Transform* top = hit.canvas->transform();
    for (const Transform* t = hit.graphic->transform(); t != nullptr; t = t->parent()) {
        for (const auto& c : t->gameObject()->Components()) {
            if (!c->IsAlive() || !c->enabled()) {
                continue;
            }
            UiComponent* ui = ui_detail::Classify(c.get()).ui;
            if (ui != nullptr && ui->uiKind() == UiKind::Selectable) {
                return static_cast<Selectable*>(ui);
            }
        }
        if (t == top) {
            break;
        }
    }
    return nullptr;
}

EventSystem::Press* EventSystem::FindPress(int fingerId) {
    for (Press& p : presses_) {
        if (p.fingerId == fingerId) {
            return &p;
        }
    }
    return nullptr;
}

// The entry leaves the list before any callback runs, so a handler that disables this system does
// not release the same press twice. A control that no longer exists gets neither the release nor a
// click.
void EventSystem::Release(std::size_t index, Vec2 screenPoint, bool click) {
    Selectable* target = presses_[index].target.Get();
    presses_.erase(presses_.begin() + static_cast<std::ptrdiff_t>(index));
    if (target == nullptr) {
        return;
    }
    // Where the finger lifts decides before the control hears of it.
    const bool over =
        click && target->IsInteractable() && FindSelectable(TopHit(screenPoint)) == target;
    target->OnPointerUp(screenPoint);
    if (over) {
        // Other kinds of control get their click without this shared event.
        if (dynamic_cast<Button*>(target) != nullptr) {
            onButtonClick.Invoke();
        }
        target->OnPointerClick();
    }
}

void EventSystem::Update() {
    const Input& input = Input::Current();
    const std::vector<Touch>& touches = input.touches();
    for (std::size_t i = 0; i < touches.size(); ++i) {
        const Touch touch = touches[i];
        Press* press = FindPress(touch.fingerId);
        switch (touch.phase) {
            case TouchPhase::Began: {
                // A finger id that begins again while its old press is stored ends that press
                // without a click.
                if (press != nullptr) {
                    Release(static_cast<std::size_t>(press - presses_.data()), touch.position,
                            false);
                }
                Selectable* target = FindSelectable(TopHit(touch.position));
                // Without a usable control nothing is stored, so this finger's later moves and end
                // do nothing, even if it slides onto a button.
                if (target != nullptr && target->IsInteractable()) {
                    // Stored before the call, so a handler that disables this system still gets
                    // this press released.
                    presses_.push_back({touch.fingerId, Ref<Selectable>(target)});
                    target->OnPointerDown(touch.position);
                }
                break;
            }
            case TouchPhase::Moved:
                if (press != nullptr) {
                    Selectable* target = press->target.Get();
                    // The press stays stored while its control is not interactable, so dragging
                    // resumes if the control becomes interactable again.
                    if (target != nullptr && target->IsInteractable()) {
                        target->OnDrag(touch.position);
                    }
                }
                break;
            case TouchPhase::Ended:
            case TouchPhase::Canceled:
                if (press != nullptr) {
                    Release(static_cast<std::size_t>(press - presses_.data()), touch.position,
                            touch.phase == TouchPhase::Ended);
                }
                break;
            case TouchPhase::Stationary:
                break;
        }
    }
    // A finger can vanish without an end (the input was reset); drop its press.
    for (std::size_t i = presses_.size(); i-- > 0;) {
        bool down = false;
        for (const Touch& t : touches) {
            down = down || t.fingerId == presses_[i].fingerId;
        }
        if (!down) {
            Release(i, Vec2(0.0f), false);
        }
    }
}

}  // namespace engine
