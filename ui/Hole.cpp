/*
 * Answers the canvas's press test with the rect test inverted, so a point inside the rect is
 * reported as not valid.
 */
#include "ui/Hole.h"

#include "engine/GameObject.h"
#include "engine/ui/RectTransform.h"

bool Hole::IsRaycastLocationValid(engine::Vec2 sp) const {
    if (!isActiveAndEnabled()) {
        return true;
    }
    const auto* rect = gameObject()->GetComponent<engine::RectTransform>();
    if (rect == nullptr) {
        return true;
    }
    return !rect->ContainsScreenPoint(sp);
}
