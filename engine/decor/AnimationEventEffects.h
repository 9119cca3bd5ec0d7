#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/anim/Animator.h"

namespace engine {

class GameObject;
class ParticleEmitter;
class Transform;

// Spawns a small effect at a point whenever the animator on this object passes an
// event its clip carries (a dust puff where a foot lands). The effects come from a
// pool of at most `poolSize` made on first need and reused once they are done; when
// all are busy the one spawned longest ago starts over. Their particle emitters
// grow with `scale` times this object's own scale, so a big animal raises a big puff.
class AnimationEventEffects : public Component, public AnimationEventReceiver {
public:
    // Makes one pooled effect under `parent`; its particle emitters play on spawn.
    std::function<GameObject*(Transform* parent)> makeEffect;
    int poolSize = 8;
    float scale = 1.0f;
    // Set: effects land at this object's height (the ground under the animal), a
    // little ahead of their point by `reach` per metre the point stands above it.
    Ref<Transform> ground;
    float reach = 0.0f;
    float lift = 0.03f;

    // The event `method` spawns an effect at `point` (several points may share one).
    void Bind(std::string method, Transform* point);

    void OnAnimationEvent(const std::string& method) override;
    // One effect at that world position now; none without a factory.
    GameObject* Spawn(const Vec3& position);

    // Effects spawned so far, and effects made for the pool.
    std::int64_t spawned() const { return spawned_; }
    int pooled() const { return static_cast<int>(pool_.size()); }
    // Pooled effects that still show particles.
    int busy() const;

private:
    struct Binding {
        std::string method;
        Ref<Transform> point;
    };
    struct Emitter {
        ParticleEmitter* emitter;
        float startSize, endSize, startSpeed, shapeRadius;
    };
    struct Pooled {
        Ref<GameObject> object;
        std::vector<Emitter> emitters;
        std::int64_t serial = 0;
    };

    Pooled* Take();
    static bool Busy(const Pooled& p);

    std::vector<Binding> bindings_;
    std::vector<Pooled> pool_;
    std::int64_t spawned_ = 0;
};

}  // namespace engine
