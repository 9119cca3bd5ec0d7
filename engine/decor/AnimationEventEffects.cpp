/*
 * Plays a particle effect at a bound point when an animation event with a matching method name
 * arrives. OnAnimationEvent works out the place and Spawn takes an object from a pool, moves it,
 * rescales its emitters and restarts them. Take prefers an idle object, then makes a new one while
 * the pool has room, and last reuses the one spawned longest ago.
 */
#include "engine/decor/AnimationEventEffects.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/graphics/ParticleEmitter.h"

namespace engine {

void AnimationEventEffects::Bind(std::string method, Transform* point) {
    bindings_.push_back({std::move(method), Ref<Transform>(point)});
}

void AnimationEventEffects::OnAnimationEvent(const std::string& method) {
    for (const Binding& b : bindings_) {
        if (b.method != method || !b.point) {
            continue;
        }
        Vec3 at = b.point->position();
        if (ground) {
            const Vec3 base = ground->position();
            // With the point 1.5 above the ground object and a reach of 0.4, the effect lands 0.6
            // ahead of the point, at the ground's height plus `lift`. A point below the ground
            // counts as height 0.
            const float height = std::max(0.0f, at.y - base.y);
            Vec3 ahead = ground->forward();
            ahead.y = 0.0f;
            // Facing straight up or down leaves no level direction, and normalizing a zero vector
            // would give NaN.
            if (glm::dot(ahead, ahead) > 1e-8f) {
                at += glm::normalize(ahead) * (height * reach);
            }
            at.y = base.y + lift;
        }
        Spawn(at);
    }
}

bool AnimationEventEffects::Busy(const Pooled& p) {
    for (const Emitter& e : p.emitters) {
        if (e.emitter->isPlaying()) {
            return true;
        }
    }
    return false;
}

int AnimationEventEffects::busy() const {
    int n = 0;
    for (const Pooled& p : pool_) {
        if (p.object && Busy(p)) {
            ++n;
        }
    }
    return n;
}

AnimationEventEffects::Pooled* AnimationEventEffects::Take() {
    // Goes first so that lost objects neither fill the pool nor have their emitters asked below.
    std::erase_if(pool_, [](const Pooled& p) { return !p.object; });
    Pooled* oldest = nullptr;
    for (Pooled& p : pool_) {
        if (!Busy(p)) {
            return &p;
        }
        if (oldest == nullptr || p.serial < oldest->serial) {
            oldest = &p;
        }
    }
    if (static_cast<int>(pool_.size()) >= std::max(1, poolSize) || !makeEffect) {
        // Null only when the pool is empty, which Spawn passes on as null.
        return oldest;
    }
    GameObject* go = makeEffect(transform());
    if (go == nullptr) {
        return oldest;
    }
    Pooled& p = pool_.emplace_back();
    p.object = Ref<GameObject>(go);
    std::vector<ParticleEmitter*> found;
    go->GetComponentsInChildren<ParticleEmitter>(found, true);
    for (ParticleEmitter* e : found) {
        // Played by us only, and from where we put them.
        e->playOnEnable = false;
        e->looping = false;
        e->Stop();
        // Keeps the emitter's original sizes; Spawn scales from these, so reuse does not compound
        // the scale.
        p.emitters.push_back({e, e->startSize, e->endSize, e->startSpeed, e->shapeRadius});
    }
    return &p;
}

GameObject* AnimationEventEffects::Spawn(const Vec3& position) {
    Pooled* p = Take();
    if (p == nullptr) {
        return nullptr;
    }
    GameObject* go = p->object.Get();
    go->transform()->SetPosition(position);
    const Vec3 own = transform()->lossyScale();
    // The largest axis counts, by magnitude so that mirroring does not matter: `scale` 0.5 with
    // axes 1, -2, 1 gives 1.
    const float k = scale * std::max({std::abs(own.x), std::abs(own.y), std::abs(own.z)});
    for (const Emitter& e : p->emitters) {
        e.emitter->startSize = e.startSize * k;
        e.emitter->endSize = e.endSize * k;
        e.emitter->startSpeed = e.startSpeed * k;
        e.emitter->shapeRadius = e.shapeRadius * k;
        e.emitter->Clear();
        e.emitter->Play();
    }
    p->serial = ++spawned_;
    return go;
}

}  // namespace engine
