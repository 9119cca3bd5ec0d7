#pragma once
#include <string>
#include <vector>

#include "engine/Color.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/physics/PhysicsWorld.h"
#include "framework/CallBack.h"
#include "framework/Mono.h"

namespace engine {
class Collider;
}

// Asks the physics scene what lies in a sphere around this object and keeps the
// answer until the next query. The player's trigger area is one of these.
class POverlapSphere : public Mono {
public:
    int findLayer = engine::kAllLayers;
    // Offset along the world axes.
    engine::Vec3 center{0.0f};
    float radius = 1.0f;
    // Only for drawing the volume in tools.
    engine::Color showColor{1.0f, 1.0f, 1.0f, 1.0f};
    bool m_bIsEnbale = true;
    bool m_bIsFind = false;
    CallBack findCallback;
    CallBack noFindCallback;
    std::vector<engine::Ref<engine::GameObject>> findTargets;

    bool IsEnable() const { return m_bIsEnbale; }
    void SetIsEnable(bool value) { m_bIsEnbale = value; }
    bool IsFind() const { return m_bIsFind; }

    void UpdateOnce();
    bool IsFindByTag(const std::string& tag) const;
    // `target` becomes the first object found with that tag, or none.
    bool IsFindByTag(const std::string& tag, engine::Ref<engine::GameObject>& target) const;
    // Compares each object's layer index with the value itself, not with its bits.
    bool IsFindByLayer(int layerMask) const;
    std::vector<engine::Ref<engine::GameObject>>& GetFindTargets() { return findTargets; }
    // Forgets what was found; IsFind keeps its value.
    void Clear() { findTargets.clear(); }

private:
    // Reused by every query so polling does not allocate.
    std::vector<engine::Collider*> m_hits;
};
