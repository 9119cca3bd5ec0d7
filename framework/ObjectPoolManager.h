#pragma once
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "framework/ObjectPool.h"

// The named pools, each on its own scene object under the root object
// "ObjcetPoolManager". Lives for the whole process; when the scene that held its
// root is gone, the next pool made starts afresh.
class ObjectPoolManager {
public:
    static ObjectPoolManager& instance();

    template <class T>
    T* CreateObjectPool(const std::string& poolName);

    engine::GameObject* GetSceneObject(const std::string& poolName, const engine::Vec3& position,
                                       const engine::Vec3& rotate, float lifetTime);
    engine::GameObject* GetSceneObject(const std::string& poolName, float lifetTime);
    void RemoveSceneObject(const std::string& poolName, engine::GameObject* go, bool isResetParent);
    bool IsContainsPool(const std::string& poolName) const;
    void Destroy();

    ObjectPool* GetPool(const std::string& poolName) const;
    engine::Transform* RootPoolTrans() const { return rootPoolTrans.Get(); }

private:
    ObjectPoolManager() { Init(); }
    void Init();
    engine::Transform* MakePoolObject(const std::string& poolName);

    std::unordered_map<std::string, std::shared_ptr<ObjectPool>> namePoolDict;
    engine::Ref<engine::Transform> rootPoolTrans;
    bool m_bIsInit = false;
};

template <class T>
T* ObjectPoolManager::CreateObjectPool(const std::string& poolName) {
    if (!rootPoolTrans) {
        Init();
    }
    if (auto it = namePoolDict.find(poolName); it != namePoolDict.end()) {
        return dynamic_cast<T*>(it->second.get());
    }
    engine::Transform* poolTrans = MakePoolObject(poolName);
    auto pool = std::make_shared<T>();
    pool->Init(poolName, poolTrans);
    T* raw = pool.get();
    namePoolDict[poolName] = std::move(pool);
    return raw;
}
