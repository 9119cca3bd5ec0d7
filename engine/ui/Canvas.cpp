/*
 * Lays a canvas tree out in canvas units, scales it to screen pixels and flattens it into one list
 * of graphics in drawing order. Rebuild seeds a Walk with the root layout, and Visit hands a
 * changed copy of it down the tree, so what a group or mask alters reaches only its own subtree.
 * The list holds raw graphic pointers and rects computed at that moment, so it must be rebuilt
 * after the tree or the screen changes.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Screen.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiRegistry.h"
#include "engine/ui/UiTree.h"

namespace engine {

// What a subtree inherits from the objects above it.
struct Canvas::Walk {
    RectLayout layout;
    float alpha = 1.0f;
    bool blocks = true;
    bool interactable = true;
    bool clipped = false;
    Rect clip;
    int maskDepth = 0;
};

void Canvas::SetMatchWidthOrHeight(float match) {
    match_ = std::clamp(match, 0.0f, 1.0f);
}

// On a 2160 by 1920 screen with a 1080 by 1920 reference, w is 1 and h is 0: match 0 gives scale
// 2, match 1 gives 1 and match 0.5 gives about 1.41. A reference side of zero or less has no
// usable logarithm, so the scale is then 1.
float Canvas::scaleFactor() const {
    if (referenceResolution_.x <= 0.0f || referenceResolution_.y <= 0.0f) {
        return 1.0f;
    }
    // Blend in log space, so a half match of a screen twice as wide and half as
    // tall as the reference stays at scale one.
    const float w = std::log2(static_cast<float>(Screen::Width()) / referenceResolution_.x);
    const float h = std::log2(static_cast<float>(Screen::Height()) / referenceResolution_.y);
    return std::exp2(w + (h - w) * match_);
}

Vec2 Canvas::size() const {
    return Vec2(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())) /
           scaleFactor();
}

RectLayout Canvas::RootLayout() const {
    RectLayout l;
    l.size = size();
    l.pivot = Vec2(0.5f);
    l.origin = l.size * 0.5f;
    return l;
}

// The search starts at the parent, since the canvas would otherwise find itself.
bool Canvas::isRootCanvas() const {
    for (const Transform* t = transform()->parent(); t != nullptr; t = t->parent()) {
        if (ui_detail::FindUi(t->gameObject(), UiKind::Canvas) != nullptr) {
            return false;
        }
    }
    return true;
}

void Canvas::Rebuild() {
    elements_.clear();
    // Stored once so that one pass scales all elements alike. A canvas that is not active and
    // enabled ends up with an empty list.
    builtScale_ = scaleFactor();
    if (!isActiveAndEnabled()) {
        return;
    }
    Walk root;
    root.layout = RootLayout();
    Visit(gameObject(), root, true);
}

void Canvas::Visit(GameObject* go, const Walk& parent, bool isRoot) {
    // One pass sorts the object's canvas components.
    const RectTransform* rt = nullptr;
    const CanvasGroup* group = nullptr;
    bool masks = false;
    // A fifth enabled graphic on the same object does not enter the list.
    constexpr int kMaxGraphics = 4;
    Graphic* graphics[kMaxGraphics];
    int graphicCount = 0;
    for (const auto& c : go->Components()) {
        if (!c->IsAlive()) {
            continue;
        }
        UiComponent* ui = ui_detail::Classify(c.get()).ui;
        if (ui == nullptr) {
            continue;
        }
        switch (ui->uiKind()) {
            case UiKind::RectTransform:
                if (rt == nullptr) {
                    rt = static_cast<const RectTransform*>(ui);
                }
                break;
            case UiKind::CanvasGroup:
                // The first enabled group counts; a disabled one before it is passed over.
                if (group == nullptr && ui->enabled()) {
                    group = static_cast<const CanvasGroup*>(ui);
                }
                break;
            case UiKind::RectMask:
                masks = masks || ui->enabled();
                break;
            case UiKind::Graphic:
                if (ui->enabled() && graphicCount < kMaxGraphics) {
                    graphics[graphicCount++] = static_cast<Graphic*>(ui);
                }
                break;
            default:
                break;
        }
    }

    Walk s = parent;
    const Transform* t = go->transform();
    // The root keeps the full-screen layout from Rebuild. An object without a rect transform
    // passes its parent's layout on unchanged, so its own position and scale have no effect.
    if (!isRoot && rt != nullptr) {
        const Vec3 p = t->localPosition();
        const Vec3 k = t->localScale();
        s.layout = parent.layout.Child(rt->anchorMin(), rt->anchorMax(), rt->pivot(),
                                       rt->sizeDelta(), Vec2(p.x, p.y), Vec2(k.x, k.y));
    }
    if (group != nullptr) {
        // Alpha 0.5 inside alpha 0.5 gives 0.25. The two flags can only turn off on the way down.
        s.alpha *= group->alpha();
        s.blocks = s.blocks && group->blocksRaycasts();
        s.interactable = s.interactable && group->interactable();
    }
    const Rect r = s.layout.CanvasRect();
    const Rect screen{r.x * builtScale_, r.y * builtScale_, r.width * builtScale_,
                      r.height * builtScale_};

    // Adding these before visiting the children is what puts the children later in the list, and
    // so on top.
    for (int i = 0; i < graphicCount; ++i) {
        CanvasElement& e = elements_.emplace_back();
        e.graphic = graphics[i];
        e.rect = screen;
        e.pixelScale = s.layout.scale * builtScale_;
        e.clipped = s.clipped && graphics[i]->maskInteraction() != MaskInteraction::None;
        e.clip = s.clip;
        e.alpha = s.alpha;
        e.blocksRaycasts = s.blocks;
        e.interactable = s.interactable;
        e.maskDepth = s.maskDepth;
    }

    // A mask clips what lies below it, not its own graphics.
    if (masks) {
        // The first mask has no clip to intersect with and takes its own rect; nested masks can
        // only narrow it.
        s.clip = s.clipped ? s.clip.Intersect(screen) : screen;
        s.clipped = true;
        ++s.maskDepth;
    }

    const int n = t->childCount();
    for (int i = 0; i < n; ++i) {
        GameObject* child = t->GetChild(i)->gameObject();
        // Skipping an inactive child leaves out its whole subtree.
        if (child->IsAlive() && child->activeSelf()) {
            Visit(child, s, false);
        }
    }
}

void Canvas::GetRootCanvases(std::vector<Canvas*>& out) {
    if (UiRegistry* registry = UiRegistry::Current()) {
        registry->GetRootCanvases(out);
    }
}

void Canvas::OnEnable() {
    if (UiRegistry* registry = UiRegistry::Current()) {
        registry->AddCanvas(this);
    }
}

void Canvas::OnDisable() {
    if (UiRegistry* registry = UiRegistry::Current()) {
        registry->RemoveCanvas(this);
    }
}

}  // namespace engine
