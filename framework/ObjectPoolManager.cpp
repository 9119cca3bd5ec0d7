/*
 * Routes requests by pool name to the matching ObjectPool and keeps a root scene object under
 * which the pools' own objects hang. An unknown name gives null on a request and is ignored on a
 * return, in both cases without a log. A pool must therefore be made through CreateObjectPool
 * before objects are asked of it.
 */
#include "framework/ObjectPoolManager.h"

#include "engine/Runtime.h"

ObjectPoolManager& ObjectPoolManager::instance() {
    // Built on the first call, which runs Init and so creates the root object at that moment.
    static ObjectPoolManager manager;
    return manager;
}

void ObjectPoolManager::Init() {
    m_bIsInit = true;
    // Init runs again when a pool is created after the root is gone; earlier pools are dropped, as
    // their parent objects hung under the old root.
    namePoolDict.clear();
    engine::GameObject* root = engine::GameObject::Create("ObjcetPoolManager");
    rootPoolTrans = root != nullptr ? root->transform() : nullptr;
}

engine::Transform* ObjectPoolManager::MakePoolObject(const std::string& poolName) {
    engine::GameObject* go = engine::GameObject::Create(poolName);
    if (go == nullptr) {
        return nullptr;
    }
    go->transform()->SetParent(rootPoolTrans.Get(), true);
    return go->transform();
}

ObjectPool* ObjectPoolManager::GetPool(const std::string& poolName) const {
    auto it = namePoolDict.find(poolName);
    return it == namePoolDict.end() ? nullptr : it->second.get();
}

engine::GameObject* ObjectPoolManager::GetSceneObject(const std::string& poolName,
                                                      const engine::Vec3& position,
                                                      const engine::Vec3& rotate, float lifetTime) {
    ObjectPool* pool = GetPool(poolName);
    return pool != nullptr ? pool->Get(position, rotate, lifetTime) : nullptr;
}

engine::GameObject* ObjectPoolManager::GetSceneObject(const std::string& poolName,
                                                      float lifetTime) {
    ObjectPool* pool = GetPool(poolName);
    return pool != nullptr ? pool->Get(lifetTime) : nullptr;
}

void ObjectPoolManager::RemoveSceneObject(const std::string& poolName, engine::GameObject* go,
                                          bool isResetParent) {
    if (ObjectPool* pool = GetPool(poolName)) {
        pool->Remove(go, isResetParent);
    }
}

bool ObjectPoolManager::IsContainsPool(const std::string& poolName) const {
    return namePoolDict.count(poolName) != 0;
}

void ObjectPoolManager::Destroy() {
    namePoolDict.clear();
    // Null when the root has already gone with its scene, which leaves nothing to destroy.
    if (engine::Transform* root = rootPoolTrans.Get()) {
        engine::Destroy(root->gameObject());
    }
}
