#pragma once
// The animals of the team, built from primitives: one body per kind, an animator
// for the shared controller, the harness and foot points, the two effects and the
// rope. Animals face +z and stand on the ground (y = 0) at their root.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"

namespace engine {
class GameObject;
class Transform;
struct AnimatorController;
}  // namespace engine

namespace content {

// What the template wrapper hands on to the animal's gameplay component.
struct AnimalModelInfo {
    engine::Transform* pullPoint = nullptr;
    engine::Transform* leftFoot = nullptr;
    engine::Transform* rightFoot = nullptr;
    engine::GameObject* fxTire = nullptr;
    engine::GameObject* fxRun = nullptr;
    engine::GameObject* model = nullptr;
    engine::GameObject* rope = nullptr;
    float fxScale = 1.0f;
    float textScale = 1.0f;
    float scaleOffset = 0.1f;
};

enum class AnimalFamily { Herd, Dinosaur, Monster };

// The numbers of a kind that other builders need without building the model.
struct AnimalLook {
    std::string_view kind;
    AnimalFamily family = AnimalFamily::Herd;
    // Two legs ("Leg_L", "Leg_R") instead of four.
    bool twoLegged = false;
    // Metres from the ground to the top of the head (horns and crests included).
    float height = 1.0f;
    // Local to the animal's root.
    engine::Vec3 pullPoint{0.0f};
    engine::Vec3 headTop{0.0f};
    // The foot points, x of the right foot (the left one is mirrored) and z.
    float footX = 0.1f;
    float footZ = 0.0f;
    float ropeThickness = 0.05f;
    float fxScale = 1.0f;
    float textScale = 1.0f;
    float scaleOffset = 0.1f;
};

// Every kind, in the order of the game tables.
const std::vector<AnimalLook>& AnimalLooks();
// None for a name that is not an animal kind.
const AnimalLook* FindAnimalLook(std::string_view kindName);

// The one controller every animal plays: parameters Stamina, Move, Run, Death and
// Celebrate; states Idle, Move, Run, Death and Celebrate. Move and Run call
// "ValidRecord" once per 1 s pass (one footstep of 0.5 m at playback speed 1),
// and each foot's event below twice a pass, when it lands.
inline constexpr std::string_view kFootDownFL = "FootDown_FL";
inline constexpr std::string_view kFootDownFR = "FootDown_FR";
inline constexpr std::string_view kFootDownBL = "FootDown_BL";
inline constexpr std::string_view kFootDownBR = "FootDown_BR";
std::shared_ptr<const engine::AnimatorController> AnimalController();

// Builds the animal under `root`: "Model" (animator and body parts, with the leg,
// "Head" and "Tail" joints a renderer swings), "PullPoint", "LFoot", "RFoot",
// "FxTire" and "FxRun" (both inactive) and "Rope". An unknown kind logs an error,
// builds nothing and gives an empty info.
AnimalModelInfo BuildAnimalModel(engine::GameObject& root, const std::string& kindName);

}  // namespace content
