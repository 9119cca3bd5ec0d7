#pragma once
#include <cstdint>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/physics/Geometry.h"

namespace engine {

class PhysicsWorld;
class Rigidbody;

// A physics shape on a scene object. It takes part in queries (and, when solid,
// in the ground contact of its rigid body) while it is enabled on an active
// object; the world keeps live shapes in the order they became live.
class Collider : public Component {
public:
    // Trigger shapes are found by queries but never hold a body off the ground.
    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool trigger) { isTrigger_ = trigger; }

    // World-space axis-aligned bounds of the shape.
    virtual Bounds bounds() const = 0;
    virtual bool Overlaps(const Sphere& sphere) const = 0;
    virtual bool Overlaps(const OrientedBox& box) const = 0;
    virtual bool IntersectRay(const Ray& ray, float maxDistance, RayHitInfo& hit) const = 0;
    // Lowest world y of the shape.
    virtual float LowestY() const = 0;

    // The rigid body that carries this shape: on its object or the nearest ancestor.
    Rigidbody* attachedRigidbody() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;

    PhysicsWorld* world_ = nullptr;
    bool isTrigger_ = false;
    // Cached against the world's topology generation, so lookups walk the
    // hierarchy only after bodies or shapes come and go.
    mutable Ref<Rigidbody> body_;
    mutable std::uint64_t bodyGeneration_ = 0;
};

// A box: centre and full size in the object's local space; the object's world
// position, rotation and lossy scale place it.
class BoxCollider : public Collider {
public:
    Vec3 center() const { return center_; }
    void SetCenter(const Vec3& c) { center_ = c; }
    Vec3 size() const { return size_; }
    void SetSize(const Vec3& s) { size_ = s; }

    OrientedBox worldBox() const;

    Bounds bounds() const override { return worldBox().bounds(); }
    bool Overlaps(const Sphere& sphere) const override;
    bool Overlaps(const OrientedBox& box) const override;
    bool IntersectRay(const Ray& ray, float maxDistance, RayHitInfo& hit) const override;
    float LowestY() const override { return worldBox().LowestY(); }

private:
    Vec3 center_{0.0f};
    Vec3 size_{1.0f};
};

// A sphere: centre in local space, radius scaled by the largest lossy-scale axis.
class SphereCollider : public Collider {
public:
    Vec3 center() const { return center_; }
    void SetCenter(const Vec3& c) { center_ = c; }
    float radius() const { return radius_; }
    void SetRadius(float r) { radius_ = r; }

    Sphere worldSphere() const;

    Bounds bounds() const override;
    bool Overlaps(const Sphere& sphere) const override;
    bool Overlaps(const OrientedBox& box) const override;
    bool IntersectRay(const Ray& ray, float maxDistance, RayHitInfo& hit) const override;
    float LowestY() const override;

private:
    Vec3 center_{0.0f};
    float radius_ = 0.5f;
};

}  // namespace engine
