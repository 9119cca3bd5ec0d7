/*
 * Counts down a pooled copy's lifetime from activation, then hands it back to the pool named in
 * poolName.
 */
#include "framework/ObjectInfo.h"

#include "framework/ObjectPoolManager.h"

void ObjectInfo::OnEnable() {
    if (lifetime > 0.0f) {
        StartRoutine(CountDown(lifetime));
    }
}

engine::Routine ObjectInfo::CountDown(float seconds) {
    co_await engine::Wait::Seconds(seconds);
    ObjectPoolManager::instance().RemoveSceneObject(poolName, gameObject(), true);
}
