#pragma once
#include <cstdint>
#include <vector>

#include "engine/Math.h"
#include "engine/ui/Rect.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiComponent.h"

namespace engine {

class Graphic;

// One graphic of a canvas as the renderer and the hit test see it.
struct CanvasElement {
    // Valid until the canvas is rebuilt; never keep it longer.
    Graphic* graphic = nullptr;
    // Screen pixels, origin bottom-left.
    Rect rect;
    // Screen pixels per unit of the graphic's own size (canvas scale times local
    // scales); a text's pixel size is its font size times y.
    Vec2 pixelScale{1.0f};
    // The intersection of the enclosing masks, in screen pixels; only when clipped.
    Rect clip;
    bool clipped = false;
    // Product of the enclosing groups' alphas; the graphic's colour alpha comes on top.
    float alpha = 1.0f;
    // No enclosing group turns these off.
    bool blocksRaycasts = true;
    bool interactable = true;
    // Enabled masks above the graphic.
    int maskDepth = 0;
};

// The root of a tree of canvas elements, laid out on a reference resolution and
// scaled to the screen. Canvases draw in sorting order (higher on top; among
// equals the one enabled later is on top); within a canvas, children draw over
// their parent and later siblings over earlier ones.
//
// A canvas below another canvas is laid out and drawn as part of the outer one.
class Canvas : public UiComponent {
public:
    // A sprite at this many pixels per unit shows one sprite pixel per canvas unit.
    static constexpr float kReferencePixelsPerUnit = 100.0f;

    Canvas() : UiComponent(UiKind::Canvas) { elements_.reserve(64); }

    int sortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }
    Vec2 referenceResolution() const { return referenceResolution_; }
    void SetReferenceResolution(Vec2 resolution) { referenceResolution_ = resolution; }
    // 0 matches the screen width, 1 the height, in between blends the two.
    float matchWidthOrHeight() const { return match_; }
    void SetMatchWidthOrHeight(float match);

    // Screen pixels per canvas unit.
    float scaleFactor() const;
    // The screen in canvas units.
    Vec2 size() const;
    // The layout of the canvas' own rect: the whole screen.
    RectLayout RootLayout() const;
    // No canvas above this one.
    bool isRootCanvas() const;

    // Lays the tree out again and lists its graphics in drawing order.
    void Rebuild();
    const std::vector<CanvasElement>& elements() const { return elements_; }

    // The enabled root canvases, bottom first.
    static void GetRootCanvases(std::vector<Canvas*>& out);

    void OnEnable() override;
    void OnDisable() override;

private:
    struct Walk;
    void Visit(GameObject* go, const Walk& parent, bool isRoot);

    int sortingOrder_ = 0;
    Vec2 referenceResolution_{1080.0f, 1920.0f};
    float match_ = 0.0f;
    float builtScale_ = 1.0f;
    std::vector<CanvasElement> elements_;
};

}  // namespace engine
