/*
 * Re-centres an element on its descendants by detaching them, moving the element to their mean
 * position and attaching them again. Detaching comes first because children would otherwise move
 * along with the element.
 */
#include "ui/ChildrenSizeFitter.h"

#include <vector>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "engine/ui/RectTransform.h"

void ChildrenSizeFitter::SetDirty() {
    engine::LogInfo("ChangeValue");
}

void ChildrenSizeFitter::UpdateSize() {
    engine::Transform* self = transform();
    std::vector<engine::RectTransform*> rects;
    gameObject()->GetComponentsInChildren<engine::RectTransform>(rects, true);
    engine::Transform* parent = self->parent();
    engine::Vec3 sum(0.0f);
    for (engine::RectTransform* rect : rects) {
        engine::Transform* t = rect->transform();
        // The element itself already sits under its parent.
        if (t != self) {
            // Keeping the world position leaves the descendant where it is and its contribution to
            // the sum unchanged.
            t->SetParent(parent, true);
        }
        sum += t->position();
    }
    // Avoids dividing by zero; nothing has been detached at this point.
    if (rects.empty()) {
        return;
    }
    self->SetPosition(sum / static_cast<float>(rects.size()));
    for (engine::RectTransform* rect : rects) {
        engine::Transform* t = rect->transform();
        if (t != self) {
            t->SetParent(self, true);
        }
    }
}
