#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "data/GameData.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace engine {
class GameObject;
class Template;
class Transform;
}  // namespace engine
class AnimalBase;

// Builds the animal team: which mode a kind uses, where each member of a herd
// stands, and each new member with its rope tied between it and the car. The team
// list and the main animal stay with the player controller, which calls these.
class TeamBuilder {
public:
    // Of a rope's attachments, the first ones hold the animal, the rest the car.
    static constexpr int kAnimalPins = 3;
    static constexpr int kRopePins = 5;

    // What a new team member is made from and tied to.
    struct Site {
        engine::Template* animal = nullptr;
        const AnimalConfig* kind = nullptr;
        engine::Transform* parent = nullptr;
        engine::Transform* ropeSolver = nullptr;
        engine::Transform* car = nullptr;
        bool speedUp = false;
    };

    // Scale mode (one animal grows with the count) unless the saved team model is
    // 0 or the kind always runs as a herd.
    static bool UsesScaleMode(const std::string& kindName, const std::vector<std::string>& noScale);
    // Herd member i's place relative to the first: odd ones to the right, even ones
    // to the left, each pair one interval further out and 0.2 m further back.
    static engine::Vec3 HerdOffset(std::int32_t i, float interval);
    // The member nearest the world origin (the first wins a tie), or none.
    static AnimalBase* NearestToOrigin(const std::vector<AnimalBase*>& team);
    // Adds members at base + their herd offsets until the team has `count`.
    static void Grow(std::vector<engine::Ref<AnimalBase>>& team, std::int32_t count,
                     engine::Vec3 base, const Site& site);
    // The count upgrade level at which kind `id` begins, walking the kinds in table
    // order from 1 (a missing id counts every kind).
    static std::int32_t CountLevelWhereKindBegins(const GameData& gd, std::int32_t id);
    // The rope solver object of the active scene, or none.
    static engine::Transform* FindRopeSolver(const char* name);
    // Hides an object at once and destroys it shortly after (what a switch leaves).
    static void Retire(engine::GameObject* object);
};
