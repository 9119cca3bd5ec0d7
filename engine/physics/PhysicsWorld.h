#pragma once
#include <cstdint>
#include <vector>

#include "engine/Runtime.h"
#include "engine/physics/Geometry.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

// Every layer: a layer mask has bit (1 << layer) set for each layer it takes.
inline constexpr int kAllLayers = ~0;

struct RaycastHit {
    Collider* collider = nullptr;
    Vec3 point{0.0f};
    Vec3 normal{0.0f};
    float distance = 0.0f;

    Transform* transform() const;
    GameObject* gameObject() const;
    Rigidbody* rigidbody() const;
};

// The physics scene of one runtime (a service: Runtime::GetService<PhysicsWorld>()).
// Shapes and bodies register while they are live; the world steps the bodies in
// each fixed step and answers queries. Query results list shapes in the order
// they became live, so equal scenes give equal answers.
class PhysicsWorld {
public:
    explicit PhysicsWorld(Runtime& runtime);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    Vec3 gravity() const { return gravity_; }
    void SetGravity(const Vec3& g) { gravity_ = g; }
    // Whether queries see trigger shapes (they do by default).
    bool queriesHitTriggers() const { return queriesHitTriggers_; }
    void SetQueriesHitTriggers(bool hit) { queriesHitTriggers_ = hit; }

    // One fixed step of every live body; the runtime calls it after the fixed-update hooks.
    void Step(float dt);

    // Each fills `out` (cleared first) and returns how many were found.
    int OverlapSphere(const Vec3& center, float radius, int layerMask,
                      std::vector<Collider*>& out) const;
    int OverlapBox(const OrientedBox& box, int layerMask, std::vector<Collider*>& out) const;
    // The nearest shape the ray enters within maxDistance; the direction need not be unit.
    bool Raycast(const Ray& ray, float maxDistance, int layerMask, RaycastHit& hit) const;
    // Every shape the ray enters, nearest first.
    int RaycastAll(const Ray& ray, float maxDistance, int layerMask,
                   std::vector<RaycastHit>& out) const;

    const std::vector<Collider*>& colliders() const { return colliders_; }
    const std::vector<Rigidbody*>& bodies() const { return bodies_; }
    // Changes whenever a shape or body comes or goes; caches compare against it.
    std::uint64_t topologyGeneration() const { return generation_; }

    static bool InLayerMask(int layer, int layerMask);

private:
    friend class Collider;
    friend class Rigidbody;

    void AddCollider(Collider* c);
    void RemoveCollider(Collider* c);
    void AddBody(Rigidbody* b);
    void RemoveBody(Rigidbody* b);
    void MarkTopologyChanged();
    // Gives each body the list of its live solid shapes.
    void RefreshTopology();
    bool Queryable(const Collider* c, int layerMask) const;

    Runtime& runtime_;
    Runtime::SystemId system_ = 0;
    Vec3 gravity_{0.0f, -9.81f, 0.0f};
    bool queriesHitTriggers_ = true;
    std::vector<Collider*> colliders_;
    std::vector<Rigidbody*> bodies_;
    std::uint64_t generation_ = 1;
    bool topologyDirty_ = false;
};

}  // namespace engine
