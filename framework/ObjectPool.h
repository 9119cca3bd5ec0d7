#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Template.h"

// Copies of one template, handed out and taken back instead of made and destroyed.
class ObjectPool {
public:
    static constexpr std::int32_t defaultMaxCount = 10;

    virtual ~ObjectPool() = default;

    virtual void Init(const std::string& name, engine::Transform* parent);
    // Places the copy at pos with world Euler angles rotate, activates and returns it.
    virtual engine::GameObject* Get(const engine::Vec3& pos, const engine::Vec3& rotate,
                                    float lifeTime);
    // Activates a copy where it is.
    virtual engine::GameObject* Get(float lifeTime);
    virtual void Remove(engine::GameObject* obj, bool isResetParent);
    // Forgets the idle copies; they stay in the scene, inactive.
    virtual void Destory();

    void ResetParent(engine::Transform* newParent) { parent = newParent; }
    void ResetMaxCount(std::int32_t count) { maxCount = count; }

    const std::shared_ptr<engine::Template>& TemplateObject() const { return templateObject; }
    void SetTemplateObject(std::shared_ptr<engine::Template> value) {
        templateObject = std::move(value);
    }

    const std::string& PoolName() const { return poolName; }
    std::size_t IdleCount() const { return objQueue.size(); }

protected:
    // Takes an idle copy or makes one, tagged with its lifetime; still inactive.
    engine::GameObject* Take(float lifeTime);

    std::deque<engine::Ref<engine::GameObject>> objQueue;
    std::shared_ptr<engine::Template> templateObject;
    std::int32_t maxCount = defaultMaxCount;
    std::string poolName;
    engine::Ref<engine::Transform> parent;
};
