/*
 * Keeps the line's whole state in the enabled flag of one child collider: off after Awake, on
 * after InitStartValue, off again after Complete, with IsWaiting reading it back.
 */
#include "gameplay/TrackLine.h"

#include "engine/GameObject.h"
#include "engine/physics/Collider.h"

void TrackLine::Awake() {
    m_triggerArea = gameObject()->GetComponentInChildren<engine::Collider>(true);
    if (engine::Collider* area = m_triggerArea.Get()) {
        area->SetEnabled(false);
    }
}

void TrackLine::InitStartValue() {
    if (engine::Collider* area = m_triggerArea.Get()) {
        area->SetEnabled(true);
    }
}

void TrackLine::Complete() {
    if (engine::Transform* effect = fx.Get()) {
        effect->gameObject()->SetActive(true);
    }
    if (engine::Collider* area = m_triggerArea.Get()) {
        area->SetEnabled(false);
    }
}

bool TrackLine::IsWaiting() const {
    const engine::Collider* area = m_triggerArea.Get();
    // Without a collider the line never counts as waiting.
    return area != nullptr && area->enabled();
}
