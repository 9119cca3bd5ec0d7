/*
 * Answers from the object tree what a graphic cannot know alone: the masks above it, its
 * RectTransform and its root canvas. An image's native size is worked out here too, through that
 * same RectTransform lookup.
 */
#include "engine/ui/Graphic.h"

#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTree.h"

namespace engine {

// The walk begins at the parent, so a mask on the graphic's own object does not count, while one
// on the root canvas's object does. Outside a canvas the depth is 0.
int Graphic::MaskDepth() const {
    const Transform* root = ui_detail::RootCanvasTransform(transform());
    if (root == nullptr || root == transform()) {
        return 0;
    }
    int depth = 0;
    for (const Transform* t = transform()->parent(); t != nullptr; t = t->parent()) {
        for (const auto& c : t->gameObject()->Components()) {
            if (!c->IsAlive() || !c->enabled()) {
                continue;
            }
            const UiComponent* ui = ui_detail::Classify(c.get()).ui;
            if (ui != nullptr && ui->uiKind() == UiKind::RectMask) {
                ++depth;
                // Several masks on one object count as one level.
                break;
            }
        }
        if (t == root) {
            break;
        }
    }
    return depth;
}

RectTransform* Graphic::rectTransform() const {
    return ui_detail::Find<RectTransform>(gameObject(), UiKind::RectTransform);
}

Canvas* Graphic::canvas() const {
    return ui_detail::RootCanvasOf(transform());
}

void Image::SetNativeSize() {
    RectTransform* rt = rectTransform();
    if (sprite_ == nullptr || rt == nullptr) {
        return;
    }
    const float ppu =
        sprite_->pixelsPerUnit > 0.0f ? sprite_->pixelsPerUnit : Canvas::kReferencePixelsPerUnit;
    // At twice the reference density, a sprite 64 pixels wide becomes 32 units wide.
    const Vec2 size = sprite_->rect.size() * (Canvas::kReferencePixelsPerUnit / ppu);
    rt->SetSizeWithCurrentAnchors(RectAxis::Horizontal, size.x);
    rt->SetSizeWithCurrentAnchors(RectAxis::Vertical, size.y);
}

}  // namespace engine
