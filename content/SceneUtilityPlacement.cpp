/*
 * Adds navigation and behaviour components to hierarchies that are already built. The level
 * function lays walkable polygons along the runway and marks landmark props found by name under
 * "Props"; the car function restricts the rotation of the child "Car". Both look children up by
 * name, so they must run after those exist, and they skip that step when the child is absent.
 */
#include "content/SceneUtilityPlacement.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "content/SceneryModels.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/nav/NavMeshSurface.h"
#include "gameplay/LimitObjectShow.h"
#include "gameplay/ObjectsClassify.h"
#include "gameplay/RigiBodyConstraints.h"

namespace content {
namespace {

// Runway pieces along z; agents path over their shared edges.
constexpr float kNavPieceLength = 10.0f;

// "LavaPool_12" matches "LavaPool"; "LavaPools_1" and a bare "LavaPool" do not. The size test
// comes first so that the index of the underscore is valid.
bool IsPropOfKind(std::string_view propName, std::string_view kind) {
    // Props are named "<kind>_<number>".
    return propName.size() > kind.size() && propName.substr(0, kind.size()) == kind &&
           propName[kind.size()] == '_';
}

}  // namespace

void AddRunwayUtilities(engine::GameObject& levelRoot) {
    auto* surface = levelRoot.AddComponent<engine::NavMeshSurface>();
    const float half = kRunwayWidth * 0.5f;
    for (float z = kRunwayStartZ; z < kRunwayEndZ; z += kNavPieceLength) {
        // The last piece is cut off at the runway's end. Neighbours compute their common edge from
        // the same sum, so its corners coincide exactly.
        const float end = std::min(z + kNavPieceLength, kRunwayEndZ);
        surface->AddPolygon(
            {{-half, 0.0f, z}, {half, 0.0f, z}, {half, 0.0f, end}, {-half, 0.0f, end}});
    }

    engine::Transform* props = levelRoot.transform()->Find("Props");
    if (props == nullptr) {
        return;
    }
    for (int i = 0; i < props->childCount(); ++i) {
        engine::GameObject* prop = props->GetChild(i)->gameObject();
        for (const char* kind : kLandmarkProps) {
            if (IsPropOfKind(prop->name(), kind)) {
                prop->AddComponent<ObjectsClassify>()->typeName = kind;
                prop->AddComponent<LimitObjectShow>()->type = kind;
            }
        }
    }
}

void AddCarUtilities(engine::GameObject& carRoot) {
    engine::Transform* car = carRoot.transform()->Find("Car");
    if (car == nullptr) {
        return;
    }
    // Rotation about y stays free, so the car can still turn.
    auto* upright = car->gameObject()->AddComponent<RigiBodyConstraints>();
    upright->freezeRotation.x = true;
    upright->freezeRotation.z = true;
}

}  // namespace content
