/*
 * The trigger collider found in Awake stays off until InitStartValue arms the line, and Complete
 * turns it off again after showing the effect. Awake must run first, since the other two use the
 * reference it stores.
 */
#include "gameplay/TargetLine.h"

#include "engine/GameObject.h"
#include "engine/physics/Collider.h"

void TargetLine::Awake() {
    m_triggerArea = gameObject()->GetComponentInChildren<engine::Collider>(true);
    if (engine::Collider* area = m_triggerArea.Get()) {
        area->SetEnabled(false);
    }
}

void TargetLine::InitStartValue() {
    if (engine::Collider* area = m_triggerArea.Get()) {
        area->SetEnabled(true);
    }
}

void TargetLine::Complete() {
    if (engine::Transform* effect = fx.Get()) {
        effect->gameObject()->SetActive(true);
    }
    if (engine::Collider* area = m_triggerArea.Get()) {
        area->SetEnabled(false);
    }
}
