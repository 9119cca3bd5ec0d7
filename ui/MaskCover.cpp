#include "ui/MaskCover.h"

#include "engine/GameObject.h"
#include "engine/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

void MaskCover::Start() {
    engine::Image* image = gameObject()->GetComponent<engine::Image>();
    if (image == nullptr) {
        return;
    }
    engine::RectTransform* rect = image->rectTransform();
    if (rect == nullptr) {
        return;
    }
    // The size is meant in screen pixels; the rect counts canvas units, which are
    // pixels only when the screen matches the canvas' reference.
    const engine::Canvas* canvas = image->canvas();
    const float scale =
        canvas != nullptr && canvas->scaleFactor() > 0.0f ? canvas->scaleFactor() : 1.0f;
    rect->SetSizeWithCurrentAnchors(
        engine::RectAxis::Horizontal,
        coverRate * static_cast<float>(engine::Screen::Width()) / scale);
    rect->SetSizeWithCurrentAnchors(
        engine::RectAxis::Vertical,
        coverRate * static_cast<float>(engine::Screen::Height()) / scale);
}
