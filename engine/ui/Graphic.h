#pragma once
#include <cstdint>
#include <string>

#include "engine/Color.h"
#include "engine/ui/UiComponent.h"

namespace engine {

class Canvas;
class RectTransform;

enum class GraphicKind : std::uint8_t { Image, Text, Other };

// How the masks above a graphic treat it, for drawing and for presses alike.
enum class MaskInteraction : std::uint8_t {
    // Shown and hit only inside the masks (the usual case).
    Inside,
    // Shown and hit only outside them: an overlay with the mask's shape cut out.
    Outside,
    // Not masked.
    None,
};

// Something the canvas draws on its object's rect. Presses land on graphics that
// are raycast targets; a decorative graphic that should not swallow presses turns
// that off.
class Graphic : public UiComponent {
public:
    GraphicKind graphicKind() const { return graphicKind_; }

    Color color() const { return color_; }
    void SetColor(Color color) { color_ = color; }
    bool raycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool target) { raycastTarget_ = target; }

    // The renderer's material (shader) name; empty for the default one. Stencil
    // effects put their material here.
    const std::string& material() const { return material_; }
    void SetMaterial(std::string material) { material_ = std::move(material); }
    MaskInteraction maskInteraction() const { return maskInteraction_; }
    void SetMaskInteraction(MaskInteraction m) { maskInteraction_ = m; }
    // Enabled masks on the objects above this one, up to the canvas.
    int MaskDepth() const;

    // The RectTransform on this object, or none.
    RectTransform* rectTransform() const;
    Canvas* canvas() const;

protected:
    explicit Graphic(GraphicKind kind) : UiComponent(UiKind::Graphic), graphicKind_(kind) {}

private:
    GraphicKind graphicKind_;
    Color color_{1.0f, 1.0f, 1.0f, 1.0f};
    bool raycastTarget_ = true;
    MaskInteraction maskInteraction_ = MaskInteraction::Inside;
    std::string material_;
};

}  // namespace engine
