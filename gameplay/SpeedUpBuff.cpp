/*
 * Collecting a pad swaps its model and idle effect for the pick-up effect, disables its collider
 * and schedules the whole object to be hidden.
 */
#include "gameplay/SpeedUpBuff.h"

#include "engine/GameObject.h"
#include "engine/physics/Collider.h"

namespace {
void SetActive(const engine::Ref<engine::Transform>& t, bool active) {
    if (engine::Transform* target = t.Get()) {
        target->gameObject()->SetActive(active);
    }
}
}  // namespace

void SpeedUpBuff::PickUp() {
    SetActive(modle, false);
    SetActive(locadFx, false);
    SetActive(pickUpFx, true);
    // A collected pad cannot be tapped again.
    if (engine::Collider* shape = GetComponent<engine::Collider>()) {
        shape->SetEnabled(false);
    }
    // The hide is delayed because deactivating the pad now would also cut off the effect just
    // started.
    Invoke([this] { Hide(); }, kHideDelay);
}

bool SpeedUpBuff::IsStanding() const {
    const engine::Collider* shape = GetComponent<engine::Collider>();
    // The object stays active during that delay, so the disabled collider is what marks a pad as
    // collected.
    return gameObject()->activeInHierarchy() && shape != nullptr && shape->enabled();
}

void SpeedUpBuff::Hide() {
    gameObject()->SetActive(false);
}
