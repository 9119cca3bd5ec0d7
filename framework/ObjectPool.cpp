/*
 * Hands out copies of one template and queues returned ones for reuse, oldest first. Both Get
 * overloads go through Take, which yields an inactive, tagged copy, and then activate it; Remove
 * queues the copy and deactivates it again. A template must be set before a new copy can be made.
 */
#include "framework/ObjectPool.h"

#include <algorithm>

#include "engine/Runtime.h"
#include "framework/Log.h"
#include "framework/ObjectInfo.h"

void ObjectPool::Init(const std::string& name, engine::Transform* newParent) {
    poolName = name;
    parent = newParent;
}

engine::GameObject* ObjectPool::Take(float lifeTime) {
    if (lifeTime < 0.0f) {
        Log::Debug("-------Error : lifeTime-------");
        return nullptr;
    }
    engine::GameObject* copy = nullptr;
    // Just one idle entry is tried: if its object is gone, the entry is dropped and a new copy is
    // made, even when more are queued.
    if (!objQueue.empty()) {
        copy = objQueue.front().Get();
        objQueue.pop_front();
    }
    if (copy == nullptr) {
        // Nothing idle, or the idle copy was destroyed meanwhile.
        if (!templateObject) {
            Log::Error("ObjectPool::Get-> templateObject of pool " + poolName + " is Null");
            return nullptr;
        }
        copy = templateObject->Instantiate(parent.Get());
        if (copy == nullptr) {
            return nullptr;
        }
        copy->SetActive(false);
    }
    ObjectInfo* info = copy->GetComponent<ObjectInfo>();
    if (info == nullptr) {
        info = copy->AddComponent<ObjectInfo>();
    }
    // Written while the copy is inactive: OnEnable reads lifetime at activation, so 2 starts a
    // two-second countdown and 0 starts none.
    info->lifetime = lifeTime;
    info->poolName = poolName;
    return copy;
}

engine::GameObject* ObjectPool::Get(const engine::Vec3& pos, const engine::Vec3& rotate,
                                    float lifeTime) {
    engine::GameObject* copy = Take(lifeTime);
    if (copy != nullptr) {
        copy->transform()->SetPosition(pos);
        copy->transform()->SetEulerAngles(rotate);
        copy->SetActive(true);
    }
    return copy;
}

engine::GameObject* ObjectPool::Get(float lifeTime) {
    engine::GameObject* copy = Take(lifeTime);
    if (copy != nullptr) {
        copy->SetActive(true);
    }
    return copy;
}

void ObjectPool::Remove(engine::GameObject* obj, bool isResetParent) {
    if (obj == nullptr || !obj->IsAlive()) {
        return;
    }
    // A second return of the same copy would queue it twice and let two callers hold it at once.
    const bool idle =
        std::any_of(objQueue.begin(), objQueue.end(),
                    [&](const engine::Ref<engine::GameObject>& r) { return r.Get() == obj; });
    if (idle) {
        Log::Debug("----对象已在池中不能销毁-----");
        return;
    }
    if (static_cast<std::int32_t>(objQueue.size()) > maxCount) {
        engine::Destroy(obj);
        return;
    }
    objQueue.emplace_back(obj);
    if (isResetParent) {
        obj->transform()->SetParent(parent.Get(), true);
    }
    obj->SetActive(false);
}

void ObjectPool::Destory() {
    objQueue.clear();
}
