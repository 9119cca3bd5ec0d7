/*
 * Makes an object give way to others of its type. On enable it takes the shared list from
 * ObjectsClassify, and both the routine and the direct check scan that list for another active
 * object.
 */
#include "gameplay/LimitObjectShow.h"

#include "engine/GameObject.h"

void LimitObjectShow::OnEnable() {
    objects = ObjectsClassify::GetObjects(type);
    StartRoutine(UpdateHide());
    // The routine has checked already unless it hid this object, which ended it.
    if (gameObject()->activeInHierarchy()) {
        HideIfAnotherShows();
    }
}

engine::Routine LimitObjectShow::UpdateHide() {
    const engine::WaitAwaiter wait = engine::Wait::Seconds(1.0);
    while (true) {
        if (HideIfAnotherShows()) {
            co_return;
        }
        co_await wait;
    }
}

bool LimitObjectShow::HideIfAnotherShows() {
    for (const engine::Ref<engine::GameObject>& ref : *objects) {
        engine::GameObject* other = ref.Get();
        // A listed object may be gone by now and read as null.
        if (other != nullptr && other != gameObject() && other->activeInHierarchy()) {
            gameObject()->SetActive(false);
            return true;
        }
    }
    return false;
}
